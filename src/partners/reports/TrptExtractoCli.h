#pragma once
// "Extracto Movimiento Cuenta": per customer, on a page of its own, the
// opening balance of the period on its receivable accounts, the period's
// movements on them day by day with the running balance, and the closing
// balance. The text twin marks with "****** To Check ******" a customer
// whose movements do not lead to the closing balance of its history.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/ReceivablesReports.h"

namespace zav {

class TrptExtractoCli : public GroupedReport
{
    Q_OBJECT
public:
    // account: one receivable account, or empty for all of them.
    TrptExtractoCli(const CustomerSelection& selection, const QDate& from, const QDate& to,
                    const QString& account = {});

    bool Load() override;

private:
    CustomerSelection m_selection;
    QDate m_from, m_to;
    QString m_account;
};

} // namespace zav
