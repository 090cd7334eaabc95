#pragma once
// "Clientes con cuotas con más de N dias de Vencido": the customers with at
// least one open document overdue N days or more at a cut-off date, with
// those documents and the customer's totals of balance, amount not yet due
// and amount overdue; general totals, their shares and the number of
// customers. The text twin sums the lines it prints.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/ReceivablesReports.h"

namespace zav {

class TrptDiasVencidos : public GroupedReport
{
    Q_OBJECT
public:
    // periodStart: the session's, whose month names the balance column.
    TrptDiasVencidos(const CustomerSelection& selection, int days, const QDate& cutOff, const QDate& periodStart);

    bool Load() override;

    static QString TitleFor(int days);

private:
    CustomerSelection m_selection;
    int m_days;
    QDate m_cutOff, m_periodStart;
    OverdueReport m_figures;
};

} // namespace zav
