#pragma once
// Listing of the withholding concepts.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptConcRetef : public MasterListing
{
    Q_OBJECT
public:
    // The rows in the order of the index (empty: the table's natural order).
    explicit TrptConcRetef(const QString& indexName = {});
};

} // namespace zav
