/*
 * Moves stock between a warehouse's own balance and the balance its customers hold on consignment,
 * and undoes such moves. Each move is a pair of rows in TBLKONTR under one pair number, one
 * debited with units in and one credited with units out, tied to a line of a customer order. An
 * issue creates the order line, posts both rows to ledger and stock and then refreshes the order's
 * and the document's totals; a return takes units and value off an existing order line and posts
 * the opposite pair. Deletions read the stored pair back and post it with the sign removed before
 * its rows go. The steps of one move belong in one unit of work, which the Save and Delete methods
 * open and the ReversePair and DeleteAllPairs methods leave to their caller.
 */
#include "inventory/rules/Consignment.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/RowEdit.h"
#include "inventory/rules/Consignment_p.h"
#include "inventory/rules/OrderLines.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zav::Consignment {

namespace {

// The values given to locate must stand in the order of these fields.
const QString kWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");
const QString kOrderLineKey = QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV;SEQUPDC");
constexpr int kDescriptionWidth = 32;
// Absorbs floating-point noise when two quantities are compared. It is much finer than the half of
// the last quantity decimal that the stock and balance checks allow.
constexpr double kEpsilon = 1e-9;

using consignment_detail::documentRows;
using consignment_detail::editLocked;
using consignment_detail::number;
using consignment_detail::openTable;
using consignment_detail::refuse;
using consignment_detail::runUnit;
using consignment_detail::stampAndDelete;
using consignment_detail::text;
using consignment_detail::reverseDocumentRows;

// What a consignment row carries beyond a stock line.
struct RowExtras
{
    QString order;    // NPEDMVI
    QString customer; // CDCPMVI
    QString sequence; // NUCJMVK: the order line's sequence
    // The issue fills these from the typed line; a return writes zeros.
    double price = 0, discount = 0, vat = 0;
};

// Appends one row through a table of its own, so a caller walking the document's rows keeps its
// position. A failure cancels the pending append before it is passed on, which lets the
// surrounding unit of work end without a half-filled row.
void writeRow(data::Connection* connection, const StockLine& row, const RowExtras& extras)
{
    data::Table lines(connection);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    lines.append();
    try {
        WriteStockLine(lines, row);
        // The day the row is entered by the system clock, independent of the document's date.
        lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines.fieldByName(QStringLiteral("NPEDMVI"))->setValue(extras.order);
        lines.fieldByName(QStringLiteral("CDCPMVI"))->setValue(extras.customer);
        lines.fieldByName(QStringLiteral("NUCJMVK"))->setValue(extras.sequence);
        lines.fieldByName(QStringLiteral("PVTAMVI"))->setValue(extras.price);
        lines.fieldByName(QStringLiteral("PDSCMVI"))->setValue(extras.discount);
        lines.fieldByName(QStringLiteral("PIVAMVI"))->setValue(extras.vat);
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
}

// The own stock of a warehouse and the stock its customers hold on
// consignment, as PostStock takes them: a move between the two writes no
// unit cost of its own, it recomputes the averages of the rows the units
// enter (of all four when asked).
const QString kOwnStock = QStringLiteral("TBLINVHB");
const QString kConsignedStock = QStringLiteral("TBLINVMC");

// The issue posts and reverses with averageOnExit false, the return with true. A reversal must
// pass the same value as the posting it undoes.
StockSide ownSide(bool averageOnExit)
{
    return {kOwnStock, false, averageOnExit};
}

StockSide consignedSide(bool averageOnExit)
{
    return {kConsignedStock, false, averageOnExit};
}

// The order line of a consignment row, located on lines; false when gone.
bool locateOrderLine(data::Table& lines, const QString& order, const QString& customer, const QString& item,
                     const QString& sequence)
{
    // The sequence tells apart two lines of the same item in one order, so it has to be part of
    // the search.
    return lines.locate(kOrderLineKey,
                        QVariantList{order.trimmed(), customer.trimmed(), item.trimmed(), sequence.trimmed()});
}

void deleteHeader(data::Table& headers)
{
    SilentEditErrors silent(headers);
    headers.deleteRecord();
}

// A pair's rows as stored, with the order line its consigned row names.
struct StoredPair
{
    // Kept open after reading, because deletePairRows walks the same table once the reversal is
    // posted.
    std::unique_ptr<data::Table> lines;
    QList<StockLine> rows;
    QString order, customer, sequence;
};

// Copies the pair's rows out before anything is reversed. The result has no rows when the pair is
// not stored, and both ReversePair paths then return without doing anything.
StoredPair readPair(data::Connection* connection, const StockLine& row)
{
    StoredPair pair;
    pair.lines = documentRows(connection, row.source, row.prefix, row.number, row.pair);
    data::Table& lines = *pair.lines;
    for (lines.first(); !lines.eof(); lines.next()) {
        const StockLine stored = ReadStockLine(lines);
        pair.rows << stored;
        // The order line's key comes from the row with units in: the customer's side of an issue,
        // the warehouse's side of a return.
        if (stored.quantityIn > 0) {
            pair.order = text(lines, "NPEDMVI").trimmed();
            pair.customer = text(lines, "CDCPMVI").trimmed();
            pair.sequence = text(lines, "NUCJMVK").trimmed();
        }
    }
    return pair;
}

// The rows of a reversed pair deleted; keepRow spares the side the row
// given stands on.
void deletePairRows(data::Table& lines, const StockLine& row, bool keepRow, const PostingContext& context)
{
    // The side is told by whether units came in. With keepRow and a given row of 5 units in, the
    // stored row with CANEMVI above zero stays and the one with units out is deleted.
    const bool ownSide = row.quantityIn > 0;
    // The loop steps forward itself only past a spared row; after a deletion it counts on the
    // cursor already standing on the following row.
    for (lines.first(); !lines.eof();) {
        if (keepRow && (number(lines, "CANEMVI") > 0) == ownSide) {
            lines.next();
            continue;
        }
        stampAndDelete(lines, context);
    }
}

void refreshOrderTotals(data::Connection* connection, const QString& order, const PostingContext& context)
{
    // The header table is handed over indexed by order number, the one key passed along with it.
    auto orderHeaders = openTable(connection, QStringLiteral("TBLPDCCB"));
    orderHeaders->setIndexName(QStringLiteral("NUMEPDC"));
    OrderLines::RefreshOrderTotals(*orderHeaders, order, context);
}

// The refusal of an issue line whose units, stock value or sale amounts
// (its price times its units, the discount and the VAT its order line sums)
// reach the limit of a line; empty when they stay below it.
QString IssueSizeRefusal(const IssueLine& line, double value, int valueDecimals)
{
    // The sale amounts are worked out the way the order line sums them, so a line accepted here
    // also fits there. The amounts are tried in the order value, gross, discount, VAT, and the
    // first refusal is returned.
    const OrderLines::LineAmounts sale =
        OrderLines::AmountsOf(line.quantity, line.unitPrice, line.discountPercent, line.vatPercent, valueDecimals);
    for (double amount : {value, sale.gross, sale.discount, sale.vat})
        if (QString refusal = LineSizeRefusal(amount, line.quantity); !refusal.isEmpty())
            return refusal;
    return {};
}

} // namespace

// Spreads the required total over the offers in their order, filling each one before going to the
// next. Offers of 5, 0, 4 and 3 with 7 required give 5, 0, 2 and 0. The result has one entry for
// each offer, and its sum falls short of the required total when the offers do.
QList<double> DistributeRequiredTotal(const QList<double>& offered, double required)
{
    QList<double> result;
    double remainder = required;
    for (double o : offered) {
        if (o <= 0 || remainder <= kEpsilon) {
            result << 0.0;
            continue;
        }
        result << std::min(o, remainder);
        // Goes below zero on the last offer used, from 2 to -2 in the example; the test above
        // treats that like zero, so the later offers get nothing.
        remainder -= o;
    }
    return result;
}

// Reads a typed quantity whose decimal sign may be other than a point: "1,5" with a comma as
// separator gives 1.5. Blank text is a good zero, while unreadable text such as "1.234,5" also
// returns 0 but sets ok to false, so a caller that must tell the two apart has to pass ok.
double ParseQuantity(const QString& typed, QChar decimalSeparator, bool* ok)
{
    QString t = typed.trimmed();
    if (decimalSeparator != QLatin1Char('.'))
        t.replace(decimalSeparator, QLatin1Char('.'));
    bool good = false;
    const double value = t.isEmpty() ? 0.0 : t.toDouble(&good);
    if (t.isEmpty())
        good = true;
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

// Issuing all the units takes the whole stock value, so no cents stay behind on a row without
// units. With 3 units worth 100.00 at a cost of 33.33, issuing 1 gives 33.33 and issuing 3 gives
// 100.00, not 99.99.
double IssueLineValue(const StockDocument::StockRow& stock, double quantity, double unitCost, int valueDecimals)
{
    if (stock.found && std::abs(quantity - stock.units) < kEpsilon)
        return RoundToDecimals(stock.value, valueDecimals);
    return RoundToDecimals(quantity * unitCost, valueDecimals);
}

// Reads the month's price from the price list. A blank item, warehouse or list, or no matching
// row, gives 0, so a zero cannot be told from a price that is not there.
double ListSalePrice(data::Connection& connection, const QString& item, const QString& warehouse,
                     const QString& priceList, bool globalCost, const PostingContext& context)
{
    if (item.trimmed().isEmpty() || warehouse.trimmed().isEmpty() || priceList.trimmed().isEmpty())
        return 0.0;
    // The column is the month's own, never a text of the caller's.
    QString sql = QStringLiteral("SELECT VLRVTA%1 FROM TBLINVLP WHERE CDGOINV = :Articulo AND LISTA = :Lista")
                      .arg(CostMonth(context.month));
    // The condition here and the binding below hang on the same test and must change together, or
    // the text and its bound values no longer match.
    if (!globalCost)
        sql += QStringLiteral(" AND BDGAMIN = :Bodega");
    data::Query q(&connection);
    q.setSql(sql);
    q.bind(QStringLiteral("Articulo"), item.trimmed());
    q.bind(QStringLiteral("Lista"), priceList.trimmed());
    if (!globalCost)
        q.bind(QStringLiteral("Bodega"), warehouse.trimmed());
    q.open();
    const double price = q.eof() ? 0.0 : q.field(0)->asFloat();
    q.close();
    return price;
}

// Takes a number and writes an order header for the document, filled with the customer's defaults
// and the first credit line. Returns the order number, or an empty string with nothing written
// when no number was obtained. A customer that is not found still gets a header, only without the
// copied fields.
QString CreateOrderHeader(data::Connection& connection, data::Table& counters, const OrderDocument& document,
                          int seriesDigit, const PostingContext& context)
{
    const QString order = CustomerOrder::TakeOrderNumber(counters, QString(), seriesDigit, kOrderCounterMissingMessage);
    if (order.isEmpty())
        return {};
    data::Query customer(&connection);
    customer.setSql(QStringLiteral("SELECT ZONAMCL, VENDMCL, DIR4MCL, DIR5MCL, DIR6MCL, CDGOCTY, CDGOTRP, CDTRIFA, "
                                   "SGETMCL, FMETMCL, TPETMCL, FLETMCL FROM TBLCLICB WHERE CDGOCLI = :Cliente"));
    customer.bind(QStringLiteral("Cliente"), document.customer.trimmed());
    customer.open();
    // The values are copied so the query can be closed before the header is written; an empty list
    // means the customer has no row.
    QVariantList c;
    if (!customer.eof())
        for (int i = 0; i < 12; ++i)
            c << customer.field(i)->value();
    customer.close();
    // Only the first line by code is used. The left join keeps a credit line that has no row in
    // TBLPARLC, and its other two fields are then written as empty text.
    data::Query credit(&connection);
    credit.setSql(QStringLiteral("SELECT L.CDGOLIN, P.ENTILIN, P.TIPOLIN FROM TBLCLILC L LEFT JOIN TBLPARLC P "
                                 "ON P.CDGOLIN = L.CDGOLIN WHERE L.CDGOCLI = :Cliente ORDER BY L.CDGOLIN"));
    credit.bind(QStringLiteral("Cliente"), document.customer.trimmed());
    credit.open();
    QVariantList line;
    if (!credit.eof())
        for (int i = 0; i < 3; ++i)
            line << credit.field(i)->value();
    credit.close();

    auto headers = openTable(&connection, QStringLiteral("TBLPDCCB"));
    SilentEditErrors silent(*headers);
    OrderLines::WriteOrderRow(*headers, kOrderHeaderFailure + QLatin1Char('\n'), [&] {
        headers->append();
        // The source, prefix and number set below tie the order to its document. DeleteAllPairs
        // reads a filled FNTEDCT as the sign that the order was created by a document and may be
        // deleted with it.
        auto set = [&](const char* name, const QVariant& value) {
            headers->fieldByName(QString::fromLatin1(name))->setValue(value);
        };
        set("NUMEPDC", order);
        set("CDGOCLI", document.customer.trimmed());
        set("FECHPDC", document.date);
        set("FECHDCT", document.date);
        set("FNTEDCT", document.source);
        set("PREFDCT", document.prefix);
        set("CBTEDCT", document.number);
        if (!c.isEmpty()) {
            // Matched by position with the columns of the customer query: ZONAMCL goes to ZONAPDC,
            // VENDMCL to CDGORPV, and so on. A column added or moved there has to be added or
            // moved here, together with the count of 12 in both loops and the index 7 of the rate.
            const char* targets[] = {"ZONAPDC", "CDGORPV", "DIR1DSP",   "DIR2DSP",  "DIR3DSP",  "CDGOCTY",
                                     "CDGOTRP", "CDTRIFA", "INSURANCE", "DELIVERY", "DISPATCH", "FREIGHT"};
            for (int i = 0; i < 12; ++i) {
                QString value = c.at(i).toString().trimmed();
                // The order keeps one character of the customer's rate.
                if (i == 7)
                    value = value.left(1);
                set(targets[i], value);
            }
        }
        if (!line.isEmpty()) {
            set("CDGOLIN", line.at(0).toString().trimmed());
            set("ENTILIN", line.at(1).toString().trimmed());
            set("TIPOLIN", line.at(2).toString().trimmed());
        }
        set("VLR_BRUTO", 0.0);
        set("VLR_IVA", 0.0);
        set("VLR_DSCTO", 0.0);
        RoundFloatFields(*headers, context);
        headers->post();
    });
    return order;
}

// Finds the account of the warehouse's own stock and the account of the stock on consignment. An
// item costed globally takes both from its parameter group in TBLPARIN, any other item from the
// warehouse's row in TBLPARWH. Without a row both stay empty, and the issue and the return refuse
// to post.
ConsignmentAccounts AccountsOf(data::Connection& connection, const StockItem& item, const QString& warehouse)
{
    ConsignmentAccounts a;
    data::Query q(&connection);
    if (item.globalCost) {
        q.setSql(QStringLiteral("SELECT P.CTAINVF, P.CTAINVC FROM TBLINVCB I JOIN TBLPARIN P ON P.CDGOPAR = "
                                "I.CDGOPAR WHERE I.CDGOINV = :Articulo"));
        q.bind(QStringLiteral("Articulo"), item.code.trimmed());
    } else {
        q.setSql(QStringLiteral("SELECT CDGOCTA, CTAINVC FROM TBLPARWH WHERE CDGOWHS = :Bodega"));
        q.bind(QStringLiteral("Bodega"), warehouse.trimmed());
    }
    q.open();
    if (!q.eof()) {
        a.inventory = q.field(0)->asString().trimmed();
        a.consignment = q.field(1)->asString().trimmed();
    }
    q.close();
    return a;
}

// An issued line is untouched while its balance SALDOU equals the issued units CAPDPDC and CADSPDC
// is zero. Issued 10 with a balance of 8 means 2 units have moved since, so the line counts as
// used and its issue may not be deleted.
bool OrderLineUsed(const data::Dataset& orderLine)
{
    return std::abs(number(orderLine, "SALDOU") - number(orderLine, "CAPDPDC")) > kEpsilon ||
           number(orderLine, "CADSPDC") > kEpsilon;
}

// Asks the question of OrderLineUsed for the whole document at once, looking for one used order
// line among those it created. A document without order lines has none and can be deleted.
bool CanDeleteDocument(data::Connection& connection, const QString& source, const QString& prefix,
                       const QString& number, const QDate& date)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT NUMEPDC FROM TBLPDCIT WHERE (CAPDPDC <> SALDOU OR CADSPDC > 0) "
                            "AND FNTEDCT = :Fuente AND PREFDCT = :Prefijo AND CBTEDCT = :Comprobante "
                            "AND FECHDCT = :Fecha"));
    q.bind(QStringLiteral("Fuente"), source);
    q.bind(QStringLiteral("Prefijo"), prefix);
    q.bind(QStringLiteral("Comprobante"), number);
    q.bind(QStringLiteral("Fecha"), date);
    q.open();
    const bool free = q.eof();
    q.close();
    return free;
}

