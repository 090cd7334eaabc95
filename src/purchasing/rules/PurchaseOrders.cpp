/*
 * Holds the rules of purchase orders: numbering, the checks on dates, quantities and codes, the
 * totals, and the balances that orders leave in inventory and in their own lines. The field checks
 * return an empty string when the value passes and the message otherwise, so a caller tests for
 * emptiness. Units on order live in the ORDEN month columns of TBLINVHB and change through
 * MoveOnOrder, which MoveRequiredDate calls twice to shift them between dates. InitialiseBalances
 * writes what a line still waits for into the line itself. Numbering, line sequences and document
 * totals are delegated to the consignment rules.
 */
#include "purchasing/rules/PurchaseOrders.h"

#include "frame/posting/InventoryPosting.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "inventory/rules/SupplierConsignment.h"
#include "ledger/rules/OpeningConsignment.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <cmath>
#include <memory>

namespace zav::PurchaseOrders {

namespace {

// Month as the two-digit ending of a column name: 3 gives "03", as in ORDEN03.
QString twoDigits(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The caller owns the table through the returned pointer, so it must outlive the fields taken from
// it. The index chosen here is the one the later findKey calls rely on.
std::unique_ptr<data::Table> openKeyed(data::Connection& connection, const QString& table, const QString& index)
{
    auto t = std::make_unique<data::Table>(&connection);
    t->setTableName(table);
    t->setIndexName(index);
    t->open();
    return t;
}

// Scales, rounds and scales back: 1234.567 at 2 decimals becomes 123456.7, then 123457, then
// 1234.57. Halves go away from zero.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Whether the order is kept in another currency than the company's.
bool inForeignCurrency(data::Connection& connection, const QString& order, const PostingContext& context)
{
    // With no primary currency set there is nothing to compare with, and orders count as being in
    // the company's own.
    const QString primary = context.primaryCurrency.trimmed();
    if (primary.isEmpty())
        return false;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT MONEOCP FROM TBLOCPCB WHERE NUMEOCP = :orden"));
    q.bind(QStringLiteral("orden"), order);
    q.open();
    // An order that is not found reads like one with a blank currency: both count as the company's
    // currency.
    const QString currency = q.isEmpty() ? QString() : q.fields().first()->asString().trimmed();
    return !currency.isEmpty() && currency != primary;
}

} // namespace

QString TakeNextOrderNumber(data::Table& counters, int seriesDigit)
{
    return SupplierConsignment::NextPurchaseOrderNumber(counters, seriesDigit, kMissingCounterMessage);
}

void ReleaseOrderNumber(data::Table& counters, const QString& order)
{
    SupplierConsignment::ReleasePurchaseOrderNumber(counters, order);
}

// Uses the Received side of the consignment rules, as ComputeTotals does; the two must agree on
// the side to speak of the same lines. Order and item are trimmed first.
QString NextOrderLineSequence(data::Connection& connection, const QString& order, const QString& item)
{
    return OpeningConsignment::NextLineSequence(connection, OpeningConsignment::Side::Received, order.trimmed(),
                                                item.trimmed());
}

QString LineSequenceFullMessage()
{
    return OpeningConsignment::TenthLineMessage();
}

// Both ends of the period are accepted, and an invalid date is refused with the same message.
QString OrderDateError(const QDate& date, const PostingContext& context)
{
    return date.isValid() && date >= context.periodStart && date <= context.periodEnd ? QString()
                                                                                       : kOrderDateMessage;
}

// A missing date on either side passes, since there is nothing to compare; so does a required date
// on the order day itself.
QString RequiredDateError(const QDate& orderDate, const QDate& required)
{
    return required.isValid() && orderDate.isValid() && required < orderDate ? kRequiredDateMessage : QString();
}

QString ConfirmationDateError(const QDate& orderDate, const QDate& confirmation)
{
    return confirmation.isValid() && orderDate.isValid() && confirmation < orderDate ? kConfirmationDateMessage
                                                                                     : QString();
}

// With a June period and today 5 July the result is 1 June, the start of the period, which
// OrderDateError accepts.
QDate DefaultOrderDate(const QDate& today, const PostingContext& context)
{
    return today > context.periodStart && today < context.periodEnd ? today : context.periodStart;
}

QString QuantityError(double ordered, double received)
{
    // Zero and negative quantities are refused before looking at receipts. After that, 5 ordered
    // with 8 received fails, while 8 with 8 passes.
    if (ordered <= 0)
        return kQuantityMessage;
    return ordered < received ? kBelowReceivedMessage : QString();
}

QString UnitValueError(double unitValue)
{
    return unitValue > 0 ? QString() : kUnitValueFieldMessage;
}

QString LineAmountError(double units, double unitValue, double discountPercent, double vatPercent)
{
    return OpeningConsignment::LineAmountError(units, unitValue, discountPercent, vatPercent);
}

// Gives the first failure found, so a warehouse that does not exist is told before a unit value of
// zero.
QString LineSaveError(data::Connection& connection, const QString& warehouse, double unitValue)
{
    // An empty code is not a warehouse either: the first message covers it,
    // as the save has always told it.
    auto warehouses = openKeyed(connection, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    if (!warehouses->findKey({warehouse.trimmed()}))
        return kWarehouseMissingMessage;
    if (warehouse.trimmed().isEmpty())
        return kWarehouseEmptyMessage;
    return unitValue > 0 ? QString() : kUnitValueMessage;
}

// Any received quantity blocks the deletion, even when most of the line is still pending.
QString LineDeleteError(double received)
{
    return received > 0 ? kReceivedLineMessage : QString();
}

OrderItem FindOrderItem(data::Connection& connection, const QString& typed, QString* error)
{
    auto items = openKeyed(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    bool found = items->findKey({typed.trimmed()});
    // The second search, by PLUPMIN, runs for typed text alone: an empty entry could otherwise
    // match an item whose PLUPMIN is blank.
    if (!found && !typed.trimmed().isEmpty())
        found = items->locate(QStringLiteral("PLUPMIN"), typed.trimmed());
    OrderItem item;
    if (!found) {
        if (error)
            *error = kItemMissingMessage;
        return item;
    }
    // Type G marks the group items that the order reports use as headings. They cannot be ordered,
    // and the item goes back with its default values.
    if (items->fieldByName(QStringLiteral("TIPOMIN"))->asString().trimmed() == QLatin1String("G")) {
        if (error)
            *error = kGeneralItemMessage;
        return item;
    }
    // Taken from the row and not from the typed text, which may have been the item's PLUPMIN.
    item.code = items->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    item.lastPurchaseValue = items->fieldByName(QStringLiteral("VUCLMIN"))->asFloat();
    // A first value: the rate of the item's CDGOIVA2 code replaces it below when that code exists
    // in TBLPAIVA2. With no code, or one not found, this one stays.
    item.vatPercent = items->fieldByName(QStringLiteral("PIVAMIN"))->asFloat();
    const QString vatCode = items->fieldByName(QStringLiteral("CDGOIVA2"))->asString().trimmed();
    if (!vatCode.isEmpty()) {
        auto codes = openKeyed(connection, QStringLiteral("TBLPAIVA2"), QStringLiteral("CDGOIVA"));
        if (codes->findKey({vatCode}))
            item.vatPercent = codes->fieldByName(QStringLiteral("PORCIVA"))->asFloat();
    }
    // Cleared on success so that a message left by an earlier search is not taken for this one's.
    if (error)
        error->clear();
    return item;
}

// Merchandise is net of discount: a gross of 1000 with a discount of 50 gives 950. The difference
// is rounded again because subtracting two rounded doubles can leave a tiny remainder.
OrderTotals ComputeTotals(data::Connection& connection, const QString& order, int decimals)
{
    const OpeningConsignment::DocumentTotals t = OpeningConsignment::RecomputeDocumentTotals(
        connection, OpeningConsignment::Side::Received, order.trimmed(), decimals);
    OrderTotals totals;
    totals.discount = t.discount;
    totals.merchandise = roundTo(t.gross - t.discount, decimals);
    totals.vat = t.vat;
    return totals;
}

// VLR_BRUTO receives the merchandise already net of discount, so subtracting VLR_DSCTO from it
// would take the discount off twice.
void WriteTotals(data::Table& header, const OrderTotals& totals, const PostingContext& context)
{
    auto write = [&] {
        header.fieldByName(QStringLiteral("VLR_BRUTO"))->setAsFloat(totals.merchandise);
        header.fieldByName(QStringLiteral("VLR_IVA"))->setAsFloat(totals.vat);
        header.fieldByName(QStringLiteral("VLR_DSCTO"))->setAsFloat(totals.discount);
    };
    // A header already being edited is written and posted as it stands, along with its other
    // pending changes. Otherwise EditRowInUnit handles the edit around the same write.
    if (header.isEditing()) {
        write();
        header.post();
        return;
    }
    EditRowInUnit(header, context, kTotalsFailure, write);
}

// Adds units to what is on order for an item in a warehouse, from the month of the required date
// on; negative units take them off. The call that undoes a movement therefore needs the same date,
// item and warehouse with the sign changed.
void MoveOnOrder(data::Connection& connection, const QString& item, const QString& warehouse, const QDate& required,
                 const PostingContext& context, double units)
{
    // The month columns carry no year, so a date outside the context's year must not touch them:
    // it would land in the same month of the wrong year.
    if (units == 0 || !required.isValid() || required.year() != context.year.toInt())
        return;
    auto stock = openKeyed(connection, QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
    // Units put on order make the item's row in the warehouse when it has
    // none yet, as an entry does: the receipt that takes them off finds
    // them there. Units taken off a row that is not there were never on it.
    const QVariantList key{item.trimmed(), warehouse.trimmed()};
    if (!stock->findKey(key)) {
        if (units < 0)
            return;
        StockOperations keyOnly;
        keyOnly.add(QStringLiteral("CDGOINV"), QLatin1Char('+'), 0, false, false);
        keyOnly.add(QStringLiteral("BDGAMIN"), QLatin1Char('+'), 0, false, false);
        PostInventoryHistory(*stock, QStringLiteral("CDGOINV;BDGAMIN"), key, 2, keyOnly, true, context);
        // Searches again to stand on the row just made; if it still is not there, nothing is
        // moved.
        if (!stock->findKey(key))
            return;
    }
    EditRow(*stock, context, kTotalsFailure, true, [&] {
        // The columns are running balances, so the units go into the required month and those
        // after it: 5 units required in October add 5 to ORDEN10, ORDEN11 and ORDEN12, and leave
        // ORDEN09 as it was.
        for (int month = required.month(); month <= 12; ++month) {
            data::Field* f = stock->fieldByName(QStringLiteral("ORDEN") + twoDigits(month));
            f->setAsFloat(f->asFloat() + units);
        }
    });
}

// Built on the first call and shared afterwards, so the reference stays valid. Each entry pairs a
// header column with the TIPOPMX list that ListedCodeError searches and the caption that ends its
// message.
const QList<ListedCode>& HeaderListedCodes()
{
    static const QList<ListedCode> codes{
        {QStringLiteral("CDGORPC"), QStringLiteral("06"), QStringLiteral("Rep. Compras")},
        {QStringLiteral("ZONAOCP"), QStringLiteral("08"), QStringLiteral("Zona")},
        {QStringLiteral("CLINOCP"), QStringLiteral("09"), QString::fromUtf8("Línea Crédito")}};
    return codes;
}

QString ListedCodeError(data::Connection& connection, const ListedCode& listed, const QString& code)
{
    // A blank code passes: these header fields may be left empty, and a code is checked once there
    // is one.
    if (code.trimmed().isEmpty())
        return {};
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT 1 FROM TBLPARMX WHERE TIPOPMX = :lista AND CDGOPMX = :codigo"));
    q.bind(QStringLiteral("lista"), listed.list);
    q.bind(QStringLiteral("codigo"), code.trimmed());
    q.open();
    if (!q.isEmpty())
        return {};
    return QString::fromUtf8("No existe el código %1 en %2").arg(code.trimmed(), listed.caption);
}

// Reads the order number, unit value and discount from orderLine, which must stand on the line
// being moved. For an order in the company's currency lineValue comes back untouched; for a
// foreign one it is ignored and the value is worked out from units.
double PendingValueMoved(data::Connection& connection, const data::Dataset& orderLine, double units,
                         double lineValue, const PostingContext& context)
{
    if (!inForeignCurrency(connection, orderLine.fieldByName(QStringLiteral("NUMEOCP"))->asString().trimmed(), context))
        return lineValue;
    // The document's value is in the company's currency: the order keeps
    // what it waits for in its own, at its unit value less its discount.
    return OrderCurrencyValue(units, orderLine.fieldByName(QStringLiteral("VUNIOCP"))->asFloat(),
                              orderLine.fieldByName(QStringLiteral("PODSOCP"))->asFloat(), context.foreignDecimals);
}

// The discount is a percentage off the unit value: 10 units at 25 less 10 percent give 250 * 0.9 =
// 225, rounded at the end and not per unit.
double OrderCurrencyValue(double units, double unitValue, double discountPercent, int decimals)
{
    return roundTo(units * unitValue * (1.0 - discountPercent / 100.0), decimals);
}

void MoveRequiredDate(data::Connection& connection, const QString& order, const QDate& required,
                      const PostingContext& context)
{
    data::Table lines(&connection);
    lines.setTableName(QStringLiteral("TBLOCPIT"));
    lines.setIndexName(QStringLiteral("ORDENUM"));
    lines.open();
    // The same key at both ends limits the walk to the lines of this one order.
    lines.setRange({order.trimmed()}, {order.trimmed()});
    for (lines.first(); !lines.eof(); lines.next()) {
        const QDate old = lines.fieldByName(QStringLiteral("FLLEOCP"))->asDate();
        // Skipping lines already at that date means a second call with the same date moves
        // nothing.
        if (old == required)
            continue;
        const QString item = lines.fieldByName(QStringLiteral("CDGOINV"))->asString();
        const QString warehouse = lines.fieldByName(QStringLiteral("BODEGENT"))->asString();
        const double units = lines.fieldByName(QStringLiteral("CAPDOCP"))->asFloat();
        // Units leave the old date and enter the new one: moving 5 from October to November takes
        // 5 off ORDEN10 to ORDEN12 and puts 5 back on ORDEN11 and ORDEN12, so October alone ends
        // lower. When one of the dates is in another year, its half does nothing.
        MoveOnOrder(connection, item, warehouse, old, context, -units);
        MoveOnOrder(connection, item, warehouse, required, context, units);
        EditRow(lines, context, kTotalsFailure, true,
                [&] { lines.fieldByName(QStringLiteral("FLLEOCP"))->setAsDate(required); });
    }
}

// Sets the balances of lines without receipts to their full ordered units and net value, from the
// context's month on. It assigns and does not add, so running it again on unchanged orders gives
// the same result.
void InitialiseBalances(data::Connection& connection, const QStringList& orders, const PostingContext& context,
                        int decimals)
{
    const int month = context.month.toInt();
    QStringList done;
    for (const QString& typed : orders) {
        const QString order = typed.trimmed();
        // Blank entries and repeated numbers are passed over; trimming comes first so that the
        // same number with spaces counts as a repeat.
        if (order.isEmpty() || done.contains(order))
            continue;
        done << order;
        // An order in another currency than the company's keeps its values
        // at that currency's decimals.
        const int places = inForeignCurrency(connection, order, context) ? context.foreignDecimals : decimals;
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT CDGOINV, SEQUOCP, CAPDOCP, VUNIOCP, PODSOCP, CADSOCP FROM TBLOCPIT "
                                "WHERE NUMEOCP = :orden"));
        q.bind(QStringLiteral("orden"), order);
        q.open();
        struct Pending
        {
            QString item, sequence;
            double units, value;
        };
        // The lines are gathered and the query closed before the updates, so the table is not
        // changed while it is still being read.
        QList<Pending> pending;
        for (; !q.eof(); q.next()) {
            // What receipts posted is theirs: a line with units received
            // keeps its balances.
            if (q.field(5)->asFloat() > 0)
                continue;
            const double units = q.field(2)->asFloat();
            const double gross = units * q.field(3)->asFloat();
            // Gross less its discount, rounded once at the order's own decimals: 10 units at 25
            // with 10 percent give 250 - 25 = 225.
            const double value = roundTo(gross - gross * q.field(4)->asFloat() / 100.0, places);
            pending.append({q.field(0)->asString().trimmed(), q.field(1)->asString().trimmed(), units, value});
        }
        q.close();
        for (const Pending& line : pending) {
            QStringList sets;
            // Month 11 sets SANU11, SANV11, SANU12 and SANV12 as well as the SALDO pair. A month
            // outside 1 to 12, such as the closing 13, sets the SALDO pair alone.
            if (month >= 1 && month <= 12)
                for (int m = month; m <= 12; ++m)
                    sets << QStringLiteral("SANU%1 = :unidades, SANV%1 = :valor").arg(twoDigits(m));
            sets << QStringLiteral("SALDOU = :unidades, SALDOV = :valor");
            data::Query update(&connection);
            // The sequence is part of the condition because an item may appear on several lines of
            // an order. The month columns repeat the same two named values, which are bound once
            // below.
            update.setSql(QStringLiteral("UPDATE TBLOCPIT SET %1 WHERE NUMEOCP = :orden AND CDGOINV = :articulo "
                                         "AND SEQUOCP = :secuencia")
                              .arg(sets.join(QStringLiteral(", "))));
            update.bind(QStringLiteral("unidades"), line.units);
            update.bind(QStringLiteral("valor"), line.value);
            update.bind(QStringLiteral("orden"), order);
            update.bind(QStringLiteral("articulo"), line.item);
            update.bind(QStringLiteral("secuencia"), line.sequence);
            update.execSql();
        }
    }
}

// Lists the supplier's items with a positive POPVMIN, in code order, each with that quantity. An
// item leaves the list once ClearReorderSuggestion sets it to 0.
QList<ReorderSuggestion> ReorderSuggestions(data::Connection& connection, const QString& supplier)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOINV, PROVMIN, POPVMIN FROM TBLINVCB WHERE POPVMIN > 0 "
                            "AND PROVMIN = :Proveedor ORDER BY CDGOINV"));
    q.bind(QStringLiteral("Proveedor"), supplier.trimmed());
    q.open();
    QList<ReorderSuggestion> suggestions;
    for (; !q.eof(); q.next())
        suggestions.append({q.field(0)->asString().trimmed(), q.field(2)->asFloat()});
    q.close();
    return suggestions;
}

void ClearReorderSuggestion(data::Connection& connection, const QString& item, const PostingContext& context)
{
    auto items = openKeyed(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    // An item that no longer exists has no suggestion to clear, so this is not treated as a
    // failure.
    if (!items->findKey({item.trimmed()}))
        return;
    EditRow(*items, context, kReorderFailure, true,
            [&] { items->fieldByName(QStringLiteral("POPVMIN"))->setAsFloat(0); });
}

} // namespace zav::PurchaseOrders
