#pragma once
// "Listado declaración I.V.A.": the sales invoices and returns of a period
// with gross sales, discounts, VAT, other concepts, total and taxed sales,
// the VAT check and the annulled mark, grouped by source; "GRAN TOTAL", the
// summary by tax class and of the returns, and the VAT by rate. The kind
// chooses what prints: the withholding kinds head their concepts' column
// with their name on the twin, the summary kind prints only the VAT by rate.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/SalesVatListing.h"

namespace zav {

class TrptListadoIVA : public GroupedReport
{
    Q_OBJECT
public:
    TrptListadoIVA(const QDate& from, const QDate& to, SalesVatListing::Kind kind);

    bool Load() override;

    // The period caption: "Periódo : Del " + from + " Al " + to.
    static QString PeriodCaption(const QDate& from, const QDate& to);

private:
    void declareRates(int lines);

    QDate m_from, m_to;
    SalesVatListing::Kind m_kind;
    SalesVatListing::Listing m_figures;
};

} // namespace zav
