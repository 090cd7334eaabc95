/*
 * Saves and deletes the lines of a goods receipt together with what hangs on them: ledger and
 * stock postings, the balances of the purchase order line, the item's last purchase cost, the
 * consumption-tax line and the header's totals. SaveLine and SaveLines take the discount off the
 * value and let writeLine do the writing inside one unit of work; DeleteLine undoes the postings
 * from the row as stored. The price lists are updated after the unit. A unit may run again, so the
 * code keeps the typed values aside and starts from them each time.
 */
#include "purchasing/rules/GoodsReceiptPosting.h"

#include "frame/core/RuleError.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "inventory/rules/SupplierConsignment.h"
#include "purchasing/rules/PurchaseOrders.h"
#include "purchasing/rules/ReceiptRows_p.h"

#include <QSet>
#include <cmath>

namespace zav::GoodsReceiptPosting {

namespace {

using receipt_rows::FieldNumber;
using receipt_rows::FieldText;
using receipt_rows::OpenTable;
using receipt_rows::StampAndDelete;

const QString kLines = QStringLiteral("TBLKONTR");
const QString kOrderLines = QStringLiteral("TBLOCPIT");
// The order of these fields is the order of the key values given to PostInventoryHistory: order,
// item, sequence.
const QString kOrderLineKey = QStringLiteral("NUMEOCP;CDGOINV;SEQUOCP");

// Halves go away from zero: with 0 decimals 1234.5 gives 1235 and -1234.5 gives -1235.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Gives the sign of a balance that moves with the posting or, with opposite set, against it.
// Adding gives '+' and '-' in turn, removing gives '-' and '+'.
QChar signChar(PostingSign sign, bool opposite = false)
{
    return (sign == PostingSign::Add) != opposite ? QLatin1Char('+') : QLatin1Char('-');
}

// The voucher's rows of one pair: the receipt line (units in) or its
// consumption-tax line.
void filterPair(data::Table& lines, const StockLine& line, bool taxLine)
{
    // The receipt line and its tax line share voucher, pair and item, so the description alone
    // tells them apart. Callers test eof() afterwards, because no row may match.
    lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                   "NRRGMVK = :pair AND CDGOINT = :item AND DESCMVK %1 :tax")
                        .arg(taxLine ? QStringLiteral("=") : QStringLiteral("<>")),
                    {{QStringLiteral("source"), line.source},
                     {QStringLiteral("prefix"), line.prefix},
                     {QStringLiteral("number"), line.number},
                     {QStringLiteral("pair"), double(line.pair)},
                     {QStringLiteral("item"), line.item.trimmed()},
                     {QStringLiteral("tax"), kConsumptionTaxDescription}});
    lines.setFiltered(true);
    lines.first();
}

// The consumption-tax line of a receipt line: same voucher and pair, the
// item's code, the supplier's NIT, the tax as its debit.
StockLine taxLineOf(const ReceiptLine& line, const QString& account, const PostingContext& context)
{
    StockLine tax;
    tax.source = line.stock.source;
    tax.prefix = line.stock.prefix;
    tax.number = line.stock.number;
    tax.date = line.stock.date;
    tax.account = account;
    tax.item = line.stock.item;
    // Along with the pair and the item, this fixed description is how filterPair finds the row
    // again when the receipt line is deleted. It must stay the same constant in both places.
    tax.description = kConsumptionTaxDescription;
    tax.debit = line.consumptionTax;
    tax.thirdParty = line.stock.thirdParty;
    tax.thirdPartyName = line.stock.thirdPartyName;
    tax.timeKey = line.stock.timeKey;
    tax.origin = QStringLiteral("11");
    tax.user = context.user;
    tax.pair = line.stock.pair;
    return tax;
}

} // namespace

// Mirrors WriteReceiptLine. DeleteLine reverses a posting from what is read here, so a field that
// is written but not read back would be reversed with the wrong figure.
ReceiptLine ReadReceiptLine(const data::Dataset& lines)
{
    ReceiptLine line;
    line.stock = ReadStockLine(lines);
    line.supplier = FieldText(lines, "CDCPMVI").trimmed();
    line.order = FieldText(lines, "NPEDMVI").trimmed();
    line.orderSequence = FieldText(lines, "NUCJMVK").trimmed();
    line.vatPercent = FieldNumber(lines, "PIVAMVI");
    line.discountPercent = FieldNumber(lines, "PDSCMVI");
    line.consumptionTax = FieldNumber(lines, "VLRIMPCON");
    return line;
}

