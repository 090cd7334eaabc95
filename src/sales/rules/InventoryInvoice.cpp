/*
 * Checks, completes and posts the lines of an inventory invoice: stock, cost, price and accounts
 * are tested before a line is saved, and the customer order it bills is charged as it goes in and
 * given back as it leaves. The free functions of InventoryInvoiceRules hold the rules and read the
 * tables; the InventoryInvoice methods at the end call them from the hooks of the sales document.
 * Most of them work on the document's current line, so the caller must have the right line current
 * first. The autoOrder, deleting, shortageAccepted and posted states of the document decide which
 * path a line takes. The remaining helpers check the instalment plan and the session date, plan
 * the billing of a whole order and lay out serial numbers for print.
 */
#include "sales/rules/InventoryInvoice.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/OrderLines.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/SalesRules_p.h"

#include <algorithm>
#include <cmath>

namespace zav {

namespace {

// The search values in ChargeOrderLine must stand in this same order: order, customer, item,
// sequence.
const QString kInvoiceOrderLineKey = QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV;SEQUPDC");

QString invoiceLineText(const SalesDocument& d, const char* field)
{
    return sales::text(d.lines(), QString::fromLatin1(field)).trimmed();
}
double invoiceLineNumber(const SalesDocument& d, const char* field)
{
    return sales::number(d.lines(), QString::fromLatin1(field));
}

// The month whose columns a posting reads: December in the closing period.
int invoiceWorkingMonth(const PostingContext& context)
{
    // Month 13 gives 12. Text that is not a number converts to 0 and so gives 1, which keeps the
    // dates built from the result valid.
    return std::clamp(context.month.toInt(), 1, 12);
}

} // namespace

QString LineLimitMessage(int limit)
{
    return QString::fromUtf8("No se pueden insertar más de [") + QString::number(limit) +
           QStringLiteral("] items por factura.");
}

namespace InventoryInvoiceRules {

// Adds up all saved lines of the invoice with this item in this warehouse, so an item split over
// several lines is counted whole. Item and warehouse are trimmed here because the query compares
// them with the stored codes as they are.
double SavedQuantityOfItem(const SalesDocument& document, const QString& item, const QString& warehouse)
{
    data::Query q(document.connection());
    q.setSql(QStringLiteral("SELECT SUM(CANSFAC) FROM TBLFACIT WHERE FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n "
                            "AND CDGOINV = :i AND BODEFAC = :w"));
    q.bind(QStringLiteral("s"), document.source());
    q.bind(QStringLiteral("p"), document.prefix());
    q.bind(QStringLiteral("n"), document.number());
    q.bind(QStringLiteral("i"), item.trimmed());
    q.bind(QStringLiteral("w"), warehouse.trimmed());
    q.open();
    const double saved = q.eof() ? 0.0 : q.field(0)->asFloat();
    q.close();
    return saved;
}

// Compares the warehouse's units with what the whole invoice takes of the item, not just the
// current line: with 5 units saved and 3 being typed, 8 are needed. For a line already stored the
// caller passes 0 as quantity, since the saved sum contains it.
InvoiceLineStock LineStock(SalesDocument& document, const QString& item, const QString& warehouse, double quantity,
                           const PostingContext& context)
{
    InvoiceLineStock s;
    // A document being entered has no number yet: nothing of it is saved.
    const double saved = document.number().trimmed().isEmpty() || document.headerPending()
                             ? 0.0
                             : SavedQuantityOfItem(document, item, warehouse);
    s.needed = quantity + saved;
    // Without a stock row the verdict is NoRow and onHand keeps its initial value, so a caller can
    // tell a missing row from one that is merely short.
    const StockDocument::StockRow row = document.stock().WarehouseStock(item.trimmed(), warehouse.trimmed(), context);
    if (!row.found) {
        s.verdict = InvoiceLineStock::NoRow;
        return s;
    }
    s.onHand = row.units;
    // Half a unit of the last quantity decimal absorbs floating point remainders. With 2 decimals
    // it is 0.005: 4.996 on hand serves 5, since 5.001 is not below it, while 4.99 gives 4.995 and
    // is short. A negative number of decimals counts as 0.
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    s.verdict = s.onHand + epsilon < s.needed ? InvoiceLineStock::Short : InvoiceLineStock::Enough;
    return s;
}

// NoRow and Short are refused alike. Either permission is enough to let the line through: the
// general one for negative stock or the one given for this shortage.
QString StockRefusal(const InvoiceLineStock& stock, bool negativeAllowed, bool shortageAccepted)
{
    if (stock.verdict == InvoiceLineStock::Enough || negativeAllowed || shortageAccepted)
        return {};
    return kInvoiceStockShortMessage;
}

// Returns 0 both for an unknown item and for one without a stock row. Callers rely on that:
// ValidateInvoiceLine refuses a cost of 0, and CompleteLine takes a 0 in COSTFAC as a cost still
// to be filled in.
double UnitCostOf(SalesDocument& document, const QString& item, const QString& warehouse,
                  const PostingContext& context)
{
    data::Table items(document.connection());
    items.setTableName(QStringLiteral("TBLINVCB"));
    items.open();
    if (!items.locate(QStringLiteral("CDGOINV"), item.trimmed()))
        return 0.0;
    StockDocument::StockRow row;
    // With TPCSMIN set the cost is the one kept for the inventory account of the item's group, so
    // the warehouse plays no part. The group code leads to the account through TBLPARIN.
    if (items.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean()) {
        data::Table groups(document.connection());
        groups.setTableName(QStringLiteral("TBLPARIN"));
        groups.open();
        const QString account = groups
                                    .lookup(QStringLiteral("CDGOPAR"), sales::text(items, QStringLiteral("CDGOPAR")).trimmed(),
                                            QStringLiteral("CTAINVF"))
                                    .toString()
                                    .trimmed();
        row = document.stock().AccountStock(account, item.trimmed(), context);
    } else {
        row = document.stock().WarehouseStock(item.trimmed(), warehouse.trimmed(), context);
    }
    return row.found ? row.cost : 0.0;
}

double LineUnitCost(SalesDocument& document, const PostingContext& context)
{
    return UnitCostOf(document, invoiceLineText(document, "CDGOINV"), invoiceLineText(document, "BODEFAC"), context);
}

// The price is brought to the currency of the cost before comparing; a rate of 0 or less counts as
// 1. A price equal to the cost is refused too: 10 at a rate of 4000 against a cost of 40000 fails.
// A price of 0 or less passes here, as ValidateInvoiceLine has its own message for it.
QString PriceRefusal(double price, double rate, double unitCost)
{
    if (price <= 0)
        return {};
    return price * (rate > 0 ? rate : 1.0) <= unitCost ? kBelowCostMessage : QString();
}

// Returns the first failure as a message, or an empty text when the line passes. The order of the
// checks decides which message the user sees. An annulment skips straight to the accounts, because
// its quantities and amounts are no longer asked for.
QString ValidateInvoiceLine(SalesDocument& document, const QString& zone, bool annulling, bool shortageAccepted)
{
    if (!annulling) {
        // A line without its item has no stock to check: it lacks the item.
        if (invoiceLineText(document, "CDGOINV").isEmpty())
            return kItemNotDefinedMessage;
        if (invoiceLineNumber(document, "CANSFAC") <= 0)
            return kQuantityNotPositiveMessage;
        if (invoiceLineNumber(document, "VUVTFAC") <= 0)
            return kPriceNotPositiveMessage;
        // Past what the books carry to the cent the line could not be posted
        // (its own order line, the histories): refused where it is typed.
        CustomerOrder::LineInput amounts;
        amounts.quantity = invoiceLineNumber(document, "CANSFAC");
        amounts.unitPrice = invoiceLineNumber(document, "VUVTFAC");
        amounts.discountPercent = invoiceLineNumber(document, "PDESFAC");
        amounts.vatPercent = invoiceLineNumber(document, "PIVAFAC");
        if (CustomerOrder::LineAmountTooLarge(amounts))
            return kLineAmountTooLargeText;
        // An accepted shortage also lifts the cost check: an item without a stock row gets a cost
        // of 0 from UnitCostOf, so the line could otherwise not be saved despite the acceptance.
        if (!shortageAccepted && invoiceLineNumber(document, "COSTFAC") <= 0)
            return kCostNotPositiveMessage;
    }
    // The four accounts are checked on annulment as well. They are tried in the order of this
    // list, and the first refusal ends the search.
    const SalesLineAccounts a = document.AccountsOfLine();
    const std::pair<QString, QString> checks[] = {{a.inventory, QStringLiteral("Cuenta de inventario ")},
                                                  {a.sales, QStringLiteral("Cuenta de ventas ")},
                                                  {a.discount, QStringLiteral("Cuenta de descuentos ")},
                                                  {a.cost, QStringLiteral("Cuenta costo de ventas ")}};
    for (const auto& [account, label] : checks) {
        const QString refusal = document.CheckAccount(account, label.trimmed(), zone);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

namespace {

// Tells whether this invoice line is the one the order line was made from. The line must name the
// header's order, the order must have no dispatch date and bear the line's date, and the billed
// quantity must match the ordered one within half a unit. ChargeOrderLine uses the answer to
// choose the value it takes back.
bool MadeTheOrderLine(const SalesDocument& document, const data::Dataset& orderLine, const PostingContext& context)
{
    const QString order = invoiceLineText(document, "NPEDFAC");
    if (order.isEmpty() || sales::text(document.header(), QStringLiteral("PEDIPDC")).trimmed() != order)
        return false;
    // An order a document made of its own lines carries no dispatch date;
    // the invoice that made it is of its day and billed all the line's
    // units. Another invoice billing such a line later (the order pending
    // again) bills it as any order.
    data::Query q(document.connection());
    q.setSql(QStringLiteral("SELECT FECHPDC FROM TBLPDCCB WHERE NUMEPDC = :o AND FLLEPDC IS NULL"));
    q.bind(QStringLiteral("o"), order);
    q.open();
    const bool own = !q.eof() && q.field(0)->asDate() == sales::date(document.lines(), QStringLiteral("FECHFAC"));
    q.close();
    // The quantity test sets apart an invoice of the same day that billed just part of the line: 4
    // units against 10 ordered is treated as the billing of an ordinary order.
    return own && std::abs(invoiceLineNumber(document, "CANSFAC") - sales::number(orderLine, QStringLiteral("CAPDPDC"))) <
                      sales::halfUnit(context.quantityDecimals);
}

double OwnOrderLineValue(const data::Dataset& orderLine, const PostingContext& context)
{
    // As the invoice wrote the line: its net to the value decimals.
    return CustomerOrder::ValuesOf(sales::number(orderLine, QStringLiteral("CAPDPDC")),
                                   sales::number(orderLine, QStringLiteral("VUNIPDC")),
                                   sales::number(orderLine, QStringLiteral("PODSPDC")),
                                   sales::number(orderLine, QStringLiteral("PIVAPDC")), false, context.valueDecimals)
        .net;
}

} // namespace

// Moves the order line's dispatched units and value by what the current invoice line bills, up for
// Add and down for any other sign. A line that names no order, or whose order line is not found,
// leaves everything untouched without an error.
void ChargeOrderLine(SalesDocument& document, PostingSign sign, const PostingContext& context)
{
    const QString order = invoiceLineText(document, "NPEDFAC");
    if (order.isEmpty())
        return;
    data::Table rows(document.connection());
    rows.setTableName(QStringLiteral("TBLPDCIT"));
    rows.open();
    // The invoice line's SEQUFAC is matched with the order's SEQUPDC, so the same item ordered
    // twice is charged on the right line. Changing the sequence of an invoice line would cut it
    // off from its order line.
    if (!rows.locate(kInvoiceOrderLineKey, QVariantList{order, invoiceLineText(document, "CDGOCLI"), invoiceLineText(document, "CDGOINV"),
                                                 invoiceLineText(document, "SEQUFAC")}))
        return;
    const double quantity = invoiceLineNumber(document, "CANSFAC");
    const bool adding = sign == PostingSign::Add;
    // The usual value is VTVTFAC less VTDSFAC plus VTIVFAC, for example 100 - 10 + 17.1 = 107.1.
    // When giving back a line the invoice itself made, the value is worked out again from the
    // order line's own quantity, price and percentages.
    const double net = !adding && MadeTheOrderLine(document, rows, context)
                           ? OwnOrderLineValue(rows, context)
                           : invoiceLineNumber(document, "VTVTFAC") - invoiceLineNumber(document, "VTDSFAC") +
                                 invoiceLineNumber(document, "VTIVFAC");
    EditRowInUnit(rows, context, QStringLiteral("Error Actualizando Pedido"), [&] {
        // Read before CADSPDC is changed below. Taken afterwards, it would already lack the
        // quantity being billed and the ISATPDC test would compare against the wrong rest.
        const double pending = sales::number(rows, QStringLiteral("CAPDPDC")) - sales::number(rows, QStringLiteral("CADSPDC"));
        if (adding)
            OrderLines::PostReturnMovement(rows, quantity, net, context);
        else
            OrderLines::ReverseReturnMovement(rows, quantity, net, context);
        // Rounding after each movement keeps repeated additions and subtractions from leaving tiny
        // remainders, which would make a finished line look pending.
        sales::set(rows, QStringLiteral("CADSPDC"),
                   RoundToDecimals(sales::number(rows, QStringLiteral("CADSPDC")) + (adding ? quantity : -quantity),
                                   context.quantityDecimals));
        // The flag becomes 1 when more is billed than was pending: with 10 ordered and 4
        // dispatched, billing 8 sets it and billing 6 writes 0. That fully served line is still
        // passed over by WholeOrderLines, since nothing is pending. Giving a line back clears the
        // flag, which opens the order line again.
        sales::set(rows, QStringLiteral("ISATPDC"),
                   adding ? (quantity > pending ? QStringLiteral("1") : QStringLiteral("0")) : QString());
    });
}

// Whatever reason the stock document gives is replaced by the invoice's own shortage message
// followed by the item code, so the user can tell which line of the invoice failed.
QString RecheckLineStock(SalesDocument& document, double quantity, const PostingContext& context)
{
    const QString item = invoiceLineText(document, "CDGOINV");
    const QString refusal = document.stock().CheckIssue(item, invoiceLineText(document, "BODEFAC"), quantity, context, true);
    return refusal.isEmpty() ? QString() : kInvoiceStockShortMessage + QStringLiteral(": ") + item;
}

// Carries the header's representative, order, date and zone into the saved lines and the
// receivable documents, which keep their own copies. It works through separate tables, so the
// document's current line does not move. The key fields are not rewritten, so the rows stay within
// the filters while they are walked.
void RewriteFromHeader(SalesDocument& document, const PostingContext& context)
{
    const QString source = document.source(), prefix = document.prefix(), number = document.number();
    const QVariantMap key{{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}};
    const data::Table& header = document.header();
    const QVariant rep = header.fieldByName(QStringLiteral("CDGORPV"))->value();
    const QVariant date = header.fieldByName(QStringLiteral("FECHFAC"))->value();
    data::Table lines(document.connection());
    lines.setTableName(QStringLiteral("TBLFACIT"));
    lines.setFilter(QStringLiteral("FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n"), key);
    lines.setFiltered(true);
    lines.open();
    for (lines.first(); !lines.eof(); lines.next())
        EditRowInUnit(lines, context, QStringLiteral("Error Actualizando Factura"), [&] {
            sales::set(lines, QStringLiteral("CDGORPV"), rep);
            sales::set(lines, QStringLiteral("NPEDFAC"), header.fieldByName(QStringLiteral("PEDIPDC"))->value());
            sales::set(lines, QStringLiteral("FECHFAC"), date);
        });
    data::Table documents(document.connection());
    documents.setTableName(QStringLiteral("TBLCLIFC"));
    documents.setFilter(QStringLiteral("TIDOMFC = :s AND PREFMFC = :p AND NUDOMFC = :n"), key);
    documents.setFiltered(true);
    documents.open();
    for (documents.first(); !documents.eof(); documents.next())
        EditRowInUnit(documents, context, QStringLiteral("Error Actualizando Documento"), [&] {
            sales::set(documents, QStringLiteral("VENDMFC"), rep);
            sales::set(documents, QStringLiteral("MEDCMFC"), header.fieldByName(QStringLiteral("ZONAFAC"))->value());
            sales::set(documents, QStringLiteral("FCHCMFC"), date);
        });
}

// Looks for what others have built on the invoice, returns first and then movements on its
// receivable documents. An empty text means that neither was found.
QString DeleteRefusal(SalesDocument& document)
{
    const QString source = document.source(), prefix = document.prefix(), number = document.number();
    data::Query returns(document.connection());
    returns.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT WHERE FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n "
                                  "AND BACKFAC > 0"));
    returns.bind(QStringLiteral("s"), source);
    returns.bind(QStringLiteral("p"), prefix);
    returns.bind(QStringLiteral("n"), number);
    returns.open();
    const int returned = returns.eof() ? 0 : returns.field(0)->asInteger();
    returns.close();
    if (returned > 0)
        return kInvoiceReturnsMessage;
    // A receivable document of the invoice that another voucher posted to
    // (credits, or a last posting not the invoice's own) would be left
    // wrong by taking the invoice's debit away.
    data::Table documents(document.connection());
    documents.setTableName(QStringLiteral("TBLCLIFC"));
    documents.setFilter(QStringLiteral("TIDOMFC = :s AND PREFMFC = :p AND NUDOMFC = :n"),
                        {{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}});
    documents.setFiltered(true);
    documents.open();
    for (documents.first(); !documents.eof(); documents.next()) {
        // Adds the twelve monthly credit columns, MCR01 to MCR12. Absolute values are summed so
        // that a credit of 100 in one month and -100 in another count as 200 instead of cancelling
        // out and hiding the movements.
        double credits = 0;
        for (int m = 1; m <= 12; ++m)
            credits += std::abs(sales::number(documents, QStringLiteral("MCR%1").arg(m, 2, 10, QLatin1Char('0'))));
        const bool ownLast = sales::text(documents, QStringLiteral("ORFTMFC")).trimmed() == source &&
                             sales::text(documents, QStringLiteral("ORDCMFC")).trimmed() == number;
        // Half a cent is tolerated as a rounding remainder. One receivable document with credits
        // or a foreign last posting is enough to refuse the whole delete.
        if (credits > 0.005 || !ownLast)
            return kInvoicePaymentsMessage;
    }
    return {};
}

// Both sides are rounded to the value decimals first; the small tolerance then covers just the
// floating point error of the subtraction. Three instalments of 33.33 make 99.99 against a total
// of 100, a difference of 0.01, and are refused.
QString InstalmentsRefusal(double instalmentsTotal, double documentTotal, int valueDecimals)
{
    const double difference =
        RoundToDecimals(instalmentsTotal, valueDecimals) - RoundToDecimals(documentTotal, valueDecimals);
    return std::abs(difference) > 0.00001 ? kInstalmentsDifferMessage : QString();
}

// Each instalment is rounded before it is added, so the sum is that of the rounded amounts:
// without decimals three rows of 33.33 count 33 each and give 99, not 100. An empty or unreadable
// value adds 0.
double PlanTotal(const Instalments::Grid& plan, QChar decimalSeparator, int valueDecimals)
{
    double total = 0;
    for (const QStringList& row : plan.dataRows())
        total += RoundToDecimals(Instalments::ParseGridValue(row.value(Instalments::Value), decimalSeparator),
                                 valueDecimals);
    return total;
}

QList<OrderShortage> OrderShortages(data::Connection& connection, const QString& order, const PostingContext& context)
{
    // The stock column is one of the fixed month columns, never typed text.
    const QString column = ClosingUnitsColumn(context.month);
    data::Query q(&connection);
    // The outer join keeps order lines whose item has no stock row in the warehouse, which an
    // inner join would drop though they are short of everything. With 10 ordered and 4 dispatched,
    // the line is listed when 5 are on hand and left out when 6 are. A null ISATPDC counts as
    // still open.
    q.setSql(QStringLiteral("SELECT P.CDGOINV, P.CAPDPDC, P.CADSPDC, I.%1, I.CDGOINV FROM TBLPDCIT P "
                            "LEFT OUTER JOIN TBLINVHB I ON (P.CDGOINV = I.CDGOINV AND P.BODSPDC = I.BDGAMIN) "
                            "WHERE P.NUMEPDC = :ord AND P.CAPDPDC > P.CADSPDC "
                            "AND (P.ISATPDC IS NULL OR P.ISATPDC <> :attended) "
                            "AND (I.CDGOINV IS NULL OR P.CAPDPDC - P.CADSPDC > I.%1) "
                            "ORDER BY P.CDGOINV")
                 .arg(column));
    q.bind(QStringLiteral("ord"), order.trimmed());
    q.bind(QStringLiteral("attended"), QStringLiteral("1"));
    q.open();
    QList<OrderShortage> out;
    for (; !q.eof(); q.next()) {
        OrderShortage s;
        s.item = q.field(0)->asString().trimmed();
        s.ordered = q.field(1)->asFloat();
        s.dispatched = q.field(2)->asFloat();
        // The item code from the stock side is null when the join found no row. Then onHand keeps
        // its initial value, so a missing row stays distinct from a row with 0 units.
        if (!q.field(4)->isNull())
            s.onHand = q.field(3)->asFloat();
        out << s;
    }
    q.close();
    return out;
}

// Turns the pending lines of an order into field values for new invoice lines, without writing
// anything. Lines already attended, fully dispatched or short of stock are skipped and use up none
// of the room; a room of 0 gives an empty list.
QList<QVariantMap> WholeOrderLines(SalesDocument& document, const QString& order, int room, bool negativeAllowed,
                                   bool foreignCurrency, const PostingContext& context)
{
    data::Table rows(document.connection());
    rows.setTableName(QStringLiteral("TBLPDCIT"));
    rows.setFilter(QStringLiteral("NUMEPDC = :ord"), {{QStringLiteral("ord"), order.trimmed()}});
    rows.setFiltered(true);
    rows.open();
    QString currency;
    if (foreignCurrency) {
        data::Table orders(document.connection());
        orders.setTableName(QStringLiteral("TBLPDCCB"));
        orders.open();
        currency = orders.lookup(QStringLiteral("NUMEPDC"), order.trimmed(), QStringLiteral("MONEPDC")).toString().trimmed();
    }
    QList<QVariantMap> lines;
    for (rows.first(); !rows.eof() && lines.size() < room; rows.next()) {
        const double ordered = sales::number(rows, QStringLiteral("CAPDPDC"));
        const double pending = ordered - sales::number(rows, QStringLiteral("CADSPDC"));
        if (sales::text(rows, QStringLiteral("ISATPDC")).trimmed() == QLatin1String("1") || pending <= 0)
            continue;
        const QString item = sales::text(rows, QStringLiteral("CDGOINV")).trimmed();
        const QString warehouse = sales::text(rows, QStringLiteral("BODSPDC")).trimmed();
        // A line the warehouse cannot serve stays as it is, dispatched
        // units and all.
        const StockDocument::StockRow stock = document.stock().WarehouseStock(item, warehouse, context);
        // A line is taken with all its pending units or not at all; there is no partial billing of
        // what the warehouse has left.
        if (!negativeAllowed && (!stock.found || stock.units < pending))
            continue;
        // The quantity is what is pending, not what was ordered: 10 ordered with 4 dispatched
        // bills 6. SEQUFAC must carry the order line's sequence, as ChargeOrderLine finds the line
        // by it when the invoice line is saved or given back.
        QVariantMap line{{QStringLiteral("CDGOINV"), item},
                         {QStringLiteral("SEQUFAC"), sales::text(rows, QStringLiteral("SEQUPDC")).trimmed()},
                         {QStringLiteral("BODEFAC"), warehouse},
                         {QStringLiteral("PDESFAC"), sales::number(rows, QStringLiteral("PODSPDC"))},
                         {QStringLiteral("PIVAFAC"), sales::number(rows, QStringLiteral("PIVAPDC"))},
                         {QStringLiteral("CANSFAC"), pending},
                         {QStringLiteral("VUVTFAC"), sales::number(rows, QStringLiteral("VUNIPDC"))}};
        if (foreignCurrency && !currency.isEmpty())
            line.insert(QStringLiteral("MONEFAC"), currency);
        lines << line;
    }
    return lines;
}

// Keeps today's day in the session's month, cut to the month's last day: the 31st in a session of
// February 2023 gives the 28th. Without the cut the date would be invalid.
QDate DefaultInvoiceDate(const QDate& today, const PostingContext& context)
{
    const int year = context.year.toInt();
    const int month = invoiceWorkingMonth(context);
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(today.day(), first.daysInMonth()));
}

// In a session of month 13 the dates of December are accepted, by the same rule that
// DefaultInvoiceDate follows. An invalid date is refused.
bool DateInSessionMonth(const QDate& date, const PostingContext& context)
{
    return date.isValid() && date.year() == context.year.toInt() && date.month() == invoiceWorkingMonth(context);
}

// Lays the serials out in text lines of 80 characters: a heading with code and name for each run
// of the same item, then its serials joined by commas. Serials of an item must come one after
// another; an item that turns up again later gets a second heading.
QStringList SerialListLines(const QList<InvoiceSerial>& serials)
{
    QStringList out;
    QString item, pending;
    bool first = true;
    for (const InvoiceSerial& s : serials) {
        // The first flag gives the first entry its heading even if its item code is empty and so
        // equals the initial value of item. The serials gathered for the previous item must go out
        // before the new heading.
        if (first || s.item != item) {
            if (!pending.isEmpty())
                out << pending;
            pending.clear();
            out << QString(s.item + QLatin1Char(' ') + s.name).left(80);
            item = s.item;
            first = false;
        }
        const QString serial = s.serial.trimmed();
        // The 1 stands for the comma: 70 characters and a serial of 9 make exactly 80 and fit,
        // while a serial of 10 starts a new line. A serial longer than 80 is not broken up and
        // gets a line of its own.
        if (pending.isEmpty())
            pending = serial;
        else if (pending.size() + 1 + serial.size() > 80) {
            out << pending;
            pending = serial;
        } else {
            pending += QLatin1Char(',') + serial;
        }
    }
    // The last line is still being gathered when the loop ends and would be lost without this.
    if (!pending.isEmpty())
        out << pending;
    return out;
}

QList<InvoiceSerial> InvoiceSerials(data::Connection& connection, const QString& source, const QString& prefix,
                                    const QString& number)
{
    data::Table rows(&connection);
    rows.setTableName(QStringLiteral("TBLSERIAL"));
    rows.setFilter(QStringLiteral("FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n"),
                   {{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}});
    rows.setFiltered(true);
    rows.open();
    data::Table items(&connection);
    items.setTableName(QStringLiteral("TBLINVCB"));
    items.open();
    QList<InvoiceSerial> out;
    for (rows.first(); !rows.eof(); rows.next()) {
        InvoiceSerial s;
        s.item = sales::text(rows, QStringLiteral("CDGOINV")).trimmed();
        s.serial = sales::text(rows, QStringLiteral("SERIAL")).trimmed();
        s.name = items.lookup(QStringLiteral("CDGOINV"), s.item, QStringLiteral("DESCMIN")).toString().trimmed();
        out << s;
    }
    return out;
}

namespace {
// The order line a line billed, as the line leaves: the automatic order's
// line of an invoice still being entered goes with it (and the order with
// its last line). Once the invoice is posted its order is an order like any
// other, which an annulled or deleted invoice still names: it stays, with
// the line's billing given back, and so does its number.
void GiveOrderLineBack(SalesDocument& document, bool posted, const PostingContext& context)
{
    // Once posted, an automatic order takes the second branch too. ChargeOrderLine then recognises
    // through MadeTheOrderLine that this invoice made the line and takes back the value of the
    // order line itself.
    if (document.autoOrder && !posted)
        document.RemoveOwnOrderLine(context);
    else
        ChargeOrderLine(document, PostingSign::Remove, context);
}
} // namespace

void ReverseLine(SalesDocument& document, const PostingContext& context)
{
    // Stock left only with a posted invoice, and only its whole delete
    // brings it back.
    const bool posted = document.IsPosted();
    // Deleting a line of an unposted invoice moves no stock. The posted state is read once above,
    // so the stock and the order are handled for the same state.
    if (document.deleting && posted)
        document.PostSalesLineStock(2, invoiceLineNumber(document, "CANSFAC"), invoiceLineNumber(document, "VTVTFAC"), context);
    GiveOrderLineBack(document, posted, context);
}

void AnnulLine(SalesDocument& document, const PostingContext& context)
{
    const bool posted = document.IsPosted();
    // Unlike ReverseLine, this does not ask for the deleting state: annulling a posted invoice
    // brings its units back by itself. It has to run while the line still holds its quantity and
    // value, since both are read from the line.
    if (posted)
        document.PostSalesLineStock(2, invoiceLineNumber(document, "CANSFAC"), invoiceLineNumber(document, "VTVTFAC"), context);
    GiveOrderLineBack(document, posted, context);
}

} // namespace InventoryInvoiceRules

