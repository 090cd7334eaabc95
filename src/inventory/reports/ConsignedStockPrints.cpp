/*
 * Prints consigned stock held by customers or received from suppliers, as dated movement listings,
 * warehouse summaries and a consolidated customer report. A constructor only lays out columns,
 * group bands and totals; Load later queries the session's company and month and flattens the
 * nested result into rows. Layout and rows meet through string keys, so a key given to a column,
 * group or field must be the one Load sets. Customer reports also lay out a text twin for
 * character printing, while supplier reports are paper only and remove the twin from their
 * preview.
 */
#include "inventory/reports/ConsignedStockPrints.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Connection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace report;
using namespace ConsignedStock;

namespace consigned_stock_prints {

// Row keys of the group's code and name. The groups break on the first and the group headers print
// both, so every Load sets the pair on each row, not just on the first row of a group.
const QString kGroup = QStringLiteral("GRUPO"), kName = QStringLiteral("NOMBRE");

// Dereferences the session's connection directly, so both the global data module and its local
// connection must exist before a Load runs.
data::Connection& consignedYear()
{
    return *dmGlobal->AdsLocal();
}

// Read when Load runs, not when the report is built, so a month changed in between is the one
// queried. Text such as "07" gives 7; text that is not a number gives 0.
int sessionMonth()
{
    return gParams.Month.toInt();
}

// The twin's page: condensed past 80 columns, its header the print date and
// the page number on the first line and the centred lines under them.
ReportBand* textPage(TextReport& text, const QString& title, int columns, const QStringList& centred,
                     const QString& pageCaption, int lines)
{
    // The setup is a local copy, so the new width and pitch take effect only once it is handed
    // back.
    TextPageSetup setup = text.pageSetup();
    setup.columns = columns;
    setup.condensed = columns > 80;
    text.setPageSetup(setup);
    text.setTitle(title);
    text.setFirstPageHeader(true);
    ReportBand* page = text.addBand(BandKind::PageHeader, lines);
    page->addSystemData(TextReport::cell(0, 0, 30), SystemDataKind::Date, QStringLiteral("Impreso  "));
    // The number takes the last 14 columns of the first line: it starts at column 122 on a
    // 136-column page and at 66 on an 80-column one.
    page->addSystemData(TextReport::cell(0, columns - 14, 14), SystemDataKind::PageNumber, pageCaption);
    // Entry i goes on row i + 1 because row 0 holds the date and page number. The caller's line
    // count must therefore exceed the number of centred entries, plus whatever headings it adds to
    // the returned band.
    for (int i = 0; i < centred.size(); ++i)
        page->addLabel(TextReport::cell(i + 1, 0, columns), centred[i])->setAlignment(Qt::AlignHCenter);
    return page;
}

// The page title under the company, on every page; the title band goes.
void pageTitle(TfmMaestroReporte& form, double width, const QString& caption)
{
    // With the title band off, the page header has to carry both lines: the caption from 10 to 15
    // mm and the cut-off date from 15 to 19 mm, inside a band of 20 mm. Raising either line's
    // height means raising the band's too.
    form.TitleBand1->setEnabled(false);
    form.PageHeaderBand->setHeight(20);
    form.lblFechaCorte->setGeometry(QRectF(0, 15, width, 4));
    ReportLabel* label = form.PageHeaderBand->addLabel(QRectF(0, 10, width, 5), caption);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(ReportFont{QStringLiteral("Arial"), 9, true});
}

// The prefix and number parted by a space, as in "FC 123"; without a prefix the number stands
// alone, with no leading space.
QString comprobante(const ListingLine& l)
{
    return l.prefix.isEmpty() ? l.number : l.prefix + QLatin1Char(' ') + l.number;
}

} // namespace consigned_stock_prints
using namespace consigned_stock_prints;

// ---- Listings ------------------------------------------------------------------

QString TrptInvConsigXCliente::Title(bool byItem)
{
    // Works from its argument because the constructor calls it to initialise the base, before
    // m_byItem has a value.
    return byItem ? QString::fromUtf8("Inventario Consignado Por Artículo")
                  : QStringLiteral("Inventario Consignado Por Cliente");
}

