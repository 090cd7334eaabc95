/*
 * Lays out three stock reports and fills them with rows. A constructor only builds bands and
 * columns, on paper and, for two of the reports, on a text twin. Load comes afterwards: it passes
 * the stored parameters to InventoryStock and turns the figures into rows. Columns and rows meet
 * by field name alone, so a name changed in a constructor must change in that report's Load too. A
 * table that cannot be opened arrives as a TableError, which Load turns into a message and a false
 * result.
 */
#include "inventory/reports/StockPrints.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/rules/InventoryMovementReports.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace report;

namespace stock_prints {

// The twin's width: condensed, wide enough for the rightmost headings.
constexpr int kTextColumns = 136;
// The page number is 10 characters wide, so starting at 126 it ends at the twin's width of 136.
constexpr int kPageColumn = 126;

// The twin's page header: the print date, the company centred and the page
// number on the first line, the centred lines under them.
void textPageHeader(TextReport& text, const QString& title, const QStringList& centred)
{
    // The setup is fetched, changed and handed back, so settings not named here keep their values.
    TextPageSetup setup = text.pageSetup();
    setup.columns = kTextColumns;
    setup.condensed = true;
    text.setPageSetup(setup);
    text.setTitle(title);
    text.setFirstPageHeader(true);
    // One line for the company plus one per centred text: the consolidated report passes three
    // texts and gets four lines, the count sheet passes one and gets two.
    ReportBand* page = text.addBand(BandKind::PageHeader, 1 + static_cast<int>(centred.size()));
    page->addSystemData(TextReport::cell(0, 0, 30), SystemDataKind::Date, QStringLiteral("Impreso  "));
    page->addLabel(TextReport::cell(0, 0, kTextColumns), gParams.CompanyName)->setAlignment(Qt::AlignHCenter);
    page->addSystemData(TextReport::cell(0, kPageColumn, 10), SystemDataKind::PageNumber, QStringLiteral("Pag  "));
    for (int i = 0; i < centred.size(); ++i)
        page->addLabel(TextReport::cell(i + 1, 0, kTextColumns), centred[i])->setAlignment(Qt::AlignHCenter);
}

// Returns false so that a Load can show the message and give up in one statement.
bool cannotOpen(const QString& table, const QString& message)
{
    Dialogs::error(QStringLiteral("No se Puede Abrir la Tabla: ") + table + QLatin1Char('\n') + message);
    return false;
}

} // namespace stock_prints
using namespace stock_prints;

QString StockCutOffCaption(const QDate& date)
{
    // QDate counts months from 1 and MonthNames is read from 0: March, month 3, takes index 2.
    return QStringLiteral("Fecha Corte ") + MonthNames.value(date.month() - 1) + QLatin1Char(' ') +
           QString::number(date.day()) + QLatin1Char('/') + QString::number(date.year());
}

// ---- Consolidated inventory -------------------------------------------------------

QString TrptInvenConsolidado::Title()
{
    return QStringLiteral("Inventario Consolidado");
}

// A warehouse code made of blanks counts as no warehouse, so the plain title is used. With code 02
// the result is "Inventario Consolidado por Bodega 02".
QString TrptInvenConsolidado::PageTitle() const
{
    const QString warehouse = m_params.warehouse.trimmed();
    return warehouse.isEmpty() ? Title() : Title() + QStringLiteral(" por Bodega ") + warehouse;
}