// ---------------------------------------------------------------------------
// The headless document

namespace {
SalesKind inventoryInvoiceKind()
{
    SalesKind kind = SalesKind::Invoice();
    kind.negateDebitConceptVat = true;
    return kind;
}
} // namespace

InventoryInvoice::InventoryInvoice(data::Connection* connection, const Tables& tables)
    : SalesInvoice(connection, inventoryInvoiceKind(), tables, false)
{
}

// The line's own checks come before the stock, so a missing item or quantity is reported instead
// of a shortage. The stock is asked last and not at all on annulment.
QString InventoryInvoice::LineRefusal(const PostingContext& context)
{
    // An annulment zeroes the stored lines: no quantity, price, cost or
    // stock is asked of them then, only their accounts.
    const bool annulling = detailEditAllowed;
    QString refusal = InventoryInvoiceRules::ValidateInvoiceLine(*this, zone(), annulling, shortageAccepted);
    if (!refusal.isEmpty() || annulling)
        return refusal;
    // A line being typed counts its own units; a stored one is among the
    // invoice's saved lines already.
    const double typed = lines().state() == data::DatasetState::Insert ? invoiceLineNumber(*this, "CANSFAC") : 0.0;
    const InvoiceLineStock stock = InventoryInvoiceRules::LineStock(*this, invoiceLineText(*this, "CDGOINV"),
                                                                    invoiceLineText(*this, "BODEFAC"), typed, context);
    return InventoryInvoiceRules::StockRefusal(stock, params.AllowNegativeStock, shortageAccepted);
}