// Sums the stored rows afresh instead of adjusting the old totals, so it has to run after the rows
// of a move are written or deleted. Pair 0 asks for the rows of the whole document.
void UpdateDocumentTotals(data::Table& headers, data::Connection& connection, const PostingContext& context)
{
    auto lines = documentRows(&connection, headers.fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                              headers.fieldByName(QStringLiteral("PREFDCT"))->asString(),
                              headers.fieldByName(QStringLiteral("CBTEDCT"))->asString(), 0);
    double debit = 0;
    double credit = 0;
    for (lines->first(); !lines->eof(); lines->next()) {
        debit += number(*lines, "VRDBMVK");
        credit += number(*lines, "VRCRMVK");
    }
    EditRow(headers, context, QStringLiteral("Error Actualizando documento"), true, [&] {
        headers.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(debit);
        headers.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(credit);
    });
}

// --- The issue ---------------------------------------------------------------------

ConsignmentIssue::ConsignmentIssue(StockDocument& document) : m_document(document) {}

// Tells beforehand whether a line can be issued, returning the first refusal or an empty string.
// It reads the stock without a lock, so its answer can be outdated by the time of saving;
// PostIssueLine repeats the checks on the locked row.
QString ConsignmentIssue::CheckIssue(const IssueLine& line, const PostingContext& context) const
{
    if (context.inClosingPeriod())
        return kConsignmentClosingMessage;
    // The stock value is not worked out yet, so 0 stands in its place and only the sale amounts
    // are tested.
    if (const QString refusal = IssueSizeRefusal(line, 0, context.valueDecimals); !refusal.isEmpty())
        return refusal;
    const StockDocument::StockRow stock = m_document.WarehouseStock(line.item, line.warehouse, context);
    if (!stock.found)
        return kConsignmentNoStockMessage;
    // Half a unit of the last quantity decimal. With 2 decimals it is 0.005, so a stock of 10 lets
    // 10.004 pass and refuses 10.006.
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (line.quantity > stock.units + epsilon)
        return kConsignmentAboveStockMessage;
    return {};
}

