/*
 * Lays out and fills the purchase statistics per supplier and item, as a landscape graphic report
 * and as a 160-column text twin. The constructor creates the row source and binds both layouts to
 * it, so they hold no data until Load runs. Load gets the statistics and flattens them to one row
 * per item, with the supplier's own figures repeated on each row for the group footers. The grand
 * totals bypass the rows and read m_statistics while printing. Preview runs Load itself and shows
 * nothing when no row came out.
 */
#include "partners/reports/TrptEstadisProvProd.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/PayablesPrintKit.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace PayablesPrint;

namespace {

const QString kPrvStatisticsTitle = QStringLiteral("Estadística por Proveedor y Producto");
constexpr int kPrvStatisticsTextColumns = 160;

// The six prvStatisticsFigures of an item line, of a supplier's total and of the grand
// total: today's value, count and units, then the period's.
const char* const kPrvStatisticsItem[] = {"HoyValor", "HoyTrans", "HoyCantidad", "VlrNeto", "NumTrans", "Cantidad"};
// Same order as kPrvStatisticsItem, because both layouts walk the two arrays with one index: i = 4
// is the period's count, NumTrans on the item line and PrvTrans in the supplier's footer.
const char* const kPrvStatisticsSupplier[] = {"PrvHoyValor", "PrvHoyTrans", "PrvHoyCantidad",
                                              "PrvValor",    "PrvTrans",    "PrvCantidad"};

// Fixes the order that the two name arrays, the column positions and the masks rely on. Load uses
// it to fill the row fields and the summary bands use it to pick figure i, so a change here has to
// be made in the arrays too.
QVariantList prvStatisticsFigures(const PurchaseFigures& today, const PurchaseFigures& period)
{
    return {today.value, today.transactions, today.quantity, period.value, period.transactions, period.quantity};
}

} // namespace

TrptEstadisProvProd::TrptEstadisProvProd(const QDate& periodStart, const QDate& periodEnd, const QDate& today)
    : m_start(periodStart), m_end(periodEnd), m_today(today)
{
    // Four identifying fields, then six item figures and six supplier figures, 16 in all. Load
    // adds its values by position, so both orders must stay the same.
    QStringList fields{QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"), QStringLiteral("CDGOINT"),
                       QStringLiteral("DESCMIN")};
    for (const char* f : kPrvStatisticsItem)
        fields << QLatin1String(f);
    for (const char* f : kPrvStatisticsSupplier)
        fields << QLatin1String(f);
    m_rows = std::make_unique<report::MemoryDataSource>(fields);
    setObjectName(QStringLiteral("rptEstadisProvProd"));
    qrlTitulo->setCaption(kPrvStatisticsTitle);
    report::PageSetup setup = Reporte().pageSetup();
    setup.setOrientation(report::PageSetup::Orientation::Landscape);
    Reporte().setPageSetup(setup);
    Reporte().setTag(1);
    buildGraphic();
    buildText();
}

// Defaulted here rather than in the class because unique_ptr needs the complete MemoryDataSource
// type to delete it.
TrptEstadisProvProd::~TrptEstadisProvProd() = default;