void WriteReceiptLine(data::Dataset& lines, const ReceiptLine& line)
{
    WriteStockLine(lines, line.stock);
    lines.fieldByName(QStringLiteral("CDCPMVI"))->setAsString(line.supplier);
    lines.fieldByName(QStringLiteral("NPEDMVI"))->setAsString(line.order);
    lines.fieldByName(QStringLiteral("NUCJMVK"))->setAsString(line.orderSequence);
    lines.fieldByName(QStringLiteral("PIVAMVI"))->setAsFloat(line.vatPercent);
    lines.fieldByName(QStringLiteral("PDSCMVI"))->setAsFloat(line.discountPercent);
    lines.fieldByName(QStringLiteral("VLRIMPCON"))->setAsFloat(line.consumptionTax);
    lines.fieldByName(QStringLiteral("CANDMVI"))->setAsFloat(0);
}

QString ValueError(const ReceiptLine& line)
{
    // Written as a negation, so zero, negative and not-a-number amounts are all refused. An empty
    // result means that the line is accepted.
    if (!(line.stock.debit > 0 || line.stock.credit > 0))
        return kValueMessage;
    return LineSizeRefusal(line.stock);
}

// Reports one code at a time, in the order third party, analysis, cost centre. A code made of
// blanks counts as missing. The account's own settings decide which codes it takes, so a change of
// account can change the answer.
MissingCode FirstMissingCode(StockDocument& document, const ReceiptLine& line)
{
    const LineAccount account = document.ledger().ReadAccount(line.stock.account);
    if (account.takesThirdParty && line.stock.thirdParty.trimmed().isEmpty())
        return MissingCode::ThirdParty;
    if (account.takesAnalysis && line.stock.analysis.trimmed().isEmpty())
        return MissingCode::Analysis;
    if (account.takesCostCentre && line.stock.costCentre.trimmed().isEmpty())
        return MissingCode::CostCentre;
    return MissingCode::None;
}

QString MissingCodeMessage(MissingCode code, const QString& account)
{
    const QString head = QStringLiteral("La Cuenta ") + account.trimmed();
    switch (code) {
    case MissingCode::ThirdParty:
        return head + QString::fromUtf8(" Requiere Código de Tercero");
    case MissingCode::Analysis:
        return head + QString::fromUtf8(" Requiere Código de Análisis");
    case MissingCode::CostCentre:
        return head + QString::fromUtf8(" Requiere Código de Centro de Costo");
    case MissingCode::None:
        // Nothing is missing, so the result is the empty text, which SaveLines takes as no
        // refusal.
        break;
    }
    return {};
}

// Asks for the missing codes one after another until the account has what it takes. An account
// that takes a third party and a cost centre asks twice when both are blank. The codes go straight
// into the line, so those already chosen stay there even when a later lookup ends the loop with
// false.
bool CompleteRequiredCodes(StockDocument& document, ReceiptLine& line,
                           const std::function<void(const QString&)>& tell,
                           const std::function<CodeChoice(MissingCode)>& lookup)
{
    for (MissingCode missing = FirstMissingCode(document, line); missing != MissingCode::None;
         missing = FirstMissingCode(document, line)) {
        tell(MissingCodeMessage(missing, line.stock.account));
        const CodeChoice choice = lookup(missing);
        // Apart from filling in the codes, this is the way out of the loop.
        if (!choice.offered)
            return false;
        // A blank choice changes nothing, so the same code is found missing, told and asked for
        // again.
        if (choice.code.trimmed().isEmpty())
            continue;
        switch (missing) {
        case MissingCode::ThirdParty:
            line.stock.thirdParty = choice.code.trimmed();
            line.stock.thirdPartyName = choice.name;
            break;
        case MissingCode::Analysis:
            line.stock.analysis = choice.code.trimmed();
            break;
        case MissingCode::CostCentre:
            line.stock.costCentre = choice.code.trimmed();
            break;
        case MissingCode::None:
            break;
        }
    }
    return true;
}