// The value to show for a typed line before it is saved. It uses the warehouse's unit cost, or the
// cost of the inventory account for an item costed globally, and follows the same rule as
// PostIssueLine, which computes the value again from the locked stock.
double ConsignmentIssue::ProposeValue(const IssueLine& line, const PostingContext& context) const
{
    const StockItem item = m_document.FindItem(line.item);
    const StockDocument::StockRow stock = m_document.WarehouseStock(line.item, line.warehouse, context);
    double cost = stock.cost;
    if (item.globalCost)
        cost =
            m_document
                .AccountStock(AccountsOf(*m_document.connection(), item, line.warehouse).inventory, line.item, context)
                .cost;
    return IssueLineValue(stock, line.quantity, cost, context.valueDecimals);
}

// Posts and stores one issue line as a single unit of work. PostIssueLine writes the offset row
// but only returns the item row, so that row is written here; the totals come last because they
// sum both.
StockLine ConsignmentIssue::SaveIssueLine(data::Table& headers, const IssueLine& typed, const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    StockLine itemLine;
    runUnit(connection, [&] {
        const PostedIssue posted = PostIssueLine(typed, context);
        itemLine = posted.itemLine;
        writeRow(connection, itemLine,
                 {typed.order.trimmed(), typed.customer.trimmed(), posted.sequence, typed.unitPrice,
                  typed.discountPercent, typed.vatPercent});
        UpdateDocumentTotals(headers, *connection, context);
    });
    return itemLine;
}

