#pragma once
// Listing of the analysis codes.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptAuxiliares : public MasterListing
{
    Q_OBJECT
public:
    // The rows in the order of the index (empty: the table's natural order).
    explicit TrptAuxiliares(const QString& indexName = {});
};

} // namespace zav
