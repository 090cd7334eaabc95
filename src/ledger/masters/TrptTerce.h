#pragma once
// Listing of the third parties.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptTerce : public MasterListing
{
    Q_OBJECT
public:
    // The rows in the order of the index (empty: the table's natural order).
    explicit TrptTerce(const QString& indexName = {});
};

} // namespace zav