// Does the postings of an issue and has to run inside the caller's unit of work, since a refusal
// or failure part way relies on that unit to undo the earlier writes. The caller must store the
// returned item row, with the returned sequence, or the pair stays without its consigned side.
ConsignmentIssue::PostedIssue ConsignmentIssue::PostIssueLine(const IssueLine& typed, const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    // The closing period is refused before anything is written: the order
    // line has no columns for it.
    if (context.inClosingPeriod())
        refuse(kConsignmentClosingMessage);
    const StockItem item = m_document.FindItem(typed.item);
    if (!item.found)
        refuse(QString::fromUtf8("Artículo Inexistente"));
    if (typed.order.trimmed().isEmpty())
        refuse(kConsignmentNoOrderMessage);
    const ConsignmentAccounts accounts = AccountsOf(*connection, item, typed.warehouse);
    if (accounts.inventory.isEmpty() || accounts.consignment.isEmpty())
        refuse(kOffsetAccountRequired);
    PostedIssue posted;
    auto stock = openTable(connection, QStringLiteral("TBLINVHB"));
    if (!stock->locate(kWarehouseKey, QVariantList{item.code.trimmed(), typed.warehouse.trimmed()}))
        refuse(kConsignmentNoStockMessage);
    // Edit reads the row afresh under its lock: the units checked are still
    // there when this unit commits, whatever another user issued meanwhile.
    editLocked(*stock);
    // A column that is missing or null counts as zero.
    auto column = [&](const QString& name) {
        const data::Field* f = stock->findField(name);
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    // Built from the locked row instead of WarehouseStock, so that the check and the value below
    // rest on the same units.
    const StockDocument::StockRow held{true, column(ClosingUnitsColumn(context.month)),
                                       column(ClosingValueColumn(context.month)),
                                       column(QStringLiteral("VUCOSTO") + CostMonth(context.month))};
    // The edit served only to lock and reread the row; PostStock makes the actual change further
    // down.
    stock->cancel();
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (typed.quantity > held.units + epsilon)
        refuse(kConsignmentAboveStockMessage);
    const double cost =
        item.globalCost ? m_document.AccountStock(accounts.inventory, item.code, context).cost : held.cost;
    const double value = IssueLineValue(held, typed.quantity, cost, context.valueDecimals);
    // Before the order line, whose sums would not hold such a value.
    if (const QString refusal = IssueSizeRefusal(typed, value, context.valueDecimals); !refusal.isEmpty())
        refuse(refusal);

    // The order line first: its sequence names it on both rows.
    OrderLines::ConsignmentIssueLine orderLine;
    orderLine.order = typed.order.trimmed();
    orderLine.customer = typed.customer.trimmed();
    orderLine.item = item.code.trimmed();
    orderLine.warehouse = typed.warehouse.trimmed();
    orderLine.source = typed.source;
    orderLine.prefix = typed.prefix;
    orderLine.number = typed.number;
    orderLine.date = typed.date;
    orderLine.quantity = typed.quantity;
    orderLine.unitPrice = typed.unitPrice;
    orderLine.discountPercent = typed.discountPercent;
    orderLine.vatPercent = typed.vatPercent;
    orderLine.costValue = value;
    auto orderLines = openTable(connection, QStringLiteral("TBLPDCIT"));
    OrderLines::InsertConsignmentLine(*orderLines, orderLine, context);
    // Read after the insert, while the table still stands on the new line, because the sequence is
    // given to the line there. Both rows carry it, and a reversal finds the order line by it.
    RowExtras extras{typed.order.trimmed(), typed.customer.trimmed(), text(*orderLines, "SEQUPDC").trimmed(),
                     typed.unitPrice,       typed.discountPercent,    typed.vatPercent};

    // The consigned side of the pair: the consignment account is debited and the units come in on
    // the customer's side.
    posted.itemLine = StockLine{};
    posted.itemLine.source = typed.source;
    posted.itemLine.prefix = typed.prefix;
    posted.itemLine.number = typed.number;
    posted.itemLine.date = typed.date;
    posted.itemLine.account = accounts.consignment;
    posted.itemLine.item = item.code.trimmed();
    posted.itemLine.description = typed.description.isEmpty() ? item.name : typed.description;
    posted.itemLine.description = posted.itemLine.description.left(kDescriptionWidth);
    posted.itemLine.debit = value;
    posted.itemLine.receiving = typed.warehouse.trimmed();
    posted.itemLine.quantityIn = typed.quantity;
    posted.itemLine.thirdParty = typed.thirdParty;
    posted.itemLine.analysis = typed.analysis;
    posted.itemLine.costCentre = typed.costCentre;
    posted.itemLine.timeKey = typed.timeKey;
    posted.itemLine.origin = kConsignmentIssueOrigin;
    posted.itemLine.user = context.user;
    // Taken once and copied into the offset below. The shared number is what lets readPair find
    // both rows again.
    posted.itemLine.pair = NextLinePairNumber(*connection, typed.source, typed.prefix, typed.number);
    // Starts as a copy so that document, date, item and pair agree, then turns the sides round.
    // For 5 units worth 250 the item row has a debit of 250 and 5 units in, the offset a credit of
    // 250 and 5 units out, which keeps the document balanced. Third party, analysis and cost
    // centre stay on the item row alone.
    StockLine offset = posted.itemLine;
    offset.account = accounts.inventory;
    offset.description = item.name.left(kDescriptionWidth);
    offset.debit = 0;
    offset.credit = value;
    offset.receiving.clear();
    offset.giving = typed.warehouse.trimmed();
    offset.quantityIn = 0;
    offset.quantityOut = typed.quantity;
    offset.thirdParty.clear();
    offset.analysis.clear();
    offset.costCentre.clear();

    m_document.PostLedger(posted.itemLine, PostingSign::Add, context);
    m_document.PostLedger(offset, PostingSign::Add, context);
    // Out of the warehouse's own stock into what its customers hold.
    m_document.PostStock(offset, StockMove::Exit, PostingSign::Add, 0, context, ownSide(false));
    m_document.PostStock(posted.itemLine, StockMove::Entry, PostingSign::Add, 0, context, consignedSide(false));
    writeRow(connection, offset, extras);
    posted.sequence = extras.sequence;

    // After the order line is in, so that its amounts are part of the sums.
    refreshOrderTotals(connection, typed.order.trimmed(), context);
    return posted;
}

// Undoes an issue from the rows as stored, not from the values of the row given, which only names
// the pair. The order line is deleted whole because this issue created it. With checkUsed a line
// that has moved since is refused; DeleteAllPairs passes false because DeleteDocument has already
// asked CanDeleteDocument about every line.
void ConsignmentIssue::reversePair(const StockLine& row, bool checkUsed, bool keepRow, const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    const StoredPair found = readPair(connection, row);
    if (found.rows.isEmpty())
        return;
    const StockItem item = m_document.FindItem(found.rows.first().item);
    auto orderLines = openTable(connection, QStringLiteral("TBLPDCIT"));
    // When the order line is gone, ledger, stock and rows are still reversed and only the steps on
    // the order are skipped.
    const bool hasOrderLine =
        !found.order.isEmpty() &&
        locateOrderLine(*orderLines, found.order, found.customer, found.rows.first().item, found.sequence);
    // Locked before the used test, so the test sees the current balance and no other user can take
    // units between the test and the deletion.
    if (hasOrderLine)
        editLocked(*orderLines);
    if (checkUsed && hasOrderLine && OrderLineUsed(*orderLines)) {
        orderLines->cancel();
        refuse(kConsignmentLineUsedMessage, true);
    }
    if (hasOrderLine)
        orderLines->deleteRecord();

    for (const StockLine& stored : found.rows) {
        m_document.PostLedger(stored, PostingSign::Remove, context);
        // The item line carries the consigned side, the offset the own side:
        // each takes back its own half of the move.
        if (stored.quantityIn > 0)
            m_document.PostStock(stored, StockMove::Entry, PostingSign::Remove, 0, context, consignedSide(false));
        else
            m_document.PostStock(stored, StockMove::Exit, PostingSign::Remove, 0, context, ownSide(false));
    }
    // The rows go last: until here they are the record of what has to be taken back.
    deletePairRows(*found.lines, row, keepRow, context);
    if (hasOrderLine && !item.code.isEmpty())
        refreshOrderTotals(connection, found.order, context);
}

void ConsignmentIssue::DeleteIssueLine(data::Table& headers, const StockLine& row, const PostingContext& context)
{
    runUnit(m_document.connection(), [&] {
        reversePair(row, true, false, context);
        UpdateDocumentTotals(headers, *m_document.connection(), context);
    });
}

// For a caller that replaces or removes a pair within its own unit of work; the document's totals
// are left for that caller to update.
void ConsignmentIssue::ReversePair(const StockLine& row, bool keepRow, const PostingContext& context)
{
    reversePair(row, true, keepRow, context);
}

// Reverses each pair of the document and then removes the order header. It opens no unit of work
// and does not ask whether lines were used, so both are up to the caller, as DeleteDocument shows.
void ConsignmentIssue::DeleteAllPairs(data::Table& headers, const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    const QString order = headers.fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed();
    reverseDocumentRows(
        m_document, *documentRows(connection, source, prefix, number, 0),
        [&](const StockLine& row) { reversePair(row, false, false, context); }, context);
    if (!order.isEmpty()) {
        auto orderHeaders = openTable(connection, QStringLiteral("TBLPDCCB"));
        orderHeaders->setIndexName(QStringLiteral("NUMEPDC"));
        // Only the order this document created goes with it.
        if (orderHeaders->findKey({order}) && !text(*orderHeaders, "FNTEDCT").trimmed().isEmpty()) {
            SilentEditErrors silent(*orderHeaders);
            orderHeaders->deleteRecord();
        }
    }
}

// Removes the whole issue in one unit of work: used lines are refused first, then the pairs are
// reversed, the number is released and the header deleted. The header has to go last, because
// DeleteAllPairs still reads the document and order from it.
void ConsignmentIssue::DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                                      const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    const QDate date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
    runUnit(connection, [&] {
        if (!CanDeleteDocument(*connection, source, prefix, number, date))
            refuse(kConsignmentDocumentUsedMessage, true);
        DeleteAllPairs(headers, context);
        ReleaseDocumentNumber(counters, source, numberingKind, number, prefix);
        deleteHeader(headers);
    });
}

