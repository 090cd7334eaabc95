#pragma once
// "Estado de Cuenta Cliente": customer by customer, the open documents still
// carrying a balance at a cut-off date, split into the part not yet due and
// the part overdue, with late-payment interest on the overdue part when a
// rate is given. The text twin ("ESTADO DE CUENTA CLIENTE") lists every
// document of the customer, whatever its date.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/ReceivablesReports.h"

#include <QDate>
#include <memory>

namespace zav {

class TrptEstCtaCliCxC : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // rate: percent per 30 days, 0 for none (the day and interest columns
    // are then hidden).
    TrptEstCtaCliCxC(const CustomerSelection& selection, double rate, const QDate& cutOff);
    ~TrptEstCtaCliCxC() override;

    // Computes the customers' documents; false when there is nothing to print.
    bool Load();
    const QList<StatementCustomer>& customers() const { return m_customers; }

    void ReporteBeforePrint(report::ReportContext& context) override;
    static TfrmPreview* Preview(std::unique_ptr<TrptEstCtaCliCxC> report);

private:
    CustomerSelection m_selection;
    double m_rate;
    QDate m_cutOff;
    QList<StatementCustomer> m_customers;
    std::unique_ptr<report::MemoryDataSource> m_paperRows, m_textRows;
};

} // namespace zav
