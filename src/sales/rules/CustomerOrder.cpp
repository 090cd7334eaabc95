/*
 * Creates, edits, deletes and merges customer orders while keeping the figures derived from their
 * lines in step: the item's units on order, the line's pending columns, and the header's weight
 * and totals. A saved line goes through two halves around the post: a Prepare function checks the
 * input and fills the row, then a Stored function moves the stock and header figures. Deletion
 * takes the effects back while the line can still be read, removes it, and then refreshes the
 * totals. Broken rules leave through Refuse or RefuseWithWarning, which must not return. No
 * transaction is opened here, so a caller that needs all or nothing has to provide it.
 */
#include "sales/rules/CustomerOrder.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/OrderLines.h"
#include "sales/rules/SalesMasters.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zav::CustomerOrder {

namespace {

// The sequence tells apart several lines of one item in the same order. Values given to locate
// must follow this column order.
const QString kLineKey = QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC");

int monthOf(const PostingContext& context)
{
    // Text that is not a number gives 0, which movePending does not treat as the closing period.
    return context.month.trimmed().toInt();
}

std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& name,
                                       const QString& index = QString())
{
    // The caller owns the table and closes its use by letting the pointer go; the connection must
    // outlive it. Name and index are set before the open.
    auto t = std::make_unique<data::Table>(&connection);
    t->setTableName(name);
    if (!index.isEmpty())
        t->setIndexName(index);
    t->open();
    return t;
}

double num(data::Dataset& row, const QString& name)
{
    return row.fieldByName(name)->asFloat();
}

void setNum(data::Dataset& row, const QString& name, double value)
{
    row.fieldByName(name)->setValue(value);
}

QString text(data::Dataset& row, const QString& name)
{
    return row.fieldByName(name)->asString().trimmed();
}

bool exists(data::Connection& connection, const QString& sql, const QString& value)
{
    data::Query q(&connection);
    q.setSql(sql);
    // The statement passed in must call its one parameter Valor.
    q.bind(QStringLiteral("Valor"), value.trimmed());
    q.open();
    const bool found = !q.eof();
    q.close();
    return found;
}

// The header of the order, positioned; refused when it is gone.
std::unique_ptr<data::Table> headerOf(data::Connection& connection, const QString& order)
{
    // The index is named because findKey searches by the key of the active index, here the order
    // number.
    auto header = openTable(connection, QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"));
    if (!header->findKey({order.trimmed()}))
        Refuse(QStringLiteral("El pedido %1 no existe").arg(order.trimmed()));
    return header;
}

double itemWeight(data::Connection& connection, const QString& item)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT PSOKMIN FROM TBLINVCB WHERE CDGOINV = :Articulo"));
    q.bind(QStringLiteral("Articulo"), item.trimmed());
    q.open();
    // An item that is not found weighs 0, so it leaves the header's weight unchanged rather than
    // stopping the operation.
    const double weight = q.eof() ? 0.0 : q.field(0)->asFloat();
    q.close();
    return weight;
}

double lineWeight(data::Connection& connection, const QString& item, double quantity, const PostingContext& context)
{
    // Rounding is done per line: 3 units of 1.256 weigh 3.768, kept as 3.77 with two decimals.
    // Adding and removing a line both go through here, so they move the header by the same amount.
    return RoundToDecimals(quantity * itemWeight(connection, item), context.valueDecimals);
}

// The date the goods go out: the dispatch date, or the order date when none
// was given.
QDate dispatchDateOf(data::Dataset& header)
{
    const QDate dispatch = header.fieldByName(QStringLiteral("FLLEPDC"))->asDate();
    // A date up to the end of 1900 is treated as no date given, just like an invalid one.
    if (dispatch.isValid() && dispatch > QDate(1900, 12, 31))
        return dispatch;
    return header.fieldByName(QStringLiteral("FECHPDC"))->asDate();
}