// Takes the first order number found on the document's rows; empty when no row names one.
QString ConsignmentIssue::FindIssueOrderNumber(const QString& source, const QString& prefix,
                                               const QString& number) const
{
    auto lines = documentRows(m_document.connection(), source, prefix, number, 0);
    for (lines->first(); !lines->eof(); lines->next()) {
        const QString order = text(*lines, "NPEDMVI").trimmed();
        if (!order.isEmpty())
            return order;
    }
    return {};
}

// --- The return --------------------------------------------------------------------

QList<OpenLine> OpenLinesOf(data::Connection& connection, const QString& customer)
{
    // Lists what the customer can still return or be invoiced: lines with a balance that are not
    // yet invoiced in full. The units and value read here are the offered balance that
    // TakeFromOrderLine later compares with the stored one.
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT NUMEPDC, BODSPDC, CDGOINV, SEQUPDC, CDGOCLI, SALDOU, SALDOV FROM TBLPDCIT "
                            "WHERE SALDOU > 0 AND CAPDPDC > CADSPDC AND ULUSPDC = 'CONSIGNADO' "
                            "AND CDGOCLI = :cliente ORDER BY NUMEPDC, CDGOINV, SEQUPDC"));
    q.bind(QStringLiteral("cliente"), customer.trimmed());
    q.open();
    return consignment_detail::readOpenLines(q);
}