// The base receives the fixed title, while the one naming the warehouse is printed inside the
// page. PageTitle reads m_params, so it can be called from the body, where the members are already
// set, but not from the initializer for the base.
TrptInvenConsolidado::TrptInvenConsolidado(const InventoryStock::Params& params, bool omitWithoutStock)
    : GroupedReport(Title(), Style::payables()), m_params(params), m_omitWithoutStock(omitWithoutStock)
{
    setObjectName(QStringLiteral("rptInvenConsolidado"));
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(StockCutOffCaption(gParams.PeriodEnd));
    const QString merchandise = QString::fromUtf8("Mercancía  ") + InventoryReports::KindInfo(params.kind).name;

    // The page header: the title and the stock kind between the company and
    // the cut-off.
    TitleBand1->setEnabled(false);
    // The header is stacked by hand: title at 10 to 15 mm, stock kind at 15 to 20, cut-off line at
    // 20 to 24, inside a band of 25. Another line needs a higher band and a lower cut-off line.
    const double width = pageWidthMm();
    PageHeaderBand->setHeight(25);
    ReportLabel* title = PageHeaderBand->addLabel(QRectF(0, 10, width, 5), PageTitle());
    title->setName(QStringLiteral("qrlTitulo2"));
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(ReportFont{QStringLiteral("Arial"), 10, true});
    ReportLabel* kind = PageHeaderBand->addLabel(QRectF(0, 15, width, 5), merchandise);
    kind->setName(QStringLiteral("qrlMercancia"));
    kind->setAlignment(Qt::AlignHCenter);
    lblFechaCorte->setGeometry(QRectF(0, 20, width, 4));

    // The second argument of a column is the field name that Load fills. The widths add up to 195
    // mm, so widening one column means taking the space from another or checking it against the
    // page.
    setColumns({Column(QString::fromUtf8("Código"), "CDGOINV", Kind::Text, 25, 0),
                Column(QString::fromUtf8("Descripción"), "DESCMIN", Kind::Text, 55, 0),
                Column("Part.Num", "PARTENUM", Kind::Text, 20, 0), Column("Referencia", "REFEMIN", Kind::Text, 25, 0),
                Column("Vlr. Un Costo", "Costo", Kind::Amount, 22, 0),
                Column("Cant. Existencia", "Cantidad", Kind::Quantity, 22, 0),
                Column("Vlr. Existencia", "Valor", Kind::Amount, 26, 0)});
    captions({ColumnHeaderBand1, nullptr}, 0.5, -1);
    const Bands total = summary(8, 1);
    paperLabel(total.paper, QRectF(90, 1, 30, 4), QStringLiteral("TOTAL"), true);
    // The null text band keeps these sums on paper. The twin's totals are placed by hand at the
    // end of the constructor, since its columns do not follow the paper's.
    sumsUnder({total.paper, nullptr}, {"Cantidad", "Valor"}, Under(1).bolded().zeros());

    // The text twin, one character per column.
    TextReport& text = Rpt_Texto();
    textPageHeader(text, Title(), {PageTitle(), merchandise, cutOffLine()});
    ReportBand* head = textColumnHeader(1);
    const struct
    {
        int column;
        const char* caption;
    } headings[] = {{8, "CODIGO"},        {34, "DESCRIPCION"},      {63, "REFERENCIA"},
                    {83, "VLR UN COSTO"}, {101, "CANT EXISTENCIA"}, {121, "VLR EXISTENCIA"}};
    for (const auto& h : headings)
        textLabel(head, 0, h.column, 0, QString::fromLatin1(h.caption));
    // The twin leaves out PARTENUM. Its cells are the code at 0 to 10, the description at 22 to 59
    // and the reference at 59 to 79, so the last two touch and neither can be widened alone.
    textField(textDetail(), 0, 0, 10, "CDGOINV");
    textField(textDetail(), 0, 22, 37, "DESCMIN");
    textField(textDetail(), 0, 59, 20, "REFEMIN");
    // Builds the function that formats one field of the current row. The returned function runs
    // while the report prints, after this constructor has ended, so it holds its own copy of the
    // field name. It also holds this, so it must not outlive the report.
    const auto right = [this](const char* field, Kind kind) {
        return [this, field = QString::fromLatin1(field), kind](const ReportContext& c) {
            return QVariant(formatted(kind, c.value(field), {}, kind == Kind::Amount));
        };
    };
    textValue(textDetail(), 0, 81, 10, right("Costo", Kind::Amount), Qt::AlignRight);
    textValue(textDetail(), 0, 100, 10, right("Cantidad", Kind::Quantity), Qt::AlignRight);
    textValue(textDetail(), 0, 119, 10, right("Valor", Kind::Amount), Qt::AlignRight);
    textLabel(total.text, 0, 90, 0, QStringLiteral("TOTAL"));
    // The totals sit in the same cells as the detail, 100 to 110 for the quantity and 119 to 129
    // for the value. They are read from m_figures when the line prints. Copying them here would
    // take the values from before Load has run.
    textValue(
        total.text, 0, 100, 10,
        [this](const ReportContext&) { return QVariant(formatted(Kind::Quantity, m_figures.quantity, {}, false)); },
        Qt::AlignRight);
    textValue(
        total.text, 0, 119, 10,
        [this](const ReportContext&) { return QVariant(formatted(Kind::Amount, m_figures.value, {}, false)); },
        Qt::AlignRight);
}

