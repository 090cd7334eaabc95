/*
 * Prints customer orders, each starting a new page, as a graphic report and as a text twin over
 * the same datasets. The constructor creates the datasets and both layouts; SetRange and
 * SetCriteria only store limits, which OpenDatasets turns into SQL, so they must come before it.
 * As the orders query moves, the linked lines table follows, while customer, item and credit line
 * texts are looked up by key when an expression is evaluated. PrintsLine decides both which lines
 * print and which count in PrintedTotals, and the stock it compares with stays in m_stock until
 * the next print run.
 */
#include "inventory/orders/TrptPedidoStd.h"

#include "frame/core/Parametros.h"
#include "frame/core/TLetras.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/rules/OrderLines.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace report;

namespace {

const QString kDateMask = QStringLiteral("dd/MM/yyyy");

ReportFont orderBold(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points, true};
}

ReportFont orderPlain(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points};
}

// Reads a field of the row being printed without surrounding blanks. Callers use the result both
// as printed text and as a search key for the lookup tables.
QString text(const ReportContext& context, const char* field)
{
    return context.value(QString::fromLatin1(field)).toString().trimmed();
}

// One of the two rows the total in words prints on: the first as much as
// its room holds, the second the rest.
QString wordsRow(const QStringList& rows, int row)
{
    // With the wrapped rows A, B and C, row 0 gives "A" and row 1 gives "B C". An empty list or a
    // single row gives an empty second row, because value() and mid() accept positions past the
    // end.
    return row == 0 ? rows.value(0) : rows.mid(1).join(u' ');
}

// A value that cannot be converted counts as 0.
double number(const ReportContext& context, const char* field)
{
    return context.value(QString::fromLatin1(field)).toDouble();
}

// The table is only configured here: the caller opens it later and owns it, and it has no parent
// to delete it. It is read-only because the report just looks rows up.
data::Table* keyedTable(data::Connection* connection, const QString& name, const QString& index)
{
    auto* table = new data::Table(connection);
    table->setTableName(name);
    table->setIndexName(index);
    table->setReadOnly(true);
    return table;
}

} // namespace

