#pragma once
// The codes a document line names, as typed. A code is found with the
// blanks typed before it left out (" TUERCA" finds TUERCA); it is stored so
// too before the line's checks run, or the line would name no account,
// item, third party or warehouse. Defined beside the document base
// (LineDocumentForm.cpp).
#include <initializer_list>

namespace zav {

namespace data {
class Dataset;
}

// Those columns of the row being posted that the dataset has, without
// their blanks; quietly, as a code's change handler would clear what the
// line already holds.
void TrimTypedCodes(data::Dataset& dataset, std::initializer_list<const char*> columns);

} // namespace zav
