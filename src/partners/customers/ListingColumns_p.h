#pragma once
// The columns of the small receivables listings (sales representatives,
// cities, credit lines): each with its heading on paper and the plain
// capitals of its heading on the text twin, which replace the paper's once
// the listing has laid its columns for the run.
#include "frame/prints/MasterListing.h"

#include <initializer_list>

namespace zav::ListingColumns {

struct Laid
{
    const char* caption; // UTF-8
    const char* field;
    double xMm;
    double widthMm;
    int textColumn;
    int textWidth;
    const char* textCaption;
};

void Lay(MasterListing& listing, std::initializer_list<Laid> columns);

} // namespace zav::ListingColumns