bool TrptInvenConsolidado::Load()
{
    try {
        // The figures stay in a member because the twin's total line reads them after Load has
        // returned.
        m_figures = InventoryStock::ConsolidatedInventory(*dmGlobal->AdsLocal(), m_params, m_omitWithoutStock);
    } catch (const InventoryMovements::TableError& e) {
        return cannotOpen(e.table(), e.message());
    }
    // The rows follow the order of the lines received. With no lines no row is added, and Load
    // still returns true.
    for (const InventoryStock::ConsolidatedLine& l : std::as_const(m_figures.lines))
        addRow()
            .set("CDGOINV", l.code, "DESCMIN", l.description, "PARTENUM", l.partNumber, "REFEMIN", l.reference)
            .set("Costo", l.cost, "Cantidad", l.quantity, "Valor", l.value);
    return true;
}

// ---- Stock by warehouse -----------------------------------------------------------

TrptExisXBodega::TrptExisXBodega(const InventoryStock::Params& params, const QString& title)
    : GroupedReport(title, Style::payables()), m_params(params)
{
    setObjectName(QStringLiteral("rptExisXBodega"));
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(StockCutOffCaption(gParams.CutOffDate));
    // The first column starts at 60 mm, which leaves the 20 to 60 mm stretch free for the total
    // captions in the footers below.
    setColumns({Column("BODEGA", "BDGAMIN", Kind::Text, 30, 0).at(60),
                Column("CANTIDAD", "CANTIDAD", Kind::Quantity, 35, 0),
                Column("VALOR", "Valorhi", Kind::Amount, 40, 0)});
    captions({ColumnHeaderBand1, nullptr}, 0.5, -1);

    // A new group starts when CDGOINV changes. The rows of one item must therefore follow one
    // another, which the nested loops in Load ensure for each item they visit.
    Level& item = addGroup("CDGOINV");
    const Bands head = item.header(6, 0);
    paperField(head.paper, QRectF(0, 1, 30, 4), "CDGOINV", Kind::Text, true);
    paperField(head.paper, QRectF(30, 1, 75, 4), "DESCMIN", Kind::Text, true);
    paperField(head.paper, QRectF(105, 1, 45, 4), "REFEMIN");
    paperField(head.paper, QRectF(150, 1, 45, 4), "PARTENUM");
    const Bands foot = item.footer(6, 0);
    paperLabel(foot.paper, QRectF(20, 0.5, 40, 4), QStringLiteral("TOTAL ARTICULO"), true);
    // Both paper and text bands of the footer are passed, though the item footer and the summary
    // are made with 0 as their second height and the preview drops the twin.
    sumsUnder(foot, {"CANTIDAD", "Valorhi"}, Under(0.5).zeros());
    const Bands total = summary(8, 0);
    // The rule starts at 60 mm, where the columns begin, and runs to the right edge of the page.
    total.paper->addShape(QRectF(60, 0.5, pageWidthMm() - 60, 1), ShapeKind::HorizontalLine);
    paperLabel(total.paper, QRectF(20, 2, 40, 4), QStringLiteral("TOTAL GENERAL"), true);
    sumsUnder(total, {"CANTIDAD", "Valorhi"}, Under(2).bolded().zeros());
}

