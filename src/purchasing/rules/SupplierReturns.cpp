/*
 * Returns received goods to the supplier and undoes such returns. ReturnableLines offers what an
 * order's receipts still hold; InsertFromReceipts turns the chosen quantities into return lines,
 * then adds the VAT credits and withholding debits from the taxes gathered on the way. Saving and
 * deleting share PostReturnLine, called with PostingSign::Add or Remove, so a change to one of its
 * steps affects both directions. A return line stays tied to its receipt by the text ReceiptKey
 * builds and MarkReturnedQuantity cuts apart again. PostReturnLine and its steps open no unit of
 * work themselves, so callers must hold one; price lists are refreshed once that unit has ended.
 */
#include "purchasing/rules/SupplierReturns.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "purchasing/rules/PurchaseOrders.h"
#include "purchasing/rules/ReceiptOrderLines.h"
#include "purchasing/rules/ReceiptRows_p.h"

#include <cmath>

namespace zav::SupplierReturns {

namespace {

using receipt_rows::FieldNumber;
using receipt_rows::FieldText;
using receipt_rows::OpenTable;

const QString kLines = QStringLiteral("TBLKONTR");
// The key of an order line: order, item and sequence. The values UpdateOrderBalances gives beside
// it must follow this same order.
const QString kOrderLineKey = QStringLiteral("NUMEOCP;CDGOINV;SEQUOCP");
// Quantities typed are compared with half a unit of the last decimal kept.
constexpr double kEpsilon = 0.000001;

// Add gives '+' and Remove '-'; opposite swaps them, for balances that fall when the others rise.
// Add with opposite is true != true, so '-'.
QChar signChar(PostingSign sign, bool opposite = false)
{
    return (sign == PostingSign::Add) != opposite ? QLatin1Char('+') : QLatin1Char('-');
}

// The return line stored at the line's pair in its voucher.
void filterPair(data::Table& lines, const StockLine& line)
{
    // CANSMVI > 0 keeps the match to rows that take units out, so a voucher's tax rows cannot be
    // picked. Afterwards the table stands on the first match or at its end, which the caller has
    // to test before reading.
    lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                   "NRRGMVK = :pair AND CDGOINT = :item AND CANSMVI > 0"),
                    {{QStringLiteral("source"), line.source},
                     {QStringLiteral("prefix"), line.prefix},
                     {QStringLiteral("number"), line.number},
                     {QStringLiteral("pair"), double(line.pair)},
                     {QStringLiteral("item"), line.item.trimmed()}});
    lines.setFiltered(true);
    lines.first();
}

// The start of a tax line of the return: voucher key, date and party. Account and amount stay
// unset for the caller to fill, a credit for VAT or a debit for a withholding.
VoucherLine voucherLineOf(const data::Table& headers, const ReturnParty& party)
{
    VoucherLine line;
    line.source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    line.prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    line.number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    line.date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
    line.voucherDate = line.date;
    line.description = party.name;
    line.thirdParty = party.nit;
    line.thirdPartyName = party.name;
    return line;
}

} // namespace

// Source and prefix each take exactly two characters, padded or cut, so the number starts at
// position 4 whatever their length. Source "E", prefix "1" and number "123" give "E 1 123".
// Changing the widths would break the cuts in MarkReturnedQuantity and the keys already stored in
// ENTRMVK.
QString ReceiptKey(const QString& source, const QString& prefix, const QString& number)
{
    return source.trimmed().leftJustified(2, QLatin1Char(' '), true) +
           prefix.trimmed().leftJustified(2, QLatin1Char(' '), true) + number.trimmed();
}

// --- The receipts of an order ---------------------------------------------------------

