/*
 * Fixes the party kind to Customer and sets its own object name; the rest is left to
 * PartyStatementReport.
 */
#include "ledger/opening/TrptEstCtaCli.h"

namespace zav {

TrptEstCtaCli::TrptEstCtaCli(const QString& holder, const QString& account, const QueryPeriodColumns& columns,
                             const PostingContext& context)
    : PartyStatementReport(OpeningPartyKind::Customer, holder, account, columns, context)
{
    setObjectName(QStringLiteral("rptEstCtaCli"));
}

} // namespace zav
