/*
 * Registers opening stock held on consignment, received from suppliers or given to customers,
 * together with the orders that document it. Both sides run through the same functions, and a Side
 * value selects the table, column and message names to use. For a line, the functions check its
 * account and amounts, find its sequence, and add or take back its quantity and value in two stock
 * tables; header totals are then recomputed from the lines. The stock functions open no unit of
 * work themselves, so the caller has to supply one that covers all of a line's writes.
 */
#include "ledger/rules/OpeningConsignment.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Money4.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QDate>

#include <cmath>

namespace zav::OpeningConsignment {

namespace {

// The values are matched to SideTables by position. A field added to or moved in that struct must
// be changed here and in kGiven alike, because most entries are strings and a shift among them
// would still compile.
const SideTables kReceived{
    QStringLiteral("TBLOCPCB"),
    QStringLiteral("TBLOCPIT"),
    QStringLiteral("NUMEOCP"),
    QStringLiteral("CDGOPRV"),
    QStringLiteral("FECHOCP"),
    QStringLiteral("MONEOCP"),
    QStringLiteral("SEQUOCP"),
    QStringLiteral("BODROCP"),
    QStringLiteral("CAPDOCP"),
    QStringLiteral("CADSOCP"),
    QStringLiteral("VUNIOCP"),
    QStringLiteral("PODSOCP"),
    QStringLiteral("PIVAOCP"),
    QStringLiteral("ISATOCP"),
    QStringLiteral("USEROCP"),
    QStringLiteral("TBLINVRC"),
    QStringLiteral("CTAINRC"),
    QStringLiteral("22"),
    27,
    QStringLiteral("Falta el código del Proveedor"),
    QStringLiteral("Falta el Número de la orden de compra"),
    QStringLiteral("No Existe histórico de consecutivo para Generar la Orden de Compra"),
};

const SideTables kGiven{
    QStringLiteral("TBLPDCCB"),
    QStringLiteral("TBLPDCIT"),
    QStringLiteral("NUMEPDC"),
    QStringLiteral("CDGOCLI"),
    QStringLiteral("FECHPDC"),
    QStringLiteral("MONEPDC"),
    QStringLiteral("SEQUPDC"),
    QStringLiteral("BODSPDC"),
    QStringLiteral("CAPDPDC"),
    QStringLiteral("CADSPDC"),
    QStringLiteral("VUNIPDC"),
    QStringLiteral("PODSPDC"),
    QStringLiteral("PIVAPDC"),
    QStringLiteral("ISATPDC"),
    QStringLiteral("USERPDC"),
    QStringLiteral("TBLINVMC"),
    QStringLiteral("CTAINVC"),
    QStringLiteral("21"),
    24,
    QStringLiteral("Falta el código del Cliente"),
    QStringLiteral("Falta el Número de pedido"),
    QStringLiteral("No Existe histórico de consecutivo para Generar la Orden de Compra"),
};

// Stands for "no number was obtained"; the two functions that take numbers return it in place of
// one that is not above zero.
const QString kNoNumber = QStringLiteral("000000");

QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

double roundValue(double value, int decimals)
{
    return RoundToDecimals(value, decimals);
}

// A master row read by its key, on its own dataset: the window's pickers
// may stand on any other row.
struct KeyedRow
{
    // Opens the table on the given index and looks the key up at once. The key's values must
    // follow the order of that index, and found must be tested before rows is read directly.
    KeyedRow(data::Connection& connection, const QString& table, const QString& index, const QVariantList& key)
        : rows(&connection)
    {
        rows.setTableName(table);
        rows.setIndexName(index);
        rows.open();
        found = rows.findKey(key);
    }
    QString text(const QString& field) const
    {
        // A missing row gives an empty text, so a lookup can feed the next one without a test in
        // between.
        return found ? rows.fieldByName(field)->asString().trimmed() : QString();
    }
    data::Table rows;
    bool found = false;
};

// The row of key in table put into edit state (locked: a row another user
// holds ends the unit of work, which waits and runs again), or appended
// with its key and user when missing.
void editOrAppend(data::Table& rows, const QStringList& keyFields, const QVariantList& key, const QString& userName)
{
    // Leaves the row in edit or insert state either way, so each caller must post it or cancel it.
    if (rows.findKey(key)) {
        // Lives until the end of this block and so covers just the edit call, where another user's
        // lock would show up.
        SilentEditErrors silent(rows);
        rows.edit();
        return;
    }
    rows.append();
    // Names and values are paired by position, so key needs at least as many entries as keyFields.
    for (int i = 0; i < keyFields.size(); ++i)
        rows.fieldByName(keyFields.at(i))->setValue(key.at(i));
    // Stamped on new rows only; the branch for an existing row returns before this point.
    rows.fieldByName(QStringLiteral("USER"))->setValue(userName);
}

void addToRow(data::Table& rows, const QStringList& keyFields, const QVariantList& key, const PostingContext& context,
              double quantity, double value)
{
    // From here the row is pending, so the steps that follow are guarded: a failure cancels it
    // before the error goes on, and no half-changed row is left in the dataset. Rounding comes
    // after the amounts are added and before the post, so what is stored is already rounded.
    editOrAppend(rows, keyFields, key, context.user);
    try {
        AddUnitsValuesFromMonth(rows, context.firstMonth, 12, quantity, value, context);
        RoundFloatFields(rows, context);
        rows.post();
    } catch (...) {
        rows.cancel();
        throw;
    }
}

void openKeyed(data::Table& rows, const QString& table, const QString& index)
{
    rows.setTableName(table);
    rows.setIndexName(index);
    rows.open();
}

} // namespace

const SideTables& TablesOf(Side side)
{
    // A side other than Received gets the customers' tables.
    return side == Side::Received ? kReceived : kGiven;
}

QString TenthLineMessage()
{
    // The limit comes from NextLineSequence, which has one character for the sequence and returns
    // an empty text after 9.
    return QStringLiteral("No se pueden registrar más de nueve líneas del mismo artículo en un documento");
}

QString RoomExceededMessage()
{
    return QStringLiteral("Total Excede al saldo de la cuenta");
}

QString TakeSupplierOrderNumber(data::Table& counters, int seriesDigit)
{
    const SideTables& t = TablesOf(Side::Received);
    // The suppliers' order source counts in its yearly row whatever kind it
    // was given: the purchase order window draws on the same counters.
    const QString number = TakeNextDocumentNumber(counters, t.orderSource, QString(kNumberingYearly),
                                                  QString::number(seriesDigit), kClosingMonth, t.missingCounter);
    // Callers get either a usable number or the fixed zeros, and need not interpret other forms of
    // failure text.
    return DocumentNumberAboveZero(number) ? number : kNoNumber;
}

QString TakeVoucherNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                          const QString& typedNumber, int sessionMonth)
{
    // Unlike supplier orders, the numbering kind and month come from the caller here, so the
    // counter used depends on both.
    const QString number = TakeNextDocumentNumber(counters, source, numberingKind, typedNumber, sessionMonth);
    return DocumentNumberAboveZero(number) ? number : kNoNumber;
}

