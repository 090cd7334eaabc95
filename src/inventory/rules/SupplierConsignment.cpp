/*
 * Books goods received on consignment from a supplier, and their returns, tying the stock rows to
 * purchase order lines. A receipt finds or opens the document's order, adds a line to it, then
 * writes an item row and an offset row under one pair number; a return lowers the balance of a
 * chosen order line and posts the stock out. Deletion reads the order and sequence back from the
 * stored item row and undoes the order line before the postings and rows. Price lists are
 * refreshed after the unit of work.
 */
#include "inventory/rules/SupplierConsignment.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/RoundFloatFields.h"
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

#include <cmath>
#include <memory>

namespace zav::SupplierConsignment {

namespace {

const QString kOrderLineKey = QStringLiteral("NUMEOCP;CDGOINV;SEQUOCP");
constexpr int kDescriptionWidth = 32;
constexpr int kReceiptSourceClass = 27;

// A receipt's stock moves in and costs the goods; a return's moves out at
// the value the order line holds. Both reprice the consignment lists.
const StockLineRules kReceiptRules{StockMove::Entry, true, true, false};
const StockLineRules kReturnRules{StockMove::Exit, false, true, false};

using consignment_detail::documentRows;
using consignment_detail::editLocked;
using consignment_detail::number;
using consignment_detail::openTable;
using consignment_detail::refuse;
using consignment_detail::reverseDocumentRows;
using consignment_detail::runUnit;
using consignment_detail::stampAndDelete;
using consignment_detail::text;

// Writes the item row together with the order number and line sequence. readPair reads these two
// columns back when the pair is reversed, so without them the order line could not be found again.
// A failed write cancels the appended row and passes the error on.
void writeRow(data::Connection* connection, const StockLine& row, const QString& order, const QString& sequence)
{
    auto lines = openTable(connection, QStringLiteral("TBLKONTR"));
    lines->append();
    try {
        WriteStockLine(*lines, row);
        lines->fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines->fieldByName(QStringLiteral("NPEDMVI"))->setValue(order);
        lines->fieldByName(QStringLiteral("NUCJMVK"))->setValue(sequence);
        lines->post();
    } catch (...) {
        lines->cancel();
        throw;
    }
}

// Half of the last quantity decimal, the largest difference still taken as equal: 0.005 with 2
// decimals, 0.5 with none. Negative decimals count as none.
double quantityEpsilon(const PostingContext& context)
{
    return std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
}

// The same tolerance for money, taken from the value decimals, which may differ from those of
// quantities.
double valueEpsilon(const PostingContext& context)
{
    return std::pow(10.0, -std::max(0, context.valueDecimals)) / 2;
}

// The pair's item line and what names its order line.
struct StoredPair
{
    StockLine itemLine;
    QString order;
    QString sequence;
    // Stays false when the pair holds an offset line alone; reverseReceivedPair then leaves the
    // order and the stock as they are.
    bool found = false;
};

// Skips the offset line and keeps the item line with its order and sequence, trimmed so they can
// serve as key values. Should a pair hold several item lines, the last one read wins.
StoredPair readPair(data::Table& lines)
{
    StoredPair pair;
    for (lines.first(); !lines.eof(); lines.next()) {
        const StockLine stored = ReadStockLine(lines);
        if (!stored.isItemLine())
            continue;
        pair.itemLine = stored;
        pair.order = text(lines, "NPEDMVI").trimmed();
        pair.sequence = text(lines, "NUCJMVK").trimmed();
        pair.found = true;
    }
    return pair;
}

// Deletes the pair's rows, reversing the offset's ledger (the item line's
// postings are the caller's); keepRow leaves the caller's own row.
void deletePairRows(StockDocument& document, data::Table& lines, const StockLine& row, bool keepRow,
                    const PostingContext& context)
{
    const bool rowIsItem = row.isItemLine();
    // The offset's ledger is reversed before the keepRow test, so an offset row left for the
    // caller has had its posting taken back too. The cursor moves by hand for a kept row alone,
    // since a deletion brings the next row under it.
    for (lines.first(); !lines.eof();) {
        const StockLine stored = ReadStockLine(lines);
        if (!stored.isItemLine())
            document.PostLedger(stored, PostingSign::Remove, context);
        // The caller's own row is recognised by its kind, item or offset, not by its values. This
        // rests on a pair having one row of each kind, as postReceivedPair writes it.
        if (keepRow && stored.isItemLine() == rowIsItem) {
            lines.next();
            continue;
        }
        stampAndDelete(lines, context);
    }
}

// What a receipt line or a return line moves: the item and the account it
// is held in. An unknown item, an item without its account and a missing
// offset account are refused before anything is written.
struct ReceivedItem
{
    StockItem item;
    QString account;
};

ReceivedItem checkedReceivedItem(const StockDocument& document, const QString& itemCode, const QString& warehouse,
                                 const QString& offsetAccount)
{
    // The item comes first because its account depends on whether it is costed globally, and an
    // empty account is what shows that the item or its warehouse has none set.
    ReceivedItem received{document.FindItem(itemCode), QString()};
    if (!received.item.found)
        refuse(QString::fromUtf8("Artículo Inexistente"));
    received.account = ReceivedAccountOf(document, received.item, warehouse);
    if (received.account.isEmpty())
        refuse(kReceiptNoAccountMessage);
    if (offsetAccount.trimmed().isEmpty())
        refuse(kOffsetAccountRequired);
    return received;
}

// The rest of a receipt or return line's unit once the line is filled: its
// pair number, its postings, its row tied to its order line, the offset line
// (with the codes the offset account asked for) and the header's totals.
void postReceivedPair(StockDocument& document, data::Table& headers, StockLine& line, const StockLineRules& rules,
                      const QString& order, const QString& sequence, const QString& itemName,
                      const QString& offsetAccount, const StockLine& offsetCodes, const PostingContext& context)
{
    data::Connection* connection = document.connection();
    line.user = context.user;
    // The number has to be on the line before it is written and before the offset line is built
    // from it, as the shared number is what later brings the two rows together.
    line.pair = NextLinePairNumber(*connection, line.source, line.prefix, line.number);
    document.PostLine(line, rules, PostingSign::Add, context);
    writeRow(connection, line, order, sequence);
    document.WriteOffsetLine(WithOffsetCodes(line, offsetCodes), itemName, offsetAccount, context);
    // The totals come last, once the item row and the offset row are both in the document.
    Consignment::UpdateDocumentTotals(headers, *connection, context);
}

// Takes a stored pair back: takeOffOrder gives the item line back to its
// order line, the item line's postings are reversed and the pair's rows go
// (keepRow leaves the caller's own). An offset line without its item line
// moves only the ledger. The item line taken back, or none.
StockLine reverseReceivedPair(StockDocument& document, const StockLine& row, bool keepRow, const StockLineRules& rules,
                              const PostingContext& context,
                              const std::function<void(const StoredPair&)>& takeOffOrder)
{
    auto lines = documentRows(document.connection(), row.source, row.prefix, row.number, row.pair);
    const StoredPair pair = readPair(*lines);
    // An offset line left alone has no order line and no stock to give back, so its ledger
    // reversal and deletion are the whole work. The empty line answered tells callers that no
    // price list needs refreshing.
    if (!pair.found) {
        deletePairRows(document, *lines, row, keepRow, context);
        return {};
    }
    // The order line goes first because this step can refuse, as it does for a receipt whose goods
    // were partly returned; no stock or ledger has moved by then.
    takeOffOrder(pair);
    // The stored item line is reversed, not the row the caller passed, so the amounts taken back
    // are those on file even when the caller holds the offset row.
    document.PostLine(pair.itemLine, rules, PostingSign::Remove, context);
    deletePairRows(document, *lines, row, keepRow, context);
    return pair.itemLine;
}

} // namespace

// Answers the message of the first rule broken, or an empty text when the line may be saved. Zero
// is refused for both figures, and the size limits are looked at after that.
QString ValidateReceipt(double quantity, double value)
{
    if (quantity <= 0)
        return kReceiptQuantityMessage;
    if (value <= 0)
        return kReceiptValueMessage;
    return LineSizeRefusal(value, quantity);
}

QString NextPurchaseOrderNumber(data::Table& counters, int seriesDigit, const QString& missingCounterMessage)
{
    // Purchase orders count in the yearly row of their source whatever month
    // the receipt is in: the order windows and the openings draw on it too.
    const QString order =
        TakeNextDocumentNumber(counters, kPurchaseOrderSource, QString(kNumberingYearly), QString::number(seriesDigit),
                               kClosingMonth, missingCounterMessage);
    // A number that is not above zero is answered as an empty text.
    return DocumentNumberAboveZero(order) ? order : QString();
}

void ReleasePurchaseOrderNumber(data::Table& counters, const QString& order)
{
    // The source and the yearly kind are the same as when the number was taken, so it goes back to
    // the counter it came from.
    ReleaseDocumentNumber(counters, kPurchaseOrderSource, QString(kNumberingYearly), order, QString());
}

// The sequence tells apart several lines of one item on one order. An empty answer means that no
// further line of the item can be added, which AddToPurchaseOrder turns into a refusal.
QString NextPurchaseOrderSequence(data::Connection& connection, const QString& order, const QString& item)
{
    return OrderLines::NextLineSequence(connection, QStringLiteral("TBLOCPIT"), QStringLiteral("NUMEOCP"),
                                        QStringLiteral("SEQUOCP"), order.trimmed(), item.trimmed());
}

// An item costed globally is held in its group's account whatever the warehouse; another item is
// held in the account of the warehouse. The answer can be empty, and checkedReceivedItem refuses
// that.
QString ReceivedAccountOf(const StockDocument& document, const StockItem& item, const QString& warehouse)
{
    return item.globalCost ? item.globalAccount : document.WarehouseAccount(warehouse);
}

// --- The receipt -------------------------------------------------------------------

ReceiptOrderLine AddToPurchaseOrder(data::Connection& connectionRef, data::Table& counters, int seriesDigit,
                                    const ReceiptLine& typed, const QString& currentOrder,
                                    const PostingContext& context, const OrderLineTerms& terms)
{
    data::Connection* connection = &connectionRef;
    // The order line has movement columns for months 1 to 12 and none for the closing period. A
    // line ordered and received at once is let through, because its movements cancel out: its
    // month columns then stay 0.
    if (context.inClosingPeriod() && !terms.received)
        refuse(kReceiptClosingMessage);
    // The month is appended to the column stems, so March has to come as 03 to reach MDBU03, the
    // form in which the loop below names the columns.
    const QString month = CostMonth(context.month);
    const double value = RoundToDecimals(typed.value, context.valueDecimals);
    const QString itemCode = typed.item.trimmed();
    // A current order means the document already has one and the new line joins it. An empty one
    // takes a new number and opens the order's header row first.
    QString order = currentOrder.trimmed();
    if (order.isEmpty()) {
        // The counter first: without a number nothing is written.
        order = NextPurchaseOrderNumber(counters, seriesDigit);
        auto orders = openTable(connection, QStringLiteral("TBLOCPCB"));
        OrderLines::WriteOrderRow(*orders, kPurchaseHeaderFailure + QLatin1Char('\n'), [&] {
            orders->append();
            auto set = [&](const char* name, const QVariant& v) {
                orders->fieldByName(QString::fromLatin1(name))->setValue(v);
            };
            set("NUMEOCP", order);
            set("CDGOPRV", typed.supplier.trimmed());
            set("FECHOCP", typed.date);
            set("FNTEDCT", typed.source);
            set("PREFDCT", typed.prefix);
            set("CBTEDCT", typed.number);
            set("FECHDCT", typed.date);
            // Without a currency in the terms both columns are left unset; with one, the rate is
            // written as 1.
            if (!terms.currency.isEmpty()) {
                set("MONEOCP", terms.currency);
                set("VLR_TASA", 1.0);
            }
            orders->post();
        });
    }
    // Order, item and sequence form the key by which the line is found later, so the sequence is
    // drawn for this order and item just before the line is written.
    const QString sequence = NextPurchaseOrderSequence(*connection, order, itemCode);
    // A new order's header and number may already have been taken at this point, so the caller has
    // to run this inside a unit of work that undoes them when the refusal is raised.
    if (sequence.isEmpty())
        refuse(kReceiptEleventhLineMessage);
    auto orderLines = openTable(connection, QStringLiteral("TBLOCPIT"));
    OrderLines::WriteOrderRow(*orderLines, kPurchaseLineFailure + QLatin1Char('\n'), [&] {
        orderLines->append();
        // The ordered quantity goes into CAPDOCP and stays the reference: RemoveFromPurchaseOrder
        // compares the balance in SALDOU with it to tell whether goods were given back since.
        auto set = [&](const QString& name, const QVariant& v) { orderLines->fieldByName(name)->setValue(v); };
        set(QStringLiteral("NUMEOCP"), order);
        set(QStringLiteral("CDGOPRV"), typed.supplier.trimmed());
        set(QStringLiteral("CDGOINV"), itemCode);
        set(QStringLiteral("SEQUOCP"), sequence);
        set(QStringLiteral("CAPDOCP"), typed.quantity);
        set(QStringLiteral("CADSOCP"), typed.quantity);
        set(QStringLiteral("BODROCP"), typed.warehouse.trimmed());
        set(QStringLiteral("ISATOCP"), QStringLiteral("1"));
        set(QStringLiteral("FNTEDCT"), typed.source);
        set(QStringLiteral("PREFDCT"), typed.prefix);
        set(QStringLiteral("CBTEDCT"), typed.number);
        set(QStringLiteral("FECHDCT"), typed.date);
        set(QStringLiteral("USEROCP"), context.user);
        // Sets 6 columns for each of 12 months, 72 in all, to 0, so the movements and openings
        // that follow build on numbers and not on empty fields.
        for (int m = 1; m <= 12; ++m)
            for (const char* stem : {"SANU", "MDBU", "MCRU", "SANV", "MDBV", "MCRV"})
                set(QString::fromLatin1(stem) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), 0.0);
        // The receipt is the movement of its own month: 10 units in March put 10 into MDBU03 and
        // leave SANU03 at 0. Unless the goods were received at once, the cascade then carries the
        // 10 into the openings from April on and into the balance.
        if (!context.inClosingPeriod()) {
            set(QStringLiteral("MDBU") + month, typed.quantity);
            set(QStringLiteral("MDBV") + month, value);
        }
        if (terms.received) {
            // Ordered and received at once: the month takes the units and
            // value ordered as received too, so every later opening and the
            // year-end balance stay 0 as the month's columns give them.
            if (!context.inClosingPeriod()) {
                set(QStringLiteral("MCRU") + month, typed.quantity);
                set(QStringLiteral("MCRV") + month, value);
            }
            // The unit price is worked out from the value as typed and rounded once, so 100.00 for
            // 12 units gives 8.33 with 2 decimals. Without a quantity there is nothing to divide
            // by and the price is left unset.
            if (typed.quantity > 0)
                set(QStringLiteral("VUNIOCP"), RoundToDecimals(typed.value / typed.quantity, context.valueDecimals));
            set(QStringLiteral("PIVAOCP"), terms.vatPercent);
            set(QStringLiteral("PODSOCP"), terms.discountPercent);
            set(QStringLiteral("SALDOU"), 0.0);
            set(QStringLiteral("SALDOV"), 0.0);
        } else {
            // The month's opening stays 0; the later ones and the year-end
            // balance follow from the month's receipt.
            OrderLines::CascadeFromMonth(*orderLines, context);
        }
        // Rounding waits until the movements, openings and balances are set, so the cascaded
        // figures are rounded as well before the row is saved.
        RoundFloatFields(*orderLines, context);
        orderLines->post();
    });