QList<ReturnableLine> ReturnableLines(data::Connection& connection, const QString& order)
{
    // The receipts that received the order, then every line with units of
    // each one (its date bound as a date, as the receipt's key has it).
    data::Query vouchers(&connection);
    // DISTINCT matters because a receipt has a row for each line of the order it received; without
    // it, the inner query would list the same receipt's lines several times.
    vouchers.setSql(QStringLiteral("SELECT DISTINCT FNTEMVK, PREFMVK, CBTEMVK, FECHMVK FROM TBLKONTR "
                                   "WHERE ORITMVK = :origin AND NPEDMVI = :order ORDER BY FNTEMVK, PREFMVK, CBTEMVK"));
    vouchers.bind(QStringLiteral("origin"), kGoodsReceiptOrigin);
    vouchers.bind(QStringLiteral("order"), order.trimmed());
    vouchers.open();
    QList<ReturnableLine> out;
    for (vouchers.first(); !vouchers.eof(); vouchers.next()) {
        const auto& v = vouchers.fields();
        data::Query q(&connection);
        // Only units received are asked for, so a line already returned in full is still listed,
        // with returnable 0.
        q.setSql(QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, FECHMVK, DESCMVK, CANEMVI, CANDMVI, VRDBMVK, "
                                "CDGOINT, NUCJMVK, PDSCMVI, PIVAMVI, BODEMVI FROM TBLKONTR WHERE FNTEMVK = :s AND "
                                "PREFMVK = :p AND CBTEMVK = :n AND FECHMVK = :d AND ORITMVK = :origin AND "
                                "CANEMVI > 0 ORDER BY RECNO"));
        q.bind(QStringLiteral("s"), v.at(0)->asString());
        q.bind(QStringLiteral("p"), v.at(1)->asString());
        q.bind(QStringLiteral("n"), v.at(2)->asString());
        q.bind(QStringLiteral("d"), v.at(3)->asDate());
        q.bind(QStringLiteral("origin"), kGoodsReceiptOrigin);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const auto& f = q.fields();
            // Null reads as 0, so a receipt line with nothing in CANDMVI counts as having no units
            // returned.
            auto number = [&](int i) { return f.at(i)->isNull() ? 0.0 : f.at(i)->asFloat(); };
            ReturnableLine l;
            l.source = f.at(0)->asString().trimmed();
            l.prefix = f.at(1)->asString().trimmed();
            l.number = f.at(2)->asString().trimmed();
            l.date = f.at(3)->asDate();
            l.description = f.at(4)->asString().trimmed();
            const double received = number(5);
            l.returned = number(6);
            l.returnable = received - l.returned;
            // The stored debit covers all units received, so only the share of those still
            // returnable is offered. With 10 received for 1000 and 4 returned, returnable is 6 and
            // value 1000 / 10 * 6 = 600. Zero units received would divide by zero, hence the
            // guard.
            l.value = received != 0 ? number(7) / received * l.returnable : 0.0;
            l.item = f.at(8)->asString().trimmed();
            l.sequence = f.at(9)->asString().trimmed();
            l.discountPercent = number(10);
            l.vatPercent = number(11);
            l.warehouse = f.at(12)->asString().trimmed();
            out << l;
        }
    }
    return out;
}

// Builds the text the key would leave and accepts the key only if that text is a number within
// returnable. With returnable 12 and the cell at "1", a "5" would make 15 and is refused, while a
// "2" makes 12 and passes.
KeyOutcome TypeQuantityKey(const QString& cell, QChar key, double returnable, bool& replaceOnKey,
                           QChar decimalSeparator)
{
    KeyOutcome out;
    QString text = cell;
    // Backspace is taken before the other checks and shortens the existing text even in a freshly
    // entered cell. It also ends the replacing, so the next digit is appended. On an empty cell it
    // changes nothing.
    if (key == QLatin1Char('\b')) {
        text.chop(1);
        replaceOnKey = false;
        return {true, text};
    }
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    // A refusal returns an empty cell text, not the old one, so the caller must look at accepted
    // before using it.
    if (!digit && key != decimalSeparator)
        return out;
    // The first key in a freshly entered cell replaces its text; a refused
    // one leaves the cell, and the flag, as they were.
    if (replaceOnKey)
        text.clear();
    text += key;
    bool ok = false;
    // returnable comes from a subtraction of doubles and can fall just under the figure shown: 0.3
    // - 0.1 is slightly less than 0.2. The tolerance in the comparison lets the user type 0.2
    // there.
    const double typed = ReceiptOrderLines::CellNumber(text, decimalSeparator, &ok);
    // Never more back than the receipt line still has.
    if (!ok || typed > returnable + kEpsilon)
        return out;
    replaceOnKey = false;
    return {true, text};
}

// --- Taxes --------------------------------------------------------------------------

QString ReturnVatAccount(data::Connection& connection, const QString& item, const ParametrosOrdc& parameters,
                         QString* vatCode)
{
    data::Query q(&connection);
    // The LEFT JOIN keeps the item's row when no VAT row matches its code, so the code can still
    // be reported while the account comes back null.
    q.setSql(QStringLiteral("SELECT I.CDGOIVA2, V.CTADEV FROM TBLINVCB I LEFT JOIN TBLPAIVA2 V ON V.CDGOIVA = "
                            "I.CDGOIVA2 AND I.CDGOIVA2 <> '' WHERE I.CDGOINV = :item"));
    q.bind(QStringLiteral("item"), item.trimmed());
    q.open();
    const QString code = q.isEmpty() ? QString() : q.fields().at(0)->asString().trimmed();
    const QString own =
        q.isEmpty() || q.fields().at(1)->isNull() ? QString() : q.fields().at(1)->asString().trimmed();
    // Filled whether or not the code has an account of its own, so a caller that ends up with no
    // account can name the code in ReturnVatAccountMissing. Callers that don't need it pass null.
    if (vatCode)
        *vatCode = code;
    // A code without a return account of its own returns to the parameters'.
    return own.isEmpty() ? parameters.ReturnVatAccount.trimmed() : own;
}