void ReleaseOrderNumber(data::Table& counters, Side side, const QString& orderNumber)
{
    // The yearly kind reads row 13; the prefix plays no part in it.
    ReleaseDocumentNumber(counters, TablesOf(side).orderSource, QString(kNumberingYearly), orderNumber, QString());
}

LineAmounts AmountsOf(double quantity, double unitValue, double discountPercent, double vatPercent,
                      int valueDecimals)
{
    LineAmounts a;
    // Each result is rounded once, from unrounded figures, so one rounding does not feed the next.
    // Ten units at 1000 with 10% discount and 19% VAT give a value of 10000, a discount of 1000
    // and VAT of 9000 * 0.19 = 1710.
    const double value = quantity * unitValue;
    a.value = roundValue(value, valueDecimals);
    a.discount = roundValue(value * discountPercent / 100.0, valueDecimals);
    a.vat = roundValue((value - value * discountPercent / 100.0) * vatPercent / 100.0, valueDecimals);
    return a;
}

QString LineAmountError(double quantity, double unitValue, double discountPercent, double vatPercent)
{
    const double value = quantity * unitValue;
    const double discount = value * discountPercent / 100.0;
    const double vat = (value - discount) * vatPercent / 100.0;
    // Intermediate results are tested as well, since two acceptable inputs can multiply into an
    // amount that is too large. isfinite is needed because a NaN compares false with the limit and
    // would pass. An amount equal to the limit is already refused.
    for (const double amount : {quantity, unitValue, value, discount, vat, value - discount + vat})
        if (!std::isfinite(amount) || std::fabs(amount) >= kLineAmountLimit)
            return kLineAmountTooLargeText;
    return {};
}