void TrptEstadisProvProd::buildGraphic()
{
    report::Report& r = Reporte();
    r.setDataSource(m_rows.get());
    const QString value = gParams.ValueFormat;
    const QString quantity = gParams.QuantityFormat;
    // Left edges and widths of the six figures, in two blocks of three: today's run from 95 to
    // 168, the period's from 170 to 243. The block captions are 73 wide to span exactly these
    // stretches.
    const double x[] = {95, 125, 140, 170, 200, 215};
    const double w[] = {30, 15, 28, 30, 15, 28};
    // The first figure of each block, i = 0 and i = 3, is money; counts and units share the
    // quantity format.
    const auto maskOf = [&](int i) { return i % 3 == 0 ? value : quantity; };

    Label(ColumnHeaderBand1, 0, 0, 20, QStringLiteral("CODIGO"), true);
    Label(ColumnHeaderBand1, 20, 0, 70, QStringLiteral("NOMBRE PROVEEDOR"), true);
    ColumnHeaderBand1->setHeight(14);
    Label(ColumnHeaderBand1, 95, 0, 73, QStringLiteral("D E L   D I A   D E   H O Y"), true, Qt::AlignHCenter);
    Label(ColumnHeaderBand1, 170, 0, 73, QStringLiteral("ACUMULADO DEL MES A HOY"), true, Qt::AlignHCenter);
    Label(ColumnHeaderBand1, 5, 5, 25, QStringLiteral("CODIGO ITEM"), true);
    Label(ColumnHeaderBand1, 30, 5, 60, QStringLiteral("DESCRIPCION"), true);
    const char* const captions[] = {"VALOR COMPRA", "# TRANS", "CANTIDAD", "VALOR COMPRA", "# TRANS", "CANTIDAD"};
    for (int i = 0; i < 6; ++i)
        Label(ColumnHeaderBand1, x[i], 5, w[i], QLatin1String(captions[i]), true, Qt::AlignRight);

    // A change in CDGOPRV closes the group, so the rows of a supplier have to arrive together; the
    // nested loops in Load see to that.
    report::ReportGroup* supplier = r.addGroup(DetailBand1, QStringLiteral("CDGOPRV"));
    report::ReportBand* head = r.addGroupHeader(supplier, 5);
    head->setName(QStringLiteral("GroupHeaderProveedor"));
    Field(head, 0, 0.5, 20, QStringLiteral("CDGOPRV"), {}, true);
    Field(head, 20, 0.5, 70, QStringLiteral("NOMBPRV"), {}, true);
    DetailBand1->setHeight(4.5);
    Field(DetailBand1, 5, 0, 25, QStringLiteral("CDGOINT"));
    Field(DetailBand1, 30, 0, 60, QStringLiteral("DESCMIN"));
    for (int i = 0; i < 6; ++i)
        Field(DetailBand1, x[i], 0, w[i], QLatin1String(kPrvStatisticsItem[i]), maskOf(i));
    // The footer sums nothing: it prints the supplier's figures that Load repeated on each row.
    report::ReportBand* foot = r.addGroupFooter(supplier, 6);
    foot->setName(QStringLiteral("GroupFooterProveedor"));
    Label(foot, 30, 1, 60, QStringLiteral("TOTAL PROVEEDOR"), true);
    for (int i = 0; i < 6; ++i)
        Field(foot, x[i], 1, w[i], QLatin1String(kPrvStatisticsSupplier[i]), maskOf(i), true);

    report::ReportBand* summary = r.addBand(report::BandKind::Summary, 7);
    summary->setName(QStringLiteral("SummaryBand1"));
    Label(summary, 30, 1, 60, QStringLiteral("TOTAL"), true);
    for (int i = 0; i < 6; ++i) {
        // Evaluated while printing, because m_statistics is not filled yet when the constructor
        // runs. The lambda takes i by value, as the loop is over by then, and it keeps this, so
        // the object has to outlive the printing.
        report::ReportExpression* total =
            summary->addExpression(QRectF(x[i], 1, w[i], 4), [this, i](const report::ReportContext&) {
                return prvStatisticsFigures(m_statistics.today, m_statistics.period).at(i);
            });
        total->setDisplayFormat(maskOf(i));
        total->setAlignment(Qt::AlignRight);
    }
}