// One class serves both listings: byItem changes the titles and group labels here and selects the
// query in Load. The range and dates are only stored until then.
TrptInvConsigXCliente::TrptInvConsigXCliente(const Range& range, const QDate& from, const QDate& to, bool byItem)
    : GroupedReport(Title(byItem), Style::payables()), m_range(range), m_from(from), m_to(to), m_byItem(byItem)
{
    setObjectName(byItem ? QStringLiteral("rptInvConsigXarticulo") : QStringLiteral("rptInvConsigXCliente"));
    setMargins(QMarginsF(10, 10, 10, 10));
    const QLocale locale;
    // Set before the text page is built below, since that page copies the line into a label at
    // that moment; a later change would not reach the twin's header.
    setCutOffLine(QStringLiteral("Desde ") + locale.toString(from, QLocale::ShortFormat) + QStringLiteral(" Hasta ") +
                  locale.toString(to, QLocale::ShortFormat));
    pageTitle(*this, pageWidthMm(),
              byItem ? QStringLiteral("MOVIMIENTO Y SALDOS DEL MES DE INVENTARIO CONSIGNADO POR ARTICULO")
                     : QStringLiteral("MOVIMIENTO Y SALDOS DEL MES DE INVENTARIO CONSIGNADO POR CLIENTE"));

    // The two numbers closing each column are its paper width in millimetres and its text width in
    // characters. The paper widths add up to 196. The keys do not always match their content:
    // "Costototal" carries the sale value and "SALDOV" the cost, as the captions say.
    setColumns({Column("FECHA", "FECHDCT", Kind::Date, 18, 10), Column("FT", "FNTEDCT", Kind::Text, 7, 2),
                Column("COMPROB", "COMPROB", Kind::Text, 16, 11), Column("PEDIDO", "NUMEPDC", Kind::Text, 13, 6),
                Column("COD. INV", "CDGOINV", Kind::Text, 22, 15),
                Column("DESCRIPCION", "DESCMIN", Kind::Text, 40, 30),
                Column("CANT. ACTU", "SALDOU", Kind::Quantity, 16, 10),
                Column("VALOR VENTA", "VUNIPDC", Kind::Amount, 20, 13),
                Column("COSTO TOTAL", "SALDOV", Kind::Amount, 22, 14),
                Column("VLR. VENTA", "Costototal", Kind::Amount, 22, 14)});
    // The null text band keeps these captions on paper; the twin's headings are placed by hand at
    // the end of the constructor.
    captions({ColumnHeaderBand1, nullptr}, 0.5, -1);

    Level& group = addGroup(kGroup);
    const Bands head = group.header(6, 1);
    paperLabel(head.paper, QRectF(0, 1, 20, 4), byItem ? QStringLiteral("Articulo: ") : QStringLiteral("Cliente: "),
               true);
    paperField(head.paper, QRectF(20, 1, 30, 4), kGroup, Kind::Text, true);
    paperField(head.paper, QRectF(50, 1, 100, 4), kName, Kind::Text, true);
    // The twin's header differs by grouping: an item code gets 20 columns with no label before it,
    // while a customer code gets 10 after the word CLIENTE, which fills columns 0 to 6.
    if (byItem) {
        textField(head.text, 0, 0, 20, kGroup);
        textField(head.text, 0, 21, 50, kName);
    } else {
        textLabel(head.text, 0, 0, 0, QStringLiteral("CLIENTE"));
        textField(head.text, 0, 8, 10, kGroup);
        textField(head.text, 0, 20, 35, kName);
    }
    const Bands foot = group.footer(6, 1);
    paperLabel(foot.paper, QRectF(60, 0.5, 40, 4), QStringLiteral("Total Cliente:"), true);
    textLabel(foot.text, 0, 49, 0, QStringLiteral("TOTAL CLIENTE"));
    // Sums both value columns on paper and text in one call. The offsets repeat those of the
    // total's labels, 0.5 mm and text row 0 here, 2 mm and row 1 in the summary, so that figures
    // and labels share a line.
    sumsUnder(foot, {"SALDOV", "Costototal"}, Under(0.5, 0));
    const Bands total = summary(8, 2);
    paperLabel(total.paper, QRectF(60, 2, 40, 4), QStringLiteral("Total General:"), true);
    textLabel(total.text, 1, 49, 0, QStringLiteral("TOTAL GENERAL"));
    sumsUnder(total, {"SALDOV", "Costototal"}, Under(2, 1));

    // Of the eight rows, 0 holds the date and page, 1 to 3 the centred lines and 5 and 6 the
    // headings, leaving 4 and 7 blank.
    ReportBand* page = textPage(Rpt_Texto(), title(), 136,
                                {gParams.CompanyName, cutOffLine(), QStringLiteral("INVENTARIO CONSIGNADO POR CLIENTE")},
                                QString::fromUtf8("Página : "), 8);
    // Each start is the previous start plus that column's text width plus one blank: FECHA is 10
    // wide, so FT starts at 11, and FT is 2 wide, so COMPROBANTE starts at 14. The last column
    // ends at 134, within the 136 available. Changing a text width above means moving every
    // heading to its right.
    const struct
    {
        int column;
        const char* first;
        const char* second;
    } headings[] = {{0, "FECHA", ""},   {11, "FT", ""},      {14, "COMPROBANTE", ""}, {26, "PEDIDO", ""},
                    {33, "COD.INV", ""}, {49, "DESCRIPCION", ""}, {80, "CANT", "ACTU"}, {91, "VALOR", "VENTA"},
                    {105, "COSTO", "TOTAL"}, {120, "VLR.", "VENTA"}};
    for (const auto& h : headings) {
        textLabel(page, 5, h.column, 0, QString::fromLatin1(h.first));
        // An empty second word adds no label, so single-line headings sit on row 5 alone.
        if (*h.second)
            textLabel(page, 6, h.column, 0, QString::fromLatin1(h.second));
    }
}