// The units on order of the item in the warehouse, from the dispatch month
// through December, when the goods go out in the session year.
void moveUnitsOnOrder(data::Connection& connection, const QString& item, const QString& warehouse,
                      const QDate& dispatch, double units, const PostingContext& context)
{
    // An order leaving in another year does not touch the stock columns. The same test applies
    // when units are taken back, so the header's dispatch date must still be the one the units
    // were added under.
    if (units == 0.0 || !dispatch.isValid() || dispatch.year() != context.year.trimmed().toInt())
        return;
    auto stock = openTable(connection, QStringLiteral("TBLINVHB"));
    // An item without a stock row for that warehouse is passed over; no row is created for it.
    if (!stock->locate(QStringLiteral("CDGOINV;BDGAMIN"), QVariantList{item.trimmed(), warehouse.trimmed()}))
        return;
    stock->edit();
    // Each column holds a running figure, not the month's own movement: 5 units leaving in October
    // add 5 to PEDIDO10, PEDIDO11 and PEDIDO12. Negative units take them back the same way.
    for (int m = dispatch.month(); m <= 12; ++m) {
        const QString column = QStringLiteral("PEDIDO%1").arg(m, 2, 10, QLatin1Char('0'));
        setNum(*stock, column, RoundToDecimals(num(*stock, column) + units, context.quantityDecimals));
    }
    stock->post();
}

// The pending units and value of the session month (December's in the
// closing period, which has no columns of its own) grow by units and value,
// and every later opening follows.
void movePending(data::Dataset& line, double units, double value, const PostingContext& context)
{
    // A copy is changed rather than the caller's context, because the cascade below must start
    // from the same month as the columns written here.
    PostingContext month = context;
    if (monthOf(context) > 12)
        month.month = QStringLiteral("12");
    // The column names carry two digits, so month 7 writes MDBU07 and MDBV07.
    const QString mm = month.month.trimmed().rightJustified(2, QLatin1Char('0'));
    setNum(line, QStringLiteral("MDBU") + mm,
           RoundToDecimals(num(line, QStringLiteral("MDBU") + mm) + units, context.quantityDecimals));
    setNum(line, QStringLiteral("MDBV") + mm,
           RoundToDecimals(num(line, QStringLiteral("MDBV") + mm) + value, context.valueDecimals));
    OrderLines::CascadeFromMonth(line, month);
}

void writeAmounts(data::Dataset& line, const LineInput& input, bool exempt, const PostingContext& context)
{
    // For an exempt zone the tax amount is worked out at 0 percent, while the rate stored further
    // down remains the one entered.
    const LineValues v = ValuesOf(input.quantity, input.unitPrice, input.discountPercent, input.vatPercent, exempt,
                                  context.valueDecimals);
    setNum(line, QStringLiteral("VLR_BRUTO"), v.gross);
    setNum(line, QStringLiteral("VLR_DSCTO"), v.discount);
    setNum(line, QStringLiteral("VLR_IVA"), v.vat);
    line.fieldByName(QStringLiteral("BODSPDC"))->setValue(input.warehouse.trimmed());
    setNum(line, QStringLiteral("CAPDPDC"), input.quantity);
    setNum(line, QStringLiteral("VUNIPDC"), input.unitPrice);
    setNum(line, QStringLiteral("PODSPDC"), input.discountPercent);
    setNum(line, QStringLiteral("PIVAPDC"), input.vatPercent);
}

double netOf(data::Dataset& line)
{
    // Built from the amounts in the row, so it gives the old net on a stored line and the new one
    // once writeAmounts has run: 1000 gross, 100 discount and 171 tax give 1071.
    return num(line, QStringLiteral("VLR_BRUTO")) - num(line, QStringLiteral("VLR_DSCTO")) +
           num(line, QStringLiteral("VLR_IVA"));
}