// Both layouts are built here, before any dataset is open, so the builders may only name fields
// and store functions; values are read at print time. The display masks are the exception: they
// are copied from gParams now, and a later change there does not reach this report.
TrptPedidoStd::TrptPedidoStd(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_connection(companyYear)
{
    setObjectName(QStringLiteral("rptPedidoStd"));
    QryPedidos = new data::Query(companyYear);
    m_orders = new data::DataSource(QryPedidos, this);
    tblItems = keyedTable(companyYear, QStringLiteral("TBLPDCIT"), QStringLiteral("PEDINUM"));
    // The master link limits the lines table to the order on which QryPedidos stands, matching
    // NUMEPDC through the PEDINUM index. The line bands need no filter of their own because of it.
    tblItems->setMasterSource(m_orders);
    tblItems->setMasterFields(QStringLiteral("NUMEPDC"));
    tblClientes = keyedTable(companyYear, QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    TblArticulo = keyedTable(companyYear, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    // A customer's credit line by customer and line, the unique tag's order.
    TblCredLines = keyedTable(companyYear, QStringLiteral("TBLCLILC"), QStringLiteral("CDGOCLI"));
    // These adapters must exist before buildGraphic and buildText, which pass their raw pointers
    // to the bands.
    m_orderSource = std::make_unique<DatasetReportSource>(QryPedidos);
    m_lineSource = std::make_unique<DatasetReportSource>(tblItems);

    // The preview's title; the graphic title band does not print it.
    qrlTitulo->setCaption(PreviewTitle());
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    // SetTitle writes to a label from each of these two builders, so both must have run before it
    // can be called.
    buildGraphic();
    buildText();
}

TrptPedidoStd::~TrptPedidoStd()
{
    // The lines follow the orders' data source: they go first.
    delete tblItems;
    delete m_orders;
    delete QryPedidos;
    delete tblClientes;
    delete TblArticulo;
    delete TblCredLines;
}

QString TrptPedidoStd::PreviewTitle()
{
    return QStringLiteral("PEDIDO CLIENTE");
}

// Both ends belong to the range. The values are only stored; a query that is already open keeps
// its rows until OpenDatasets runs again.
void TrptPedidoStd::SetRange(const QString& pdcIni, const QString& pdcFin)
{
    m_first = pdcIni;
    m_last = pdcFin;
}

void TrptPedidoStd::SetCriteria(const Criteria& criteria)
{
    m_criteria = criteria;
}

// Changes the heading printed above each order, with separate wording for the graphic and the text
// layout. The preview's own title stays as the constructor set it.
void TrptPedidoStd::SetTitle(const QString& title, const QString& textTitle)
{
    QRLabel6->setCaption(title);
    m_textTitle->setCaption(textTitle);
}

// Builds the statement from the fixed range plus one condition for each criterion that is set. An
// invalid date or a blank customer adds nothing, so default criteria leave just the number range.
// Values travel as named parameters and never become part of the SQL text.
void TrptPedidoStd::prepareQuery()
{
    QString sql = QStringLiteral("SELECT * FROM TBLPDCCB WHERE NUMEPDC >= :PdcIni AND NUMEPDC <= :PdcFin");
    QVariantMap params{{QStringLiteral("PdcIni"), m_first}, {QStringLiteral("PdcFin"), m_last}};
    if (m_criteria.dateFrom.isValid()) {
        sql += QStringLiteral(" AND FECHPDC >= :FechaIni");
        params.insert(QStringLiteral("FechaIni"), m_criteria.dateFrom);
    }
    // Each date limit stands alone: with only dateTo set, the orders run from the earliest one up
    // to and including that day.
    if (m_criteria.dateTo.isValid()) {
        sql += QStringLiteral(" AND FECHPDC <= :FechaFin");
        params.insert(QStringLiteral("FechaFin"), m_criteria.dateTo);
    }
    if (!m_criteria.customer.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CDGOCLI = :Cliente");
        params.insert(QStringLiteral("Cliente"), m_criteria.customer);
    }
    QryPedidos->close();
    // The order by number is required by the layouts, whose groups break when NUMEPDC changes:
    // rows of one order must be adjacent and the orders must come out in sequence.
    QryPedidos->setSql(sql + QStringLiteral(" ORDER BY NUMEPDC"));
    QryPedidos->setParams(params);
}

// May be called again: tables that are open are left alone, while the orders query is closed,
// rebuilt and reopened, so new limits take effect. The orders are opened before their lines
// because the lines table takes its key from the current order.
void TrptPedidoStd::OpenDatasets()
{
    for (data::Table* t : {tblClientes, TblArticulo, TblCredLines})
        if (!t->active())
            OpenTableOrAbort(*t);
    prepareQuery();
    QryPedidos->open();
    if (!tblItems->active())
        OpenTableOrAbort(*tblItems);
}

// Tells whether the query is open and returned at least one order. It looks at orders, not lines,
// so an order whose lines are all held back by the stock filter still counts.
bool TrptPedidoStd::HasOrders() const
{
    return QryPedidos->active() && !QryPedidos->isEmpty();
}

// Prepares one graphic run. The datasets may have been opened by Print already, in which case only
// the position is reset, so that a second run over the same report starts at the first order
// again.
void TrptPedidoStd::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    // Stock is read afresh for each run, but stays fixed within it, so the lines and the totals
    // are judged by the same figures.
    m_stock.clear();
    if (!QryPedidos->active())
        OpenDatasets();
    QryPedidos->first();
    // The footer addresses are taken at print time, not when the labels were created, and so
    // follow the current company parameters.
    qrlObs2->setCaption(gParams.CompanyAddress1);
    qrlObs3->setCaption(gParams.CompanyAddress2);
}

// Looks in m_stock first and asks the rules only for an item not yet seen in this run. The filter
// needs the figure for the line itself and again each time the totals are added up, so without the
// cache the same stock would be computed many times per order. An item with stock 0 is cached too,
// since the test is on the key and not on the value.
double TrptPedidoStd::ItemStockAllWarehouses(const QString& item)
{
    const auto found = m_stock.constFind(item);
    if (found != m_stock.constEnd())
        return *found;
    const double units = OrderLines::ItemStockAllWarehouses(*m_connection, item, gParams.Month);
    m_stock.insert(item, units);
    return units;
}

bool TrptPedidoStd::PrintsLine(const QString& item, double quantity)
{
    // Only the value 1 turns the filter on; otherwise the stock is not even read. The line must be
    // covered in full: with 5 units in stock, a quantity of 5 prints and 6 does not. Each line is
    // compared by itself, without adding up other lines of the same item.
    return OnlyItemsInStock != 1 || quantity <= ItemStockAllWarehouses(item);
}

// Adds up the order's lines that pass PrintsLine, so the totals agree with the lines on the page.
// With the filter off, all lines of the order count.
TrptPedidoStd::Totals TrptPedidoStd::PrintedTotals(const QString& order)
{
    // A separate query is used so that the lines table, which may be in the middle of printing,
    // keeps its position.
    data::Query lines(m_connection);
    lines.setSql(QStringLiteral("SELECT CDGOINV, CAPDPDC, VLR_BRUTO, VLR_DSCTO, VLR_IVA FROM TBLPDCIT "
                                "WHERE NUMEPDC = :NumPed"));
    lines.bind(QStringLiteral("NumPed"), order);
    lines.open();
    Totals totals;
    for (; !lines.eof(); lines.next()) {
        // The fields are read by position, so these indexes must follow the column order of the
        // SELECT above.
        if (!PrintsLine(lines.field(0)->asString(), lines.field(1)->asFloat()))
            continue;
        totals.gross += lines.field(2)->asFloat();
        totals.discount += lines.field(3)->asFloat();
        totals.vat += lines.field(4)->asFloat();
    }
    lines.close();
    const int decimals = gParams.ValueDecimals;
    // Rounding comes after the sum. With 2 decimals, two lines of 10.004 give 20.008 and so 20.01;
    // rounding each line first would give 20.00.
    totals.gross = RoundToDecimals(totals.gross, decimals);
    totals.discount = RoundToDecimals(totals.discount, decimals);
    totals.vat = RoundToDecimals(totals.vat, decimals);
    return totals;
}

// Currency, separator and cents wording must be set before ConvertToWords is called. The result is
// a single unwrapped text; each layout splits it to its own width.
QString TrptPedidoStd::AmountInWords(double amount)
{
    TLetras words;
    words.setSeparador(QLatin1Char('.'));
    words.setCentavos(QStringLiteral("CENTAVOS"));
    words.setMoneda(gParams.PrimaryCurrencyName);
    words.setNumero(amount);
    return QStringLiteral("SON: ") + words.ConvertToWords().toUpper();
}

// Finds the customer and returns one field, or an empty text when the table is closed or has no
// such customer, so a missing record leaves a blank instead of stopping the print. The search
// moves the table's position, so the field is read at once and no caller may count on the row
// staying put.
QString TrptPedidoStd::customerText(const QString& customer, const QString& field)
{
    return tblClientes->active() && tblClientes->findKey({customer})
               ? tblClientes->fieldByName(field)->asString().trimmed()
               : QString();
}

// Same pattern as customerText, on the item table. Description and reference are two separate
// searches for each printed line.
QString TrptPedidoStd::itemText(const QString& item, const QString& field)
{
    return TblArticulo->active() && TblArticulo->findKey({item}) ? TblArticulo->fieldByName(field)->asString().trimmed()
                                                                 : QString();
}

// The credit line is found by the pair of customer and line, in that order, as the index expects.
// A blank line code skips the search; in that case, and when no record is found, the rule is still
// asked, with empty names and a term of 0, so the wording for missing conditions stays in one
// place.
QString TrptPedidoStd::paymentConditions(const QString& customer, const QString& line)
{
    if (!TblCredLines->active() || line.trimmed().isEmpty() || !TblCredLines->findKey({customer, line}))
        return OrderLines::PaymentConditionsText({}, {}, 0);
    return OrderLines::PaymentConditionsText(TblCredLines->fieldByName(QStringLiteral("TIPLMLC"))->asString(),
                                             TblCredLines->fieldByName(QStringLiteral("NOMBLIN"))->asString(),
                                             TblCredLines->fieldByName(QStringLiteral("PZMDMLC"))->asInteger());
}

// Gives the text twin its totals. The unfiltered case reads three fields of the order row and
// needs no query, unlike the graphic footer, which adds up the lines in both cases. The values in
// braces are positional and depend on the member order of Totals.
TrptPedidoStd::Totals TrptPedidoStd::textTotals(const ReportContext& context)
{
    // Filtered by stock, the twin prints the totals of the lines it
    // printed, as the paper does; otherwise the order's own.
    if (OnlyItemsInStock == 1)
        return PrintedTotals(text(context, "NUMEPDC"));
    return {number(context, "VLR_BRUTO"), number(context, "VLR_DSCTO"), number(context, "VLR_IVA")};
}

// Lays out the graphic report in millimetres. The order's data goes in a group header and footer,
// and its lines in a sub-detail between them, all measured from the printable width so that the
// right-hand figures follow the page size.
void TrptPedidoStd::buildGraphic()
{
    Report& r = Reporte();
    r.setDataSource(m_orderSource.get());
    const double width = r.pageSetup().printableRectMm().width();
    const QString valueMask = gParams.ValueFormat;
    const QString quantityMask = gParams.QuantityFormat;

    auto label = [](ReportBand* band, const QRectF& g, const QString& caption, bool strong = true) {
        ReportLabel* l = band->addLabel(g, caption);
        l->setFont(strong ? orderBold() : orderPlain());
        return l;
    };
    auto field = [](ReportBand* band, const QRectF& g, const QString& f) {
        ReportDataText* t = band->addDataText(g, f);
        t->setFont(orderPlain());
        return t;
    };
    auto expression = [](ReportBand* band, const QRectF& g, ReportValueFn fn) {
        ReportExpression* e = band->addExpression(g, std::move(fn));
        e->setFont(orderPlain());
        return e;
    };

    // The detail band steps through the orders but prints nothing itself, so it takes no room; the
    // group bands and the sub-detail hang from it.
    DetailBand1->setHeight(0);
    ReportGroup* order = r.addGroup(DetailBand1, QStringLiteral("NUMEPDC"));
    GroupHeaderBand1 = r.addGroupHeader(order, 62);
    GroupHeaderBand1->setName(QStringLiteral("GroupHeaderBand1"));
    // Each order begins on a new page.
    GroupHeaderBand1->setForceNewPage(true);
    ReportBand* h = GroupHeaderBand1;
    QRLabel6 = label(h, QRectF(0, 0, width - 40, 7), QStringLiteral("Orden de Pedido  de Clientes No."));
    QRLabel6->setName(QStringLiteral("QRLabel6"));
    QRLabel6->setFont(orderBold(12));
    field(h, QRectF(width - 40, 0, 40, 7), QStringLiteral("NUMEPDC"))->setFont(orderBold(12));

    label(h, QRectF(0, 9, 30, 5), QStringLiteral(" El Cliente"));
    field(h, QRectF(0, 14, 30, 5), QStringLiteral("CDGOCLI"));
    int line = 0;
    for (const char* f : {"NOMBCLI", "DIR1MCL", "DIR3MCL"}) {
        // The field name is copied into a QString that the expression keeps, because the
        // expression runs long after this loop has ended.
        const QString name = QString::fromLatin1(f);
        expression(h, QRectF(30, 14 + 5 * line++, 70, 5),
                   [this, name](const ReportContext& c) { return QVariant(customerText(text(c, "CDGOCLI"), name)); });
    }
    label(h, QRectF(105, 9, 40, 5), QStringLiteral("  Despachar a:"));
    line = 0;
    for (const char* f : {"NOMBDSP", "DIR1DSP", "DIR2DSP"})
        field(h, QRectF(105, 14 + 5 * line++, width - 105, 5), QString::fromLatin1(f));

    const struct
    {
        const char* caption;
        const char* field;
        bool date;
    } facts[] = {{"Orden # :", "NORDCLI", false},
                 {"Despacho:", "FLLEPDC", true},
                 {"Rep. Vta :", "CDGORPV", false},
                 {"Zona :", "ZONAPDC", false},
                 {"Fecha Pedido :", "FECHPDC", true}};
    // Three facts to a line across the printable width: five in one line
    // ran the last off the page.
    const double slot = width / 3;
    int fact = 0;
    for (const auto& f : facts) {
        // Row and column come from the running number: the fifth fact has index 4, so 4 % 3 = 1
        // puts it in the second slot and 4 / 3 = 1 on the second row, at y = 35.
        const double x = slot * (fact % 3), y = 30 + 5 * (fact / 3);
        label(h, QRectF(x, y, 26, 5), QString::fromLatin1(f.caption));
        // The caption takes 26 mm and the value the slot less 27, which leaves 1 mm free before
        // the next caption.
        ReportDataText* value = field(h, QRectF(x + 26, y, slot - 27, 5), QString::fromLatin1(f.field));
        if (f.date)
            value->setDisplayFormat(kDateMask);
        ++fact;
    }
    label(h, QRectF(0, 42, width, 5), QStringLiteral("Solicitud de venta de los siguientes productos :"), false);
    // These positions serve the titles here and, by index, the figures of the lines below, so
    // inserting or moving an entry means adjusting the indexes there. The last column takes what
    // is left: 59 mm on a printable width of 190.
    const struct
    {
        const char* caption;
        double x;
        double w;
        bool right;
    } columns[] = {{"Código", 0, 22, false},       {"Descripción", 23, 42, false},
                   {"Referencia", 66, 18, false},  {"Cantidad", 85, 18, true},
                   {"Valor Unit.", 104, 26, true}, {"Valor Total", 131, width - 131, true}};
    for (const auto& c : columns) {
        ReportLabel* l = label(h, QRectF(c.x, 50, c.w, 5), QString::fromUtf8(c.caption));
        if (c.right)
            l->setAlignment(Qt::AlignRight);
    }
    h->addShape(QRectF(0, 56, width, 0.5), ShapeKind::HorizontalLine);

    // The band height of 5 mm is the line spacing of the listing.
    QRSubDetail1 = r.addSubDetail(DetailBand1, m_lineSource.get(), 5);
    QRSubDetail1->setName(QStringLiteral("QRSubDetail1"));
    // PrintedTotals applies this same test; changing one without the other would make the totals
    // disagree with the printed lines.
    QRSubDetail1->setBeforePrint(
        [this](ReportBand&, ReportContext& c) { return PrintsLine(text(c, "CDGOINV"), number(c, "CAPDPDC")); });
    ReportBand* d = QRSubDetail1;
    // Each figure under its column's title, all inside the printable width.
    field(d, QRectF(columns[0].x, 0, columns[0].w, 5), QStringLiteral("CDGOINV"));
    expression(d, QRectF(columns[1].x, 0, columns[1].w, 5),
               [this](const ReportContext& c) { return QVariant(itemText(text(c, "CDGOINV"), "DESCMIN")); });
    expression(d, QRectF(columns[2].x, 0, columns[2].w, 5),
               [this](const ReportContext& c) { return QVariant(itemText(text(c, "CDGOINV"), "REFEMIN")); });
    for (const auto& [f, x0, w, mask] :
         {std::tuple{"CAPDPDC", columns[3].x, columns[3].w, quantityMask},
          std::tuple{"VUNIPDC", columns[4].x, columns[4].w, valueMask},
          std::tuple{"VLR_BRUTO", columns[5].x, columns[5].w, valueMask}}) {
        ReportDataText* t = field(d, QRectF(x0, 0, w, 5), QString::fromLatin1(f));
        t->setAlignment(Qt::AlignRight);
        t->setDisplayFormat(mask);
    }

    // The footer's contents are placed at fixed heights. The second row of words starts at 83 and
    // ends at 88, inside the 90 mm, so anything added below needs a taller band.
    GroupFooterBand1 = r.addGroupFooter(order, 90);
    GroupFooterBand1->setName(QStringLiteral("GroupFooterBand1"));
    ReportBand* f = GroupFooterBand1;
    // Separates the lines from the totals.
    f->addShape(QRectF(0, 0.5, width, 0.5), ShapeKind::HorizontalLine);
    // The totals of the lines printed: gross, discount, net, VAT, total.
    const struct
    {
        const char* caption;
        // Each row sets either value, for a figure that Totals computes, or member, for one it
        // stores. The other pointer is null, and the expression chooses by testing value.
        double (Totals::*value)() const;
        double Totals::*member;
    } totals[] = {{"", nullptr, &Totals::gross},
                  {"Descuentos", nullptr, &Totals::discount},
                  {"Sub-Total", &Totals::net, nullptr},
                  {"I.V.A", nullptr, &Totals::vat},
                  {"T O T A L", &Totals::total, nullptr}};
    // Five rows of 5 mm starting at 2 put the last total at 22 and end it at 27. The repeated
    // total at 28 and the conditions at 34 depend on that.
    double y = 2;
    for (const auto& t : totals) {
        label(f, QRectF(width - 75, y, 30, 5), QString::fromLatin1(t.caption));
        // The entry t is captured by copy, since the array is gone when the report prints. Each
        // expression adds up the order's lines anew.
        ReportExpression* e = expression(f, QRectF(width - 45, y, 45, 5), [this, t](const ReportContext& c) {
            const Totals sums = PrintedTotals(text(c, "NUMEPDC"));
            return QVariant(t.value ? (sums.*t.value)() : sums.*t.member);
        });
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(valueMask);
        e->setFont(orderBold());
        y += 5;
    }
    // The conditions under the totals, the whole width each: beside them
    // a long condition ran under the totals' captions.
    label(f, QRectF(0, 34, 60, 5), QStringLiteral("CONDICIONES DE PAGO :"));
    expression(f, QRectF(0, 39, width, 5), [this](const ReportContext& c) {
        return QVariant(paymentConditions(text(c, "CDGOCLI"), text(c, "CDGOLIN")));
    })->setName(QStringLiteral("qrlCondPago"));
    label(f, QRectF(0, 45, 60, 5), QStringLiteral("CONDICIONES DE DESPACHO:"));
    expression(f, QRectF(0, 50, width, 5), [](const ReportContext& c) {
        return QVariant(OrderLines::DispatchConditionsText(text(c, "DELIVERY"), text(c, "DISPATCH"), text(c, "FREIGHT"),
                                                           text(c, "INSURANCE")));
    })->setName(QStringLiteral("qrlCondDesp"));
    // The total again, under the totals.
    ReportExpression* again = expression(f, QRectF(width - 45, 28, 45, 5), [this](const ReportContext& c) {
        return QVariant(PrintedTotals(text(c, "NUMEPDC")).total());
    });
    again->setAlignment(Qt::AlignRight);
    again->setDisplayFormat(valueMask);
    label(f, QRectF(0, 56, 60, 5), QStringLiteral("OBSERVACIONES"));
    field(f, QRectF(0, 61, width, 15), QStringLiteral("NOTAS"));
    // The total in words, on a second row when one does not hold it.
    for (int row = 0; row < 2; ++row)
        expression(f, QRectF(0, 78 + 5 * row, width, 5), [this, row, width](const ReportContext& c) {
            // The words are measured with the same plain font in which the expression prints them;
            // another font here would break the row at the wrong place. Both rows wrap the full
            // text and then take their own part.
            const QString words = AmountInWords(PrintedTotals(text(c, "NUMEPDC")).total());
            return QVariant(wordsRow(WrapToWidthMm(orderPlain(), words, width), row));
        })->setName(row == 0 ? QStringLiteral("qrlLetras") : QStringLiteral("qrlLetras2"));

    ReportBand* footer = r.addBand(BandKind::PageFooter, 12);
    // The two footer labels start empty and get their text in ReporteBeforePrint.
    qrlObs2 = label(footer, QRectF(0, 1, width, 5), QString(), false);
    qrlObs2->setName(QStringLiteral("qrlObs2"));
    qrlObs2->setAlignment(Qt::AlignHCenter);
    qrlObs3 = label(footer, QRectF(0, 6, width, 5), QString(), false);
    qrlObs3->setName(QStringLiteral("qrlObs3"));
    qrlObs3->setAlignment(Qt::AlignHCenter);
}

// Builds the twin on a character grid, where cell takes row, column and width. It shares the data
// sources, the lookups and the line filter with the graphic layout, but has its own bands, groups
// and preparation step.
void TrptPedidoStd::buildText()
{
    TextReport& t = Rpt_Texto();
    TextPageSetup setup;
    // The page is 132 columns wide in condensed type, while the layout keeps to the first 114; the
    // rulers, the last column and the centred headings all end there.
    setup.columns = 132;
    setup.condensed = true;
    t.setPageSetup(setup);
    t.setDataSource(m_orderSource.get());
    const QString valueMask = gParams.ValueFormat;
    const QString quantityMask = gParams.QuantityFormat;
    auto cell = &TextReport::cell;

    ReportBand* page = t.addBand(BandKind::PageHeader, 5);
    page->addSystemData(cell(0, 0, 40), SystemDataKind::DateTime, QStringLiteral("Impreso "));
    // This label and the company lines below it are filled when printing starts.
    m_textCutOff = page->addLabel(cell(0, 41, 50), QString());
    page->addSystemData(cell(0, 100, 14), SystemDataKind::PageNumber, QStringLiteral("Pag "))
        ->setAlignment(Qt::AlignRight);
    m_textCompany = page->addLabel(cell(1, 0, 114), QString());
    m_textCompany->setAlignment(Qt::AlignHCenter);
    m_textObs2 = page->addLabel(cell(2, 0, 114), QString());
    m_textObs2->setAlignment(Qt::AlignHCenter);
    m_textObs3 = page->addLabel(cell(3, 0, 114), QString());
    m_textObs3->setAlignment(Qt::AlignHCenter);

    // As in the graphic layout, the detail has no rows of its own and only drives the order group.
    ReportBand* detail = t.addBand(BandKind::Detail, 0);
    ReportGroup* order = t.addGroup(detail, QStringLiteral("NUMEPDC"));
    ReportBand* h = t.addGroupHeader(order, 14);
    // Continuous paper: each order starts its own page.
    h->setForceNewPage(true);
    h->addLabel(cell(0, 0, 12), QStringLiteral("EL CLIENTE:"));
    h->addDataText(cell(0, 12, 10), QStringLiteral("CDGOCLI"));
    int row = 0;
    // Customer data fills rows 0 to 2 on the left, and the delivery address the same rows from
    // column 73, so the heading at row 4 stays clear of both.
    for (const char* f : {"NOMBCLI", "DIR1MCL", "DIR3MCL"}) {
        const QString name = QString::fromLatin1(f);
        h->addExpression(cell(row++, 23, 35), [this, name](const ReportContext& c) {
            return QVariant(customerText(text(c, "CDGOCLI"), name));
        });
    }
    h->addLabel(cell(0, 60, 13), QStringLiteral("DESPACHAR A:"));
    row = 0;
    for (const char* f : {"NOMBDSP", "DIR1DSP", "DIR2DSP"})
        h->addDataText(cell(row++, 73, 35), QString::fromLatin1(f));
    m_textTitle = h->addLabel(cell(4, 0, 40), QString::fromUtf8("ORDEN DE PEDIDO DE CLIENTES Nº"));
    h->addDataText(cell(4, 41, 6), QStringLiteral("NUMEPDC"));
    const struct
    {
        const char* caption;
        const char* field;
        int column;
        bool date;
    } facts[] = {{"ZONA:", "ZONAPDC", 0, false},
                 {"REP. VTA:", "CDGORPV", 12, false},
                 {"DESPACHO:", "FLLEPDC", 28, true},
                 {"ORDEN Nº:", "NORDCLI", 51, false},
                 {"FECHA FACTURA:", "FECHPDC", 72, true}};
    for (const auto& f : facts) {
        // The caption is decoded before its length is taken, because the length places the value.
        // "ORDEN Nº:" has 9 characters, so its value starts at 51 + 9 + 1 = 61; counting UTF-8
        // bytes would move it one column right.
        const QString caption = QString::fromUtf8(f.caption);
        h->addLabel(cell(6, f.column, int(caption.size()) + 1), caption);
        ReportDataText* value =
            h->addDataText(cell(6, f.column + int(caption.size()) + 1, 10), QString::fromLatin1(f.field));
        if (f.date)
            value->setDisplayFormat(kDateMask);
    }
    h->addLabel(cell(8, 0, 60), QStringLiteral("SOLICITUD DE VENTA DE LOS SIGUIENTES ARTICULOS:"));
    h->addLabel(cell(10, 0, 20), QStringLiteral("CODIGO"));
    h->addLabel(cell(10, 21, 35), QStringLiteral("DESCRIPCION DEL ARTICULO"));
    h->addLabel(cell(10, 57, 12), QStringLiteral("REFERENCIA"));
    h->addLabel(cell(10, 70, 12), QStringLiteral("CANTIDAD"))->setAlignment(Qt::AlignHCenter);
    h->addLabel(cell(10, 83, 15), QStringLiteral("VALOR UNIT."))->setAlignment(Qt::AlignRight);
    h->addLabel(cell(10, 99, 15), QStringLiteral("VALOR TOTAL"))->setAlignment(Qt::AlignRight);
    h->addLabel(cell(11, 0, 114), QString(114, QLatin1Char('-')));

    // Each line takes one row, in the columns of the titles above.
    ReportBand* lines = t.addSubDetail(detail, m_lineSource.get(), 1);
    // The same lines as the paper.
    lines->setBeforePrint(
        [this](ReportBand&, ReportContext& c) { return PrintsLine(text(c, "CDGOINV"), number(c, "CAPDPDC")); });
    lines->addDataText(cell(0, 0, 20), QStringLiteral("CDGOINV"));
    lines->addExpression(cell(0, 21, 35),
                         [this](const ReportContext& c) { return QVariant(itemText(text(c, "CDGOINV"), "DESCMIN")); });
    lines->addExpression(cell(0, 57, 12),
                         [this](const ReportContext& c) { return QVariant(itemText(text(c, "CDGOINV"), "REFEMIN")); });
    ReportDataText* quantity = lines->addDataText(cell(0, 70, 12), QStringLiteral("CAPDPDC"));
    quantity->setAlignment(Qt::AlignHCenter);
    quantity->setDisplayFormat(quantityMask);
    for (const auto& [f, column] : {std::pair{"VUNIPDC", 83}, std::pair{"VLR_BRUTO", 99}}) {
        ReportDataText* v = lines->addDataText(cell(0, column, 15), QString::fromLatin1(f));
        v->setAlignment(Qt::AlignRight);
        v->setDisplayFormat(valueMask);
    }

    // Conditions, notes and words stay within the first 81 columns, and the totals start at column
    // 84, so both blocks can share rows.
    ReportBand* f = t.addGroupFooter(order, 14);
    f->addLabel(cell(0, 0, 114), QString(114, QLatin1Char('-')));
    f->addLabel(cell(1, 0, 21), QStringLiteral("CONDICIONES DE PAGO:"));
    f->addExpression(cell(1, 21, 60), [this](const ReportContext& c) {
        return QVariant(paymentConditions(text(c, "CDGOCLI"), text(c, "CDGOLIN")));
    });
    f->addLabel(cell(3, 0, 15), QStringLiteral("OBSERVACIONES:"));
    f->addDataText(cell(3, 15, 66), QStringLiteral("NOTAS"));
    for (int row = 0; row < 2; ++row)
        f->addExpression(cell(6 + row, 0, 81), [this, row](const ReportContext& c) {
            // The wrap width of 81 must equal the width of the cell, so that the first row is
            // filled as far as it goes and the rest passes to the second.
            return QVariant(wordsRow(WrapToCharacters(AmountInWords(textTotals(c).total()), 81), row));
        });
    f->addLabel(cell(8, 0, 25), QStringLiteral("CONDICIONES DE DESPACHO:"));
    f->addExpression(cell(9, 0, 81), [](const ReportContext& c) {
        return QVariant(OrderLines::DispatchConditionsText(text(c, "DELIVERY"), text(c, "DISPATCH"), text(c, "FREIGHT"),
                                                           text(c, "INSURANCE")));
    });
    const struct
    {
        const char* caption;
        int line;
        // The last entry repeats the total on row 7 without a caption, hence kind 4 appears twice.
        int kind; // 0 gross, 1 discount, 2 net, 3 VAT, 4 total
    } totals[] = {{"", 1, 0},     {"DESCUENTOS:", 2, 1}, {"SUB-TOTAL:", 3, 2},
                  {"IVA:", 4, 3}, {"TOTAL:", 5, 4},      {"", 7, 4}};
    for (const auto& tot : totals) {
        f->addLabel(cell(tot.line, 84, 13), QString::fromLatin1(tot.caption));
        ReportExpression* e = f->addExpression(cell(tot.line, 97, 17), [this, tot](const ReportContext& c) {
            const Totals sums = textTotals(c);
            // The array follows the numbering of kind, so its order must change together with that
            // of the table above.
            const double values[] = {sums.gross, sums.discount, sums.net(), sums.vat, sums.total()};
            return QVariant(values[tot.kind]);
        });
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(valueMask);
    }
    // The twin has its own preparation because it is run separately from the graphic report. It
    // copies the company name and the cut-off text from the graphic labels at this moment, leaving
    // the cut-off blank when its label is disabled. The stock cache is cleared and the orders go
    // back to the first one, as in ReporteBeforePrint.
    t.setBeforePrint([this](ReportContext&) {
        m_stock.clear();
        m_textCutOff->setCaption(lblFechaCorte->isEnabled() ? lblFechaCorte->caption() : QString());
        m_textCompany->setCaption(qrlEntidad->caption());
        m_textObs2->setCaption(gParams.CompanyAddress1);
        m_textObs3->setCaption(gParams.CompanyAddress2);
        if (!QryPedidos->active())
            OpenDatasets();
        QryPedidos->first();
    });
}

// Range and criteria are set before OpenDatasets, which reads them to build the query; the stock
// option is read later, while lines print. With no orders in the range, the user gets a message
// and a null report is handed back.
TfrmPreview* TrptPedidoStd::Print(const QString& pdcIni, const QString& pdcFin, int onlyItemsInStock,
                                  const Criteria& criteria)
{
    return PreviewCommand(PreviewTitle(), QStringLiteral("Error al imprimir el pedido"),
                          [&]() -> std::unique_ptr<TrptPedidoStd> {
                              auto report = std::make_unique<TrptPedidoStd>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
                              report->SetRange(pdcIni, pdcFin);
                              report->SetCriteria(criteria);
                              report->OnlyItemsInStock = onlyItemsInStock;
                              report->OpenDatasets();
                              if (!report->HasOrders()) {
                                  Dialogs::info(QStringLiteral("No hay información para imprimir"));
                                  return nullptr;
                              }
                              return report;
                          });
}

} // namespace zav
