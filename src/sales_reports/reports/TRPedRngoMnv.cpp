/*
 * Fills a pre-printed order form, one order to a page. The constructor groups the rows by NUMEPDC
 * and places the order's fields in the group's header and footer; Load writes one row per order
 * line and repeats the order's own data in each, because those bands read their fields from the
 * rows.
 */
#include "sales_reports/reports/TRPedRngoMnv.h"

#include "frame/data/TdmGlobal.h"

namespace zav {

TRPedRngoMnv::TRPedRngoMnv(const OrderForms::Selection& selection)
    : GroupedReport(OrderForms::kPreprintedTitle, Style::receivables()), m_selection(selection)
{
    setObjectName(QStringLiteral("rptPedRngoMnv"));
    setDraftLook(true);
    // The stationery carries the captions: the columns have none.
    setColumns({Column(QString(), "CDGOINV", Kind::Text, 30, 14), Column(QString(), "DESCMIN", Kind::Text, 70, 34),
                Column(QString(), "CAPDPDC", Kind::Quantity, 22, 10),
                Column(QString(), "VUNIPDC", Kind::Amount, 28, 13), Column(QString(), "TOTAL", Kind::Amount, 30, 14)});
    Level& order = addGroup(QStringLiteral("NUMEPDC"));
    order.startPage();
    const Bands head = order.header(20, 3);
    // Each entry gives a field two positions: a rectangle for the paper page, and a line, column
    // and width for the text page. A moved field needs both changed.
    const struct
    {
        const char* field;
        QRectF paper;
        int line, column, chars;
        Kind kind;
    } heads[] = {
        {"FECHPDC", {0, 0, 25, 5}, 0, 0, 10, Kind::Date},   {"DIR1DSP", {30, 0, 90, 5}, 0, 12, 35, Kind::Text},
        {"NUMEPDC", {150, 0, 30, 5}, 0, 60, 8, Kind::Text}, {"CDGOCLI", {0, 7, 25, 5}, 1, 0, 10, Kind::Text},
        {"NOMBCLI", {30, 7, 90, 5}, 1, 12, 40, Kind::Text}, {"PHPBCLI", {150, 7, 30, 5}, 1, 60, 16, Kind::Text}};
    for (const auto& h : heads) {
        paperField(head.paper, h.paper, QLatin1String(h.field), h.kind);
        textField(head.text, h.line, h.column, h.chars, QLatin1String(h.field), h.kind);
    }
    const Bands foot = order.footer(14, 2);
    paperField(foot.paper, QRectF(0, 1, 25, 5), "FLLEPDC", Kind::Date);
    textField(foot.text, 0, 0, 10, "FLLEPDC", Kind::Date);
    paperField(foot.paper, QRectF(30, 1, 15, 5), "CDGORPV");
    textField(foot.text, 0, 12, 3, "CDGORPV");
    // The order's total is taken from its own field and set under the TOTAL column, not added up
    // from the lines.
    fieldUnder(foot, "TOTAL", "TOTALPEDIDO", Under(1, 0).zeros());
    paperField(foot.paper, QRectF(0, 8, 10, 5), "CAJACONTADO");
    textField(foot.text, 1, 0, 1, "CAJACONTADO");
    paperField(foot.paper, QRectF(30, 8, 10, 5), "CAJACREDITO");
    textField(foot.text, 1, 12, 1, "CAJACREDITO");
    // The empty list leaves the text page without heading lines.
    setTextPage(80, QStringList{});
}

// An order without lines adds no row and so gets no page. Exactly one of the two boxes receives
// the "X", depending on o.cash.
bool TRPedRngoMnv::Load()
{
    for (const OrderForms::Order& o : OrderForms::Orders(*dmGlobal->AdsLocal(), m_selection))
        for (const OrderForms::OrderLine& l : o.lines)
            addRow()
                .set("NUMEPDC", o.number, "FECHPDC", o.date, "DIR1DSP", o.address, "CDGOCLI", o.customer)
                .set("NOMBCLI", o.name, "PHPBCLI", o.phone, "FLLEPDC", o.delivery, "CDGORPV", o.salesman)
                .set("TOTALPEDIDO", o.total, "CAJACONTADO", o.cash ? "X" : "", "CAJACREDITO", o.cash ? "" : "X")
                .set("CDGOINV", l.item, "DESCMIN", l.description, "CAPDPDC", l.quantity, "VUNIPDC", l.unitPrice)
                .set("TOTAL", l.total);
    return true;
}

} // namespace zav