// Both queries return the same Listing shape, so one loop fills the rows for either grouping. An
// empty listing still returns true; it just adds no rows.
bool TrptInvConsigXCliente::Load()
{
    const Listing listing = m_byItem ? ItemListing(consignedYear(), sessionMonth(), m_range, m_from, m_to)
                                     : CustomerListing(consignedYear(), sessionMonth(), m_range, m_from, m_to);
    // Lines are added group by group, which keeps each group's rows together for the breaks and
    // subtotals. A group without lines adds no row and so does not appear.
    for (const ListingGroup& g : listing.groups)
        for (const ListingLine& l : g.lines)
            addRow()
                .set(kGroup, g.code, kName, g.name)
                .set("FECHDCT", l.date, "FNTEDCT", l.source, "COMPROB", comprobante(l), "NUMEPDC", l.order)
                .set("CDGOINV", l.item, "DESCMIN", l.itemName, "SALDOU", l.units, "VUNIPDC", l.price, "SALDOV",
                     l.value, "Costototal", l.saleValue);
    return true;
}

QString TrptInvConsigXProveedor::Title()
{
    return QString::fromUtf8("Inventario Recibido en Consignación Por Proveedor");
}

// A paper-only layout: the text widths and the text line counts of the bands are all zero, and no
// text page is built. Giving this report a twin would need those as well as a change in
// ReportePreview.
TrptInvConsigXProveedor::TrptInvConsigXProveedor(const Range& range, const QDate& from, const QDate& to)
    : GroupedReport(Title(), Style::payables()), m_range(range), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptInvConsigXProveedor"));
    setMargins(QMarginsF(10, 10, 10, 10));
    setColumns({Column("FECHA", "FECHDCT", Kind::Date, 18, 0), Column("FT", "FNTEDCT", Kind::Text, 7, 0),
                Column("COMPROB", "COMPROB", Kind::Text, 16, 0), Column("ORDEN", "NUMEOCP", Kind::Text, 13, 0),
                Column("COD. INV", "CDGOINV", Kind::Text, 24, 0),
                Column("DESCRIPCION", "DESCMIN", Kind::Text, 50, 0),
                Column("CANT.", "SALDOU", Kind::Quantity, 18, 0), Column("COSTO U", "CostoU", Kind::Amount, 22, 0),
                Column("VLR. TOTAL", "SALDOV", Kind::Amount, 24, 0)});
    captions({ColumnHeaderBand1, nullptr}, 0.5, -1);
    Level& supplier = addGroup(kGroup);
    const Bands head = supplier.header(6, 0);
    paperLabel(head.paper, QRectF(0, 1, 22, 4), QStringLiteral("Proveedor: "), true);
    paperField(head.paper, QRectF(22, 1, 30, 4), kGroup, Kind::Text, true);
    paperField(head.paper, QRectF(52, 1, 100, 4), kName, Kind::Text, true);
    const Bands foot = supplier.footer(6, 0);
    paperLabel(foot.paper, QRectF(80, 0.5, 40, 4), QStringLiteral("Total Proveedor:"), true);
    sumsUnder(foot, {"SALDOV"}, Under(0.5));
    const Bands total = summary(8, 0);
    paperLabel(total.paper, QRectF(80, 2, 40, 4), QStringLiteral("Total General:"), true);
    sumsUnder(total, {"SALDOV"}, Under(2));
}