void addHeaderWeight(data::Table& header, double weight, const PostingContext& context)
{
    // The weight is a change, not a new total; a negative one takes weight off. The header must
    // already be positioned on the order.
    header.edit();
    setNum(header, QStringLiteral("PESO"),
           RoundToDecimals(num(header, QStringLiteral("PESO")) + weight, context.valueDecimals));
    header.post();
}

void checkLine(data::Connection& connection, const LineInput& line)
{
    if (line.item.trimmed().isEmpty() ||
        !exists(connection, QStringLiteral("SELECT 1 FROM TBLINVCB WHERE CDGOINV = :Valor"), line.item))
        Refuse(QStringLiteral("Artículo Inexistente"));
    if (!exists(connection, QStringLiteral("SELECT 1 FROM TBLPARWH WHERE CDGOWHS = :Valor"), line.warehouse))
        Refuse(QStringLiteral("Bodega Inexistente"));
    // Written as a negated comparison so that a NaN, which is not greater than anything, is
    // refused too; the price test works the same way.
    if (!(line.quantity > 0.0))
        Refuse(QStringLiteral("Cantidad Pedida debe ser mayor a cero"));
    if (!(line.unitPrice > 0.0))
        Refuse(QStringLiteral("Valor Unitario debe ser mayor a cero"));
    // Comes last, when quantity and price are known to be positive, and guards the amounts
    // calculated from them.
    if (LineAmountTooLarge(line))
        Refuse(kLineAmountTooLargeText);
}

std::unique_ptr<data::Table> lineOf(data::Connection& connection, const QString& order, const QString& item,
                                    const QString& sequence)
{
    auto lines = openTable(connection, QStringLiteral("TBLPDCIT"));
    // The sequence is matched exactly as given, without trimming, so callers pass it as it was
    // read from the line.
    if (!lines->locate(kLineKey, QVariantList{order.trimmed(), item.trimmed(), sequence}))
        Refuse(QStringLiteral("La línea del pedido ya no existe"));
    return lines;
}

bool lineKeyFree(data::Connection& connection, const QString& order, const QString& item, const QString& sequence)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT 1 FROM TBLPDCIT WHERE NUMEPDC = :Pedido AND CDGOINV = :Articulo AND SEQUPDC = :Sec"));
    q.bind(QStringLiteral("Pedido"), order.trimmed());
    q.bind(QStringLiteral("Articulo"), item.trimmed());
    q.bind(QStringLiteral("Sec"), sequence);
    q.open();
    const bool free = q.eof();
    q.close();
    return free;
}

// The header's weight recomputed from its lines.
double weightOfLines(data::Connection& connection, const QString& order, const PostingContext& context)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOINV, CAPDPDC FROM TBLPDCIT WHERE NUMEPDC = :Pedido"));
    q.bind(QStringLiteral("Pedido"), order.trimmed());
    q.open();
    double weight = 0.0;
    // Lines are rounded one by one before they are added, as when they are saved singly, so a
    // recomputed weight follows the same rounding as one built up line by line.
    for (; !q.eof(); q.next())
        weight += lineWeight(connection, q.field(0)->asString(), q.field(1)->asFloat(), context);
    q.close();
    return RoundToDecimals(weight, context.valueDecimals);
}

} // namespace

QString PreexistingMessage()
{
    return QStringLiteral("Pedido Pre-Existente");
}
QString InvoicedLabel()
{
    return QStringLiteral("Pedido Facturado");
}
QString AttendedMark()
{
    return QStringLiteral("1");
}

QString ServedLineMark(double pendingAfter, int quantityDecimals)
{
    // Half of the smallest unit kept counts as nothing left: with 2 decimals the threshold is
    // 0.005, so 0.004 pending is served and 0.01 is not. A negative remainder is served too, and
    // negative decimals are read as 0, giving a threshold of 0.5.
    return pendingAfter <= std::pow(10.0, -std::max(0, quantityDecimals)) / 2 ? AttendedMark() : QStringLiteral("0");
}