// vatCode is what ReturnVatAccount reported; a blank one picks the wording for items without a
// code, as there is nothing to name.
QString ReturnVatAccountMissing(const QString& vatCode)
{
    const QString which = vatCode.trimmed().isEmpty()
                              ? QString::fromUtf8("los artículos sin código de IVA")
                              : QString::fromUtf8("el código de IVA ") + vatCode.trimmed();
    return QString::fromUtf8("No hay cuenta de IVA en devoluciones para ") + which +
           QString::fromUtf8(": ni el código ni los parámetros de compras la tienen");
}

// Called once for each return line, on totals that start at zero. Withholding at source and ICA
// look at the line's own value, VAT withheld at the VAT gathered so far. Nothing is rounded here:
// rounding waits until the amounts are used, so small fractions are not lost line by line.
void AccumulateReturnTaxes(ReturnTaxes& taxes, const ParametrosOrdc& parameters, const QString& vatAccount,
                           double vatPercent, double value)
{
    const double vat = value * vatPercent / 100.0;
    taxes.vatTotal += vat;
    // VAT is gathered by account, so items whose codes share an account end in a single credit. A
    // line without VAT still adds an entry of 0, possibly with an empty account, which
    // InsertFromReceipts passes over.
    auto it = std::find_if(taxes.vat.begin(), taxes.vat.end(),
                           [&](const ReceiptAccounting::VatAmount& a) { return a.account == vatAccount; });
    if (it == taxes.vat.end())
        taxes.vat.append({vatAccount, vat});
    else
        it->amount += vat;
    // A base equal to the minimum already counts. A block that does not apply, or has no
    // percentage, adds nothing.
    auto reaches = [](const ParametrosOrdc::Withholding& block, double base) {
        return block.applies && base >= block.minimumBase && block.percentage > 0;
    };
    if (reaches(parameters.AtSource, value))
        taxes.atSource += value * parameters.AtSource.percentage / 100.0;
    // Assigned, not added, because the base is already the running total; adding would count
    // earlier lines again. With a minimum of 200 and 15 %, a first line with VAT 190 gives
    // nothing, and a second with 95 brings the base to 285 and the amount to 42.75.
    if (reaches(parameters.VatWithheld, taxes.vatTotal))
        taxes.vatWithheld = taxes.vatTotal * parameters.VatWithheld.percentage / 100.0;
    if (reaches(parameters.IcaWithheld, value))
        taxes.ica += value * parameters.IcaWithheld.percentage / 100.0;
}

// Rounding comes before the test, so an amount that rounds to 0 makes no line. The supplier must
// also be subject to the tax: the amounts in taxes were gathered from the parameters alone,
// without looking at the supplier.
QList<ReceiptAccounting::WithholdingLine> ReturnWithholdings(const ReturnTaxes& taxes, const ParametrosOrdc& parameters,
                                                             const ReceiptAccounting::SupplierTaxes& supplier,
                                                             int decimals)
{
    QList<ReceiptAccounting::WithholdingLine> out;
    auto add = [&](double amount, bool subject, const ParametrosOrdc::Withholding& block) {
        const double rounded = RoundToDecimals(amount, decimals);
        if (rounded > 0 && subject)
            out.append({block.creditAccount.trimmed(), QString(), rounded});
    };
    add(taxes.atSource, supplier.atSource, parameters.AtSource);
    add(taxes.ica, supplier.ica, parameters.IcaWithheld);
    add(taxes.vatWithheld, supplier.vatWithheld, parameters.VatWithheld);
    return out;
}

// --- The return line ----------------------------------------------------------------

ReturnLine ReadReturnLine(const data::Dataset& lines)
{
    // A return line is a receipt line plus the key of the receipt it came from. An absent or null
    // ENTRMVK reads as empty, which makes MarkReturnedQuantity leave receipts alone.
    ReturnLine line;
    line.line = GoodsReceiptPosting::ReadReceiptLine(lines);
    line.receipt = FieldText(lines, "ENTRMVK").trimmed();
    return line;
}

// Only sets fields: the caller has put the row into append or edit beforehand and posts it
// afterwards.
void WriteReturnLine(data::Dataset& lines, const ReturnLine& line)
{
    GoodsReceiptPosting::WriteReceiptLine(lines, line.line);
    lines.fieldByName(QStringLiteral("ENTRMVK"))->setAsString(line.receipt);
}

