#pragma once
// "Comprobante de Informe  Diario de Facturación": the daily invoicing
// voucher the tax authority asks of computer-issued invoices. The invoices
// of a date range issued on this machine, one line each with its sale as
// cash or credit; after the last one the VAT by tax class and rate
// ("INFORME FISCAL DE VENTAS DIARIAS"), the sales by credit line ("MEDIOS
// DE PAGO") and the totals by department; then "TOTALES". Without invoices
// the voucher still prints its heading with "Documentos Emitidos: 0".
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/DailyInvoicingVoucher.h"

namespace zav {

class TrptListadoDian : public GroupedReport
{
    Q_OBJECT
public:
    TrptListadoDian(const QDate& from, const QDate& to, const QString& machine);

    bool Load() override;

    // The heading lines under the company: tax number, title, user,
    // machine, period, documents issued, first and last.
    QStringList HeadingLines() const;

private:
    void declareSections();

    QDate m_from, m_to;
    QString m_machine;
    DailyInvoicingVoucher::Voucher m_figures;
};

} // namespace zav