QString AttendedLineMessage()
{
    return QStringLiteral("Item facturado no se puede modificar");
}
QString DispatchedLineMessage()
{
    return QStringLiteral("Artículo ya fue facturado");
}
QString WithoutLinesMessage()
{
    return QStringLiteral("Pedido sin detalle, no puede ser grabado");
}

bool OrderNumberIsFree(data::Connection& connection, const QString& number)
{
    return !exists(connection, QStringLiteral("SELECT 1 FROM TBLPDCCB WHERE NUMEPDC = :Valor"), number);
}

bool OrderIsInvoiced(data::Connection& connection, const QString& number)
{
    // One invoice header naming the order is enough, whatever part of the order it covers.
    return exists(connection, QStringLiteral("SELECT 1 FROM TBLFACCB WHERE PEDIPDC = :Valor"), number);
}

bool OrderIsRemitted(data::Connection& connection, const QString& number)
{
    return exists(connection, QStringLiteral("SELECT 1 FROM TBLREMCB WHERE PEDIPDC = :Valor"), number);
}

bool ZoneIsVatExempt(data::Connection& connection, const QString& zone)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT EXCIVA FROM TBLPARMX WHERE TIPOPMX = :Lista AND CDGOPMX = :Zona"));
    q.bind(QStringLiteral("Lista"), SalesMasters::kZoneList);
    q.bind(QStringLiteral("Zona"), zone.trimmed());
    q.open();
    // A zone missing from the list is not exempt, so tax is charged.
    const bool exempt = !q.eof() && q.field(0)->asBoolean();
    q.close();
    return exempt;
}

QString ItemCodeOf(data::Connection& connection, const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    // An item code wins over a barcode, so text that happens to be both gives the item with that
    // code. The result is empty when neither matches.
    if (exists(connection, QStringLiteral("SELECT 1 FROM TBLINVCB WHERE CDGOINV = :Valor"), t))
        return t;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOINV FROM TBLINVCB WHERE PLUPMIN = :Barras"));
    q.bind(QStringLiteral("Barras"), t);
    q.open();
    const QString code = q.eof() ? QString() : q.field(0)->asString().trimmed();
    q.close();
    return code;
}

bool LineAmountTooLarge(const LineInput& line)
{
    // Unrounded: a figure too large for the books must not pass by rounding.
    const double gross = line.quantity * line.unitPrice;
    const double discount = gross * line.discountPercent / 100.0;
    const double vat = (gross - discount) * line.vatPercent / 100.0;
    // Quantity and price may each be within the limit while their product is not, so the derived
    // amounts are tested as well. The finite test is needed because a NaN would pass the size
    // comparison.
    for (const double amount : {line.quantity, line.unitPrice, gross, discount, vat, gross - discount + vat})
        if (!std::isfinite(amount) || std::fabs(amount) >= kLineAmountLimit)
            return true;
    return false;
}

LineValues ValuesOf(double quantity, double unitPrice, double discountPercent, double vatPercent, bool vatExempt,
                    int valueDecimals)
{
    const OrderLines::LineAmounts a =
        OrderLines::AmountsOf(quantity, unitPrice, discountPercent, vatExempt ? 0.0 : vatPercent, valueDecimals);
    LineValues v;
    v.gross = a.gross;
    v.discount = a.discount;
    v.vat = a.vat;
    // The net is formed from the amounts already returned, so it agrees with the three parts
    // stored on the line; the rounding removes what binary addition leaves behind.
    v.net = RoundToDecimals(v.gross - v.discount + v.vat, valueDecimals);
    return v;
}

