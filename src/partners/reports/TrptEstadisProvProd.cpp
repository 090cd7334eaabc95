#include "partners/reports/TrptEstadisProvProd.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// Today's value, count and units, then the period's; of an item and of its
// supplier.
const QString kPrvStatisticsItem[] = {"HoyValor", "HoyTrans", "HoyCantidad", "VlrNeto", "NumTrans", "Cantidad"};
const QString kPrvStatisticsSupplier[] = {"PrvHoyValor", "PrvHoyTrans", "PrvHoyCantidad",
                                          "PrvValor",    "PrvTrans",    "PrvCantidad"};

QVariantList prvStatisticsFigures(const PurchaseFigures& today, const PurchaseFigures& period)
{
    return {today.value, today.transactions, today.quantity, period.value, period.transactions, period.quantity};
}

} // namespace

TrptEstadisProvProd::TrptEstadisProvProd(const QDate& periodStart, const QDate& periodEnd, const QDate& today)
    : GroupedReport("Estadística por Proveedor y Producto", Style::payables()), m_start(periodStart), m_end(periodEnd),
      m_today(today)
{
    setObjectName("rptEstadisProvProd");
    setLandscape();
    const char* const headings[] = {"VALOR COMPRA", "# TRANS", "CANTIDAD", "VALOR COMPRA", "# TRANS", "CANTIDAD"};
    const double widths[] = {30, 15, 28, 30, 15, 28};
    const int chars[] = {17, 8, 16, 17, 8, 16};
    QList<Column> columns{Column("CODIGO ITEM", "CDGOINT", Kind::Text, 25, 20).at(5, 2),
                          Column("DESCRIPCION", "DESCMIN", Kind::Text, 60, 38)};
    for (int i = 0; i < 6; ++i)
        columns << Column(headings[i], kPrvStatisticsItem[i], i % 3 == 0 ? Kind::Amount : Kind::Quantity, widths[i],
                          chars[i])
                       .at(i == 0   ? 95
                           : i == 3 ? 170
                                    : -1);
    setColumns(columns);

    // The supplier's code and name, and today's and the period's figures,
    // head the columns.
    ColumnHeaderBand1->setHeight(14);
    const Bands heading{ColumnHeaderBand1, textColumnHeader(3)};
    label(heading, QRectF(0, 0, 20, 4), 0, 0, "CODIGO", {}, true);
    label(heading, QRectF(20, 0, 70, 4), 0, 11, "NOMBRE PROVEEDOR", {}, true);
    label(heading, QRectF(95, 0, 73, 4), 0, 62, "D E L   D I A   D E   H O Y", {}, true, Qt::AlignHCenter);
    label(heading, QRectF(170, 0, 73, 4), 0, 106, "ACUMULADO DEL MES A HOY", {}, true, Qt::AlignHCenter);
    captions(heading, 5, 1);

    Level& supplier = addGroup("CDGOPRV");
    const Bands head = supplier.header(5, 1);
    paperField(head.paper, QRectF(0, 0.5, 20, 4), "CDGOPRV", Kind::Text, true);
    paperField(head.paper, QRectF(20, 0.5, 70, 4), "NOMBPRV", Kind::Text, true);
    textField(head.text, 0, 0, 10, "CDGOPRV");
    textField(head.text, 0, 11, 35, "NOMBPRV");

    const Bands foot = supplier.footer(6, 2);
    const Bands total = summary(7, 2);
    label(foot, QRectF(30, 1, 60, 4), 0, 23, "TOTAL PROVEEDOR", {}, true);
    label(total, QRectF(30, 1, 60, 4), 1, 23, "TOTAL", "TOTAL ", true);
    for (int i = 0; i < 6; ++i) {
        fieldUnder(foot, kPrvStatisticsItem[i], kPrvStatisticsSupplier[i], Under(1, 0).bolded());
        valueUnder(total, kPrvStatisticsItem[i], Under(1, 1).sized(10).zeros(),
                   [this, i] { return prvStatisticsFigures(m_statistics.today, m_statistics.period).at(i); });
    }

    setTextPage(160, {gParams.CompanyName, cutOffLine(), title().toUpper()});
}

bool TrptEstadisProvProd::Load()
{
    m_statistics = PurchasesBySupplierAndItem(*dmGlobal->AdsLocal(), m_start, m_end, m_today);
    for (const SupplierStatistics& s : m_statistics.suppliers)
        for (const ItemStatistics& item : s.items) {
            Row row =
                addRow().set("CDGOPRV", s.code, "NOMBPRV", s.name, "CDGOINT", item.item, "DESCMIN", item.description);
            const QVariantList figures = prvStatisticsFigures(item.today, item.period);
            const QVariantList sums = prvStatisticsFigures(s.today, s.period);
            for (int i = 0; i < 6; ++i)
                row.set(kPrvStatisticsItem[i], figures[i]).set(kPrvStatisticsSupplier[i], sums[i]);
        }
    return true;
}

} // namespace zav