// Works out what the stock would be after the receipt and refuses combinations of units and value
// that don't fit together. It posts nothing, and an empty result lets the line through. An item
// without a stock row in the receiving warehouse has nothing to compare with and passes.
QString StockCostSignsError(StockDocument& document, const ReceiptLine& line, bool globalCost,
                            const PostingContext& context)
{
    const StockDocument::StockRow row =
        document.WarehouseStock(line.stock.item, line.stock.receiving, context);
    if (!row.found)
        return {};
    const double units = line.stock.quantityIn + row.units;
    const double value = line.stock.debit;
    const StockDocument::StockRow byAccount =
        globalCost ? document.AccountStock(line.stock.account, line.stock.item, context) : StockDocument::StockRow{};
    // Sums of decimals rarely reach exactly zero: 0.1 + 0.2 - 0.3 leaves about 5.6e-17. Anything
    // below this bound counts as zero.
    const double epsilon = 1e-9;
    // Stock without units can't keep a value. With -5 units worth -50, receiving 5 units for 60
    // leaves 0 units worth 10 and is refused.
    if (std::abs(units) < epsilon && std::abs(value + row.value) > epsilon)
        return kZeroStockMessage;
    if (std::abs(units) >= epsilon && std::abs(value + (globalCost ? byAccount.cost : row.value)) < epsilon)
        return kZeroCostMessage;
    const double after = value + (globalCost ? byAccount.value : row.value);
    // Units and value have to end with the same sign. With -10 units worth -100 in the warehouse,
    // receiving 4 units for 150 would leave -6 units worth 50, which is refused.
    if ((units < 0 && after > 0) || (units > 0 && after < 0))
        return kOppositeSignsMessage;
    return {};
}

QString ReceiptItem::AccountIn(StockDocument& document, const QString& warehouse) const
{
    // An item costed globally has one account for all warehouses, so the warehouse counts only for
    // the others.
    return globalCost ? globalAccount : document.WarehouseAccount(warehouse.trimmed());
}

ReceiptItem FindReceiptItem(StockDocument& document, const QString& typed, QString* error)
{
    ReceiptItem item;
    // The code, the scan code, the general-item refusal and the VAT rate
    // are those of a purchase order's line.
    const PurchaseOrders::OrderItem ordered = PurchaseOrders::FindOrderItem(*document.connection(), typed, error);
    // The caller tells success by the code: it stays empty when the order lookup finds or accepts
    // nothing, and that lookup is the one given the error to fill.
    if (ordered.code.isEmpty())
        return item;
    const StockItem stock = document.FindItem(ordered.code);
    item.code = ordered.code;
    item.name = stock.name;
    item.globalCost = stock.globalCost;
    item.globalAccount = stock.globalAccount;
    item.vatPercent = ordered.vatPercent;
    data::Query q(document.connection());
    q.setSql(QStringLiteral("SELECT IMPTOCMO, VLRIMTOCMO FROM TBLINVCB WHERE CDGOINV = :item"));
    q.bind(QStringLiteral("item"), item.code);
    q.open();
    // The first column is the switch and the second the amount. An amount on an item whose switch
    // is off is ignored, and the tax per unit keeps its default.
    if (!q.isEmpty() && q.fields().at(0)->asBoolean())
        item.consumptionTaxPerUnit = q.fields().at(1)->asFloat();
    return item;
}

double NetOfDiscount(double value, double discountPercent, int decimals)
{
    // A value of 1000 with 7.5 percent gives 925. Rounding comes last: 999 with 10 percent and no
    // decimals goes from 899.1 to 899.
    return roundTo(value - discountPercent * value / 100.0, decimals);
}

// Follows the way the item is costed, as AccountIn does: the parameter row the item points to when
// it is costed globally, otherwise the row of the receiving warehouse. The account is empty when
// no row is found.
QString ConsumptionTaxAccount(StockDocument& document, const ReceiptLine& line, bool globalCost)
{
    data::Connection& connection = *document.connection();
    data::Query q(&connection);
    if (globalCost) {
        q.setSql(QStringLiteral("SELECT P.CTACMO FROM TBLPARIN P, TBLINVCB I WHERE I.CDGOINV = :item AND "
                                "P.CDGOPAR = I.CDGOPAR"));
        q.bind(QStringLiteral("item"), line.stock.item.trimmed());
    } else {
        q.setSql(QStringLiteral("SELECT CTACMO FROM TBLPARWH WHERE CDGOWHS = :warehouse"));
        q.bind(QStringLiteral("warehouse"), line.stock.receiving.trimmed());
    }
    q.open();
    return q.isEmpty() ? QString() : q.fields().first()->asString().trimmed();
}