SalesPostingSwitches InventoryInvoice::PostingSwitches() const
{
    return SalesPostingSwitches::InventoryInvoice(zone(), params);
}

void InventoryInvoice::CompleteLine(const PostingContext& context)
{
    // A cost already in the line is kept; 0 counts as not filled in. This runs before the base
    // class completes the line, so that the base finds the cost in place.
    if (invoiceLineNumber(*this, "COSTFAC") == 0)
        sales::set(lines(), QStringLiteral("COSTFAC"),
                   InventoryInvoiceRules::UnitCostOf(*this, invoiceLineText(*this, "CDGOINV"),
                                                     invoiceLineText(*this, "BODEFAC"), context));
    SalesInvoice::CompleteLine(context);
}

// Works out the cost of the line under the same rule as CompleteLine but writes nothing to it, so
// it can be asked while the line is still being typed. For example, 3 units at 20 give 60.
double InventoryInvoice::EnteredLineCost(const PostingContext& context)
{
    const double unitCost = invoiceLineNumber(*this, "COSTFAC") != 0
                                ? invoiceLineNumber(*this, "COSTFAC")
                                : InventoryInvoiceRules::UnitCostOf(*this, invoiceLineText(*this, "CDGOINV"),
                                                                    invoiceLineText(*this, "BODEFAC"), context);
    return invoiceLineNumber(*this, "CANSFAC") * unitCost;
}