// Same flattening as the customer listing, but the order goes under "NUMEOCP" and the unit cost
// takes the place of the sale price and sale value.
bool TrptInvConsigXProveedor::Load()
{
    const Listing listing = SupplierListing(consignedYear(), sessionMonth(), m_range, m_from, m_to);
    for (const ListingGroup& g : listing.groups)
        for (const ListingLine& l : g.lines)
            addRow()
                .set(kGroup, g.code, kName, g.name)
                .set("FECHDCT", l.date, "FNTEDCT", l.source, "COMPROB", comprobante(l), "NUMEOCP", l.order)
                .set("CDGOINV", l.item, "DESCMIN", l.itemName, "SALDOU", l.units, "CostoU", l.unitCost, "SALDOV",
                     l.value);
    return true;
}

// Lets the base build the preview, then detaches the text report, which has no layout here. A null
// preview is passed on to the caller untouched.
TfrmPreview* TrptInvConsigXProveedor::ReportePreview()
{
    TfrmPreview* preview = GroupedReport::ReportePreview();
    if (preview)
        preview->SetTextReport(nullptr);
    return preview;
}

// ---- Summaries -------------------------------------------------------------------

namespace consigned_stock_prints {

// Key of the outer group in the two warehouse summaries, where customers, items or suppliers are
// grouped inside each warehouse.
const QString kWarehouse = QStringLiteral("BODEGA");

// The summary columns: the code and name of what each line is, its units and
// value.
QList<GroupedReport::Column> summaryColumns(bool text)
{
    using Column = GroupedReport::Column;
    using Kind = GroupedReport::Kind;
    // Without text every character width is zero, for the report that has no twin. With it the
    // columns start at 0, 16, 47 and 60, each one blank after the last, and end at 76 of the 80
    // columns.
    return {Column("CODIGO", "CODIGO", Kind::Text, 30, text ? 15 : 0),
            Column("DESCRIPCION", "DESCRIPCION", Kind::Text, 80, text ? 30 : 0),
            Column("CANTIDAD", "CANTIDAD", Kind::Quantity, 30, text ? 12 : 0),
            Column("VALOR", "VALOR", Kind::Amount, 36, text ? 16 : 0)};
}

} // namespace consigned_stock_prints
using namespace consigned_stock_prints;

QString TrptInvConsigXCltXBdga::Title()
{
    return QStringLiteral("Existencias por Bodega Inventario Consignado");
}

