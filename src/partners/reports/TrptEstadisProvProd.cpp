#include "partners/reports/TrptEstadisProvProd.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportText.h"

namespace zav {

namespace {

// Today's value, count and units, then the period's; of an item and of its
// supplier.
const QString kPrvStatisticsItem[] = {QStringLiteral("HoyValor"), QStringLiteral("HoyTrans"),
                                      QStringLiteral("HoyCantidad"), QStringLiteral("VlrNeto"),
                                      QStringLiteral("NumTrans"), QStringLiteral("Cantidad")};
const QString kPrvStatisticsSupplier[] = {QStringLiteral("PrvHoyValor"), QStringLiteral("PrvHoyTrans"),
                                          QStringLiteral("PrvHoyCantidad"), QStringLiteral("PrvValor"),
                                          QStringLiteral("PrvTrans"), QStringLiteral("PrvCantidad")};

QVariantList prvStatisticsFigures(const PurchaseFigures& today, const PurchaseFigures& period)
{
    return {today.value, today.transactions, today.quantity, period.value, period.transactions, period.quantity};
}

} // namespace

TrptEstadisProvProd::TrptEstadisProvProd(const QDate& periodStart, const QDate& periodEnd, const QDate& today)
    : GroupedReport(QStringLiteral("Estadística por Proveedor y Producto"), Style::payables()), m_start(periodStart),
      m_end(periodEnd), m_today(today)
{
    setObjectName(QStringLiteral("rptEstadisProvProd"));
    report::PageSetup setup = Reporte().pageSetup();
    setup.setOrientation(report::PageSetup::Orientation::Landscape);
    Reporte().setPageSetup(setup);
    const char* const headings[] = {"VALOR COMPRA", "# TRANS", "CANTIDAD", "VALOR COMPRA", "# TRANS", "CANTIDAD"};
    const double widths[] = {30, 15, 28, 30, 15, 28};
    const int chars[] = {17, 8, 16, 17, 8, 16};
    QList<Column> columns{Column("CODIGO ITEM", "CDGOINT", Kind::Text, 25, 20).at(5, 2),
                          Column("DESCRIPCION", "DESCMIN", Kind::Text, 60, 38)};
    for (int i = 0; i < 6; ++i)
        columns << Column(QString::fromLatin1(headings[i]), kPrvStatisticsItem[i],
                          i % 3 == 0 ? Kind::Amount : Kind::Quantity, widths[i], chars[i])
                       .at(i == 0 ? 95 : i == 3 ? 170 : -1);
    setColumns(columns);

    ColumnHeaderBand1->setHeight(14);
    report::ReportBand* heading = textColumnHeader(3);
    paperLabel(ColumnHeaderBand1, QRectF(0, 0, 20, 4), QStringLiteral("CODIGO"), true);
    paperLabel(ColumnHeaderBand1, QRectF(20, 0, 70, 4), QStringLiteral("NOMBRE PROVEEDOR"), true);
    paperLabel(ColumnHeaderBand1, QRectF(95, 0, 73, 4), QStringLiteral("D E L   D I A   D E   H O Y"), true,
               Qt::AlignHCenter);
    paperLabel(ColumnHeaderBand1, QRectF(170, 0, 73, 4), QStringLiteral("ACUMULADO DEL MES A HOY"), true,
               Qt::AlignHCenter);
    textLabel(heading, 0, 0, 10, QStringLiteral("CODIGO"));
    textLabel(heading, 0, 11, 35, QStringLiteral("NOMBRE PROVEEDOR"));
    textLabel(heading, 0, 62, 43, QStringLiteral("D E L   D I A   D E   H O Y"));
    textLabel(heading, 0, 106, 43, QStringLiteral("ACUMULADO DEL MES A HOY"));
    captions({ColumnHeaderBand1, heading}, 5, 1);

    Level& supplier = addGroup(QStringLiteral("CDGOPRV"));
    const Bands head = supplier.header(5, 1);
    paperField(head.paper, QRectF(0, 0.5, 20, 4), QStringLiteral("CDGOPRV"), Kind::Text, true);
    paperField(head.paper, QRectF(20, 0.5, 70, 4), QStringLiteral("NOMBPRV"), Kind::Text, true);
    textField(head.text, 0, 0, 10, QStringLiteral("CDGOPRV"));
    textField(head.text, 0, 11, 35, QStringLiteral("NOMBPRV"));

    const Bands foot = supplier.footer(6, 2);
    paperLabel(foot.paper, QRectF(30, 1, 60, 4), QStringLiteral("TOTAL PROVEEDOR"), true);
    textLabel(foot.text, 0, 23, 38, QStringLiteral("TOTAL PROVEEDOR"));
    const Bands total = summary(7, 2);
    paperLabel(total.paper, QRectF(30, 1, 60, 4), QStringLiteral("TOTAL"), true);
    textLabel(total.text, 1, 23, 38, QStringLiteral("TOTAL "));
    for (int i = 0; i < 6; ++i) {
        fieldUnder(foot, kPrvStatisticsItem[i], kPrvStatisticsSupplier[i], Under(1, 0).bolded());
        valueUnder(total, kPrvStatisticsItem[i],
                   [this, i] { return prvStatisticsFigures(m_statistics.today, m_statistics.period).at(i); },
                   Under(1, 1).sized(10).zeros());
    }

    setTextPage(160, {gParams.CompanyName, cutOffLine(), title().toUpper()});
}

bool TrptEstadisProvProd::Load()
{
    m_statistics = PurchasesBySupplierAndItem(*dmGlobal->AdsLocal(), m_start, m_end, m_today);
    for (const SupplierStatistics& s : m_statistics.suppliers)
        for (const ItemStatistics& item : s.items) {
            Row row = addRow();
            row.set(QStringLiteral("CDGOPRV"), s.code)
                .set(QStringLiteral("NOMBPRV"), s.name)
                .set(QStringLiteral("CDGOINT"), item.item)
                .set(QStringLiteral("DESCMIN"), item.description);
            const QVariantList figures = prvStatisticsFigures(item.today, item.period);
            const QVariantList sums = prvStatisticsFigures(s.today, s.period);
            for (int i = 0; i < 6; ++i)
                row.set(kPrvStatisticsItem[i], figures[i]).set(kPrvStatisticsSupplier[i], sums[i]);
        }
    return true;
}

} // namespace zav
