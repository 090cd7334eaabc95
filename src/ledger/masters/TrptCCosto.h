#pragma once
// Listing of the cost centres.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptCCosto : public MasterListing
{
    Q_OBJECT
public:
    // The rows in the order of the index (empty: the table's natural order).
    explicit TrptCCosto(const QString& indexName = {});
};

} // namespace zav