QString PrepareNewLine(data::Connection& connection, data::Dataset& row, const QString& order,
                       const LineInput& line, const PostingContext& context)
{
    // The row must already be in insert or edit state. It is filled here but not posted; every
    // refusal comes before the first field is written.
    checkLine(connection, line);
    auto header = headerOf(connection, order);
    const QString sequence = OrderLines::NextSequence(connection, order.trimmed(), line.item.trimmed());
    // An empty sequence means the order has no room for another line of this item.
    if (sequence.isEmpty())
        Refuse(OrderLines::EleventhLineMessage());
    const bool exempt = ZoneIsVatExempt(connection, text(*header, QStringLiteral("ZONAPDC")));
    row.fieldByName(QStringLiteral("NUMEPDC"))->setValue(order.trimmed());
    row.fieldByName(QStringLiteral("CDGOCLI"))->setValue(text(*header, QStringLiteral("CDGOCLI")));
    row.fieldByName(QStringLiteral("CDGOINV"))->setValue(line.item.trimmed());
    row.fieldByName(QStringLiteral("SEQUPDC"))->setValue(sequence);
    row.fieldByName(QStringLiteral("USERPDC"))->setValue(context.user);
    data::Query vat(&connection);
    vat.setSql(QStringLiteral("SELECT CDGOIVA FROM TBLINVCB WHERE CDGOINV = :Articulo"));
    vat.bind(QStringLiteral("Articulo"), line.item.trimmed());
    vat.open();
    if (!vat.eof())
        row.fieldByName(QStringLiteral("CDGOIVA"))->setValue(vat.field(0)->asString());
    vat.close();
    // Nothing has been dispatched yet. Later edits compare the ordered quantity with this column,
    // and deletion is refused once it is above 0.
    setNum(row, QStringLiteral("CADSPDC"), 0.0);
    writeAmounts(row, line, exempt, context);
    // Must follow writeAmounts, since the net is read back from the row. A new line of 10 units
    // with a net of 1071 puts 10 and 1071 into the month's pending columns.
    movePending(row, line.quantity, netOf(row), context);
    RoundFloatFields(row, context);
    return sequence;
}

void NewLineStored(data::Connection& connection, const QString& order, const LineInput& line,
                   const PostingContext& context)
{
    auto header = headerOf(connection, order);
    // Call this once per stored line: it adds to the stock and to the weight, so a second call
    // would count the line twice.
    moveUnitsOnOrder(connection, line.item, line.warehouse, dispatchDateOf(*header), line.quantity, context);
    addHeaderWeight(*header, lineWeight(connection, line.item, line.quantity, context), context);
    OrderLines::RefreshOrderTotals(*header, order.trimmed(), context);
}

QString SaveNewLine(data::Connection& connection, const QString& order, const LineInput& line,
                    const PostingContext& context)
{
    auto lines = openTable(connection, QStringLiteral("TBLPDCIT"));
    // The append comes first because PrepareNewLine sets fields on the row. If it refuses, the row
    // is never posted.
    lines->append();
    const QString sequence = PrepareNewLine(connection, *lines, order, line, context);
    lines->post();
    NewLineStored(connection, order, line, context);
    return sequence;
}

StoredLine PrepareEditedLine(data::Connection& connection, data::Dataset& row, const QString& order,
                             const QString& item, const QString& sequence, const LineInput& line,
                             const PostingContext& context)
{
    checkLine(connection, line);
    auto header = headerOf(connection, order);
    // The old figures come from a second read of the stored line, so they hold even when the
    // caller's row already carries new values.
    auto stored = lineOf(connection, order, item, sequence);
    // The item is part of the line's key, and the units on order stand under it, so another item
    // means deleting the line and adding a new one.
    if (line.item.trimmed() != item.trimmed())
        Refuse(QStringLiteral("El artículo de una línea grabada no se cambia: borre la línea"));
    // Kept for EditedLineStored, because the old warehouse and quantity can no longer be read once
    // the row is posted.
    StoredLine before{text(*stored, QStringLiteral("BODSPDC")), num(*stored, QStringLiteral("CAPDPDC"))};
    // Lowering the quantity to exactly what was dispatched is allowed; the line then has nothing
    // pending.
    if (line.quantity < num(*stored, QStringLiteral("CADSPDC")))
        Refuse(QStringLiteral("La Cantidad pedida no puede ser menor que la cantidad despachada"));
    const double netBefore = netOf(*stored);
    const bool exempt = ZoneIsVatExempt(connection, text(*header, QStringLiteral("ZONAPDC")));
    writeAmounts(row, line, exempt, context);
    // Only the difference moves: going from 10 units to 7 changes the pending units by -3, and the
    // value by the new net less the old.
    movePending(row, line.quantity - before.quantity, netOf(row) - netBefore, context);
    RoundFloatFields(row, context);
    return before;
}