    // The caller stores both on the item row, the only link from the stock document back to this
    // line.
    return {order, sequence};
}

void RemoveFromPurchaseOrder(data::Connection& connectionRef, data::Table& counters, const QString& order,
                             const QString& item, const QString& sequence, const PostingContext& context)
{
    data::Connection* connection = &connectionRef;
    // A row that names no order has nothing to give back, and no header or number is touched.
    if (order.trimmed().isEmpty())
        return;
    auto orderLines = openTable(connection, QStringLiteral("TBLOCPIT"));
    // A line that is already gone is passed over, and the check for an empty order below still
    // runs.
    if (orderLines->locate(kOrderLineKey, QVariantList{order.trimmed(), item.trimmed(), sequence.trimmed()})) {
        // The balance is read under the lock so it cannot change between the check and the
        // deletion. With 10 units received and 3 returned, SALDOU is 7 against a CAPDOCP of 10,
        // and the removal is refused.
        editLocked(*orderLines);
        // Goods partly given back are no longer all here to take out.
        if (std::abs(number(*orderLines, "SALDOU") - number(*orderLines, "CAPDOCP")) > quantityEpsilon(context)) {
            orderLines->cancel();
            refuse(kReceiptLineReturnedMessage, true);
        }
        // Editing served to hold and read the row; it is ended without changes before the row is
        // deleted.
        orderLines->cancel();
        orderLines->deleteRecord();
    }
    data::Query left(connection);
    left.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT WHERE NUMEOCP = :NumOrdc"));
    left.bind(QStringLiteral("NumOrdc"), order.trimmed());
    left.open();
    // The header goes only with its last line, so an order that other receipt lines still use
    // keeps its header and its number.
    const bool empty = left.eof() || left.field(0)->asFloat() == 0;
    left.close();
    if (!empty)
        return;
    // The table is opened on the order number because findKey searches by the index in use.
    auto orders = openTable(connection, QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"));
    if (orders->findKey({order.trimmed()})) {
        SilentEditErrors silent(*orders);
        orders->deleteRecord();
        // The number goes back only when the header was found and deleted here, so it is not
        // released for an order that was not there.
        ReleasePurchaseOrderNumber(counters, order.trimmed());
    }
}

ConsignmentReceipt::ConsignmentReceipt(StockDocument& document, int seriesDigit)
    : m_document(document), m_series(seriesDigit)
{
    // This changes the caller's own StockDocument: from here on its stock reads and postings use
    // the received-consignment tables. A document meant for ordinary stock should not be shared
    // with this class.
    m_document.setStockTables(ReceivedConsignmentTables());
}

// Finds the order that the document's earlier lines opened, from the first item row that names
// one. Offset rows have no item and are passed over. An empty answer makes AddToPurchaseOrder open
// a new order.
QString ConsignmentReceipt::DocumentOrder(const QString& source, const QString& prefix, const QString& docNumber) const
{
    auto lines = documentRows(m_document.connection(), source, prefix, docNumber, 0);
    for (lines->first(); !lines->eof(); lines->next()) {
        const QString order = text(*lines, "NPEDMVI").trimmed();
        if (!order.isEmpty() && !text(*lines, "CDGOINT").trimmed().isEmpty())
            return order;
    }
    return {};
}

// Proposes the quantity at the present cost, the account's for an item costed globally and the
// warehouse's otherwise. 4 units at 2.336 with 2 decimals give 9.34; an unknown item gives 0,
// which ValidateReceipt would refuse as a value.
double ConsignmentReceipt::ProposeValue(const QString& itemCode, const QString& warehouse, double quantity,
                                        const PostingContext& context) const
{
    const StockItem item = m_document.FindItem(itemCode);
    if (!item.found)
        return 0.0;
    const double cost = item.globalCost ? m_document.AccountStock(item.globalAccount, item.code, context).cost
                                        : m_document.WarehouseStock(item.code, warehouse, context).cost;
    return RoundToDecimals(quantity * cost, context.valueDecimals);
}

StockLine ConsignmentReceipt::SaveReceiptLine(data::Table& headers, data::Table& counters, const ReceiptLine& typed,
                                              const QString& offsetAccount, const PostingContext& context,
                                              RuleMessages* told)
{
    data::Connection* connection = m_document.connection();
    // The order line has no columns for the closing period: refused before
    // anything is written.
    if (context.inClosingPeriod())
        refuse(kReceiptClosingMessage);
    const QString invalid = ValidateReceipt(typed.quantity, typed.value);
    if (!invalid.isEmpty())
        refuse(invalid);
    // The item and accounts are settled before the unit starts, so these refusals cost no order
    // number and leave no row to undo.
    const ReceivedItem received = checkedReceivedItem(m_document, typed.item, typed.warehouse, offsetAccount);
    const StockItem& item = received.item;
    const QString& account = received.account;
    const double value = RoundToDecimals(typed.value, context.valueDecimals);

    StockLine line;
    runUnit(connection, [&] {
        // The typed code is replaced by the one on file, so the order line and the stock row carry
        // the same item code and the key lookup on deletion matches.
        ReceiptLine resolved = typed;
        resolved.item = item.code;
        // The order line comes before the stock row because the row has to store the order and
        // sequence it returns. The first line of a document opens the order and later lines join
        // it.
        const ReceiptOrderLine placed =
            AddToPurchaseOrder(*connection, counters, m_series, resolved,
                               DocumentOrder(typed.source, typed.prefix, typed.number), context);
        const QString& order = placed.order;
        const QString& sequence = placed.sequence;

        // The line starts empty inside the unit, so nothing from an earlier run of the body could
        // remain in it. A receipt then fills the entry side alone: debit, receiving and
        // quantityIn.
        line = StockLine{};
        line.source = typed.source;
        line.prefix = typed.prefix;
        line.number = typed.number;
        line.date = typed.date;
        line.account = account;
        line.item = item.code;
        line.description =
            (typed.description.trimmed().isEmpty() ? item.name : typed.description).left(kDescriptionWidth);
        line.debit = value;
        line.receiving = typed.warehouse.trimmed();
        line.quantityIn = typed.quantity;
        line.thirdParty = typed.thirdParty;
        line.thirdPartyName = typed.thirdPartyName;
        line.analysis = typed.analysis;
        line.costCentre = typed.costCentre;
        line.timeKey = typed.timeKey;
        line.origin = kConsignmentReceiptOrigin;
        // No offset codes are passed for a receipt, hence the empty line.
        postReceivedPair(m_document, headers, line, kReceiptRules, order, sequence, item.name, offsetAccount, {},
                         context);
    });
    // Price lists follow once the unit has ended, since they depend on the cost the receipt has
    // just changed. Their messages go to told, which may be null when the caller does not want
    // them.
    const RuleMessages priceLists = m_document.UpdateItemPriceLists(line.item, line.account, item.globalCost, context);
    if (told)
        *told << priceLists;
    return line;
}

// Opens no unit of work itself, so the caller has to hold one: the order line, the postings and
// the rows are undone in separate steps. It refuses when part of the goods was already returned to
// the supplier.
StockLine ConsignmentReceipt::ReversePair(data::Table& counters, const StockLine& row, bool keepRow,
                                          const PostingContext& context)
{
    return reverseReceivedPair(m_document, row, keepRow, kReceiptRules, context, [&](const StoredPair& pair) {
        RemoveFromPurchaseOrder(*m_document.connection(), counters, pair.order, pair.itemLine.item, pair.sequence,
                                context);
    });
}

RuleMessages ConsignmentReceipt::DeleteReceiptLine(data::Table& headers, data::Table& counters, const StockLine& row,
                                                   const PostingContext& context)
{
    StockLine deleted;
    runUnit(m_document.connection(), [&] {
        deleted = ReversePair(counters, row, false, context);
        Consignment::UpdateDocumentTotals(headers, *m_document.connection(), context);
    });
    // An empty line means that only an offset row was found; no stock cost changed, so there are
    // no price lists to refresh.
    if (!deleted.isItemLine())
        return {};
    return m_document.UpdatePriceListsOf({deleted}, context);
}

RuleMessages ConsignmentReceipt::DeleteDocument(data::Table& headers, data::Table& counters,
                                                const QString& numberingKind, const PostingContext& context)
{
    data::Connection* connection = m_document.connection();
    // The document's key is copied now because the header row is deleted inside the unit, while
    // the number is still needed to find the rows and release the counter.
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString docNumber = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    QList<StockLine> deleted;
    runUnit(connection, [&] {
        // Clearing here keeps the list to the lines of this run, should the body run more than
        // once.
        deleted.clear();
        reverseDocumentRows(
            m_document, *documentRows(connection, source, prefix, docNumber, 0),
            [&](const StockLine& row) {
                // The pair's two rows go together, but a price refresh concerns the item line, so
                // a pair without one adds nothing to the list.
                const StockLine stored = ReversePair(counters, row, false, context);
                if (stored.isItemLine())
                    deleted << stored;
            },
            context);
        // The number is released and the header deleted after the rows, so a refusal on one pair
        // stops the work with the header still in place.
        ReleaseDocumentNumber(counters, source, numberingKind, docNumber, prefix);
        SilentEditErrors silent(headers);
        headers.deleteRecord();
    });
    return m_document.UpdatePriceListsOf(deleted, context);
}

// --- The return --------------------------------------------------------------------

QList<Consignment::OpenLine> ReceivedLinesOf(data::Connection& connection, const QString& supplier)
{
    data::Query q(&connection);
    // A balance above 0 leaves out lines already returned in full, and also lines ordered and
    // received at once, whose SALDOU is written as 0. The supplier code in CDGOPRV comes back as
    // the open line's customer, which AddReturnToPurchaseOrderLine compares later.
    q.setSql(QStringLiteral("SELECT NUMEOCP, BODROCP, CDGOINV, SEQUOCP, CDGOPRV, SALDOU, SALDOV FROM TBLOCPIT "
                            "WHERE SALDOU > 0 AND CDGOPRV = :Proveedor AND FNTEDCT IN "
                            "(SELECT CDGOFTE FROM TBLPARFT WHERE CLASFTE = :Clase) "
                            "ORDER BY NUMEOCP, CDGOINV, SEQUOCP"));
    q.bind(QStringLiteral("Proveedor"), supplier.trimmed());
    q.bind(QStringLiteral("Clase"), kReceiptSourceClass);
    q.open();
    return consignment_detail::readOpenLines(q);
}

double AddReturnToPurchaseOrderLine(data::Connection& connectionRef, const Consignment::ReturnChoice& choice,
                                    const PostingContext& context)
{
    data::Connection* connection = &connectionRef;
    if (context.inClosingPeriod())
        refuse(kReceiptClosingMessage);
    const Consignment::OpenLine& offered = choice.line;
    const QString changed = kSupplierReturnChangedMessage.arg(offered.item, offered.order);
    // The value comes from the line as offered to the user. That is sound because the checks below
    // refuse the return unless the stored units and value still agree with it.
    const double value = Consignment::ConsignmentReturn::ReturnValue(offered, choice.quantity, context.valueDecimals);
    // The order line is locked and read again: the return stands only on
    // the balance the user saw.
    auto orderLines = openTable(connection, QStringLiteral("TBLOCPIT"));
    if (!orderLines->locate(kOrderLineKey, QVariantList{offered.order, offered.item, offered.sequence}) ||
        text(*orderLines, "CDGOPRV").trimmed() != offered.customer)
        refuse(changed);
    // Reading under the lock keeps another return from changing the balance between the check and
    // the write.
    editLocked(*orderLines);
    const double units = number(*orderLines, "SALDOU");
    // If the user was offered 10 units and another return has since taken 4, the line holds 6 and
    // the difference of 4 refuses the return, even one of 2 units. The last test refuses more
    // units than the line holds.
    if (std::abs(units - offered.units) > quantityEpsilon(context) ||
        std::abs(number(*orderLines, "SALDOV") - offered.value) > valueEpsilon(context) ||
        choice.quantity > units + quantityEpsilon(context)) {
        orderLines->cancel();
        refuse(changed);
    }
    try {
        OrderLines::PostReturnMovement(*orderLines, choice.quantity, value, context);
        RoundFloatFields(*orderLines, context);
        orderLines->post();
    } catch (...) {
        // The edit is ended before the error goes on, so the row is not left locked with half-made
        // changes.
        orderLines->cancel();
        throw;
    }

    return value;
}

void TakeReturnOffPurchaseOrderLine(data::Connection& connectionRef, const QString& order, const QString& item,
                                    const QString& sequence, double quantity, double value,
                                    const PostingContext& context)
{
    // A row without an order has no line to give back to, and the closing period has no movement
    // columns to correct. In both cases the caller goes on to reverse the stock postings.
    if (order.trimmed().isEmpty() || context.inClosingPeriod())
        return;
    // The order line the item line names, not the first of its item.
    auto orderLines = openTable(&connectionRef, QStringLiteral("TBLOCPIT"));
    // When the order line no longer exists, the return is still taken back from stock and ledger;
    // there is simply no balance to restore.
    if (!orderLines->locate(kOrderLineKey, QVariantList{order.trimmed(), item.trimmed(), sequence.trimmed()}))
        return;
    editLocked(*orderLines);
    try {
        OrderLines::ReverseReturnMovement(*orderLines, quantity, value, context);
        RoundFloatFields(*orderLines, context);
        orderLines->post();
    } catch (...) {
        orderLines->cancel();
        throw;
    }
}

ConsignmentReceiptReturn::ConsignmentReceiptReturn(StockDocument& document) : m_document(document)
{
    // As for receipts, the caller's StockDocument is switched to the received-consignment tables
    // and stays so after this object is gone.
    m_document.setStockTables(ReceivedConsignmentTables());
}

StockLine ConsignmentReceiptReturn::SaveReturn(data::Table& headers, const Consignment::ReturnChoice& choice,
                                               const QString& offsetAccount, const QString& timeKey,
                                               const PostingContext& context, const StockLine& offsetCodes,
                                               RuleMessages* told)
{
    data::Connection* connection = m_document.connection();
    if (context.inClosingPeriod())
        refuse(kReceiptClosingMessage);
    const Consignment::OpenLine& offered = choice.line;
    if (choice.quantity <= 0)
        refuse(kReceiptQuantityMessage);
    const ReceivedItem received = checkedReceivedItem(m_document, offered.item, offered.warehouse, offsetAccount);
    const StockItem& item = received.item;
    const QString& account = received.account;
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString docNumber = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    const QDate date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
    // This is the same calculation AddReturnToPurchaseOrderLine makes from the same choice, so the
    // row's credit equals what the order line gives up. ReversePair later hands that credit back
    // to the order line.
    const double value = Consignment::ConsignmentReturn::ReturnValue(offered, choice.quantity, context.valueDecimals);
    StockLine line;
    runUnit(connection, [&] {
        // The order line is checked and lowered first, so a balance that changed since it was
        // offered refuses the return before a pair number is taken or stock moves.
        AddReturnToPurchaseOrderLine(*connection, choice, context);

        line = StockLine{};
        line.source = source;
        line.prefix = prefix;
        line.number = docNumber;
        line.date = date;
        line.account = account;
        line.item = item.code;
        line.description = kSupplierReturnDescription;
        // A return fills the exit side alone: credit, giving and quantityOut. The goods leave the
        // warehouse named on the order line, not one the user types.
        line.credit = value;
        line.giving = offered.warehouse;
        line.quantityOut = choice.quantity;
        line.timeKey = timeKey;
        line.origin = kConsignmentReceiptReturnOrigin;
        postReceivedPair(m_document, headers, line, kReturnRules, offered.order, offered.sequence, item.name,
                         offsetAccount, offsetCodes, context);
    });
    const RuleMessages priceLists = m_document.UpdateItemPriceLists(line.item, line.account, item.globalCost, context);
    if (told)
        *told << priceLists;
    return line;
}

int ConsignmentReceiptReturn::CreateReturnLines(data::Table& headers, const QList<Consignment::ReturnChoice>& choices,
                                                const QString& offsetAccount, const QString& timeKey,
                                                const PostingContext& context, RuleMessages& told,
                                                const StockLine& offsetCodes)
{
    // The choices are saved one by one through SaveReturn, which checks the order line again for
    // each. Two choices on one order line would therefore clash: the second finds a balance other
    // than the one it was offered.
    return consignment_detail::saveEachChoice(choices, told, [&](const Consignment::ReturnChoice& choice) {
        SaveReturn(headers, choice, offsetAccount, timeKey, context, offsetCodes, &told);
    });
}

StockLine ConsignmentReceiptReturn::ReversePair(const StockLine& row, bool keepRow, const PostingContext& context)
{
    // Quantity and value come from the stored item line, so the order line regains exactly what
    // the return recorded. The caller has to hold the unit of work, as DeleteReturn does.
    return reverseReceivedPair(m_document, row, keepRow, kReturnRules, context, [&](const StoredPair& pair) {
        TakeReturnOffPurchaseOrderLine(*m_document.connection(), pair.order, pair.itemLine.item, pair.sequence,
                                       pair.itemLine.quantityOut, pair.itemLine.credit, context);
    });
}

RuleMessages ConsignmentReceiptReturn::DeleteReturn(data::Table& headers, const StockLine& row,
                                                    const PostingContext& context)
{
    StockLine deleted;
    runUnit(m_document.connection(), [&] {
        // The pair goes before the totals are set, so they count only the rows that remain.
        deleted = ReversePair(row, false, context);
        Consignment::UpdateDocumentTotals(headers, *m_document.connection(), context);
    });
    if (!deleted.isItemLine())
        return {};
    return m_document.UpdatePriceListsOf({deleted}, context);
}

// Reverses the pairs of the header's document and answers the item lines taken back, so the caller
// can refresh their price lists. It neither deletes the header nor opens a unit of work.
QList<StockLine> ConsignmentReceiptReturn::DeleteAllPairs(data::Table& headers, const PostingContext& context)
{
    QList<StockLine> deleted;
    reverseDocumentRows(
        m_document, *consignment_detail::headerRows(m_document.connection(), headers),
        [&](const StockLine& row) {
            const StockLine stored = ReversePair(row, false, context);
            if (stored.isItemLine())
                deleted << stored;
        },
        context);
    return deleted;
}

RuleMessages ConsignmentReceiptReturn::DeleteDocument(data::Table& headers, data::Table& counters,
                                                      const QString& numberingKind, const PostingContext& context)
{
    QList<StockLine> deleted;
    // DeleteAllPairs is handed over as the step that clears the rows, and its list is kept outside
    // so that the price lists can be refreshed after the deletion is done.
    consignment_detail::deleteReturnDocument(m_document.connection(), headers, counters, numberingKind,
                                             [&] { deleted = DeleteAllPairs(headers, context); });
    return m_document.UpdatePriceListsOf(deleted, context);
}

} // namespace zav::SupplierConsignment