// The cost is taken from the item's stock under the line's account, not from the value on the
// receipt. It needs stock.account and stock.item filled.
double AverageUnitCost(data::Connection& connection, const ReturnLine& line, const PostingContext& context)
{
    StockDocument document(&connection);
    return document.AccountStock(line.line.stock.account, line.line.stock.item, context).cost;
}

// Raises or lowers the units returned on the receipt line, which is what ReturnableLines later
// subtracts. The order sequence is part of the search because one receipt can hold the same item
// for two order lines.
void MarkReturnedQuantity(data::Connection& connection, const ReturnLine& line, PostingSign sign,
                          const PostingContext& context)
{
    // A line tied to no receipt is accepted, and has no returned quantity to keep.
    if (line.receipt.trimmed().isEmpty())
        return;
    // Cut at the positions ReceiptKey fixed: "E 1 123" gives source "E", prefix "1" and number
    // "123", each trimmed to match the stored fields.
    const QString key = line.receipt;
    auto receipt = OpenTable(connection, kLines);
    receipt->setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n AND CDGOINT = :item AND "
                                      "NUCJMVK = :sequence AND ORITMVK = :origin AND CANEMVI > 0"),
                       {{QStringLiteral("s"), key.left(2).trimmed()},
                        {QStringLiteral("p"), key.mid(2, 2).trimmed()},
                        {QStringLiteral("n"), key.mid(4).trimmed()},
                        {QStringLiteral("item"), line.line.stock.item.trimmed()},
                        {QStringLiteral("sequence"), line.line.orderSequence.trimmed()},
                        {QStringLiteral("origin"), kGoodsReceiptOrigin}});
    receipt->setFiltered(true);
    receipt->first();
    if (receipt->eof()) {
        // Without the receipt line there is nothing to check new units against, so adding is
        // refused. Removing goes on, so that a return can still be deleted when its receipt line
        // no longer exists.
        if (sign == PostingSign::Add)
            Refuse(kAboveReturnableMessage);
        return;
    }
    const double units = line.line.stock.quantityOut;
    EditRow(*receipt, context, GoodsReceiptPosting::kTotalsFailure, true, [&] {
        // Read again under the line's lock: another user's return of the
        // same units has committed by now, or waits for this one.
        const double returned = FieldNumber(*receipt, "CANDMVI");
        // With 10 received and 4 returned, 7 more exceed the 6 left and are refused. Removing
        // skips the test, since it only gives units back to the receipt line.
        if (sign == PostingSign::Add && units > FieldNumber(*receipt, "CANEMVI") - returned + kEpsilon)
            Refuse(kAboveReturnableMessage);
        receipt->fieldByName(QStringLiteral("CANDMVI"))
            ->setAsFloat(sign == PostingSign::Add ? returned + units : returned - units);
    });
}

void PostReturnStock(StockDocument& document, const ReturnLine& line, PostingSign sign, const PostingContext& context)
{
    // The stock rows are required only when goods leave. Both are needed, the warehouse's and the
    // account's, and the check runs before any stock is posted.
    const StockLine& r = line.line.stock;
    if (sign == PostingSign::Add) {
        // The goods leave rows that hold them; a return of goods the
        // warehouse never had would leave the ledger's credit alone.
        if (!document.WarehouseStock(r.item, r.giving, context).found ||
            !document.AccountStock(r.account, r.item, context).found)
            Refuse(kNoStockInWarehouseMessage + r.giving.trimmed());
    }
    // An exit of the month at the value the ledger credits the inventory
    // account with, so stock and account stay at one figure; the month's
    // purchases fall by the same units and value, and the average cost of
    // what stays is rewritten from what the row holds.
    StockSide giveBack;
    giveBack.exitAverage = true;
    giveBack.boughtValue = r.credit;
    // A delete posts the same exit with the sign turned, not an entry, so the line given must
    // carry the units and credit it was saved with.
    document.PostStock(r, StockMove::Exit, sign, 0, context, giveBack);
}

