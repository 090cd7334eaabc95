#pragma once
// The statement of a customer or a supplier for the session period, the
// layout the two prints share: the holder with its opening and closing
// balances on top, then its documents still open at the period's end (of
// one account when the window restricts them). The customer's balances are
// the documents' totals; the supplier's come from its history rows.
#include "frame/posting/PostingContext.h"
#include "frame/posting/QueryPeriod.h"
#include "frame/prints/GroupedReport.h"
#include "ledger/rules/Statements.h"

namespace zav {

class PartyStatementReport : public GroupedReport
{
    Q_OBJECT
public:
    bool Load() override;
    const PartyStatement& figures() const { return m_figures; }

protected:
    PartyStatementReport(OpeningPartyKind kind, const QString& holder, const QString& account,
                         const QueryPeriodColumns& columns, const PostingContext& context);

private:
    OpeningPartyKind m_kind;
    QString m_holder, m_account;
    QueryPeriodColumns m_columns;
    PostingContext m_context;
    PartyStatement m_figures;
};

} // namespace zav
