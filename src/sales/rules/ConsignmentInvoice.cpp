/*
 * Turns goods a customer holds on consignment into invoice lines and undoes that when a line or
 * invoice goes. A pending order line read from TBLPDCIT supplies the values of an invoice line;
 * CompleteLine then charges the order line and keeps the value taken in VLRCONS. Posting moves the
 * units out of TBLINVMC and TBLINVHI through PostSalesLineStock, and a reversal of a posted
 * invoice puts them back at their journal cost before the charge is returned. The free functions
 * hold the rules and work on the document's current line, so that row must be positioned first;
 * ConsignmentInvoice only routes the document's virtual calls to them.
 */
#include "sales/rules/ConsignmentInvoice.h"

#include "frame/core/ZavUtils.h"
#include "inventory/rules/Consignment.h"
#include "inventory/rules/OrderLines.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesLineStock.h"
#include "sales/rules/SalesRules_p.h"

#include <cmath>

namespace zav {

namespace {

// Trimmed because these texts serve as look-up keys and bound parameters, where padding from a
// stored column would stop an equal key from matching.
QString lineText(const SalesDocument& d, const char* field)
{
    return sales::text(d.lines(), QString::fromLatin1(field)).trimmed();
}
double lineNumber(const SalesDocument& d, const char* field)
{
    return sales::number(d.lines(), QString::fromLatin1(field));
}

// The consignment line the current invoice line bills.
Consignment::OpenLine consignmentLineOf(const SalesDocument& d)
{
    // The four fields together identify the order line. Charge and give-back both build their key
    // here, so an invoice line must keep its order, customer, item and sequence unchanged between
    // the two, or the units would go back to another line.
    Consignment::OpenLine key;
    key.order = lineText(d, "NPEDFAC");
    key.customer = lineText(d, "CDGOCLI");
    key.item = lineText(d, "CDGOINV");
    key.sequence = lineText(d, "SEQUFAC");
    return key;
}

// The current line's document, item, warehouse, consignment order and
// sequence, as :source, :prefix, :number, :item, :warehouse, :ord and
// :sequence.
void bindLineKey(data::Query& q, const SalesDocument& d)
{
    // Both statements that use this helper compare the same seven values, one against the
    // journal's columns and the other against the invoice's, so the units posted and the units
    // still standing describe the same group of lines.
    q.bind(QStringLiteral("source"), d.source());
    q.bind(QStringLiteral("prefix"), d.prefix());
    q.bind(QStringLiteral("number"), d.number());
    q.bind(QStringLiteral("item"), lineText(d, "CDGOINV"));
    q.bind(QStringLiteral("warehouse"), lineText(d, "BODEFAC"));
    q.bind(QStringLiteral("ord"), lineText(d, "NPEDFAC"));
    q.bind(QStringLiteral("sequence"), lineText(d, "SEQUFAC"));
}

// What the current line's journal rows took out of the consigned stock:
// the credits less the debits of the rows naming the document, the item,
// the warehouse and the line's consignment order and sequence: its stock
// rows, not the consumption-tax row beside them, which the cost of sales
// pays. An invoice that bills one consignment line on several lines has
// several such stock rows: the lines still standing hold their units'
// share of them, so the one going takes the difference its units make
// (the shares, each rounded, add up to the rows' whole value whatever the
// order the lines go in). None when the line has no rows.
std::optional<double> journalStockCost(const SalesDocument& d, const QString& account, double quantity,
                                       const PostingContext& context)
{
    data::Query q(d.connection());
    // COSTO nets every matching row, while UNIDADES counts units only on the rows of the given
    // account, so a row on another account cannot inflate the divisor used for the shares.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS FILAS, SUM(VRCRMVK) - SUM(VRDBMVK) AS COSTO, "
                            "SUM(CASE WHEN CDGOCTA = :account THEN CANSMVI ELSE 0 END) AS UNIDADES "
                            "FROM TBLKONTR WHERE FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number "
                            "AND CDGOINT = :item AND BODEMVI = :warehouse AND NPEDMVI = :ord "
                            "AND NUCJMVK = :sequence AND ORITMVK = :origin AND DESCMVK <> :tax"));
    q.bind(QStringLiteral("tax"), kConsumptionTaxDescription);
    q.bind(QStringLiteral("account"), account);
    bindLineKey(q, d);
    q.bind(QStringLiteral("origin"), d.kind().stockOrigin);
    q.open();
    std::optional<double> cost;
    double taken = 0, units = 0;
    // An aggregate without GROUP BY returns a row even when nothing matches, with null sums. The
    // count is what tells "no journal rows" (no cost returned) from rows whose cost nets to zero.
    if (!q.eof() && q.fieldByName(QStringLiteral("FILAS"))->asInteger() > 0) {
        taken = q.fieldByName(QStringLiteral("COSTO"))->asFloat();
        units = q.fieldByName(QStringLiteral("UNIDADES"))->asFloat();
        cost = RoundToDecimals(taken, context.valueDecimals);
    }
    q.close();
    // When the rows hold no more units than this line, the line owns their whole value and no
    // sharing is needed. The small tolerance keeps a floating-point residue from being read as
    // another line's units.
    if (!cost || units <= quantity + 0.0000001)
        return cost;
    // The units of the document's lines of this consignment line still
    // standing, this one's among them (an annulled line holds none).
    data::Query standing(d.connection());
    standing.setSql(QStringLiteral("SELECT SUM(CANSFAC) FROM TBLFACIT WHERE FNTEFAC = :source AND PREFFAC = :prefix "
                                   "AND CBTEFAC = :number AND CDGOINV = :item AND BODEFAC = :warehouse AND "
                                   "NPEDFAC = :ord AND SEQUFAC = :sequence"));
    bindLineKey(standing, d);
    standing.open();
    // The sum is null when no stored line matches; the line then counts as the only one standing.
    // Callers must get here while the current row is still stored with its quantity, since the
    // share below expects that row to be in the sum.
    const double held = standing.eof() || standing.field(0)->isNull() ? quantity : standing.field(0)->asFloat();
    standing.close();
    // Keeps the standing units between this line's quantity and the units in the journal, so the
    // two shares below never ask for a negative part or for more than the whole value.
    const double with = std::min(units, std::max(held, quantity));
    const auto share = [&](double part) { return RoundToDecimals(taken * part / units, context.valueDecimals); };
    // Say the rows took 100.00 for 3 units billed on three lines of 1, with two decimals. The
    // first line to go gets 100.00 - 66.67 = 33.33, the second 66.67 - 33.33 = 33.34, the last
    // 33.33 - 0 = 33.33: exactly 100.00, where rounding each third separately would lose a cent.
    return share(with) - share(with - quantity);
}

} // namespace