// Gives the order line back what the return took from its receipt. For 5 units, Add raises SANU,
// MDBU and SALDOU by 5 and lowers CADSOCP by 5; the V fields move likewise by value. Remove turns
// every one of these signs.
void UpdateOrderBalances(data::Connection& connection, const ReturnLine& line, PostingSign sign,
                         const PostingContext& context)
{
    const QString order = line.line.order.trimmed();
    // A line without an order, or whose order line is not found below, changes no order balance
    // and raises no error; the rest of the return is still posted.
    if (order.isEmpty())
        return;
    auto orderLines = OpenTable(connection, QStringLiteral("TBLOCPIT"), QStringLiteral("ORDENUM"));
    const QString item = line.line.stock.item.trimmed();
    // The order line the units came from, also when the order holds the
    // item twice.
    if (!line.line.orderSequence.trimmed().isEmpty()) {
        if (!orderLines->findKey({order, item, line.line.orderSequence.trimmed()}))
            return;
    } else if (!orderLines->findKey({order, item})) {
        return;
    }
    // Read back from the row found, because the return line may carry no sequence while the
    // history key needs all three parts.
    const QString sequence = orderLines->fieldByName(QStringLiteral("SEQUOCP"))->asString().trimmed();
    const double units = line.line.stock.quantityOut;
    // The order's value moves by what PendingValueMoved works out from the order line and the
    // units, so it need not equal the return's credit. It is worked out before the balances below
    // are changed.
    const double value =
        PurchaseOrders::PendingValueMoved(connection, *orderLines, units, line.line.stock.credit, context);
    const QChar s = signChar(sign);
    const QChar o = signChar(sign, true);
    StockOperations ops;
    for (const QString& key : kOrderLineKey.split(QLatin1Char(';')))
        ops.add(key, QLatin1Char('+'), 0, false, false);
    ops.add(QStringLiteral("SANU"), s, units, true, true);
    ops.add(QStringLiteral("MDBU"), s, units, false, true);
    ops.add(QStringLiteral("SANV"), s, value, true, true);
    ops.add(QStringLiteral("MDBV"), s, value, false, true);
    ops.add(QStringLiteral("SALDOU"), s, units, false, false);
    ops.add(QStringLiteral("SALDOV"), s, value, false, false);
    ops.add(QStringLiteral("CADSOCP"), o, units, false, false);
    PostInventoryHistory(*orderLines, kOrderLineKey, QVariantList{order, item, sequence}, 3, ops, false, context);
    EditRow(*orderLines, context, PurchaseOrders::kTotalsFailure, true, [&] {
        orderLines->fieldByName(QStringLiteral("ISATOCP"))
            ->setAsString(sign == PostingSign::Add ? QStringLiteral("2") : QStringLiteral("3"));
    });
}

// Moves against the sign, like CADSOCP on the order line: Add takes the units off CAOPDMIN and
// Remove puts them back. It depends on the item alone, so it also runs for a line without an
// order.
void UpdateItemOnOrder(data::Connection& connection, const ReturnLine& line, PostingSign sign)
{
    data::Query q(&connection);
    UpdateTableBySQL(q, QStringLiteral("TBLINVCB"), QString(signChar(sign, true)), {QStringLiteral("CAOPDMIN")},
                     {SqlCondition{QStringLiteral("CDGOINV"), line.line.stock.item.trimmed()}},
                     {line.line.stock.quantityOut});
}

// The receipt line comes first, so a quantity above what is left is refused before ledger, stock
// or order are touched. The return's own row is neither written nor deleted here: saveInUnit and
// the delete functions do that around this call.
void PostReturnLine(StockDocument& document, const ReturnLine& line, PostingSign sign, const PostingContext& context)
{
    MarkReturnedQuantity(*document.connection(), line, sign, context);
    GoodsReceiptPosting::PostLineLedger(document, line.line, sign, context);
    PostReturnStock(document, line, sign, context);
    UpdateOrderBalances(*document.connection(), line, sign, context);
    UpdateItemOnOrder(*document.connection(), line, sign);
}

// --- Whole units --------------------------------------------------------------------

namespace {

// Inside the caller's unit: the line checked, posted and written.
void saveInUnit(StockDocument& document, data::Table& headers, ReturnLine& line, const PostingContext& context)
{
    data::Connection& connection = *document.connection();
    // Origin and pair are set on the caller's line, not on a copy, so it carries them after the
    // save; DeleteReturnLine later finds the row by that pair. They must be set before posting and
    // writing.
    line.line.stock.origin = kReturnToSupplierOrigin;
    line.line.stock.pair =
        NextLinePairNumber(connection, line.line.stock.source, line.line.stock.prefix, line.line.stock.number);
    PostReturnLine(document, line, PostingSign::Add, context);
    auto lines = OpenTable(connection, kLines);
    lines->append();
    try {
        WriteReturnLine(*lines, line);
        lines->fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines->post();
    } catch (...) {
        // Takes the table out of its append before the error goes on; rethrowing is what makes the
        // whole unit fail along with the postings already made.
        lines->cancel();
        throw;
    }
    // It is given neither line nor amount, so it comes after the row has been posted.
    GoodsReceiptPosting::UpdateHeaderTotals(connection, headers, context);
}

void checkLine(const ReturnLine& line)
{
    // Written as "not above 0" rather than "0 or less" so that a value that is not a number is
    // refused too.
    if (!(line.line.stock.quantityOut > 0))
        Refuse(kQuantityMessage);
    if (!(line.line.stock.credit > 0))
        Refuse(GoodsReceiptPosting::kValueMessage);
}

} // namespace