void EditedLineStored(data::Connection& connection, const QString& order, const QString& item,
                      const StoredLine& before, const LineInput& line, const PostingContext& context)
{
    auto header = headerOf(connection, order);
    const QDate dispatch = dispatchDateOf(*header);
    // In the same warehouse 10 units changed to 7 move it by -3. With a change of warehouse the
    // old one gives back all 10 and the new one receives 7.
    if (before.warehouse == line.warehouse.trimmed()) {
        moveUnitsOnOrder(connection, item, before.warehouse, dispatch, line.quantity - before.quantity, context);
    } else {
        moveUnitsOnOrder(connection, item, before.warehouse, dispatch, -before.quantity, context);
        moveUnitsOnOrder(connection, item, line.warehouse, dispatch, line.quantity, context);
    }
    // Two rounded weights are subtracted, instead of weighing the difference in quantity, so that
    // exactly what the old quantity had added is taken off.
    addHeaderWeight(*header,
                    lineWeight(connection, item, line.quantity, context) -
                        lineWeight(connection, item, before.quantity, context),
                    context);
    OrderLines::RefreshOrderTotals(*header, order.trimmed(), context);
}

void SaveEditedLine(data::Connection& connection, const QString& order, const QString& item,
                    const QString& sequence, const LineInput& line, const PostingContext& context)
{
    auto lines = lineOf(connection, order, item, sequence);
    lines->edit();
    const StoredLine before = PrepareEditedLine(connection, *lines, order, item, sequence, line, context);
    lines->post();
    EditedLineStored(connection, order, item, before, line, context);
}

void LineLeaving(data::Connection& connection, const QString& order, const QString& item, const QString& sequence,
                 const PostingContext& context)
{
    // Must run before the line is deleted, since its quantity and warehouse are read from it. The
    // totals are left alone here: the line still exists, and OrderTotalsRefreshed follows once it
    // is gone.
    auto header = headerOf(connection, order);
    auto lines = lineOf(connection, order, item, sequence);
    // Either sign is enough, so a line dispatched only in part cannot leave the order.
    if (text(*lines, QStringLiteral("ISATPDC")) == QLatin1String("1") || num(*lines, QStringLiteral("CADSPDC")) > 0.0)
        RefuseWithWarning(DispatchedLineMessage());
    const double quantity = num(*lines, QStringLiteral("CAPDPDC"));
    const QString warehouse = text(*lines, QStringLiteral("BODSPDC"));
    moveUnitsOnOrder(connection, item, warehouse, dispatchDateOf(*header), -quantity, context);
    addHeaderWeight(*header, -lineWeight(connection, item, quantity, context), context);
}

void OrderTotalsRefreshed(data::Connection& connection, const QString& order, const PostingContext& context)
{
    auto header = headerOf(connection, order);
    OrderLines::RefreshOrderTotals(*header, order.trimmed(), context);
}

void DeleteLine(data::Connection& connection, const QString& order, const QString& item, const QString& sequence,
                const PostingContext& context)
{
    LineLeaving(connection, order, item, sequence, context);
    auto lines = lineOf(connection, order, item, sequence);
    lines->deleteRecord();
    OrderTotalsRefreshed(connection, order, context);
}