// Takes units and their value off an order line and returns the value taken, which the caller
// posts. Throws the caller's refusal when the line is gone or its balance no longer allows the
// take. It needs an open unit of work, so that the line and the postings made from it stand or
// fall together.
double TakeFromOrderLine(data::Connection& connectionRef, const OrderLineTake& take, const PostingContext& context)
{
    data::Connection* connection = &connectionRef;
    const OpenLine& offered = take.line;
    auto orderLines = openTable(connection, QStringLiteral("TBLPDCIT"));
    if (!locateOrderLine(*orderLines, offered.order, offered.customer, offered.item, offered.sequence))
        refuse(take.refusal);
    // Locked and read again: another user may have taken units of the line
    // since it was offered.
    editLocked(*orderLines);
    const double units = number(*orderLines, "SALDOU");
    const double value = number(*orderLines, "SALDOV");
    const double unitsSlack = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    // Differences below half of the last decimal are rounding and not a movement by another user;
    // with 2 value decimals that is 0.005.
    const bool moved = std::abs(units - offered.units) > unitsSlack ||
                       std::abs(value - offered.value) > std::pow(10.0, -context.valueDecimals) / 2;
    const bool invoicedWhole = number(*orderLines, "CADSPDC") >= number(*orderLines, "CAPDPDC");
    // With offeredBalance the line must still be just as it was offered, otherwise it only has to
    // hold enough. If 10 units were offered, 8 are left and 5 are asked for, the first case
    // refuses and the second accepts.
    if ((take.offeredBalance && (moved || invoicedWhole)) || take.quantity > units + unitsSlack) {
        orderLines->cancel();
        refuse(take.refusal);
    }
    // Keeps the identity of the offered line but the balance just read, so ReturnValue divides by
    // current figures.
    OpenLine current = offered;
    current.units = units;
    current.value = value;
    double taken = 0;
    // Taking the whole balance takes all its value, even when a unit cost is given, so no value is
    // left on a line without units. For a balance of 3 units worth 100.00, taking 3 gives 100.00;
    // taking 2 gives 60.00 at a unit cost of 30, or 66.67 in proportion when no cost is given.
    if (std::abs(take.quantity - units) <= unitsSlack)
        taken = RoundToDecimals(value, context.valueDecimals);
    else if (take.unitCost)
        taken = RoundToDecimals(take.quantity * *take.unitCost, context.valueDecimals);
    else
        taken = ConsignmentReturn::ReturnValue(current, take.quantity, context.valueDecimals);
    try {
        OrderLines::PostReturnMovement(*orderLines, take.quantity, taken, context);
        // Invoiced units leave the balance and are also counted in CADSPDC, which OpenLinesOf and
        // OrderLineUsed read; a plain return leaves that count as it is.
        if (take.invoiced)
            orderLines->fieldByName(QStringLiteral("CADSPDC"))
                ->setAsFloat(RoundToDecimals(number(*orderLines, "CADSPDC") + take.quantity, context.quantityDecimals));
        orderLines->post();
    } catch (...) {
        orderLines->cancel();
        throw;
    }
    return taken;
}