RuleMessages SaveReturnLine(StockDocument& document, data::Table& headers, ReturnLine& line,
                            const PostingContext& context)
{
    checkLine(line);
    // Rounded before anything is posted, so ledger, stock and the stored row all carry the same
    // figure.
    line.line.stock.credit = RoundToDecimals(line.line.stock.credit, context.valueDecimals);
    const StockItem item = document.FindItem(line.line.stock.item);
    data::UnitOfWork::run(*document.connection()->store(), [&] { saveInUnit(document, headers, line, context); });
    // Runs after the unit has ended: a failure here does not take the return back, and a refused
    // return never reaches it. The item was looked up beforehand for its globalCost.
    return document.UpdateItemPriceLists(line.line.stock.item, line.line.stock.account, item.globalCost, context);
}

RuleMessages DeleteReturnLine(StockDocument& document, data::Table& headers, const ReturnLine& line,
                              const PostingContext& context)
{
    data::Connection& connection = *document.connection();
    const StockItem item = document.FindItem(line.line.stock.item);
    // Starts as the line given, so the price lists below still have an item and an account when
    // the stored row is not found.
    ReturnLine stored = line;
    data::UnitOfWork::run(*connection.store(), [&] {
        auto lines = OpenTable(connection, kLines);
        filterPair(*lines, line.line.stock);
        // A row no longer there, for example because another user deleted it, has nothing left to
        // undo, so the unit ends without an error.
        if (lines->eof())
            return;
        // The postings are undone from the stored row, not from the caller's line, which may hold
        // edited figures; undoing other amounts would leave ledger and stock off by the
        // difference.
        stored = ReadReturnLine(*lines);
        PostReturnLine(document, stored, PostingSign::Remove, context);
        receipt_rows::StampAndDelete(*lines, context);
        GoodsReceiptPosting::UpdateHeaderTotals(connection, headers, context);
    });
    return document.UpdateItemPriceLists(stored.line.stock.item, stored.line.stock.account, item.globalCost, context);
}

// A positive difference means the goods cost more than they were returned for. An empty money
// function falls back to plain digits: item "A1", -12.5 and two decimals give "el item A1 por
// -12.50".
QString CostDifferencePiece(const QString& item, double difference, const MoneyText& money, int decimals)
{
    // The note is read beside the other amounts of the document: its
    // amount in the same money format, not as a bare floating number.
    return QStringLiteral("el item ") + item.trimmed() + QStringLiteral(" por ") +
           (money ? money(difference) : QString::number(difference, 'f', decimals));
}

QString CostDifferenceNote(const QStringList& pieces)
{
    return kNotePrefix + pieces.join(QString());
}

QString HeaderNote(const data::Dataset& headers)
{
    // Returns saved before the whole note was kept have it in BENODCT alone.
    const data::Field* whole = headers.findField(kNoteField);
    // A dataset without the field is treated like a blank note, so both fall back to BENODCT.
    const QString note = whole ? whole->asString().trimmed() : QString();
    return note.isEmpty() ? FieldText(headers, "BENODCT").trimmed() : note;
}

