#pragma once
// "Estado de Cuenta" of a general account for the session period: the
// account with its first two parents and its opening and closing balances,
// then each sub-account's history row with its opening and closing balance
// and the period's movement.
#include "frame/posting/PostingContext.h"
#include "frame/posting/QueryPeriod.h"
#include "frame/prints/GroupedReport.h"
#include "ledger/rules/Statements.h"

namespace zav {

class TrptEstCta : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TrptEstCta(const QString& account, const QueryPeriodColumns& columns, const PostingContext& context);

    bool Load() override;
    const AccountStatement& figures() const { return m_figures; }

private:
    QString m_account;
    QueryPeriodColumns m_columns;
    PostingContext m_context;
    AccountStatement m_figures;
};

} // namespace zav