void InventoryInvoice::ChargeLine(const PostingContext& context)
{
    // With an automatic order the order line comes from this very invoice and is not charged here
    // as the billing of an existing order would be.
    if (!autoOrder)
        InventoryInvoiceRules::ChargeOrderLine(*this, PostingSign::Add, context);
}

// Saves the pending lines of the header's order one by one. It stops at the first that fails and
// returns that outcome, without taking back the lines saved before it. The plan is complete before
// the first save, so the changes that saving makes to the order lines do not disturb the reading
// of them.
SalesOutcome InventoryInvoice::BillWholeOrder(const PostingContext& context)
{
    const QString order = HeaderValue(QStringLiteral("PEDIPDC")).toString().trimmed();
    // The room is the limit less the lines already saved: with a limit of 20 and 18 saved, 2 more
    // are planned. A pending header has no saved lines, and a limit already passed counts as no
    // room.
    const int saved = headerPending() ? 0 : lines().recordCount();
    const QList<QVariantMap> planned = InventoryInvoiceRules::WholeOrderLines(
        *this, order, std::max(0, params.LinesPerInvoice - saved), params.AllowNegativeStock, false, context);
    for (const QVariantMap& planned_line : planned) {
        QVariantMap line = planned_line;
        // What the item gives the line, as the window's item change does.
        data::Table items(connection());
        items.setTableName(QStringLiteral("TBLINVCB"));
        items.open();
        // An item not found in TBLINVCB does not stop the billing here: the line goes on to
        // SaveInvoiceLine without description, VAT code and GRAVAME, and its checks decide.
        if (items.locate(QStringLiteral("CDGOINV"), line.value(QStringLiteral("CDGOINV")))) {
            line.insert(QStringLiteral("DESCFAC"), sales::text(items, QStringLiteral("DESCMIN")));
            line.insert(QStringLiteral("CDGOIVA"), sales::text(items, QStringLiteral("CDGOIVA")));
            line.insert(QStringLiteral("GRAVAME"), sales::text(items, QStringLiteral("CMGEMIN")));
        }
        const SalesOutcome outcome = SaveInvoiceLine(line, context);
        if (!outcome.done)
            return outcome;
    }
    return {};
}

bool InventoryInvoice::PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context)
{
    // Under the stock row's lock, so no other sale takes the units between
    // the line's check and its posting.
    if (mode == 1 && !params.AllowNegativeStock) {
        // This repeats the check made when the line was entered, because the units may have gone
        // to another sale since then. AllowNegativeStock lifts it; shortageAccepted is not
        // consulted. Other modes, such as the 2 used for bringing units back, go straight to the
        // base class.
        const QString refusal = InventoryInvoiceRules::RecheckLineStock(*this, quantity, context);
        if (!refusal.isEmpty())
            sales::refuse(refusal);
    }
    return SalesDocument::PostSalesLineStock(mode, quantity, value, context);
}

void InventoryInvoice::ReverseDetailLine(const PostingContext& context)
{
    InventoryInvoiceRules::ReverseLine(*this, context);
}

void InventoryInvoice::AnnulDetailLine(const PostingContext& context)
{
    InventoryInvoiceRules::AnnulLine(*this, context);
}

} // namespace zav