// The reverse of TakeFromOrderLine, to be called with the quantity, value and invoiced flag of the
// take it undoes, or the balance and CADSPDC drift from the rows. A line that no longer exists is
// passed over, so the rest of the reversal can go on.
void GiveBackToOrderLine(data::Connection& connectionRef, const OpenLine& key, double quantity, double value,
                         bool invoiced, const PostingContext& context)
{
    auto orderLines = openTable(&connectionRef, QStringLiteral("TBLPDCIT"));
    if (!locateOrderLine(*orderLines, key.order, key.customer, key.item, key.sequence))
        return;
    editLocked(*orderLines);
    try {
        OrderLines::ReverseReturnMovement(*orderLines, quantity, value, context);
        if (invoiced)
            orderLines->fieldByName(QStringLiteral("CADSPDC"))
                ->setAsFloat(RoundToDecimals(number(*orderLines, "CADSPDC") - quantity, context.quantityDecimals));
        orderLines->post();
    } catch (...) {
        orderLines->cancel();
        throw;
    }
}

ConsignmentReturn::ConsignmentReturn(StockDocument& document) : m_document(document) {}

// The share of a line's value that goes with the units returned. For 3 units worth 100.00,
// returning 1 gives 33.33 and returning all 3 gives the full 100.00. A line without units gives 0,
// which also keeps the division below from a zero divisor.
double ConsignmentReturn::ReturnValue(const OpenLine& line, double quantity, int valueDecimals)
{
    if (std::abs(line.units) < kEpsilon)
        return 0.0;
    if (std::abs(quantity - line.units) < kEpsilon)
        return RoundToDecimals(line.value, valueDecimals);
    return RoundToDecimals(quantity * line.value / line.units, valueDecimals);
}