QString CreateOrder(data::Connection& connection, const QVariantMap& values, const QString& typedNumber,
                    int defaultSeries, const LineInput& firstLine, const PostingContext& context)
{
    // Checked before a number is taken, so an invalid first line uses up no number and leaves no
    // header behind.
    checkLine(connection, firstLine);
    auto counters = openTable(connection, QStringLiteral("TBLFTEHI"));
    const QString number = TakeOrderNumber(*counters, typedNumber, defaultSeries);
    if (!OrderNumberIsFree(connection, number))
        RefuseWithWarning(PreexistingMessage());
    auto header = openTable(connection, QStringLiteral("TBLPDCCB"));
    header->append();
    // The keys must be column names of the header. The number, source, dispatch date and weight
    // are set afterwards and override any value given for them.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        header->fieldByName(it.key())->setValue(it.value());
    header->fieldByName(QStringLiteral("NUMEPDC"))->setValue(number);
    header->fieldByName(QStringLiteral("FNTEDCT"))->setValue(kOrderSource);
    // Works on the values just copied: without a usable dispatch date the order date is stored,
    // and later stock movements find it there.
    header->fieldByName(QStringLiteral("FLLEPDC"))->setValue(dispatchDateOf(*header));
    setNum(*header, QStringLiteral("PESO"), 0.0);
    // The header has to be stored before the first line, which looks it up by number. Its weight
    // starts at 0 because saving that line adds to it.
    header->post();
    SaveNewLine(connection, number, firstLine, context);
    return number;
}

void DeleteOrderLines(data::Connection& connection, const QString& order, const PostingContext& context)
{
    // Called only for its refusal when the order is gone; the table it returns is dropped at once.
    headerOf(connection, order);
    if (OrderIsInvoiced(connection, order))
        RefuseWithWarning(InvoicedLabel());
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOINV, SEQUPDC FROM TBLPDCIT WHERE NUMEPDC = :Pedido"));
    q.bind(QStringLiteral("Pedido"), order.trimmed());
    q.open();
    // The keys are collected and the query closed first, so the deletions do not change the rows
    // being read.
    QList<QPair<QString, QString>> keys;
    for (; !q.eof(); q.next())
        keys.append({q.field(0)->asString().trimmed(), q.field(1)->asString()});
    q.close();
    try {
        for (const auto& [item, sequence] : keys)
            DeleteLine(connection, order, item, sequence, context);
    } catch (const RuleError& e) {
        // The rule's own message stays in front and this one is added behind it. Other kinds of
        // error pass through unchanged.
        throw e.followedBy(RuleMessage{MsgIcon::Error, QStringLiteral("Error borrando los registros del detalle")});
    }
}

void DeleteOrder(data::Connection& connection, const QString& order, const PostingContext& context)
{
    // Runs first because it also refuses invoiced orders, so neither the header nor the number is
    // touched when the order may not go.
    DeleteOrderLines(connection, order, context);
    auto header = headerOf(connection, order);
    header->deleteRecord();
    auto counters = openTable(connection, QStringLiteral("TBLFTEHI"));
    ReleaseOrderNumber(*counters, order);
}

QString MergeRefusal(data::Connection& connection, const QString& target, const QString& source)
{
    const QString t = target.trimmed(), s = source.trimmed();
    // Tested before the query: with equal numbers the single row would count as the source and the
    // target would be reported missing.
    if (s == t)
        return QStringLiteral("El pedido %1 es el Pedido Destino").arg(s);
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT NUMEPDC, CDGOCLI FROM TBLPDCCB WHERE NUMEPDC = :Origen OR NUMEPDC = :Destino"));
    q.bind(QStringLiteral("Origen"), s);
    q.bind(QStringLiteral("Destino"), t);
    q.open();
    QString sourceCustomer, targetCustomer;
    bool sourceFound = false, targetFound = false;
    for (; !q.eof(); q.next()) {
        // The condition admits two numbers only, so a row that is not the source is the target.
        if (q.field(0)->asString().trimmed() == s) {
            sourceFound = true;
            sourceCustomer = q.field(1)->asString().trimmed();
        } else {
            targetFound = true;
            targetCustomer = q.field(1)->asString().trimmed();
        }
    }
    q.close();
    if (!targetFound)
        return QStringLiteral("El Pedido Destino %1 no existe").arg(t);
    if (!sourceFound)
        return QStringLiteral("El pedido %1 no existe").arg(s);
    if (sourceCustomer != targetCustomer)
        return QStringLiteral("El pedido %1 es de otro cliente").arg(s);
    // Only the source is tested for invoices and remissions; the state of the target is not looked
    // at here.
    if (OrderIsInvoiced(connection, s))
        return QStringLiteral("El pedido %1 ya fue facturado").arg(s);
    if (OrderIsRemitted(connection, s))
        return QStringLiteral("El pedido %1 tiene remisión").arg(s);
    return {};
}