void PostLineLedger(StockDocument& document, const ReceiptLine& line, PostingSign sign,
                    const PostingContext& context)
{
    // The supplier's NIT rides on every line; its history is kept only on
    // an account that takes a third party.
    StockLine ledger = line.stock;
    // The NIT is cleared on a copy, so the receipt row written or read by the caller keeps it.
    if (!document.ledger().ReadAccount(ledger.account).takesThirdParty)
        ledger.thirdParty.clear();
    document.PostLedger(ledger, sign, context);
}

double LineAverageCost(StockDocument& document, const ReceiptLine& line, PostingSign sign,
                       const PostingContext& context)
{
    const StockItem item = document.FindItem(line.stock.item);
    // The sign is passed on as a flag, so the average is worked out for a line coming in or for
    // one being taken back.
    return document.AverageUnitCost(line.stock, item.globalCost, line.stock.receiving, sign == PostingSign::Add,
                                    context);
}

void PostLineStock(StockDocument& document, const ReceiptLine& line, PostingSign sign, double unitCost,
                   const PostingContext& context)
{
    StockSide purchase;
    // The debit is handed over a second time as the value bought, apart from the stock line that
    // carries it as the value of the entry.
    purchase.boughtValue = line.stock.debit;
    document.PostStock(line.stock, StockMove::Entry, sign, unitCost, context, purchase);
}

void PostLine(StockDocument& document, const ReceiptLine& line, PostingSign sign, const PostingContext& context)
{
    PostLineLedger(document, line, sign, context);
    // The unit cost is an argument, so it is worked out after the ledger posting and before the
    // stock posting starts. Keep this order, since both calls work on the same document.
    PostLineStock(document, line, sign, LineAverageCost(document, line, sign, context), context);
}

// Moves received units and value between the pending and received balances of the order line, and
// back again for a removal. A line without an order, or one whose order line is not found, leaves
// quietly, so the receipt can still be saved or deleted.
void UpdateOrderBalances(data::Connection& connection, const ReceiptLine& line, PostingSign sign,
                         const PostingContext& context)
{
    if (line.order.trimmed().isEmpty())
        return;
    auto orderLines = OpenTable(connection, kOrderLines, QStringLiteral("ORDENUM"));
    const QString order = line.order.trimmed();
    const QString item = line.stock.item.trimmed();
    // With a sequence the match is on all three keys, which matters when the item stands several
    // times in the order. Without one, order and item have to do, and the sequence is then read
    // from the line that was found.
    if (!line.orderSequence.trimmed().isEmpty()) {
        if (!orderLines->findKey({order, item, line.orderSequence.trimmed()}))
            return;
    } else if (!orderLines->findKey({order, item})) {
        return;
    }
    const QString sequence = orderLines->fieldByName(QStringLiteral("SEQUOCP"))->asString().trimmed();
    const QString warehouse = orderLines->fieldByName(QStringLiteral("BODEGENT"))->asString().trimmed();
    const QDate required = orderLines->fieldByName(QStringLiteral("FLLEOCP"))->asDate();

    const double units = line.stock.quantityIn;
    // Asked before the posting below changes the row, because the value moved is worked out from
    // that row.
    const double value = PurchaseOrders::PendingValueMoved(connection, *orderLines, units, line.stock.debit, context);
    const QChar s = signChar(sign);
    const QChar o = signChar(sign, true);
    StockOperations ops;
    for (const QString& key : kOrderLineKey.split(QLatin1Char(';')))
        ops.add(key, QLatin1Char('+'), 0, false, false);
    // Pending balances take the opposite sign and received ones the sign itself. Receiving 4 units
    // lowers SANU and SALDOU by 4 and raises MCRU and CADSOCP by 4; deleting the line does the
    // reverse. The value columns move in the same way.
    ops.add(QStringLiteral("SANU"), o, units, true, true);
    ops.add(QStringLiteral("MCRU"), s, units, false, true);
    ops.add(QStringLiteral("SANV"), o, value, true, true);
    ops.add(QStringLiteral("MCRV"), s, value, false, true);
    ops.add(QStringLiteral("SALDOU"), o, units, false, false);
    ops.add(QStringLiteral("SALDOV"), o, value, false, false);
    ops.add(QStringLiteral("CADSOCP"), s, units, false, false);
    PostInventoryHistory(*orderLines, kOrderLineKey, QVariantList{order, item, sequence}, 3, ops, false, context);

    // The order line follows its last receipt's warehouse, and is received
    // once its units are all in; a reversal never reopens it.
    EditRow(*orderLines, context, PurchaseOrders::kTotalsFailure, true, [&] {
        orderLines->fieldByName(QStringLiteral("BODROCP"))->setAsString(line.stock.receiving.trimmed());
        // The test comes after the posting, so CADSOCP already holds this receipt: with 10 in
        // CAPDOCP, 6 received before and 4 now, 10 <= 10 marks the line.
        if (sign == PostingSign::Add && orderLines->fieldByName(QStringLiteral("CAPDOCP"))->asFloat() <=
                                            orderLines->fieldByName(QStringLiteral("CADSOCP"))->asFloat())
            orderLines->fieldByName(QStringLiteral("ISATOCP"))->setAsString(QStringLiteral("1"));
    });
    // What is still on order moves against the receipt, hence -units when adding. It is booked
    // under the warehouse and date read from the order line, not under the warehouse that received
    // the goods.
    PurchaseOrders::MoveOnOrder(connection, item, warehouse, required, context,
                                sign == PostingSign::Add ? -units : units);
}