bool TrptExisXBodega::Load()
{
    InventoryStock::StockByWarehouse figures;
    try {
        // The figures can be local here, unlike in the consolidated report: the totals are summed
        // from the rows, and nothing reads the figures once the rows exist.
        figures = InventoryStock::StockPerWarehouse(*dmGlobal->AdsLocal(), m_params);
    } catch (const InventoryMovements::TableError& e) {
        return cannotOpen(e.table(), e.message());
    }
    // One row per item and warehouse, with the item's own fields repeated on each because the
    // group header takes them from the row. An item with an empty list of warehouses adds no row,
    // so it gets no header or footer either.
    for (const InventoryStock::WarehouseItem& i : std::as_const(figures.items))
        for (const InventoryStock::WarehouseStock& r : i.rows)
            addRow()
                .set("CDGOINV", i.code, "DESCMIN", i.description, "REFEMIN", i.reference, "PARTENUM", i.partNumber)
                .set("BDGAMIN", r.warehouse, "CANTIDAD", r.quantity, "Valorhi", r.value);
    return true;
}

TfrmPreview* TrptExisXBodega::ReportePreview()
{
    // The base class makes the preview and may return null, which is passed on. Otherwise its text
    // report is taken away, leaving the paper pages.
    TfrmPreview* preview = GroupedReport::ReportePreview();
    if (preview)
        preview->SetTextReport(nullptr);
    return preview;
}

// ---- Physical count sheet ---------------------------------------------------------

QString TrptInvFisicoAlfa::TitleFor(const QString& warehouse)
{
    return QString::fromUtf8("Toma de Inventario Físico Bodega ") + warehouse.trimmed();
}

