/*
 * Prints five customer document listings through one layout that varies with the listing's kind.
 * The constructor picks the headings from a table and builds the columns, the customer and
 * document groups and the grand total. Load reads the figures of the same kind and flattens
 * customers, documents and lines into rows. It repeats the customer and document fields on each
 * row, because the group headers and footers read them by field name. The grand total is the
 * exception: it travels through m_total, not through a row.
 */
#include "sales_reports/reports/TrptDocumentosClientes.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "sales_reports/reports/TrptListadoIVA.h"

#include <QLocale>

namespace zav {

namespace {

struct ListingLayout
{
    const char* title;    // the preview's
    const char* subtitle; // the listing's own heading
    const char* document; // the document's heading
    const char* quantity; // the quantity's column
    const char* footer;   // the document's total
};

// Indexed by the Listing value, so the entries must keep the enum's order: Returns is 3 and takes
// the "Devolución" entry. A new kind needs its entry here at the same position.
const ListingLayout kDocumentLayouts[] = {
    {"Pedidos de Clientes", "Pedidos de Clientes", "Pedido", "C. Pedida", "TOTAL PEDIDO"},
    {"Remisiones Clientes", "REMISIONES A CLIENTES", "Remisión", "C. Remisión", "TOTAL REMISION"},
    {"Facturas Clientes", "FACTURAS A CLIENTES", "Factura", "C. Pedida", "TOTAL FACTURA"},
    {"Devoluciones Clientes", "DEVOLUCIONES DE CLIENTES", "Devolución", "C. Devuelta", "TOTAL DEVOLUCION"},
    {"Remisiones Pendientes", "Remisiones Pendientes", "Remisión", "C. Pendiente", "TOTAL REMISION"},
};

const ListingLayout& layoutOf(TrptDocumentosClientes::Listing listing)
{
    return kDocumentLayouts[int(listing)];
}

} // namespace

// Static, because the constructor calls it for the base class argument, before the object's own
// members exist.
QString TrptDocumentosClientes::TitleOf(Listing listing)
{
    return QString::fromUtf8(layoutOf(listing).title);
}

TrptDocumentosClientes::TrptDocumentosClientes(Listing listing, const CustomerDocumentListings::Selection& selection)
    : GroupedReport(TitleOf(listing), Style::receivables()), m_listing(listing), m_selection(selection)
{
    const ListingLayout& layout = layoutOf(listing);
    setObjectName(QStringLiteral("rptDocumentosClientes%1").arg(int(listing)));
    setDraftLook(true);
    setCutOffLine(TrptListadoIVA::PeriodCaption(selection.from, selection.to));
    QList<Column> columns{Column(QString::fromUtf8("Código"), "CDGOINV", Kind::Text, 28, 14),
                          Column(QString::fromUtf8("Descripción"), "DESCRIPCION", Kind::Text, 58, 30),
                          Column(QString::fromUtf8(layout.quantity), "CANTIDAD", Kind::Quantity, 20, 12),
                          Column("V. Unitario", "VUNITARIO", Kind::Amount, 24, 13),
                          Column("% Dcto", "PDCTO", Kind::Quantity, 14, 7),
                          Column("% IVA", "PIVA", Kind::Quantity, 14, 7)};
    // Load sets IVA on the rows of every listing, but only returns have a column to show it.
    if (listing == Listing::Returns)
        columns << Column("IVA", "IVA", Kind::Amount, 20, 12);
    columns << Column("TOTAL", "TOTAL", Kind::Amount, 26, 14);
    setColumns(columns);

    Level& customer = addGroup(QStringLiteral("CDGOCLI"));
    const Bands customerHead = customer.header(7, 1);
    label(customerHead, QRectF(0, 1, 22, 5), 0, 0, "CLIENTE :", {}, true);
    paperField(customerHead.paper, QRectF(22, 1, 28, 5), "CDGOCLI");
    textField(customerHead.text, 0, 10, 10, "CDGOCLI");
    paperField(customerHead.paper, QRectF(52, 1, 100, 5), "NOMBCLI");
    textField(customerHead.text, 0, 22, 50, "NOMBCLI");

    // Sits inside the customer group, so a document's rows must stay adjacent within their
    // customer; the nested loops in Load keep them so.
    Level& document = addGroup(QStringLiteral("DOCUMENTO"));
    const Bands head = document.header(12, 2);
    label(head, QRectF(0, 0, 20, 5), 0, 0, QString::fromUtf8(layout.document), {}, true);
    paperField(head.paper, QRectF(20, 0, 30, 5), "DOCUMENTO");
    textField(head.text, 0, 12, 14, "DOCUMENTO");
    label(head, QRectF(52, 0, 14, 5), 0, 28, "Fecha");
    paperField(head.paper, QRectF(66, 0, 22, 5), "FECHA", Kind::Date);
    textField(head.text, 0, 34, 10, "FECHA", Kind::Date);
    label(head, QRectF(90, 0, 20, 5), 0, 46, "Vendedor");
    paperField(head.paper, QRectF(110, 0, 10, 5), "CDGORPV");
    textField(head.text, 0, 55, 3, "CDGORPV");
    label(head, QRectF(122, 0, 12, 5), 0, 60, "Zona");
    paperField(head.paper, QRectF(134, 0, 10, 5), "ZONA");
    textField(head.text, 0, 65, 3, "ZONA");
    captions(head, 6, 1);

    const bool returns = listing == Listing::Returns;
    const Bands foot = document.footer(returns ? 12 : 7, returns ? 2 : 1);
    int line = 0;
    double y = 1;
    if (returns) {
        label(foot, QRectF(60, y, 70, 5), line, 30, "TOTAL CONCEPTOS ADICIONALES");
        fieldUnder(foot, "TOTAL", "CONCEPTOS", Under(y, line).zeros());
        ++line;
        y += 6;
    }
    label(foot, QRectF(60, y, 50, 5), line, 30, QString::fromUtf8(layout.footer), {}, true);
    // Only orders show the gross amount too, on the total's own line but under the unit price.
    if (listing == Listing::Orders)
        fieldUnder(foot, "VUNITARIO", "BRUTO", Under(y, line).zeros());
    fieldUnder(foot, "TOTAL", "TOTDOC", Under(y, line).bolded().zeros());

    const Bands customerFoot = customer.footer(8, 2);
    label(customerFoot, QRectF(60, 1, 50, 5), 0, 30, "TOTAL CLIENTE", {}, true);
    fieldUnder(customerFoot, "TOTAL", "TOTCLIENTE", Under(1, 0).bolded().zeros());

    const Bands total = summary(8, 2);
    label(total, QRectF(60, 1, 50, 5), 0, 30, "TOTAL GENERAL", {}, true);
    // Passed as a function because m_total is still 0 here; Load gives it its value later.
    valueUnder(total, "TOTAL", Under(1, 0).bolded().zeros(), [this] { return m_total; });
    setTextPage(returns ? 136 : 120, {gParams.CompanyName, QString::fromUtf8(layout.subtitle), cutOffLine()});
}

bool TrptDocumentosClientes::Load()
{
    using namespace CustomerDocumentListings;
    data::Connection& year = *dmGlobal->AdsLocal();
    // Qualified because plain Listing means the class's enum here, even with the using directive
    // above.
    CustomerDocumentListings::Listing figures;
    switch (m_listing) {
    case Listing::Orders:
        figures = CustomerOrders(year, m_selection);
        break;
    case Listing::Remissions:
        figures = Remissions(year, m_selection);
        break;
    case Listing::Invoices:
        figures = Invoices(year, m_selection);
        break;
    case Listing::Returns:
        figures = Returns(year, m_selection);
        break;
    case Listing::PendingRemissions:
        figures = PendingRemissions(year, m_selection);
        break;
    }
    m_total = figures.total;
    const QLocale locale;
    for (const Customer& c : std::as_const(figures.customers))
        for (const Document& d : c.documents) {
            // Sets the fields that all rows of one document share. A document with neither lines
            // nor invoices adds no row.
            const auto document = [&](Row row) {
                return row.set("CDGOCLI", c.code, "NOMBCLI", c.name, "TOTCLIENTE", c.total, "DOCUMENTO", d.number)
                    .set("FECHA", d.date, "CDGORPV", d.salesman, "ZONA", d.zone, "TOTDOC", d.total)
                    .set("BRUTO", d.gross, "CONCEPTOS", d.concepts);
            };
            for (const Line& l : d.lines)
                document(addRow())
                    .set("CDGOINV", l.item, "DESCRIPCION", l.description, "CANTIDAD", l.quantity, "VUNITARIO",
                         l.unitPrice)
                    .set("PDCTO", l.discountPercent, "PIVA", l.vatPercent, "IVA", l.vat, "TOTAL", l.total);
            // The invoices made from a remission, under its lines.
            for (const InvoiceRef& i : d.invoices)
                document(addRow()).set(
                    "CDGOINV", i.invoice(), "DESCRIPCION",
                    QString(QStringLiteral("Facturas  ") + locale.toString(i.date, QLocale::ShortFormat) +
                            QStringLiteral("  SUBTOTAL ") + formatted(Kind::Amount, i.subtotal, {}, false) +
                            QStringLiteral("  IVA ") + formatted(Kind::Amount, i.vat, {}, false) +
                            QStringLiteral("  DESCUENTO ") + formatted(Kind::Amount, i.discount, {}, false)));
        }
    return true;
}

} // namespace zav
