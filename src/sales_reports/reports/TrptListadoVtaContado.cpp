/*
 * Lists the cash sales of a period on paper and on a text twin, one row per sale and a single line
 * of totals. The constructor fixes the whole layout, since nothing in it depends on the data, and
 * keeps the account and dates that Load later passes to the query.
 */
#include "sales_reports/reports/TrptListadoVtaContado.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "sales_reports/reports/TrptListadoIVA.h"
#include "sales_reports/rules/SalesListings.h"

namespace zav {

TrptListadoVtaContado::TrptListadoVtaContado(const QString& cashAccount, const QDate& from, const QDate& to)
    : GroupedReport(SalesListings::kCashSalesTitle, Style::receivables()), m_cashAccount(cashAccount), m_from(from),
      m_to(to)
{
    setObjectName(QStringLiteral("rptListadoVtaContado"));
    setDraftLook(true);
    setCutOffLine(TrptListadoIVA::PeriodCaption(from, to));
    setColumns(
        {Column("NUMERO FACTURA", "FACTURA", Kind::Text, 34, 14), Column("V. FINAL", "SUBTFAC", Kind::Amount, 28, 14),
         Column("V. DESCUENTO", "VTDSFAC", Kind::Amount, 28, 14), Column("V. IVA", "VTIVFAC", Kind::Amount, 28, 14),
         Column("V. CAJA", "VRDBMVK", Kind::Amount, 28, 14), Column("FECHA", "FECHFAC", Kind::Date, 22, 10)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    const Bands total = summary(8, 2);
    label(total, QRectF(0, 1, 30, 5), 0, 0, "Totales", {}, true);
    // The sums find their columns by field name, so these four must match the names declared above
    // and those filled in Load.
    sumsUnder(total, {"SUBTFAC", "VTDSFAC", "VTIVFAC", "VRDBMVK"}, Under(1, 0).bolded().zeros());
    setTextPage(100, {gParams.CompanyName, title(), cutOffLine()});
}

bool TrptListadoVtaContado::Load()
{
    // A period without sales adds no rows and still counts as loaded.
    for (const SalesListings::CashSale& s :
         SalesListings::CashSales(*dmGlobal->AdsLocal(), m_cashAccount, m_from, m_to))
        addRow()
            .set("FACTURA", s.invoice(), "SUBTFAC", s.subtotal, "VTDSFAC", s.discount, "VTIVFAC", s.vat)
            .set("VRDBMVK", s.cash, "FECHFAC", s.date);
    return true;
}

} // namespace zav