QString NextLineSequence(data::Connection& connection, Side side, const QString& order, const QString& item)
{
    const SideTables& t = TablesOf(side);
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :NumOrd AND CDGOINV = :Articulo")
                 .arg(t.sequence, t.lines, t.orderField));
    q.bind(QStringLiteral("NumOrd"), order);
    q.bind(QStringLiteral("Articulo"), item);
    q.open();
    // MAX over no lines returns a row holding NULL, which the test below turns into sequence "1".
    const QVariant highest = q.eof() ? QVariant() : q.field(0)->value();
    q.close();
    if (highest.isNull() || highest.toString().trimmed().isEmpty())
        return QStringLiteral("1");
    const int next = highest.toString().trimmed().toInt() + 1;
    // One character: a tenth line would repeat the first's identity.
    return next <= 9 ? QString::number(next) : QString();
}

double AccountTotal(data::Connection& connection, const QString& account, const QString& valueColumn)
{
    data::Query q(&connection);
    // valueColumn becomes part of the statement's text, so it must be a fixed column name and not
    // something typed; the account is bound as a value.
    q.setSql(QStringLiteral("SELECT SUM(%1) SALDO FROM TBLINVHI WHERE CDGOCTA = :CDGOCTA").arg(valueColumn));
    q.bind(QStringLiteral("CDGOCTA"), account);
    q.open();
    const double total = q.eof() ? 0.0 : q.field(0)->asFloat();
    q.close();
    return total;
}

bool CheckAccountRoom(double accountTotal, double amount, double accountOpening)
{
    // Exact four-decimal sums, so that 700 + 300 meets an opening of 1000.
    const Money4 left =
        Money4::fromDouble(accountTotal) + Money4::fromDouble(amount) - Money4::fromDouble(accountOpening);
    return left.toDouble() <= 0.00001;
}