// Builds two nested levels, and the order of the addGroup calls sets the nesting: warehouse first,
// then customer or item. Swapping them would total each customer across warehouses instead.
TrptInvConsigXCltXBdga::TrptInvConsigXCltXBdga(const QString& warehouse, const Range& customers, bool byItem)
    : GroupedReport(Title(), Style::payables()), m_warehouse(warehouse), m_customers(customers), m_byItem(byItem)
{
    setObjectName(QStringLiteral("rptInvConsigXCltXBdga"));
    setColumns(summaryColumns(true));
    captions({ColumnHeaderBand1, nullptr}, 0.5, -1);

    Level& store = addGroup(kWarehouse);
    // Two text lines, with the label on the second, leave a blank line before each warehouse on
    // the twin.
    const Bands storeHead = store.header(6, 2);
    paperLabel(storeHead.paper, QRectF(0, 1, 20, 4), QStringLiteral("BODEGA"), true);
    paperField(storeHead.paper, QRectF(20, 1, 20, 4), kWarehouse, Kind::Text, true);
    textLabel(storeHead.text, 1, 0, 0, QStringLiteral("BODEGA"));
    textField(storeHead.text, 1, 7, 2, kWarehouse);
    // No text lines here, so the warehouse total is printed on paper only.
    const Bands storeFoot = store.footer(6, 0);
    paperLabel(storeFoot.paper, QRectF(0, 0.5, 40, 4), QStringLiteral("TOTAL BODEGA"), true);
    sumsUnder(storeFoot, {"CANTIDAD", "VALOR"}, Under(0.5));

    Level& group = addGroup(kGroup);
    const Bands head = group.header(6, 1);
    paperLabel(head.paper, QRectF(4, 1, 20, 4), byItem ? QStringLiteral("ITEM") : QStringLiteral("CLIENTE"), true);
    paperField(head.paper, QRectF(24, 1, 30, 4), kGroup, Kind::Text, true);
    paperField(head.paper, QRectF(54, 1, 100, 4), kName, Kind::Text, true);
    textLabel(head.text, 0, 0, 0, byItem ? QStringLiteral("ITEM") : QStringLiteral("CLIENTE"));
    textField(head.text, 0, 8, 20, kGroup);
    textField(head.text, 0, 29, 40, kName);
    const Bands foot = group.footer(6, 1);
    paperLabel(foot.paper, QRectF(4, 0.5, 40, 4),
               byItem ? QStringLiteral("TOTAL ARTICULO") : QStringLiteral("TOTAL CLIENTE"), true);
    // Paper and text totals are placed by separate calls, a null standing for the half left alone,
    // because on the twin the value and the quantity each take their own mask.
    sumsUnder({foot.paper, nullptr}, {"CANTIDAD", "VALOR"}, Under(0.5));
    textLabel(foot.text, 0, 0, 0, QStringLiteral("Total Cliente"));
    sumsUnder({nullptr, foot.text}, {"VALOR"}, Under::text(0).masked(QStringLiteral("$ #,##0.00")));
    sumsUnder({nullptr, foot.text}, {"CANTIDAD"}, Under::text(0).masked(QStringLiteral("#")));
    // No paper height: the general total belongs to the twin, on the second of its two lines.
    const Bands total = summary(0, 2);
    textLabel(total.text, 1, 0, 0, QStringLiteral("Total General"));
    sumsUnder(total, {"CANTIDAD", "VALOR"}, Under::text(1));

    ReportBand* page = textPage(Rpt_Texto(), title(), 80, {gParams.CompanyName, cutOffLine(), title()},
                                QStringLiteral("Pag  "), 6);
    textLabel(page, 5, 0, 0, QStringLiteral("CODIGO"));
    textLabel(page, 5, 16, 0, QStringLiteral("DESCRIPCION"));
    // The numeric headings end where their columns end instead of starting with them: CANTIDAD
    // covers 51 to 58 in a column of 47 to 58, and VALOR covers 71 to 75 in one of 60 to 75.
    textLabel(page, 5, 51, 0, QStringLiteral("CANTIDAD"));
    textLabel(page, 5, 71, 0, QStringLiteral("VALOR"));
}

// The summary arrives already flat, each line naming its warehouse and group, so one line makes
// one row. The rows keep the query's order, on which the two levels of breaks depend.
bool TrptInvConsigXCltXBdga::Load()
{
    for (const SummaryLine& l :
         CustomerWarehouseSummary(consignedYear(), sessionMonth(), m_warehouse, m_customers, m_byItem))
        addRow()
            .set(kWarehouse, l.warehouse, kGroup, l.group, kName, l.groupName)
            .set("CODIGO", l.code, "DESCRIPCION", l.name, "CANTIDAD", l.units, "VALOR", l.value);
    return true;
}

QString TrptInvConsigXPrvXBdga::Title()
{
    return QString::fromUtf8("Existencias por Bodega Inventario Recibido en Consignación");
}

// The supplier counterpart of the warehouse summary, with the same nesting but zero text widths
// and line counts, and no general total.
TrptInvConsigXPrvXBdga::TrptInvConsigXPrvXBdga(const QString& warehouse, const Range& suppliers)
    : GroupedReport(Title(), Style::payables()), m_warehouse(warehouse), m_suppliers(suppliers)
{
    setObjectName(QStringLiteral("rptInvConsigXPrvXBdga"));
    setColumns(summaryColumns(false));
    captions({ColumnHeaderBand1, nullptr}, 0.5, -1);
    Level& store = addGroup(kWarehouse);
    const Bands storeHead = store.header(6, 0);
    paperLabel(storeHead.paper, QRectF(0, 1, 20, 4), QStringLiteral("BODEGA"), true);
    paperField(storeHead.paper, QRectF(20, 1, 20, 4), kWarehouse, Kind::Text, true);
    const Bands storeFoot = store.footer(6, 0);
    paperLabel(storeFoot.paper, QRectF(0, 0.5, 40, 4), QStringLiteral("TOTAL BODEGA"), true);
    sumsUnder(storeFoot, {"CANTIDAD", "VALOR"}, Under(0.5));
    Level& supplier = addGroup(kGroup);
    const Bands head = supplier.header(6, 0);
    paperLabel(head.paper, QRectF(4, 1, 20, 4), QStringLiteral("PROVEEDOR"), true);
    paperField(head.paper, QRectF(24, 1, 30, 4), kGroup, Kind::Text, true);
    paperField(head.paper, QRectF(54, 1, 100, 4), kName, Kind::Text, true);
    const Bands foot = supplier.footer(6, 0);
    paperLabel(foot.paper, QRectF(4, 0.5, 40, 4), QStringLiteral("TOTAL PROVEEDOR"), true);
    sumsUnder(foot, {"CANTIDAD", "VALOR"}, Under(0.5));
}

