#pragma once
// The codes a document line names, as typed. A code is found with the
// blanks typed before it left out (" TUERCA" finds TUERCA); it is stored so
// too before the line's checks run, or the line would name no account,
// item, third party or warehouse. Defined beside the document base
// (LineDocumentForm.cpp).
#include <initializer_list>

class QString;

namespace zav {

namespace data {
class Dataset;
}

// Those columns of the row being posted that the dataset has, without
// their blanks; quietly, as a code's change handler would clear what the
// line already holds.
void TrimTypedCodes(data::Dataset& dataset, std::initializer_list<const char*> columns);

// The column stored as the code the typed text was found as (an item's scan
// code becomes its code), quietly too: the change handlers already ran on
// the typed text, which names the same record. Only the column's leaving
// stored it so before, and a line saved from the column it was typed in
// (Down, Insert) kept the scan code, naming no item.
void StoreFoundCode(data::Dataset& dataset, const char* column, const QString& found);

} // namespace zav