namespace ConsignmentInvoiceRules {

double PendingConsignmentLine::unitCost(int valueDecimals) const
{
    // A pending value of 250 over 3 units gives 83.33 with two decimals. Zero pending units give a
    // cost of zero instead of a division by zero.
    return pending != 0 ? RoundToDecimals(pendingValue / pending, valueDecimals) : 0.0;
}

// Only prepares the statement: the caller opens the query, which must already have its connection
// because the dialect is taken from it.
void PreparePendingQuery(data::Query& query, const QString& customer)
{
    const data::Dialect& dialect = query.connection()->store()->dialect();
    // A null source, prefix or number is turned into empty text first, since in standard SQL one
    // null part would make the whole joined exit null.
    const QString exit = dialect.concat(
        dialect.concat(QStringLiteral("COALESCE(a.FNTEDCT, '')"), QStringLiteral("COALESCE(a.PREFDCT, '')")),
        QStringLiteral("COALESCE(a.CBTEDCT, '')"));
    query.close();
    // Only the lines a consignment issue wrote, with units still in the
    // customer's hands.
    query.setSql(QStringLiteral("SELECT ") + exit +
                 QStringLiteral(" AS Docto, a.SALDOU AS CPend, a.SALDOV AS ValorPend, "
                                "a.CDGOINV AS Cdgo, a.CAPDPDC AS Pedida, b.DESCMIN AS Item, a.SEQUPDC AS Secuencia, "
                                "a.BODSPDC AS Bdga, a.PODSPDC AS Dcto, a.PIVAPDC AS Piva, a.VUNIPDC AS Vuni, "
                                "a.NUMEPDC AS pedido, a.CDGOCLI, b.REFEMIN, b.CMGEMIN, b.CDGOIVA "
                                "FROM TBLPDCIT a, TBLINVCB b "
                                "WHERE a.CDGOINV = b.CDGOINV AND a.SALDOU > :nothing AND a.ULUSPDC = :marca "
                                "AND COALESCE(a.FNTEDCT, '') <> '' AND a.CDGOCLI = :Cliente "
                                "ORDER BY a.NUMEPDC, a.CDGOINV, a.SEQUPDC, a.") +
                 dialect.quoteIdentifier(data::Dialect::recnoColumn()));
    // A threshold slightly above zero, so a line whose balance is only a rounding residue, such as
    // 0.0000004 units, is not offered as pending.
    query.bind(QStringLiteral("nothing"), 0.000001);
    query.bind(QStringLiteral("marca"), OrderLines::ConsignmentMark());
    query.bind(QStringLiteral("Cliente"), customer.trimmed());
}

// Reads the query's current row by the column names PreparePendingQuery gives, so an alias changed
// there must be changed here too. The caller makes sure there is a row.
PendingConsignmentLine PendingLineOf(const data::Query& query)
{
    auto text = [&query](const char* name) { return sales::text(query, QString::fromLatin1(name)).trimmed(); };
    auto number = [&query](const char* name) { return sales::number(query, QString::fromLatin1(name)); };
    PendingConsignmentLine l;
    l.exit = text("Docto");
    l.item = text("Cdgo");
    l.description = text("Item");
    l.reference = text("REFEMIN");
    l.taxClass = text("CMGEMIN");
    l.vatCode = text("CDGOIVA");
    l.sequence = text("Secuencia");
    l.warehouse = text("Bdga");
    l.order = text("pedido");
    l.customer = text("CDGOCLI");
    l.pending = number("CPend");
    l.pendingValue = number("ValorPend");
    l.issued = number("Pedida");
    l.discountPercent = number("Dcto");
    l.vatPercent = number("Piva");
    l.unitPrice = number("Vuni");
    return l;
}

QList<PendingConsignmentLine> PendingConsignmentLines(data::Connection& connection, const QString& customer)
{
    data::Query q(&connection);
    PreparePendingQuery(q, customer);
    q.open();
    QList<PendingConsignmentLine> out;
    for (; !q.eof(); q.next())
        out << PendingLineOf(q);
    q.close();
    return out;
}

// Scans the customer's pending lines in query order and returns the first match. An empty order or
// sequence matches any line, so an item pending in two orders yields the one whose order sorts
// first; the record number at the end of the sort keeps that choice stable between equal keys.
FoundPendingLine FindPendingLine(data::Connection& connection, const QString& customer, const QString& order,
                                 const QString& item, const QString& sequence)
{
    for (const PendingConsignmentLine& l : PendingConsignmentLines(connection, customer))
        if (l.item == item.trimmed() && (sequence.trimmed().isEmpty() || l.sequence == sequence.trimmed()) &&
            (order.trimmed().isEmpty() || l.order == order.trimmed()))
            return {true, l};
    return {};
}

// The quantity offered is all that is pending, not what was issued: with 10 issued and 4 still
// pending worth 100, the line gets CANSFAC 4 and COSTFAC 25.
QVariantMap LineValuesOf(const PendingConsignmentLine& l, int valueDecimals)
{
    return {{QStringLiteral("CDGOINV"), l.item},
            {QStringLiteral("DESCFAC"), l.description},
            {QStringLiteral("REFEFAC"), l.reference},
            {QStringLiteral("GRAVAME"), l.taxClass},
            {QStringLiteral("CDGOIVA"), l.vatCode},
            {QStringLiteral("SEQUFAC"), l.sequence},
            {QStringLiteral("BODEFAC"), l.warehouse},
            {QStringLiteral("CANSFAC"), l.pending},
            {QStringLiteral("VUVTFAC"), l.unitPrice},
            {QStringLiteral("PDESFAC"), l.discountPercent},
            {QStringLiteral("PIVAFAC"), l.vatPercent},
            {QStringLiteral("NPEDFAC"), l.order},
            {QStringLiteral("COSTFAC"), l.unitCost(valueDecimals)},
            {QStringLiteral("SAL_CONS"), l.exit}};
}

// The header names one exit and one order, yet each line carries its own order in NPEDFAC;
// charging and stock posting go by the line's.
QVariantMap HeaderValuesOf(const PendingConsignmentLine& l)
{
    return {{QStringLiteral("SAL_CONS"), l.exit}, {QStringLiteral("PEDIPDC"), l.order}};
}

QString ValidateConsignmentLine(SalesDocument& document, const QString& zone, bool editAllowed)
{
    // Only the quantity and price checks are skipped here; the four accounts below are checked in
    // both cases.
    if (!editAllowed) {
        if (lineNumber(document, "CANSFAC") <= 0)
            return kQuantityNotPositiveMessage;
        if (lineNumber(document, "VUVTFAC") <= 0)
            return kPriceNotPositiveMessage;
    }
    // On a ConsignmentInvoice this call reaches the override, so the inventory account checked is
    // the consigned-goods account that the posting will use.
    const SalesLineAccounts a = document.AccountsOfLine();
    const std::pair<QString, QString> checks[] = {{a.inventory, QStringLiteral("Cuenta de inventario")},
                                                  {a.sales, QStringLiteral("Cuenta de ventas")},
                                                  {a.discount, QStringLiteral("Cuenta de descuentos")},
                                                  {a.cost, QStringLiteral("Cuenta costo de ventas")}};
    // Stops at the first account refused, so the user sees one message at a time, in the order of
    // the list above.
    for (const auto& [account, label] : checks) {
        const QString refusal = document.CheckAccount(account, label, zone);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// Must run inside the caller's unit of work, so that a later failure undoes the taking from the
// order line together with the invoice line.
void ChargeConsignmentLine(SalesDocument& document, const PostingContext& context)
{
    // A line without a positive quantity takes nothing. GiveBackConsignmentLine applies the same
    // test, so such a line returns nothing either.
    const double quantity = lineNumber(document, "CANSFAC");
    if (quantity <= 0)
        return;
    Consignment::OrderLineTake take;
    take.line = consignmentLineOf(document);
    take.quantity = quantity;
    take.offeredBalance = false;
    take.unitCost = lineNumber(document, "COSTFAC");
    take.invoiced = true;
    take.refusal = kConsignmentInvoicePendingMessage;
    data::Table rows(document.connection());
    rows.setTableName(QStringLiteral("TBLPDCIT"));
    rows.open();
    // A consignment line that is gone is neither charged nor given back.
    if (!rows.locate(QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV;SEQUPDC"),
                     QVariantList{take.line.order, take.line.customer, take.line.item, take.line.sequence}))
        return;
    // Several lines of the invoice may bill one consignment line: each
    // takes what the line still has pending, under its lock, and the
    // reversal gives each its units' share of their stock rows.
    const double taken = Consignment::TakeFromOrderLine(*document.connection(), take, context);
    // The row being written takes it with its write; a row written already
    // takes it now, in the same unit.
    data::Table& lines = document.lines();
    // A row under edit belongs to the caller, who will post it: only the field is set here.
    // Posting it at this point would store the row before the caller had finished with it.
    if (lines.isEditing()) {
        sales::set(lines, QStringLiteral("VLRCONS"), taken);
        return;
    }
    lines.edit();
    // On a failure the row must not stay in edit state, or the next call would take it for one its
    // caller is writing. The exception goes on so that the caller's unit can fail as well.
    try {
        sales::set(lines, QStringLiteral("VLRCONS"), taken);
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
}

// Returns the units with the value kept in VLRCONS instead of working it out again, because the
// order line's average may have changed since the charge. It has to run while the row still holds
// its quantity and VLRCONS.
void GiveBackConsignmentLine(SalesDocument& document, const PostingContext& context)
{
    const double quantity = lineNumber(document, "CANSFAC");
    if (quantity <= 0)
        return;
    Consignment::GiveBackToOrderLine(*document.connection(), consignmentLineOf(document), quantity,
                                     lineNumber(document, "VLRCONS"), true, context);
}

// Builds one stock line from the current row and posts it against the consigned tables. Quantity
// and value come from the caller, while the keys, accounts and unit cost come from the row.
void PostConsignedLineStock(SalesDocument& document, int mode, double quantity, double value,
                            const PostingContext& context)
{
    const SalesLineAccounts accounts = document.AccountsOfLine();
    SalesStockLine line;
    line.source = document.source();
    line.prefix = document.prefix();
    line.number = document.number();
    line.item = lineText(document, "CDGOINV");
    line.warehouse = lineText(document, "BODEFAC");
    // The line's own consignment order and sequence name its stock row in
    // the journal, whichever exit the header names.
    line.order = lineText(document, "NPEDFAC");
    line.sequence = lineText(document, "SEQUFAC");
    line.quantity = quantity;
    line.value = value;
    line.unitCost = lineNumber(document, "COSTFAC");
    line.inventoryAccount = accounts.inventory;
    line.globalCost = accounts.globalCost;
    line.origin = document.kind().stockOrigin;
    line.averageOnReturn = false;

    data::Connection* connection = document.connection();
    // These tables are handed over by pointer below, so they must live until the posting call at
    // the end returns.
    data::Table byAccount(connection), consigned(connection), items(connection);
    byAccount.setTableName(QStringLiteral("TBLINVHI"));
    consigned.setTableName(QStringLiteral("TBLINVMC"));
    items.setTableName(QStringLiteral("TBLINVCB"));
    SalesStockTables tables;
    tables.byAccount = &byAccount;
    tables.byWarehouse = &consigned;
    tables.items = &items;
    // A return uses what the journal actually took out, since today's average could differ from
    // the cost of the original posting. The cost stays unset when the journal has no rows for the
    // line.
    if (mode == 2) {
        line.cost = journalStockCost(document, accounts.inventory, quantity, context);
    } else {
        // The cost prepared by the save's journal comes first, so journal and stock histories
        // carry the same figure.
        line.cost = document.TakePreparedCost();
        if (!line.cost) {
            // Outside a save's journal: the same rule, read now.
            SalesStockLine byWarehouse = line;
            // The flag is cleared on a copy, so it affects only this cost reading; the line that
            // is posted keeps the flag its accounts gave it.
            byWarehouse.globalCost = false;
            line.cost = SalesLineCost(tables, byWarehouse, context);
        }
    }
    StockDocument stock(connection);
    // Points the stock document at the customer consignment tables; the posting would otherwise
    // work on its default stock tables.
    stock.setStockTables(CustomerConsignmentTables());
    zav::PostSalesLineStock(stock, tables, mode, line, context);
}

// The stock goes first because its cost is shared out by the units of the lines still standing.
// Deleting a single line, or an invoice that was not posted, returns only the charge.
void ReverseLine(SalesDocument& document, const PostingContext& context)
{
    // The consigned stock left only with a posted invoice, and only its
    // whole delete brings it back.
    if (document.deleting && document.IsPosted())
        document.PostSalesLineStock(2, lineNumber(document, "CANSFAC"), lineNumber(document, "VTVTFAC"), context);
    GiveBackConsignmentLine(document, context);
}

// Unlike ReverseLine it does not look at the deleting flag: every line of a posted invoice gets
// its stock back. The line's quantity must not be cleared before this call, as both steps read it.
void AnnulLine(SalesDocument& document, const PostingContext& context)
{
    if (document.IsPosted())
        document.PostSalesLineStock(2, lineNumber(document, "CANSFAC"), lineNumber(document, "VTVTFAC"), context);
    GiveBackConsignmentLine(document, context);
}

SalesPostingSwitches PostingSwitches(const QString& zone, const ParametrosFact& params)
{
    return SalesPostingSwitches::InventoryInvoice(zone, params);
}

// Replaces only the inventory account; sales, discount and cost of sales stay as the inventory
// rule gave them. Journal, stock posting and reversal must all see this same account, because the
// reversal counts journal units by it.
SalesLineAccounts LineAccounts(const SalesDocument& document, const SalesLineAccounts& inventoryRule)
{
    SalesLineAccounts a = inventoryRule;
    a.inventory = OrderLines::ConsignmentAccountOf(*document.connection(), lineText(document, "CDGOINV"),
                                                   lineText(document, "BODEFAC"));
    return a;
}

// Starts from the ordinary invoice and changes what consignment needs: lines that keep their own
// order, and TBLINVMC as the stock table for their cost.
SalesKind Kind()
{
    SalesKind kind = SalesKind::Invoice();
    kind.negateDebitConceptVat = true;
    kind.lineKeepsOrder = true;
    kind.lineStockTable = QStringLiteral("TBLINVMC");
    return kind;
}

} // namespace ConsignmentInvoiceRules

// ---------------------------------------------------------------------------
// The headless document

namespace rules = ConsignmentInvoiceRules;

ConsignmentInvoice::ConsignmentInvoice(data::Connection* connection, const Tables& tables)
    : SalesInvoice(connection, rules::Kind(), tables, true)
{
}

// The exit is required in the header even though the lines carry their own orders; a value of only
// spaces counts as missing.
QString ConsignmentInvoice::RequiredHeaderRefusal() const
{
    if (HeaderValue(QStringLiteral("SAL_CONS")).toString().trimmed().isEmpty())
        return QString::fromUtf8("El Campo Salida Debe tener un valor");
    return {};
}

QString ConsignmentInvoice::LineRefusal(const PostingContext& context)
{
    Q_UNUSED(context)
    return rules::ValidateConsignmentLine(*this, zone(), detailEditAllowed);
}

SalesPostingSwitches ConsignmentInvoice::PostingSwitches() const
{
    return rules::PostingSwitches(zone(), params);
}

// The base class completes the line first, so the charge reads the quantity and unit cost it
// leaves. The row is still being written at this point, and VLRCONS is stored along with it.
void ConsignmentInvoice::CompleteLine(const PostingContext& context)
{
    SalesInvoice::CompleteLine(context);
    rules::ChargeConsignmentLine(*this, context);
}

bool ConsignmentInvoice::PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context)
{
    rules::PostConsignedLineStock(*this, mode, quantity, value, context);
    return true;
}

// Names SalesDocument's version explicitly: an unqualified call would come back to this override
// and never end.
SalesLineAccounts ConsignmentInvoice::AccountsOfLine() const
{
    return rules::LineAccounts(*this, SalesDocument::AccountsOfLine());
}

void ConsignmentInvoice::ReverseDetailLine(const PostingContext& context)
{
    rules::ReverseLine(*this, context);
}

void ConsignmentInvoice::AnnulDetailLine(const PostingContext& context)
{
    rules::AnnulLine(*this, context);
}

} // namespace zav