bool TrptInvConsigXPrvXBdga::Load()
{
    for (const SummaryLine& l : SupplierWarehouseSummary(consignedYear(), sessionMonth(), m_warehouse, m_suppliers))
        addRow()
            .set(kWarehouse, l.warehouse, kGroup, l.group, kName, l.groupName)
            .set("CODIGO", l.code, "DESCRIPCION", l.name, "CANTIDAD", l.units, "VALOR", l.value);
    return true;
}

// Detaches the twin as the supplier listing does, since this layout gives it nothing to print.
TfrmPreview* TrptInvConsigXPrvXBdga::ReportePreview()
{
    TfrmPreview* preview = GroupedReport::ReportePreview();
    if (preview)
        preview->SetTextReport(nullptr);
    return preview;
}

QString TRptInvConsigxClienteConsol::Title()
{
    return QStringLiteral("Inventario Consignado Por Cliente");
}

TRptInvConsigxClienteConsol::TRptInvConsigxClienteConsol(const Range& customers)
    : GroupedReport(Title(), Style::payables()), m_customers(customers)
{
    setObjectName(QStringLiteral("RptInvConsigxClienteConsol"));
    setCutOffLine(QString());
    pageTitle(*this, pageWidthMm(), QStringLiteral("INVENTARIO CONSOLIDADO POR CLIENTE"));
    // Edits a copy of the shared columns, so the other summaries keep their captions. Index 0 is
    // the code column; only its headings change, ITEM on paper and ARTICULO on the twin, while its
    // key stays "CODIGO" for Load.
    QList<Column> columns = summaryColumns(true);
    columns[0].caption = QStringLiteral("ITEM");
    columns[0].textCaption = QStringLiteral("ARTICULO");
    setColumns(columns);
    // The captions are repeated in each customer's header below, so the page-wide caption band
    // would print them twice.
    ColumnHeaderBand1->setEnabled(false);

    Level& customer = addGroup(kGroup);
    // Tall enough for the customer line and the captions under it: 12 mm with captions at 6.5, and
    // three text rows with the customer on 0 and the captions on 2.
    const Bands head = customer.header(12, 3);
    paperLabel(head.paper, QRectF(0, 1, 20, 4), QStringLiteral("CLIENTE"), true);
    paperField(head.paper, QRectF(20, 1, 100, 4), kName, Kind::Text, true);
    textLabel(head.text, 0, 0, 0, QStringLiteral("CLIENTE"));
    textField(head.text, 0, 8, 10, kGroup);
    textField(head.text, 0, 20, 35, kName);
    captions(head, 6.5, 2);
    const Bands foot = customer.footer(6, 0);
    paperLabel(foot.paper, QRectF(0, 0.5, 40, 4), QStringLiteral("TOTAL"), true);
    // Prints a field, not a sum: the customer's total comes ready from the query and is only
    // aligned under the VALOR column.
    fieldUnder(foot, "VALOR", "TotalCliente", Under(0.5));

    // The returned band is not needed, as the column captions live in the customer header. Four
    // rows hold the date line, two centred lines and a blank.
    textPage(Rpt_Texto(), title(), 80, {gParams.CompanyName, QStringLiteral("INVENTARIO CONSIGNADO POR CLIENTE")},
             QStringLiteral("Pag  "), 4);
}

// The customer's total is repeated on each item row so the footer can read it from the current
// row. It must not be summed: three items of a customer totalling 900 carry 900 each, which would
// add up to 2700.
bool TRptInvConsigxClienteConsol::Load()
{
    for (const ConsolidatedCustomer& c : ConsolidatedByCustomer(consignedYear(), sessionMonth(), m_customers))
        for (const SummaryLine& l : c.items)
            addRow()
                .set(kGroup, c.code, kName, c.name, "TotalCliente", c.value)
                .set("CODIGO", l.code, "DESCRIPCION", l.name, "CANTIDAD", l.units, "VALOR", l.value);
    return true;
}

} // namespace zav
