#pragma once
// The statement of a supplier for the session period (see
// PartyStatementReport).
#include "ledger/opening/PartyStatementReport.h"

namespace zav {

class TrptEstCtaProv : public PartyStatementReport
{
    Q_OBJECT
public:
    TrptEstCtaProv(const QString& holder, const QString& account, const QueryPeriodColumns& columns,
                   const PostingContext& context);
};

} // namespace zav
