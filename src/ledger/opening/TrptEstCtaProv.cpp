/*
 * Fixes the party kind to Supplier and sets its own object name; the rest is left to
 * PartyStatementReport.
 */
#include "ledger/opening/TrptEstCtaProv.h"

namespace zav {

TrptEstCtaProv::TrptEstCtaProv(const QString& holder, const QString& account, const QueryPeriodColumns& columns,
                               const PostingContext& context)
    : PartyStatementReport(OpeningPartyKind::Supplier, holder, account, columns, context)
{
    setObjectName(QStringLiteral("rptEstCtaProv"));
}

} // namespace zav
