#pragma once
// The statement of a customer for the session period (see
// PartyStatementReport).
#include "ledger/opening/PartyStatementReport.h"

namespace zav {

class TrptEstCtaCli : public PartyStatementReport
{
    Q_OBJECT
public:
    TrptEstCtaCli(const QString& holder, const QString& account, const QueryPeriodColumns& columns,
                  const PostingContext& context);
};

} // namespace zav
