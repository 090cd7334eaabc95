#pragma once
// "Clientes con cuotas con más de N dias de Vencido": the customers with at
// least one open document overdue N days or more at a cut-off date, with
// those documents and the customer's totals of balance, amount not yet due
// and amount overdue; general totals, their shares and the number of
// customers. The text twin sums the lines it prints.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/ReceivablesReports.h"

#include <QDate>
#include <memory>

namespace zav {

class TrptDiasVencidos : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // periodStart: the session's, whose month names the balance column.
    TrptDiasVencidos(const CustomerSelection& selection, int days, const QDate& cutOff, const QDate& periodStart);
    ~TrptDiasVencidos() override;

    bool Load();
    const OverdueReport& figures() const { return m_figures; }

    void ReporteBeforePrint(report::ReportContext& context) override;
    static TfrmPreview* Preview(std::unique_ptr<TrptDiasVencidos> report);

    static QString TitleFor(int days);

private:
    CustomerSelection m_selection;
    int m_days;
    QDate m_cutOff, m_periodStart;
    OverdueReport m_figures;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