LineAccount ConsignmentAccountOf(data::Connection& connection, Side side, const QString& item, const QString& warehouse)
{
    const SideTables& t = TablesOf(side);
    LineAccount result;
    // The item decides where the account comes from: with TPCSMIN set it is the one of the item's
    // group, otherwise the warehouse's. A missing group or warehouse gives an empty account, which
    // CheckLineAccount does not accept.
    KeyedRow article(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"), {item});
    result.itemFound = article.found;
    result.globalCost = article.found && article.rows.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
    if (result.globalCost) {
        KeyedRow group(connection, QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"),
                       {article.text(QStringLiteral("CDGOPAR"))});
        result.account = group.text(t.accountField);
    } else {
        KeyedRow store(connection, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"), {warehouse});
        result.account = store.text(t.accountField);
    }
    return result;
}

QString CheckLineAccount(data::Connection& connection, Side side, const QString& item, const QString& warehouse,
                         const QString& currentAccount)
{
    // The checks run from item to warehouse to account, and the first failure supplies the
    // message; an empty text means the line may be entered.
    const LineAccount line = ConsignmentAccountOf(connection, side, item, warehouse);
    // An item there is not loads no account: its warehouse's would
    // otherwise take it in. Nor does a warehouse there is not: an item
    // costed company-wide takes its group's account whatever the
    // warehouse, and the stock row would be made under a code that names
    // none.
    if (!line.itemFound)
        return QStringLiteral("Artículo Inexistente");
    if (!KeyedRow(connection, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"), {warehouse}).found)
        return QStringLiteral("La Bodega NO existe");
    // Two empty accounts would compare as equal, so an item or warehouse without a consignment
    // account needs the extra test to be refused.
    if (line.account == currentAccount.trimmed() && !line.account.isEmpty())
        return {};
    // The message points at the place to correct: the group's parameter for items costed
    // company-wide, the warehouse for the rest.
    if (line.globalCost)
        return QStringLiteral("La cuenta del parámetro no coincide con la cuenta actual :") + currentAccount;
    return QStringLiteral("La cuenta de esta bodega : '") + line.account + QStringLiteral("\r\n") +
           QStringLiteral("no corresponde con la cuenta actual :") + currentAccount;
}

void SetLineOpening(data::Dataset& line, const PostingContext& context, double quantity, double value)
{
    // Sets the line's opening, where PostLineStock adds to what is there. The line must be in edit
    // state, and posting it is left to the caller.
    SetOpeningUnitsValuesAndCascade(line, context.firstMonth, 12, quantity, value, context);
}

void PostLineStock(data::Connection& connection, Side side, const QString& item, const QString& warehouse,
                   const QString& account, const PostingContext& context, double quantity, double value)
{
    // The same quantity and value go to two rows: the side's stock by item and warehouse, and the
    // history by account and item. Both have to change together, so a failure in the second must
    // also undo the first through the caller's unit of work.
    data::Table stock(&connection);
    openKeyed(stock, TablesOf(side).stock, QStringLiteral("CDGOINV"));
    addToRow(stock, {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")}, {item, warehouse}, context, quantity,
             value);
    data::Table history(&connection);
    openKeyed(history, QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"));
    addToRow(history, {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV")}, {account, item}, context, quantity,
             value);
}

void UnpostLineStock(data::Connection& connection, Side side, const QString& item, const QString& warehouse,
                     const QString& account, const PostingContext& context, double quantity, double value)
{
    // Reverses PostLineStock and needs the quantity, value, warehouse and account the line was
    // posted with, not newly typed ones. A row that is not found is skipped, never created with
    // negative stock.
    data::Table stock(&connection);
    openKeyed(stock, TablesOf(side).stock, QStringLiteral("CDGOINV"));
    if (stock.findKey({item, warehouse}))
        SubtractUnitsValuesFromMonth(stock, context.firstMonth, 12, quantity, value, context);
    data::Table history(&connection);
    openKeyed(history, QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"));
    if (history.findKey({account, item}))
        SubtractUnitsValuesFromMonth(history, context.firstMonth, 12, quantity, value, context);
}

DocumentTotals RecomputeDocumentTotals(data::Connection& connection, Side side, const QString& order,
                                       int valueDecimals)
{
    const SideTables& t = TablesOf(side);
    data::Query q(&connection);
    // The purchase-order lines keep no amounts of their own.
    const QString amounts = side == Side::Given ? QStringLiteral(", VLR_BRUTO, VLR_DSCTO, VLR_IVA") : QString();
    // Columns 4 to 6 exist only on the Given side; on the other side the fifth place is filled
    // with nothing and the list ends at the VAT percentage.
    q.setSql(QStringLiteral("SELECT %1, %2, %3, %4%5 FROM %6 WHERE %7 = :order")
                 .arg(t.quantity, t.unitValue, t.discount, t.vat, amounts, t.lines, t.orderField));
    q.bind(QStringLiteral("order"), order);
    q.open();
    // Four-decimal sums keep many small lines from building up the remainder that plain doubles
    // would.
    Money4 gross, discount, vat;
    for (; !q.eof(); q.next()) {
        // Received lines are worked out again by AmountsOf and rounded line by line, so the header
        // equals the sum of the rounded lines. Given lines use their stored amounts, and
        // valueDecimals plays no part.
        if (side == Side::Received) {
            const LineAmounts a =
                AmountsOf(q.field(0)->asFloat(), q.field(1)->asFloat(), q.field(2)->asFloat(), q.field(3)->asFloat(),
                          valueDecimals);
            gross = gross + Money4::fromDouble(a.value);
            discount = discount + Money4::fromDouble(a.discount);
            vat = vat + Money4::fromDouble(a.vat);
        } else {
            gross = gross + Money4::fromDouble(q.field(4)->asFloat());
            discount = discount + Money4::fromDouble(q.field(5)->asFloat());
            vat = vat + Money4::fromDouble(q.field(6)->asFloat());
        }
    }
    q.close();
    return {gross.toDouble(), discount.toDouble(), vat.toDouble()};
}

void WriteHeaderTotals(data::Table& header, const DocumentTotals& totals, const PostingContext& context)
{
    auto write = [&] {
        header.fieldByName(QStringLiteral("VLR_BRUTO"))->setValue(totals.gross);
        header.fieldByName(QStringLiteral("VLR_IVA"))->setValue(totals.vat);
        header.fieldByName(QStringLiteral("VLR_DSCTO"))->setValue(totals.discount);
    };
    // A header already being edited is written and posted along with its other pending changes.
    // Otherwise the same three assignments are handed to EditRowInUnit, which needs them as a
    // function to run on the row.
    if (header.isEditing()) {
        write();
        header.post();
        return;
    }
    EditRowInUnit(header, context, QStringLiteral("Error Actualizando documento"), write);
}

ItemCost ItemCostOf(data::Connection& connection, const QString& item, int firstMonth)
{
    ItemCost cost;
    // The lookup goes from item to group to the group's own-stock account, and then to that
    // account's history row. known stays false when the item or the account is missing, while
    // rowExists tells a missing history row from one whose cost is zero.
    KeyedRow article(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"), {item});
    if (!article.found)
        return cost;
    KeyedRow group(connection, QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"),
                   {article.text(QStringLiteral("CDGOPAR"))});
    cost.ownAccount = group.text(QStringLiteral("CTAINVF"));
    cost.known = !cost.ownAccount.isEmpty();
    if (!cost.known)
        return cost;
    KeyedRow own(connection, QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"), {cost.ownAccount, item});
    cost.rowExists = own.found;
    if (own.found)
        cost.unitCost = own.rows.fieldByName(QStringLiteral("VUCS") + mm(firstMonth))->asFloat();
    return cost;
}

QString NoCostMessage(const QString& item)
{
    return QStringLiteral(" El articulo ") + item + QStringLiteral(" no tiene costo");
}

void WriteOwnStockCost(data::Connection& connection, const QString& item, const PostingContext& context,
                       std::optional<double> unitCost)
{
    const int firstMonth = context.firstMonth;
    const ItemCost cost = ItemCostOf(connection, item, firstMonth);
    // Without an own-stock account there is nowhere to write, and an existing row with no new cost
    // needs no change. The remaining case without a cost is a missing row, which is created below
    // with no cost set.
    if (!cost.known || (cost.rowExists && !unitCost))
        return;
    data::Table own(&connection);
    openKeyed(own, QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"));
    // Finds the row again on its own dataset, because ItemCostOf hands back values and not an open
    // row.
    editOrAppend(own, {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV")}, {cost.ownAccount, item}, context.user);
    try {
        if (unitCost)
            own.fieldByName(QStringLiteral("VUCS") + mm(firstMonth))->setValue(*unitCost);
        RoundFloatFields(own, context);
        own.post();
    } catch (...) {
        // Takes back the pending edit or insert before the error reaches the caller.
        own.cancel();
        throw;
    }
}

std::optional<double> ListPriceOf(data::Connection& connection, const QString& item, const QString& warehouse,
                                  const QString& priceList, int firstMonth)
{
    data::Table prices(&connection);
    prices.setTableName(QStringLiteral("TBLINVLP"));
    prices.open();
    // An empty warehouse searches by item and list alone, so a row of whichever warehouse is found
    // first can supply the price.
    const bool found =
        warehouse.isEmpty()
            ? prices.locate(QStringLiteral("CDGOINV;LISTA"), QVariantList{item, priceList})
            : prices.locate(QStringLiteral("CDGOINV;BDGAMIN;LISTA"), QVariantList{item, warehouse, priceList});
    // No row gives nullopt, which a caller can tell apart from a listed price of zero.
    if (!found)
        return std::nullopt;
    return prices.fieldByName(QStringLiteral("VLRVTA") + mm(firstMonth))->asFloat();
}

QString CustomerPriceList(data::Connection& connection, const QString& customer)
{
    KeyedRow row(connection, QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"), {customer});
    // Empty when the customer does not exist as well as when no list is recorded for it.
    return row.text(QStringLiteral("CLASMCL"));
}

} // namespace zav::OpeningConsignment
