#pragma once
// Listing of the document sources.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptComprob : public MasterListing
{
    Q_OBJECT
public:
    // The rows in the order of the index (empty: the table's natural order).
    explicit TrptComprob(const QString& indexName = {});
};

} // namespace zav