void UpdateItemOnOrder(data::Connection& connection, const ReceiptLine& line, PostingSign sign)
{
    const double units = line.stock.quantityIn;
    // A whole number, halves to even (the default rounding mode).
    const double unit = std::nearbyint(units != 0 ? line.stock.debit / units : line.stock.debit);
    data::Query q(&connection);
    UpdateTableBySQL(q, QStringLiteral("TBLINVCB"), QString(signChar(sign)) + QLatin1Char('R'),
                     {QStringLiteral("CAOPDMIN"), QStringLiteral("VUCLMIN")},
                     {SqlCondition{QStringLiteral("CDGOINV"), line.stock.item.trimmed()}}, {units, unit});
}

void UpdateLastPurchaseCost(data::Connection& connection, const ReceiptLine& line, bool globalCost,
                            const PostingContext& context)
{
    // A line without units counts as one, so its whole value becomes the unit cost and nothing is
    // divided by zero.
    const double units = line.stock.quantityIn != 0 ? line.stock.quantityIn : 1.0;
    const double unit = line.stock.debit / units;
    // The month's suffix chooses the column, so a receipt posted in one month leaves the costs of
    // the other months alone.
    const QString mm = CostMonth(context.month);
    // The last purchase cost is kept as divided, not to the money decimals:
    // the price lists of base "2" price from it.
    PostingContext exact = context;
    // With twelve decimals 100 / 3 is kept as 33.333333333333. Two money decimals would turn it
    // into 33.33, and a price worked out from it would drift. The change is made on a copy, so the
    // caller's context keeps its own decimals.
    exact.valueDecimals = 12;
    exact.quantityDecimals = 12;
    auto write = [&](const QString& table, const QString& keyFields, const QVariantList& key, const QString& column) {
        auto rows = OpenTable(connection, table);
        // A history row that doesn't exist is skipped and not created here.
        if (!rows->locate(keyFields, key))
            return;
        EditRow(*rows, exact, QStringLiteral("Error Actualizando Histórico"), true,
                [&] { rows->fieldByName(column + mm)->setAsFloat(unit); });
    };
    // Costs by warehouse are kept only for items not costed globally. The row by account below is
    // written for both kinds.
    if (!globalCost)
        write(QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV;BDGAMIN"),
              {line.stock.item.trimmed(), line.stock.receiving.trimmed()}, QStringLiteral("VUCALC"));
    write(QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA;CDGOINV"),
          {line.stock.account.trimmed(), line.stock.item.trimmed()}, QStringLiteral("VUCL"));
}