// Lines, taxes and note share one unit, so a refusal at the third chosen line also takes back the
// first two. The headers table must stand on the return's voucher, which already has its key, date
// and order.
InsertOutcome InsertFromReceipts(StockDocument& document, VoucherPosting& posting, data::Table& headers,
                                 const QList<ChosenLine>& chosen, const ParametrosOrdc& parameters,
                                 const ReturnParty& party, const PostingContext& context, const MoneyText& money)
{
    data::Connection& connection = *document.connection();
    InsertOutcome outcome;
    QStringList items;
    data::UnitOfWork::run(*connection.store(), [&] {
        // A rerun after a lock conflict starts again from nothing.
        outcome = InsertOutcome();
        items.clear();
        QStringList pieces;
        const QString order = headers.fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed();
        for (const ChosenLine& c : chosen) {
            // Lines without a quantity are passed over rather than refused, so the caller can hand
            // in the whole list as shown.
            if (!(c.quantity > 0))
                continue;
            const ReturnableLine& r = c.receipt;
            // r.value covers only the units still returnable, so it is divided by those and not by
            // the units received. 600 for 6 units gives 100 each, and returning 2 credits 200.
            // With nothing returnable the unit value is 0, and checkLine refuses the line for its
            // value.
            const double unit = r.returnable != 0 ? r.value / r.returnable : 0.0;
            ReturnLine line;
            GoodsReceiptPosting::ReceiptLine& l = line.line;
            l.stock.source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
            l.stock.prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
            l.stock.number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
            l.stock.date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
            QString error;
            const GoodsReceiptPosting::ReceiptItem item =
                GoodsReceiptPosting::FindReceiptItem(document, r.item, &error);
            if (!error.isEmpty())
                Refuse(error);
            l.stock.item = item.code;
            l.stock.description = item.name;
            // The account and the warehouse giving the goods are those of the receipt line, so the
            // units leave from where they were received.
            l.stock.account = item.AccountIn(document, r.warehouse);
            l.stock.giving = r.warehouse;
            l.stock.quantityOut = c.quantity;
            l.stock.credit = RoundToDecimals(c.quantity * unit, context.valueDecimals);
            l.stock.thirdParty = party.nit;
            l.stock.thirdPartyName = party.name;
            l.stock.timeKey = party.timeKey;
            l.stock.user = context.user;
            l.supplier = party.supplier;
            l.order = order;
            // This one sequence is used twice when posting: to find the receipt line and to find
            // the order line.
            l.orderSequence = r.sequence;
            l.vatPercent = r.vatPercent;
            l.discountPercent = r.discountPercent;
            line.receipt = ReceiptKey(r.source, r.prefix, r.number);
            checkLine(line);
            QString vatCode;
            const QString vatAccount = ReturnVatAccount(connection, l.stock.item, parameters, &vatCode);
            // Refused before anything is written: the VAT of these goods has
            // nowhere to go back to.
            if (vatAccount.isEmpty() && RoundToDecimals(l.stock.credit * l.vatPercent / 100.0, context.valueDecimals) > 0)
                Refuse(ReturnVatAccountMissing(vatCode));
            // Has to be read before the line is saved: posting the exit rewrites the average cost,
            // and the difference below would then be measured against the new one.
            const double cost = AverageUnitCost(connection, line, context);
            saveInUnit(document, headers, line, context);
            items << l.stock.item;
            outcome.value += l.stock.credit;
            AccumulateReturnTaxes(outcome.taxes, parameters, vatAccount, l.vatPercent, l.stock.credit);
            outcome.atCost += cost * c.quantity;
            // For example, 5 units at an average cost of 95 credited at 500 give 475 - 500 = -25.
            // Lines without a difference add nothing to the note.
            const double difference = RoundToDecimals(cost * c.quantity - l.stock.credit, context.valueDecimals);
            if (difference != 0)
                pieces << CostDifferencePiece(l.stock.item, difference, money, context.valueDecimals);
        }
        // The VAT of the goods back to the supplier, credited by account.
        if (outcome.taxes.vatTotal > 0) {
            for (const ReceiptAccounting::VatAmount& vat : outcome.taxes.vat) {
                // Also passes over the entries of 0 whose account may be empty, since items
                // without VAT are let through without an account.
                if (RoundToDecimals(vat.amount, context.valueDecimals) <= 0)
                    continue;
                VoucherLine line = voucherLineOf(headers, party);
                line.account = vat.account;
                line.credit = vat.amount;
                ReceiptAccounting::SaveConceptLine(posting, headers, line, {order, outcome.taxes.vatTotal}, context,
                                                   party.timeKey, kReturnToSupplierOrigin);
            }
        }
        // What was withheld from the supplier comes back as debits.
        const QList<ReceiptAccounting::WithholdingLine> withheld =
            ReturnWithholdings(outcome.taxes, parameters,
                               ReceiptAccounting::SupplierTaxesOf(connection, party.supplier), context.valueDecimals);
        for (const ReceiptAccounting::WithholdingLine& w : withheld) {
            VoucherLine line = voucherLineOf(headers, party);
            line.account = w.account;
            line.debit = w.credit;
            ReceiptAccounting::SaveAutoLine(connection, posting, headers, line, context, party.timeKey,
                                            kSupplierReturnWithholdingOrigin);
        }
        // The test is on the totals, not on each line: differences of 30 and -30 cancel out and
        // leave no note, although both pieces were gathered.
        if (std::abs(outcome.value - outcome.atCost) >= 1) {
            // Kept whole with its amounts; the header's 32-character note
            // takes what it holds of it.
            outcome.note = CostDifferenceNote(pieces);
            EditRow(headers, context, GoodsReceiptPosting::kTotalsFailure, true, [&] {
                headers.fieldByName(QStringLiteral("BENODCT"))->setAsString(outcome.note);
                headers.fieldByName(kNoteField)->setAsString(outcome.note);
            });
        }
    });
    // Only reached once the unit has succeeded, so items holds the lines of the run that was kept.
    // The account is passed only for items with a global cost, and is empty otherwise.
    for (const QString& item : std::as_const(items)) {
        const StockItem found = document.FindItem(item);
        outcome.told.append(document.UpdateItemPriceLists(item, found.globalCost ? found.globalAccount : QString(),
                                                          found.globalCost, context));
    }
    return outcome;
}

