/*
 * Lays out purchases by supplier for paper and for a text twin, both fed with one row per purchase
 * line. The constructor keeps the selection and builds columns, supplier group and totals; Load
 * then queries and adds the rows. Each row repeats its supplier's total value and quantity, so the
 * group footers read a total instead of adding up lines. The grand total comes from m_purchases
 * through closures that run at print time and so see what Load stored.
 */
#include "partners/reports/TrptComprasXProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportText.h"

namespace zav {

TrptComprasXProv::TrptComprasXProv(const PurchasesSelection& selection)
    : GroupedReport("Compras por Proveedor", Style::payables()), m_selection(selection)
{
    setObjectName("rptComprasXProv");
    // Paper: the lines (in the detailed report only); the twin: one line per
    // supplier.
    setColumns(
        {Column("FECHA", "FECHMVK", Kind::Date, 20, 0), Column("COMPROBANTE", "CBTEMVK", Kind::Text, 20, 0),
         Column("VALOR", "VRDBMVK", Kind::Amount, 27, 0), Column("DESCRIPCION", "DESCMVK", Kind::Text, 55, 0).at(69),
         Column("CANTIDAD", "CANEMVI", Kind::Quantity, 22, 0), Column("PEDIDO", "NPEDMVI", Kind::Text, 16, 0).at(148),
         Column("ARTICULO", "CDGOINT", Kind::Text, 31, 0), Column("CODIGO", "CDGOPRV", Kind::Text, 0, 10),
         Column("NIT", "NUIDMPR", Kind::Text, 0, 20), Column("NOMBRE", "NOMBPRV", Kind::Text, 0, 30),
         Column("COMPRAS", "ValorProveedor", Kind::Amount, 0, 17)});
    // A totals-only report just turns these two bands off. Load still adds every line, because the
    // rows are what form the supplier groups and their footers.
    ColumnHeaderBand1->setEnabled(selection.detailed);
    DetailBand1->setEnabled(selection.detailed);
    // The twin's supplier line is the group footer, so its detail band would only add a line per
    // purchase.
    textDetail()->setEnabled(false);
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 1, 0);

    // A supplier whose lines add to nothing has no total line.
    const Bands foot = addGroup("CDGOPRV").footer(6, 1);
    paperField(foot.paper, QRectF(0, 1, 20, 4), "CDGOPRV", Kind::Text, true);
    paperField(foot.paper, QRectF(20, 1, 70, 4), "NOMBPRV", Kind::Text, true);
    paperField(foot.paper, QRectF(90, 1, 34, 4), "ValorProveedor", Kind::Amount, true);
    fieldUnder({foot.paper, nullptr}, "CANEMVI", "CantidadProveedor", Under(1).bolded());
    for (const char* field : {"CDGOPRV", "NUIDMPR", "NOMBPRV", "ValorProveedor"})
        fieldUnder({nullptr, foot.text}, field, field, Under::text(0));
    // Returning false drops the band, on paper and twin alike. Lines of 500 and -500 leave a
    // supplier value of 0: the detailed report still shows both lines, but no total follows.
    for (report::ReportBand* band : {foot.paper, foot.text})
        band->setBeforePrint([](report::ReportBand&, report::ReportContext& context) {
            return !IsZeroAmount(context.value("ValorProveedor").toDouble());
        });

    const Bands total = summary(7, 2);
    paperLabel(total.paper, QRectF(20, 1, 40, 4), "TOTAL", true);
    // Read from m_purchases, not summed over the rows: a supplier worth 900 with three lines
    // carries 900 on each, which would add up to 2700.
    paperValue(
        total.paper, QRectF(90, 1, 34, 4),
        [this](const report::ReportContext&) { return formatted(Kind::Amount, m_purchases.value, {}, false); }, false,
        Qt::AlignRight)
        ->setFont(report::ReportFont{});
    textLabel(total.text, 1, 32, 30, "TOTAL");
    valueUnder({nullptr, total.text}, "ValorProveedor", Under::text(1).zeros(), [this] { return m_purchases.value; });

    setTextPage(80, {gParams.CompanyName, cutOffLine(), title().toUpper()});
}

bool TrptComprasXProv::Load()
{
    m_purchases = PurchasesOfSuppliers(*dmGlobal->AdsLocal(), m_selection);
    // A supplier without lines adds no row and therefore gets no group.
    for (const SupplierPurchases& s : m_purchases.suppliers)
        for (const PurchaseLine& l : s.lines)
            addRow().set("CDGOPRV", s.code, "NOMBPRV", s.name, "NUIDMPR", s.idNumber, "FECHMVK", l.date, "CBTEMVK",
                         l.voucher, "VRDBMVK", l.value, "DESCMVK", l.description, "CANEMVI", l.quantity, "NPEDMVI",
                         l.order, "CDGOINT", l.item, "ValorProveedor", s.value, "CantidadProveedor", s.quantity);
    return true;
}

} // namespace zav