// Adds the totals up again from the voucher's rows instead of adjusting them, so it has to run
// after the rows are in or out, the consumption-tax row included. The row of the headers table has
// to be the voucher's own, since both the key and the result belong to it.
void UpdateHeaderTotals(data::Connection& connection, data::Table& headers, const PostingContext& context)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT SUM(VRDBMVK), SUM(VRCRMVK), "
                            "SUM(CASE WHEN CDGOINT IS NULL OR CDGOINT = '' THEN VRDBMVK ELSE 0 END), "
                            "SUM(CASE WHEN CDGOINT IS NULL OR CDGOINT = '' THEN VRCRMVK ELSE 0 END), "
                            "SUM(VLRIMPCON) FROM TBLKONTR WHERE FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n"));
    q.bind(QStringLiteral("s"), headers.fieldByName(QStringLiteral("FNTEDCT"))->asString());
    q.bind(QStringLiteral("p"), headers.fieldByName(QStringLiteral("PREFDCT"))->asString());
    q.bind(QStringLiteral("n"), headers.fieldByName(QStringLiteral("CBTEDCT"))->asString());
    q.open();
    double sums[5] = {0, 0, 0, 0, 0};
    // SUM over no rows gives one row of nulls. After the last line of a voucher is deleted, those
    // nulls become zeros in the header.
    if (!q.isEmpty())
        for (int i = 0; i < 5; ++i)
            sums[i] = q.fields().at(i)->isNull() ? 0.0 : q.fields().at(i)->asFloat();
    // Same order as the five sums of the query: all debits, all credits, debits and credits of
    // rows without an item, and the consumption tax.
    const char* columns[5] = {"SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT", "VLRIMPTOCO"};
    EditRow(headers, context, kTotalsFailure, true, [&] {
        for (int i = 0; i < 5; ++i)
            headers.fieldByName(QString::fromLatin1(columns[i]))->setAsFloat(roundTo(sums[i], context.valueDecimals));
    });
}

void WriteConsumptionTaxLine(StockDocument& document, const ReceiptLine& line, bool globalCost,
                             const PostingContext& context)
{
    // No tax means no row at all, which is why DeleteConsumptionTaxLine accepts finding none.
    if (line.consumptionTax == 0)
        return;
    const StockLine tax = taxLineOf(line, ConsumptionTaxAccount(document, line, globalCost), context);
    // The tax goes to the ledger alone. It gets no stock posting, as it brings in no units.
    document.PostLedger(tax, PostingSign::Add, context);
    receipt_rows::AppendVoucherRow(*OpenTable(*document.connection(), kLines), tax);
}

void DeleteConsumptionTaxLine(StockDocument& document, const ReceiptLine& line, const PostingContext& context)
{
    auto lines = OpenTable(*document.connection(), kLines);
    filterPair(*lines, line.stock, true);
    if (lines->eof())
        return;
    // The reversal uses the tax row as stored, with its own account and amount, so a parameter
    // changed since then doesn't alter what is taken back. It must come before the row is deleted.
    document.PostLedger(ReadStockLine(*lines), PostingSign::Remove, context);
    StampAndDelete(*lines, context);
}

void AddAutomaticOrderLine(data::Connection& connection, const AutomaticOrder& automatic, ReceiptLine& line,
                           const PostingContext& context)
{
    SupplierConsignment::ReceiptLine ordered;
    ordered.source = line.stock.source;
    ordered.prefix = line.stock.prefix;
    ordered.number = line.stock.number;
    ordered.date = line.stock.date;
    ordered.supplier = line.supplier;
    ordered.item = line.stock.item.trimmed();
    ordered.warehouse = line.stock.receiving;
    ordered.quantity = line.stock.quantityIn;
    ordered.value = line.stock.debit;
    SupplierConsignment::OrderLineTerms terms;
    // The units come in with this very receipt, and writeLine doesn't call UpdateOrderBalances for
    // an automatic order, so the order line has to be placed as received from the start.
    terms.received = true;
    terms.vatPercent = line.vatPercent;
    terms.discountPercent = line.discountPercent;
    terms.currency = automatic.currency;
    const SupplierConsignment::ReceiptOrderLine placed = SupplierConsignment::AddToPurchaseOrder(
        connection, *automatic.counters, automatic.seriesDigit, ordered, line.order, context, terms);
    // The order's number comes back from the call and replaces the one in the line, so a line that
    // came without an order now names one.
    line.order = placed.order;
    // The sequence names the order line a delete gives the units back to,
    // also when the item has several lines in the order.
    line.orderSequence = placed.sequence;
    // Its totals follow its lines, as any order's do.
    auto orders = OpenTable(connection, QStringLiteral("TBLOCPCB"));
    if (orders->locate(QStringLiteral("NUMEOCP"), placed.order))
        PurchaseOrders::WriteTotals(*orders,
                                    PurchaseOrders::ComputeTotals(connection, placed.order, context.valueDecimals),
                                    context);
}