void TrptEstadisProvProd::buildText()
{
    report::TextReport& t = Rpt_Texto();
    t.setDataSource(m_rows.get());
    const QString value = gParams.ValueFormat;
    const QString quantity = gParams.QuantityFormat;
    const auto maskOf = [&](int i) { return i % 3 == 0 ? value : quantity; };
    // Character cells with one blank between neighbours: 62 + 17 = 79 stays blank and the next
    // column starts at 80. The last one ends before 149, inside the 160 columns.
    const int column[] = {62, 80, 89, 106, 124, 133};
    const int width[] = {17, 8, 16, 17, 8, 16};
    TextPageHeader(t, kPrvStatisticsTextColumns, kPrvStatisticsTitle.toUpper(), gParams.CompanyName,
                   lblFechaCorte->caption());
    report::ReportBand* columns = t.addBand(report::BandKind::ColumnHeader, 3);
    TextLabel(columns, 0, 0, 10, QStringLiteral("CODIGO"));
    TextLabel(columns, 0, 11, 35, QStringLiteral("NOMBRE PROVEEDOR"));
    TextLabel(columns, 0, 62, 43, QStringLiteral("D E L   D I A   D E   H O Y"));
    TextLabel(columns, 0, 106, 43, QStringLiteral("ACUMULADO DEL MES A HOY"));
    TextLabel(columns, 1, 2, 20, QStringLiteral("CODIGO ITEM"));
    TextLabel(columns, 1, 23, 38, QStringLiteral("DESCRIPCION"));
    const char* const captions[] = {"VALOR COMPRA", "# TRANS", "CANTIDAD", "VALOR COMPRA", "# TRANS", "CANTIDAD"};
    for (int i = 0; i < 6; ++i)
        TextLabel(columns, 1, column[i], width[i], QLatin1String(captions[i]))->setAlignment(Qt::AlignRight);

    report::ReportBand* detail = t.addBand(report::BandKind::Detail, 1);
    report::ReportGroup* supplier = t.addGroup(detail, QStringLiteral("CDGOPRV"));
    report::ReportBand* head = t.addGroupHeader(supplier, 1);
    TextField(head, 0, 0, 10, QStringLiteral("CDGOPRV"));
    TextField(head, 0, 11, 35, QStringLiteral("NOMBPRV"));
    TextField(detail, 0, 2, 20, QStringLiteral("CDGOINT"));
    TextField(detail, 0, 23, 38, QStringLiteral("DESCMIN"));
    for (int i = 0; i < 6; ++i)
        TextField(detail, 0, column[i], width[i], QLatin1String(kPrvStatisticsItem[i]), maskOf(i));
    report::ReportBand* foot = t.addGroupFooter(supplier, 2);
    TextLabel(foot, 0, 23, 38, QStringLiteral("TOTAL PROVEEDOR"));
    for (int i = 0; i < 6; ++i)
        TextField(foot, 0, column[i], width[i], QLatin1String(kPrvStatisticsSupplier[i]), maskOf(i));
    // Two rows high with the total in the second, which leaves a blank line after the last
    // supplier.
    report::ReportBand* summary = t.addBand(report::BandKind::Summary, 2);
    TextLabel(summary, 1, 23, 38, QStringLiteral("TOTAL "));
    for (int i = 0; i < 6; ++i) {
        report::ReportExpression* total = summary->addExpression(
            report::TextReport::cell(1, column[i], width[i]), [this, i](const report::ReportContext&) {
                return prvStatisticsFigures(m_statistics.today, m_statistics.period).at(i);
            });
        total->setDisplayFormat(maskOf(i));
        total->setAlignment(Qt::AlignRight);
    }
}

void TrptEstadisProvProd::Load(data::Connection& connection)
{
    // Replaces the previous result, and the rows are cleared below, so a second Load does not
    // double anything.
    m_statistics = PurchasesBySupplierAndItem(connection, m_start, m_end, m_today);
    m_rows->clear();
    // A supplier without items adds no row and does not appear. If a supplier has two items and a
    // today.value of 140, both rows carry 140 in PrvHoyValor beside their own HoyValor.
    for (const SupplierStatistics& s : m_statistics.suppliers)
        for (const ItemStatistics& item : s.items)
            m_rows->addRow(QVariantList{s.code, s.name, item.item, item.description} +
                           prvStatisticsFigures(item.today, item.period) + prvStatisticsFigures(s.today, s.period));
}

TfrmPreview* TrptEstadisProvProd::Preview(std::unique_ptr<TrptEstadisProvProd> report)
{
    return RunPreviewCommand(kPrvStatisticsTitle, QStringLiteral("Error al imprimir la estadística\n"),
                             [&]() -> TfrmPreview* {
                                 report->Load(*dmGlobal->AdsLocal());
                                 // An empty preview would look like a failed print.
                                 if (report->m_rows->rowCount() == 0) {
                                     Dialogs::info(QStringLiteral("No hay información para imprimir"));
                                     return nullptr;
                                 }
                                 // The move has to come last, since the row check above still
                                 // needs the report. On the empty path it is not moved and is
                                 // destroyed with this call.
                                 return PreviewAndKeep(std::move(report));
                             });
}

} // namespace zav