// inBooks is not stored, because it matters only to the layout built here. includeZeroBalances is
// stored, because it belongs to the query that Load runs.
TrptInvFisicoAlfa::TrptInvFisicoAlfa(const InventoryStock::Params& params, const QString& subtitle,
                                     bool includeZeroBalances, bool inBooks)
    : GroupedReport(TitleFor(params.warehouse), Style::payables()), m_params(params),
      m_includeZeroBalances(includeZeroBalances)
{
    setObjectName(QStringLiteral("rptInvFisicoAlfa"));
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(StockCutOffCaption(gParams.CutOffDate));
    // The band must reach below the subtitle, which occupies 7 to 12 mm under the report's title.
    TitleBand1->setHeight(13);
    ReportLabel* sub = TitleBand1->addLabel(QRectF(0, 7, pageWidthMm(), 5), subtitle);
    sub->setName(QStringLiteral("qrlSubtitulo"));
    sub->setAlignment(Qt::AlignHCenter);
    sub->setFont(ReportFont{QStringLiteral("Arial"), 9, true});

    // Without the book quantity its column goes, title and all.
    QList<Column> columns{Column(QString::fromUtf8("Código"), "CDGOINV", Kind::Text, 24, 0),
                          Column(QString::fromUtf8("Descripción"), "DESCMIN", Kind::Text, 52, 0),
                          Column("Referencia", "REFEMIN", Kind::Text, 25, 0), Column("Un", "UDALMIN", Kind::Text, 8, 0),
                          Column("Local", "LOCAMIN", Kind::Text, 12, 0)};
    if (inBooks)
        columns << Column("Cantidad en Libros", "LIBROS", Kind::Text, 22, 0).aligned(Qt::AlignRight);
    // The handwriting columns are placed after the printed ones, wherever those end. Without the
    // book quantity the widths give 24 + 52 + 25 + 8 + 12 = 121, so the counted quantity starts at
    // 123, the difference in quantity at 147 and the difference in value at 169. The book column
    // moves these three by its 22 mm.
    double at = 0;
    for (const Column& c : columns)
        at += c.widthMm;
    const double counted = at + 2, difference = counted + 24;
    columns << Column("Cantidad en Bodega", "BODEGA", Kind::Text, 22, 0).at(counted)
            << Column("Cantidad", "DIFCANT", Kind::Text, 20, 0).at(difference)
            << Column("Valor", "DIFVALOR", Kind::Text, 20, 0).at(difference + 22);
    setColumns(columns);
    // The header has two rows: the heading over both difference columns at 0.5 mm and the column
    // captions at 5.5 mm. That heading is 42 mm wide, which covers two columns of 20 and the gap
    // of 2 between them.
    ColumnHeaderBand1->setHeight(11);
    paperLabel(ColumnHeaderBand1, QRectF(difference, 0.5, 42, 4), QStringLiteral("D I F E R E N C I A"), true,
               Qt::AlignHCenter);
    captions({ColumnHeaderBand1, nullptr}, 5.5, -1);
    // The lines the counter writes on.
    DetailBand1->setHeight(6);
    // These positions are the same variables used for the columns, so the lines stay under their
    // captions with or without the book quantity. A line at 5 mm fits in the 6 mm row.
    for (const double x : {counted, difference, difference + 22})
        DetailBand1->addShape(QRectF(x, 5, 20, 0.5), ShapeKind::HorizontalLine);

    // The text twin.
    TextReport& text = Rpt_Texto();
    textPageHeader(text, title(), {cutOffLine()});
    // The twin prints title and subtitle in a title band of its own. Its page header therefore
    // carries just the cut-off line under the company.
    ReportBand* titles = text.addBand(BandKind::Title, 2);
    titles->addLabel(TextReport::cell(0, 0, kTextColumns), title())->setAlignment(Qt::AlignHCenter);
    titles->addLabel(TextReport::cell(1, 0, kTextColumns), subtitle)->setAlignment(Qt::AlignHCenter);
    ReportBand* head = textColumnHeader(2);
    const struct
    {
        int line, column;
        const char* caption;
        bool book;
    } headings[] = {{0, 3, "CODIGO", false},
                    {0, 34, "DESCRIPCION", false},
                    {0, 59, "REFERENCIA", false},
                    {0, 71, "UN", false},
                    {0, 74, "LOCAL", false},
                    // Two rows: the heading is wider than its column.
                    {0, 81, "CANTIDAD", true},
                    {1, 81, "EN LIBROS", true},
                    {0, 91, "CANTIDAD EN BODEGA", false},
                    {0, 110, "DIFERENCIA", false},
                    {1, 101, "CANTIDAD", false},
                    {1, 125, "VALOR", false}};
    // The two book headings are skipped together when the quantity is not shown. The remaining
    // headings keep their columns, so on the twin the gap stays, while on paper the later columns
    // move left.
    for (const auto& h : headings)
        if (inBooks || !h.book)
            textLabel(head, h.line, h.column, h.book ? 10 : 0, QString::fromLatin1(h.caption),
                      h.book ? Qt::AlignHCenter : Qt::AlignLeft);
    textField(textDetail(), 0, 0, 20, "CDGOINV");
    textField(textDetail(), 0, 21, 39, "DESCMIN");
    textField(textDetail(), 0, 60, 11, "REFEMIN");
    textField(textDetail(), 0, 71, 2, "UDALMIN");
    textField(textDetail(), 0, 74, 5, "LOCAMIN");
    // Nine characters from 81 end at 90, just before the dashes for the counted quantity at 91.
    if (inBooks)
        textField(textDetail(), 0, 81, 9, "LIBROS")->setAlignment(Qt::AlignRight);
    textLabel(textDetail(), 0, 91, 0, QStringLiteral("---------"));
    textLabel(textDetail(), 0, 101, 0, QStringLiteral("--------"));
    textLabel(textDetail(), 0, 118, 0, QStringLiteral("---------------"));
}

bool TrptInvFisicoAlfa::Load()
{
    QList<InventoryStock::CountLine> lines;
    try {
        lines = InventoryStock::PhysicalCount(*dmGlobal->AdsLocal(), m_params, m_includeZeroBalances);
    } catch (const InventoryMovements::TableError& e) {
        return cannotOpen(e.table(), e.message());
    }
    // LIBROS is a text column, so the number is formatted here. A missing quantity becomes an
    // empty text and thus stays distinct from a zero. It is set even when the column is not shown.
    // BODEGA, DIFCANT and DIFVALOR get no value, which leaves their space free for writing.
    for (const InventoryStock::CountLine& l : std::as_const(lines))
        addRow()
            .set("CDGOINV", l.code, "DESCMIN", l.description, "REFEMIN", l.reference, "UDALMIN", l.unit)
            .set("LOCAMIN", l.location, "LIBROS",
                 l.bookQuantity ? formatted(Kind::Quantity, *l.bookQuantity, {}, false) : QString());
    return true;
}

} // namespace zav