void SetHeaderOrder(data::Table& headers, const QString& order, const PostingContext& context)
{
    // The first order stays: once the header names one, lines that receive another order don't
    // replace it.
    if (order.trimmed().isEmpty() || !headers.fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed().isEmpty())
        return;
    EditRow(headers, context, kTotalsFailure, true,
            [&] { headers.fieldByName(QStringLiteral("NPEDMVI"))->setAsString(order.trimmed()); });
}

namespace {

// What a saved line writes, inside the caller's unit: its order line (the
// automatic order's, or the balances of the order line it receives), its
// postings, the row, its consumption-tax line and the header's totals. The
// line's value is already net of its discount; gross is what was typed.
void writeLine(StockDocument& document, data::Table& headers, ReceiptLine& line, double gross,
               const QString& typedOrder, const QString& typedSequence, const AutomaticOrder* automatic,
               bool globalCost, const PostingContext& context)
{
    data::Connection& connection = *document.connection();
    // Numbered first, because the receipt row and its tax row both carry the pair, and inside the
    // unit, so a rerun asks for the number again.
    line.stock.pair = NextLinePairNumber(connection, line.stock.source, line.stock.prefix, line.stock.number);
    if (automatic) {
        // A rerun of the unit starts from the order as typed; a line
        // without one joins the receipt's.
        line.order = typedOrder.trimmed().isEmpty()
                         ? headers.fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed()
                         : typedOrder;
        line.orderSequence = typedSequence;
        // The order line keeps the value ordered, before the discount.
        ReceiptLine ordered = line;
        ordered.stock.debit = gross;
        AddAutomaticOrderLine(connection, *automatic, ordered, context);
        line.order = ordered.order;
        line.orderSequence = ordered.orderSequence;
    } else {
        UpdateOrderBalances(connection, line, PostingSign::Add, context);
    }
    PostLine(document, line, PostingSign::Add, context);
    UpdateItemOnOrder(connection, line, PostingSign::Add);
    UpdateLastPurchaseCost(connection, line, globalCost, context);
    auto lines = OpenTable(connection, kLines);
    lines->append();
    try {
        WriteReceiptLine(*lines, line);
        lines->fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines->post();
    } catch (...) {
        // A failed post leaves the table with the row half added. Cancel drops it, and throwing
        // again lets the failure reach the unit of work.
        lines->cancel();
        throw;
    }
    // The tax row has to be in before the totals are summed, or the header would miss it.
    WriteConsumptionTaxLine(document, line, globalCost, context);
    UpdateHeaderTotals(connection, headers, context);
    // Comes after the automatic order has given the line its number. A later line typed without an
    // order reads it from the header and joins the same order.
    SetHeaderOrder(headers, line.order, context);
}

} // namespace

// Saves one line and returns what the price lists have to tell. It doesn't run ValueError or
// FirstMissingCode itself, so the caller has to check the line beforehand. On success the line
// comes back with its net value, its pair and, with an automatic order, the order and sequence it
// was given.
RuleMessages SaveLine(StockDocument& document, data::Table& headers, ReceiptLine& line,
                      const PostingContext& context, const AutomaticOrder* automatic, bool keepValue)
{
    data::Connection& connection = *document.connection();
    const StockItem item = document.FindItem(line.stock.item);
    // The stored value is net of the line's discount; taken once, outside
    // the unit, which may run again.
    const double gross = line.stock.debit;
    // With keepValue the typed value is taken as it stands and merely rounded. Otherwise 1000 with
    // 10 percent is stored as 900.
    line.stock.debit = keepValue ? roundTo(gross, context.valueDecimals)
                                 : NetOfDiscount(gross, line.discountPercent, context.valueDecimals);
    line.stock.origin = QStringLiteral("11");
    const QString typedOrder = line.order;
    const QString typedSequence = line.orderSequence;
    try {
        data::UnitOfWork::run(*connection.store(), [&] {
            writeLine(document, headers, line, gross, typedOrder, typedSequence, automatic, item.globalCost,
                      context);
        });
    } catch (...) {
        // The line goes back to what was typed, so that the user can try again. Without this a
        // second try would take the discount twice: 1000, then 900, then 810.
        line.stock.debit = gross;
        line.order = typedOrder;
        line.orderSequence = typedSequence;
        throw;
    }
    // Called once the unit has finished, so the price lists work from the costs it left.
    return document.UpdateItemPriceLists(line.stock.item, line.stock.account, item.globalCost, context);
}

