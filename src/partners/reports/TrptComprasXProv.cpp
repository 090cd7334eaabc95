#include "partners/reports/TrptComprasXProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

namespace zav {

namespace {

bool prvPurchasesPrintsFooter(report::ReportBand&, report::ReportContext& context)
{
    return !IsZeroAmount(context.value(QStringLiteral("ValorProveedor")).toDouble());
}

} // namespace

TrptComprasXProv::TrptComprasXProv(const PurchasesSelection& selection)
    : GroupedReport(QStringLiteral("Compras por Proveedor"), Style::payables()), m_selection(selection)
{
    setObjectName(QStringLiteral("rptComprasXProv"));
    // Paper: the lines (in the detailed report only); the twin: one line
    // per supplier.
    setColumns({Column("FECHA", "FECHMVK", Kind::Date, 20, 0), Column("COMPROBANTE", "CBTEMVK", Kind::Text, 20, 0),
                Column("VALOR", "VRDBMVK", Kind::Amount, 27, 0),
                Column("DESCRIPCION", "DESCMVK", Kind::Text, 55, 0).at(69),
                Column("CANTIDAD", "CANEMVI", Kind::Quantity, 22, 0),
                Column("PEDIDO", "NPEDMVI", Kind::Text, 16, 0).at(148), Column("ARTICULO", "CDGOINT", Kind::Text, 31, 0),
                Column("CODIGO", "CDGOPRV", Kind::Text, 0, 10), Column("NIT", "NUIDMPR", Kind::Text, 0, 20),
                Column("NOMBRE", "NOMBPRV", Kind::Text, 0, 30),
                Column("COMPRAS", "ValorProveedor", Kind::Amount, 0, 17)});
    const bool detailed = selection.detailed;
    ColumnHeaderBand1->setEnabled(detailed);
    DetailBand1->setEnabled(detailed);
    textDetail()->setEnabled(false);
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 1, 0);

    Level& supplier = addGroup(QStringLiteral("CDGOPRV"));
    const Bands foot = supplier.footer(6, 1);
    paperField(foot.paper, QRectF(0, 1, 20, 4), QStringLiteral("CDGOPRV"), Kind::Text, true);
    paperField(foot.paper, QRectF(20, 1, 70, 4), QStringLiteral("NOMBPRV"), Kind::Text, true);
    paperField(foot.paper, QRectF(90, 1, 34, 4), QStringLiteral("ValorProveedor"), Kind::Amount, true);
    fieldUnder({foot.paper, nullptr}, QStringLiteral("CANEMVI"), QStringLiteral("CantidadProveedor"), Under(1).bolded());
    for (const char* field : {"CDGOPRV", "NUIDMPR", "NOMBPRV", "ValorProveedor"})
        fieldUnder({nullptr, foot.text}, QString::fromLatin1(field), QString::fromLatin1(field), Under::text(0));
    foot.paper->setBeforePrint(prvPurchasesPrintsFooter);
    foot.text->setBeforePrint(prvPurchasesPrintsFooter);

    const Bands total = summary(7, 2);
    paperLabel(total.paper, QRectF(20, 1, 40, 4), QStringLiteral("TOTAL"), true);
    paperValue(
        total.paper, QRectF(90, 1, 34, 4),
        [this](const report::ReportContext&) { return QVariant(formatted(Kind::Amount, m_purchases.value, {}, false)); },
        false, Qt::AlignRight)
        ->setFont(report::ReportFont{});
    textLabel(total.text, 1, 32, 30, QStringLiteral("TOTAL"));
    valueUnder({nullptr, total.text}, QStringLiteral("ValorProveedor"), [this] { return QVariant(m_purchases.value); },
               Under::text(1).zeros());

    setTextPage(80, {gParams.CompanyName, cutOffLine(), title().toUpper()});
}

bool TrptComprasXProv::Load()
{
    m_purchases = PurchasesOfSuppliers(*dmGlobal->AdsLocal(), m_selection);
    for (const SupplierPurchases& s : m_purchases.suppliers)
        for (const PurchaseLine& l : s.lines)
            addRow()
                .set(QStringLiteral("CDGOPRV"), s.code)
                .set(QStringLiteral("NOMBPRV"), s.name)
                .set(QStringLiteral("NUIDMPR"), s.idNumber)
                .set(QStringLiteral("FECHMVK"), l.date)
                .set(QStringLiteral("CBTEMVK"), l.voucher)
                .set(QStringLiteral("VRDBMVK"), l.value)
                .set(QStringLiteral("DESCMVK"), l.description)
                .set(QStringLiteral("CANEMVI"), l.quantity)
                .set(QStringLiteral("NPEDMVI"), l.order)
                .set(QStringLiteral("CDGOINT"), l.item)
                .set(QStringLiteral("ValorProveedor"), s.value)
                .set(QStringLiteral("CantidadProveedor"), s.quantity);
    return true;
}

} // namespace zav