void UpdateSupplierStatistics(data::Connection& connection, data::Table& headers, PostingSign sign, double amount,
                              const PostingContext& context, bool headerGoes)
{
    // A return lowers the purchases (Remove) once, when accounted; its
    // delete raises them back (Add) only when they were lowered.
    const bool lowering = sign == PostingSign::Remove;
    data::UnitOfWork::run(*connection.store(), [&] {
        const bool marked = FieldText(headers, "STATDCT").trimmed() == ReceiptAccounting::kStatisticsMark;
        // The mark in STATDCT tells whether this return has already been counted. Lowering a
        // marked return or raising an unmarked one would count it twice, so both stop here; only
        // lowering an unmarked one or raising a marked one goes on.
        if (lowering == marked)
            return;
        // amount is expected positive in both directions; the sign is given here.
        const double delta = lowering ? -amount : amount;
        const QString supplier = FieldText(headers, "CLPRDCT").trimmed();
        auto suppliers = OpenTable(connection, QStringLiteral("TBLPRVCB"));
        QString account;
        // When the supplier is not found, its own row is left out and the account stays empty, but
        // the purchases below are still posted under the code from the header.
        if (suppliers->locate(QStringLiteral("CDGOPRV"), supplier)) {
            account = FieldText(*suppliers, "CDGOCTA").trimmed();
            EditRow(*suppliers, context, QStringLiteral("Error Actualizando Proveedor"), true, [&] {
                for (const char* name : {"CMPMMPR", "CMP3MPR"})
                    suppliers->fieldByName(QString::fromLatin1(name))
                        ->setAsFloat(FieldNumber(*suppliers, name) + delta);
            });
        }
        ReceiptAccounting::AddSupplierPurchases(connection, supplier, account, delta, context);
        // With headerGoes the mark is left as it is, for a caller whose header is about to be
        // deleted. Otherwise it is set when lowering and cleared when raising, which is what
        // allows the next change in the other direction.
        if (!headerGoes)
            EditRow(headers, context, GoodsReceiptPosting::kTotalsFailure, true, [&] {
                headers.fieldByName(QStringLiteral("STATDCT"))
                    ->setAsString(lowering ? ReceiptAccounting::kStatisticsMark : QString());
            });
    });
}

// Undoes and deletes the lines of the voucher but leaves the header row itself. The items touched
// are returned because, unlike in DeleteReturnLine, no price list is refreshed here.
QStringList DeleteReturnLines(StockDocument& document, VoucherPosting& posting, data::Table& headers,
                              const PostingContext& context)
{
    data::Connection& connection = *document.connection();
    QStringList items;
    data::UnitOfWork::run(*connection.store(), [&] {
        items.clear();
        const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
        const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
        const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
        auto lines = OpenTable(connection, kLines);
        lines->setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n"),
                         {{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}});
        lines->setFiltered(true);
        // Record numbers are gathered before anything is deleted, because deleting while walking
        // the filtered table could move the cursor and skip rows.
        QList<qint64> itemRows, conceptRows;
        // A goods row has both units going out and an item. The others, such as the VAT and
        // withholding lines, moved no stock and are undone as concept lines below.
        for (lines->first(); !lines->eof(); lines->next())
            (FieldNumber(*lines, "CANSMVI") > 0 && !FieldText(*lines, "CDGOINT").trimmed().isEmpty() ? itemRows
                                                                                                     : conceptRows)
                << lines->recNo();
        double returned = 0;
        for (qint64 recNo : std::as_const(itemRows)) {
            // A row that can no longer be reached is passed over and adds nothing to the amount
            // returned.
            if (!lines->gotoBookmark(recNo))
                continue;
            const ReturnLine stored = ReadReturnLine(*lines);
            PostReturnLine(document, stored, PostingSign::Remove, context);
            returned += stored.line.stock.credit;
            items << stored.line.stock.item.trimmed();
            receipt_rows::StampAndDelete(*lines, context);
        }
        const QString order = headers.fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed();
        for (qint64 recNo : std::as_const(conceptRows))
            ReceiptAccounting::DeleteConceptLine(posting, headers, recNo, {order, 0.0}, context, false);
        // Uses the credits of the goods rows actually undone, without VAT. A return whose
        // purchases were never lowered has no mark, so the call then changes nothing.
        if (returned > 0)
            UpdateSupplierStatistics(connection, headers, PostingSign::Add, returned, context, true);
    });
    // An item returned on several lines is handed back once.
    items.removeDuplicates();
    return items;
}

} // namespace zav::SupplierReturns