QList<MergeCandidate> MergeCandidates(data::Connection& connection, const QString& customer)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT NUMEPDC, FECHPDC FROM TBLPDCCB WHERE CDGOCLI = :Cliente ORDER BY RECNO"));
    q.bind(QStringLiteral("Cliente"), customer.trimmed());
    q.open();
    QList<MergeCandidate> all;
    for (; !q.eof(); q.next())
        all.append({q.field(0)->asString().trimmed(), q.field(1)->isNull() ? QDate() : q.field(1)->asDate()});
    q.close();
    // The checks run their own queries, so they wait until the list has been read and closed.
    // Invoiced and remitted orders are dropped, and the record order is kept.
    QList<MergeCandidate> out;
    for (const MergeCandidate& c : all)
        if (!OrderIsInvoiced(connection, c.number) && !OrderIsRemitted(connection, c.number))
            out << c;
    return out;
}

void MergeOrder(data::Connection& connection, const QString& target, const QString& source,
                const PostingContext& context)
{
    // Asked again at the moment of merging, since an order offered as a candidate may have been
    // invoiced since. It also ensures one customer for both orders, so the customer on the moved
    // lines needs no change.
    const QString refusal = MergeRefusal(connection, target, source);
    if (!refusal.isEmpty())
        RefuseWithWarning(refusal);
    const QString t = target.trimmed(), s = source.trimmed();
    auto lines = openTable(connection, QStringLiteral("TBLPDCIT"));
    lines->setFilter(QStringLiteral("NUMEPDC = :Pedido"), {{QStringLiteral("Pedido"), s}});
    lines->setFiltered(true);
    lines->first();
    while (!lines->eof()) {
        const QString item = text(*lines, QStringLiteral("CDGOINV"));
        QString sequence = lines->fieldByName(QStringLiteral("SEQUPDC"))->asString();
        // A line keeps its sequence when the target has no such key. If both orders hold the same
        // item under the same sequence, the moved line takes the next one.
        if (!lineKeyFree(connection, t, item, sequence)) {
            sequence = OrderLines::NextSequence(connection, t, item);
            if (sequence.isEmpty())
                RefuseWithWarning(QStringLiteral("El pedido %1 no cabe en el Pedido Destino: ").arg(s) +
                                  OrderLines::EleventhLineMessage());
        }
        lines->edit();
        lines->fieldByName(QStringLiteral("NUMEPDC"))->setValue(t);
        lines->fieldByName(QStringLiteral("SEQUPDC"))->setValue(sequence);
        lines->post();
        // Going back to the start takes the next line still in the source, and the loop ends when
        // none is left. Moving on with next could skip one.
        lines->first(); // the moved line leaves the filter
    }
    // The source header goes only after its lines have been moved, so no line is left without an
    // order.
    auto sourceHeader = headerOf(connection, s);
    sourceHeader->deleteRecord();
    auto header = headerOf(connection, t);
    header->edit();
    // The moved lines now belong to the target, so its weight is recomputed from all of them
    // instead of adding the source's figure.
    setNum(*header, QStringLiteral("PESO"), weightOfLines(connection, t, context));
    header->post();
    OrderLines::RefreshOrderTotals(*header, t, context);
}

} // namespace zav::CustomerOrder