// Posts the return of one open line as a unit of work and gives back the row that enters the
// warehouse. The closing period, the item and the accounts are checked before the unit opens, so
// these refusals leave nothing to undo.
StockLine ConsignmentReturn::SaveReturn(data::Table& headers, const ReturnChoice& choice, const QString& timeKey,
                                        const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    if (context.inClosingPeriod())
        refuse(kConsignmentClosingMessage);
    const OpenLine& offered = choice.line;
    const StockItem item = m_document.FindItem(offered.item);
    if (!item.found)
        refuse(QString::fromUtf8("Artículo Inexistente"));
    const ConsignmentAccounts accounts = AccountsOf(*connection, item, offered.warehouse);
    if (accounts.inventory.isEmpty() || accounts.consignment.isEmpty())
        refuse(kOffsetAccountRequired);
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString docNumber = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    const QDate date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
    const QString changed = kReturnBalanceChangedMessage.arg(offered.item, offered.order);
    StockLine entry;
    runUnit(connection, [&] {
        // The order line comes first because it sets the value of both rows: goods return at the
        // value the line still holds, not at the warehouse's present average.
        OrderLineTake take;
        take.line = offered;
        take.quantity = choice.quantity;
        take.refusal = changed;
        const double value = TakeFromOrderLine(*connection, take, context);

        // The mirror of an issue: the inventory account is debited with units into the warehouse,
        // and the copy made below credits the consignment account with the units leaving the
        // customer.
        entry = StockLine{};
        entry.source = source;
        entry.prefix = prefix;
        entry.number = docNumber;
        entry.date = date;
        entry.account = accounts.inventory;
        entry.item = item.code.trimmed();
        entry.description = kReturnDescription;
        entry.debit = value;
        entry.receiving = offered.warehouse;
        entry.quantityIn = choice.quantity;
        entry.timeKey = timeKey;
        entry.origin = kConsignmentReturnOrigin;
        entry.user = context.user;
        entry.pair = NextLinePairNumber(*connection, source, prefix, docNumber);
        StockLine exit = entry;
        exit.account = accounts.consignment;
        exit.description = item.name.left(kDescriptionWidth);
        exit.debit = 0;
        exit.credit = value;
        exit.receiving.clear();
        exit.giving = offered.warehouse;
        exit.quantityIn = 0;
        exit.quantityOut = choice.quantity;
        // Both rows name the order line the units came from, so that a reversal can give them back
        // to it. Price, discount and VAT stay at zero, as no sale amount is attached to a return.
        const RowExtras extras{offered.order, offered.customer, offered.sequence, 0, 0, 0};

        // Both rows post into the ledger, for an item costed globally too:
        // their accounts differ.
        m_document.PostLedger(entry, PostingSign::Add, context);
        m_document.PostLedger(exit, PostingSign::Add, context);
        // Back from what the customer holds into the warehouse's own stock,
        // every average recomputed.
        m_document.PostStock(entry, StockMove::Entry, PostingSign::Add, 0, context, ownSide(true));
        m_document.PostStock(exit, StockMove::Exit, PostingSign::Add, 0, context, consignedSide(true));
        writeRow(connection, entry, extras);
        writeRow(connection, exit, extras);
        UpdateDocumentTotals(headers, *connection, context);
    });
    return entry;
}

// Saves each choice through its own call of SaveReturn, and so in a unit of its own, instead of
// one unit around the whole list.
int ConsignmentReturn::CreateReturnLines(data::Table& headers, const QList<ReturnChoice>& choices,
                                         const QString& timeKey, const PostingContext& context, RuleMessages& told)
{
    return consignment_detail::saveEachChoice(
        choices, told, [&](const ReturnChoice& choice) { SaveReturn(headers, choice, timeKey, context); });
}

// Undoes a return from its stored rows, with the stock sides and averaging SaveReturn used. It
// opens no unit of work and leaves the document's totals to the caller.
void ConsignmentReturn::ReversePair(const StockLine& row, bool keepRow, const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    const StoredPair found = readPair(connection, row);
    if (found.rows.isEmpty())
        return;
    for (const StockLine& stored : found.rows) {
        m_document.PostLedger(stored, PostingSign::Remove, context);
        const bool entrySide = stored.quantityIn > 0;
        // GiveBackToOrderLine expects plain amounts, so the sign of the stored row is dropped.
        const double q = std::abs(stored.quantity());
        const double v = std::abs(stored.value());
        if (entrySide)
            m_document.PostStock(stored, StockMove::Entry, PostingSign::Remove, 0, context, ownSide(true));
        else
            m_document.PostStock(stored, StockMove::Exit, PostingSign::Remove, 0, context, consignedSide(true));
        // Done for the entry row alone: both rows name the order line, and giving back on each
        // would double the units returned to it.
        if (entrySide && !found.order.isEmpty()) {
            // The order line the entry row names, not the first of its item.
            OpenLine key;
            key.order = found.order;
            key.customer = found.customer;
            key.item = stored.item;
            key.sequence = found.sequence;
            GiveBackToOrderLine(*connection, key, q, v, false, context);
        }
    }
    deletePairRows(*found.lines, row, keepRow, context);
}

// The totals are summed once the pair's rows are gone, within the same unit of work.
void ConsignmentReturn::DeleteReturn(data::Table& headers, const StockLine& row, const PostingContext& context)
{
    runUnit(m_document.connection(), [&] {
        ReversePair(row, false, context);
        UpdateDocumentTotals(headers, *m_document.connection(), context);
    });
}

// Reverses each pair and gives its units back to the order lines. Unlike the issue it leaves the
// order header in place, since a return only takes from an order that was there before.
void ConsignmentReturn::DeleteAllPairs(data::Table& headers, const PostingContext& context)
{
    reverseDocumentRows(
        m_document, *consignment_detail::headerRows(m_document.connection(), headers),
        [&](const StockLine& row) { ReversePair(row, false, context); }, context);
}

void ConsignmentReturn::DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                                       const PostingContext& context)
{
    consignment_detail::deleteReturnDocument(m_document.connection(), headers, counters, numberingKind,
                                             [&] { DeleteAllPairs(headers, context); });
}

} // namespace zav::Consignment