// Saves all the lines or none, in a single unit of work. Unlike SaveLine it checks the lines
// itself and throws the first refusal as a RuleError. It doesn't create automatic orders: a line
// updates the order it names, if it names one.
RuleMessages SaveLines(StockDocument& document, data::Table& headers, QList<ReceiptLine>& lines,
                       const PostingContext& context)
{
    // Every check that can refuse runs before the first line is written.
    QList<bool> globalCost;
    for (const ReceiptLine& line : std::as_const(lines)) {
        QString refusal = ValueError(line);
        if (refusal.isEmpty()) {
            const MissingCode missing = FirstMissingCode(document, line);
            if (missing != MissingCode::None)
                refusal = MissingCodeMessage(missing, line.stock.account);
        }
        if (!refusal.isEmpty())
            throw RuleError(refusal);
        // Kept in the order of the lines, since both loops below read it by the same index.
        globalCost << document.FindItem(line.stock.item).globalCost;
    }
    const QList<ReceiptLine> typed = lines;
    QList<ReceiptLine> saved;
    data::UnitOfWork::run(*document.connection()->store(), [&] {
        // Each run starts from the lines as typed.
        saved = typed;
        for (qsizetype i = 0; i < saved.size(); ++i) {
            ReceiptLine& line = saved[i];
            const double gross = line.stock.debit;
            line.stock.debit = NetOfDiscount(gross, line.discountPercent, context.valueDecimals);
            line.stock.origin = QStringLiteral("11");
            writeLine(document, headers, line, gross, line.order, line.orderSequence, nullptr, globalCost.at(i),
                      context);
        }
    });
    // The caller's lines change only now. If the unit throws, they are still as typed.
    lines = saved;
    // The price lists follow the costs the unit left, each item once.
    RuleMessages told;
    QSet<QString> priced;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const StockLine& stock = lines.at(i).stock;
        // The separator keeps the two codes apart: without it item "12" with account "3" and item
        // "1" with account "23" would share one key.
        const QString key = stock.item.trimmed() + QLatin1Char('|') + stock.account.trimmed();
        if (priced.contains(key))
            continue;
        priced.insert(key);
        told << document.UpdateItemPriceLists(stock.item, stock.account, globalCost.at(i), context);
    }
    return told;
}

// Takes a line out again and reverses its postings. The last purchase cost and the order number in
// the header are not put back; they stay as the receipt left them.
RuleMessages DeleteLine(StockDocument& document, data::Table& headers, const ReceiptLine& line,
                        const PostingContext& context)
{
    data::Connection& connection = *document.connection();
    const StockItem item = document.FindItem(line.stock.item);
    ReceiptLine stored = line;
    data::UnitOfWork::run(*connection.store(), [&] {
        auto lines = OpenTable(connection, kLines);
        filterPair(*lines, line.stock, false);
        // The row may already be gone. The unit then ends without a change, and the price lists
        // below are updated from the line as passed.
        if (lines->eof())
            return;
        // From here on the stored row counts and not the caller's line, which may hold edits that
        // were not saved. Reversing those would leave balances that don't match the posting.
        stored = ReadReceiptLine(*lines);
        PostLine(document, stored, PostingSign::Remove, context);
        UpdateOrderBalances(connection, stored, PostingSign::Remove, context);
        UpdateItemOnOrder(connection, stored, PostingSign::Remove);
        // The reversals above work from the copy already read, so the row can go now. The totals
        // come last because they are summed from the rows that remain.
        StampAndDelete(*lines, context);
        DeleteConsumptionTaxLine(document, stored, context);
        UpdateHeaderTotals(connection, headers, context);
    });
    return document.UpdateItemPriceLists(stored.stock.item, stored.stock.account, item.globalCost, context);
}

} // namespace zav::GoodsReceiptPosting
