/*
 * Maintains order lines for goods issued on consignment, their returns, and the order's totals.
 * InsertConsignmentLine appends a row that FillConsignmentLine completes with its sequence,
 * account, amounts and month columns. Returns enter the credit columns through addToMonth, and
 * CascadeFromMonth then carries the result into the later months. RefreshOrderTotals adds up the
 * stored lines into the header, so it belongs after the lines are written. Both functions that
 * write a table row do so through WriteOrderRow, which cancels the row on failure. The remaining
 * functions read stock or word the order's conditions.
 */
#include "inventory/rules/OrderLines.h"

#include "frame/core/Money4.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QStringList>

#include <algorithm>

namespace zav::OrderLines {

namespace {

// The first month number for which CascadeFromMonth does nothing; the history columns are worked
// with for months 1 to 12.
constexpr int kClosingMonth = 13;

// Turns a missing column into a DataError that names it, instead of leaving the caller with a null
// pointer.
data::Field& field(data::Dataset& row, const char* name)
{
    data::Field* f = row.fieldByName(QString::fromLatin1(name));
    if (!f)
        throw data::DataError(QStringLiteral("No existe el campo %1").arg(QString::fromLatin1(name)));
    return *f;
}

double number(data::Dataset& row, const QString& name)
{
    return row.fieldByName(name)->asFloat();
}

void setNumber(data::Dataset& row, const QString& name, double value)
{
    row.fieldByName(name)->setValue(value);
}

// Text that is no number gives 0. The callers differ on that: addToMonth and CascadeFromMonth then
// do nothing, while FillConsignmentLine clamps it to month 1.
int monthOf(const PostingContext& context)
{
    return context.month.trimmed().toInt();
}

// A master row read by its key, on a dataset of its own.
QString keyedText(data::Connection& connection, const QString& table, const QString& index, const QVariantList& key,
                  const QString& result)
{
    data::Table rows(&connection);
    rows.setTableName(table);
    rows.setIndexName(index);
    rows.setReadOnly(true);
    rows.open();
    // An empty result stands both for a missing row and for a blank column, so callers cannot tell
    // the two apart.
    return rows.findKey(key) ? rows.fieldByName(result)->asString().trimmed() : QString();
}

// Shared by a return and its reversal, which differ only in sign. A context month outside 1 to 12
// leaves the line unchanged.
void addToMonth(data::Dataset& line, double units, double value, const PostingContext& context)
{
    const int month = monthOf(context);
    if (month < 1 || month > 12)
        return;
    const HistoryMonthColumns u = HistoryColumnsForMonth(month, StockUnitStems());
    const HistoryMonthColumns v = HistoryColumnsForMonth(month, StockValueStems());
    // Adds to what the month already holds, so several returns in one month accumulate: a credit
    // of 3 units and a return of 2 leave 5.
    setNumber(line, u.credit, RoundToDecimals(number(line, u.credit) + units, context.quantityDecimals));
    setNumber(line, v.credit, (Money4::fromDouble(number(line, v.credit)) + Money4::fromDouble(value)).toDouble());
    RoundFloatFields(line, context);
    // Comes last because the later months must be worked out from the credit just written.
    CascadeFromMonth(line, context);
}

} // namespace

QString ConsignmentMark()
{
    return QStringLiteral("CONSIGNADO");
}

QString EleventhLineMessage()
{
    return QStringLiteral("No se pueden registrar más de diez líneas del mismo artículo en un pedido");
}

QString InsertFailureText()
{
    return QStringLiteral("Error Insertando Detalle del Pedido");
}

QString TotalsFailureText()
{
    return QStringLiteral("Error Actualizando Pedido");
}

// Each amount builds on the rounded one before it. With 2 decimals, 3 units at 19.99 give a gross
// of 59.97; a 10 percent discount is 5.997, stored as 6.00; VAT of 19 percent on the remaining
// 53.97 is 10.2543, stored as 10.25.
LineAmounts AmountsOf(double quantity, double unitPrice, double discountPercent, double vatPercent, int valueDecimals)
{
    LineAmounts a;
    a.gross = RoundToDecimals(quantity * unitPrice, valueDecimals);
    a.discount = RoundToDecimals(a.gross * discountPercent / 100.0, valueDecimals);
    a.vat = RoundToDecimals((a.gross - a.discount) * vatPercent / 100.0, valueDecimals);
    return a;
}

QString NextSequence(data::Connection& connection, const QString& order, const QString& item)
{
    return NextLineSequence(connection, QStringLiteral("TBLPDCIT"), QStringLiteral("NUMEPDC"),
                            QStringLiteral("SEQUPDC"), order, item);
}

// The table and column names are spliced into the SQL and must come from the program itself; only
// the order and item are bound. An empty result means that no sequence is left for the item in
// this order.
QString NextLineSequence(data::Connection& connection, const QString& table, const QString& orderColumn,
                         const QString& sequenceColumn, const QString& order, const QString& item)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :Orden AND CDGOINV = :Articulo")
                 .arg(sequenceColumn, table, orderColumn));
    q.bind(QStringLiteral("Orden"), order);
    q.bind(QStringLiteral("Articulo"), item);
    q.open();
    // MAX over no lines yields a row holding null, so null has to be handled as well as the end of
    // the data.
    const QVariant highest = q.eof() ? QVariant() : q.field(0)->value();
    q.close();
    if (highest.isNull() || highest.toString().trimmed().isEmpty())
        return QStringLiteral("0");
    const int next = highest.toString().trimmed().toInt() + 1;
    // One character: "10" would be stored as "1" and name the second line
    // again.
    return next <= 9 ? QString::number(next) : QString();
}

// TPCSMIN decides whose account applies: the one of the item's group when set, otherwise the one
// of the warehouse. The result is empty when the item, its group or the warehouse is not found.
QString ConsignmentAccountOf(data::Connection& connection, const QString& item, const QString& warehouse)
{
    data::Table items(&connection);
    items.setTableName(QStringLiteral("TBLINVCB"));
    items.setIndexName(QStringLiteral("CDGOINV"));
    items.setReadOnly(true);
    items.open();
    if (!items.findKey({item}))
        return {};
    if (items.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean())
        return keyedText(connection, QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"),
                         {items.fieldByName(QStringLiteral("CDGOPAR"))->asString()}, QStringLiteral("CTAINVC"));
    return keyedText(connection, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"), {warehouse},
                     QStringLiteral("CTAINVC"));
}

// Expects a row already in append or edit and does not post it; that is left to the caller. False
// means the item has no sequence left, and the row has not been touched by then.
bool FillConsignmentLine(data::Dataset& row, data::Connection& connection, const ConsignmentIssueLine& issue,
                         const PostingContext& context)
{
    const QString sequence = NextSequence(connection, issue.order, issue.item);
    if (sequence.isEmpty())
        return false;
    field(row, "CDGOCTA").setValue(ConsignmentAccountOf(connection, issue.item, issue.warehouse));
    field(row, "CDGOIVA")
        .setValue(keyedText(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"), {issue.item},
                            QStringLiteral("CDGOIVA")));
    field(row, "CDGOCLI").setValue(issue.customer);
    field(row, "CDGOINV").setValue(issue.item);
    field(row, "NUMEPDC").setValue(issue.order);
    field(row, "SEQUPDC").setValue(sequence);

    // TotalsOfOrder later recomputes the order's discount from this quantity together with VUNIPDC
    // and PODSPDC, so these three must agree with the stored amounts.
    field(row, "CAPDPDC").setValue(issue.quantity);
    field(row, "CADSPDC").setValue(0.0);
    field(row, "BODSPDC").setValue(issue.warehouse);
    field(row, "ISATPDC").setValue(QStringLiteral("1"));
    field(row, "ULUSPDC").setValue(ConsignmentMark());
    field(row, "USERPDC").setValue(context.user);

    field(row, "FNTEDCT").setValue(issue.source);
    field(row, "PREFDCT").setValue(issue.prefix);
    field(row, "CBTEDCT").setValue(issue.number);
    field(row, "FECHDCT").setValue(issue.date);

    field(row, "PIVAPDC").setValue(issue.vatPercent);
    field(row, "PODSPDC").setValue(issue.discountPercent);
    field(row, "VUNIPDC").setValue(issue.unitPrice);
    const LineAmounts amounts =
        AmountsOf(issue.quantity, issue.unitPrice, issue.discountPercent, issue.vatPercent, context.valueDecimals);
    field(row, "VLR_BRUTO").setValue(amounts.gross);
    field(row, "VLR_DSCTO").setValue(amounts.discount);
    field(row, "VLR_IVA").setValue(amounts.vat);

    // The issue's month takes the movement; the months after it open with
    // it, and the line's balance is the issue itself.
    const int month = std::clamp(monthOf(context), 1, 12);
    // The month is clamped, so a context month of 13 is entered in December, whereas addToMonth
    // ignores such a month.
    const HistoryMonthColumns u = HistoryColumnsForMonth(month, StockUnitStems());
    const HistoryMonthColumns v = HistoryColumnsForMonth(month, StockValueStems());
    setNumber(row, u.debit, issue.quantity);
    setNumber(row, v.debit, issue.costValue);
    // An issue of 10 units in May is a debit in month 5, and the cascade starts at month 6 with an
    // opening of 10. In December there is no next month, so it starts at 12 itself.
    SetOpeningUnitsValuesAndCascade(row, month < 12 ? month + 1 : 12, 12, issue.quantity, issue.costValue, context);
    field(row, "SALDOU").setValue(issue.quantity);
    field(row, "SALDOV").setValue(issue.costValue);
    // Must follow the cascade: for December that call was given the issue as the opening of month
    // 12, and the issue would then count both as opening and as debit.
    setNumber(row, u.opening, 0.0);
    setNumber(row, v.opening, 0.0);
    RoundFloatFields(row, context);
    return true;
}

// Runs block and cancels rows on any standard exception, so a failed write does not leave the
// table editing. Lock, busy and silent-abort errors pass on with their own type, so a caller can
// still tell them apart; other errors are refused with the failure text in front of their own. The
// specific handlers must stay ahead of std::exception, which might otherwise catch them first.
void WriteOrderRow(data::Table& rows, const QString& failure, const std::function<void()>& block)
{
    try {
        block();
    } catch (const data::LockError&) {
        rows.cancel();
        throw;
    } catch (const data::BusyError&) {
        rows.cancel();
        throw;
    } catch (const SilentAbort&) {
        rows.cancel();
        throw;
    } catch (const std::exception& e) {
        rows.cancel();
        Refuse(failure + data::ErrorText(e));
    }
}

// Passes the table's own connection on, so the sequence and master lookups use the same connection
// as the insert.
void InsertConsignmentLine(data::Table& lines, const ConsignmentIssueLine& issue, const PostingContext& context)
{
    SilentEditErrors silent(lines);
    WriteOrderRow(lines, InsertFailureText() + QLatin1Char('\n'), [&] {
        lines.append();
        if (!FillConsignmentLine(lines, *lines.connection(), issue, context)) {
            // The appended row is dropped before the refusal, as no sequence could be given to it.
            lines.cancel();
            Refuse(EleventhLineMessage());
        }
        lines.post();
    });
}

// SEQUPDC is not part of the key, so among several lines of the item under one account this
// settles on a single match. The table's position is meaningful only when the result is true.
bool LocateConsignmentLine(data::Table& lines, const QString& order, const QString& item, const QString& account)
{
    return lines.locate(QStringLiteral("NUMEPDC;CDGOINV;CDGOCTA"), QVariantList{order, item, account});
}

// Gross and VAT add up the stored line amounts, while the discount is rounded once at the end. Two
// lines of 1 unit at 0.10 with 4 percent each store a discount of 0.00 at 2 decimals, yet here
// 0.008 becomes 0.01. An order without lines gives zeros.
OrderTotals TotalsOfOrder(data::Connection& connection, const QString& order, int valueDecimals)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA, CAPDPDC, VUNIPDC, PODSPDC FROM TBLPDCIT "
                            "WHERE NUMEPDC = :NumPed"));
    q.bind(QStringLiteral("NumPed"), order);
    q.open();
    Money4 gross, vat;
    double discount = 0.0;
    for (; !q.eof(); q.next()) {
        gross = gross + Money4::fromDouble(q.field(0)->asFloat());
        vat = vat + Money4::fromDouble(q.field(1)->asFloat());
        // Recomputed from quantity, price and percentage, not summed from
        // the lines' stored discounts.
        discount += q.field(2)->asFloat() * q.field(3)->asFloat() * q.field(4)->asFloat() / 100.0;
    }
    q.close();
    return {gross.toDouble(), vat.toDouble(), RoundToDecimals(discount, valueDecimals)};
}

// Replaces the three totals instead of adjusting them, so repeating the call does no harm. The
// header's active index must be the order number, and the table is left on that order; an unknown
// order changes nothing.
void RefreshOrderTotals(data::Table& header, const QString& order, const PostingContext& context)
{
    if (!header.findKey({order}))
        return;
    // Summed before the header enters edit, so a failing query leaves no open edit behind.
    const OrderTotals totals = TotalsOfOrder(*header.connection(), order, context.valueDecimals);
    SilentEditErrors silent(header);
    WriteOrderRow(header, TotalsFailureText(), [&] {
        header.edit();
        header.fieldByName(QStringLiteral("VLR_BRUTO"))->setValue(totals.gross);
        header.fieldByName(QStringLiteral("VLR_IVA"))->setValue(totals.vat);
        header.fieldByName(QStringLiteral("VLR_DSCTO"))->setValue(totals.discount);
        RoundFloatFields(header, context);
        header.post();
    });
}

void PostReturnMovement(data::Dataset& line, double units, double value, const PostingContext& context)
{
    addToMonth(line, units, value, context);
}

// Undoes PostReturnMovement only when given the same units, value and context month; with another
// month the credit is taken from the wrong columns.
void ReverseReturnMovement(data::Dataset& line, double units, double value, const PostingContext& context)
{
    addToMonth(line, -units, -value, context);
}

// Hands the month's own opening back as the starting point and has everything up to December
// worked out from it. Call it after changing a month's movement; a month outside 1 to 12 is left
// alone.
void CascadeFromMonth(data::Dataset& line, const PostingContext& context)
{
    const int month = monthOf(context);
    if (month < 1 || month >= kClosingMonth)
        return;
    const HistoryMonthColumns u = HistoryColumnsForMonth(month, StockUnitStems());
    const HistoryMonthColumns v = HistoryColumnsForMonth(month, StockValueStems());
    // The month's own opening stays; every later one follows from it.
    SetOpeningUnitsValuesAndCascade(line, month, 12, number(line, u.opening), number(line, v.opening), context);
}

// Months 1 to 11 read that month's closing column; "12", "13" and text that is no number fall back
// to SALDOU.
double ItemStockAllWarehouses(data::Connection& connection, const QString& item, const QString& month)
{
    const int m = month.trimmed().toInt();
    // The column is one of the layout's, never a text of the caller's.
    const QString column =
        m >= 1 && m <= 11 ? HistoryColumnsForMonth(m, StockUnitStems()).closing : QStringLiteral("SALDOU");
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT SUM(%1) FROM TBLINVHB WHERE CDGOINV = :Articulo").arg(column));
    q.bind(QStringLiteral("Articulo"), item);
    q.open();
    const double units = q.eof() ? 0.0 : q.field(0)->asFloat();
    q.close();
    return units;
}

// Kind "2" with name "CHEQUE" and 30 days reads "CREDITO RESPALDADO CON CHEQUE CON PLAZO MAXIMO DE
// 30 DIAS". Kind 1 ignores the term and kind 3 the name; a blank or non-numeric kind becomes 0 and
// takes the default text.
QString PaymentConditionsText(const QString& lineKind, const QString& lineName, int termDays)
{
    const QString name = lineName.trimmed();
    const QString term = QString::number(termDays);
    switch (lineKind.trimmed().toInt()) {
    case 1:
        return QStringLiteral("CONTADO EN ") + name;
    case 2:
        return QStringLiteral("CREDITO RESPALDADO CON ") + name + QStringLiteral(" CON PLAZO MAXIMO DE ") + term +
               QStringLiteral(" DIAS");
    case 3:
        return QStringLiteral("CREDITO EN CUOTAS CON PLAZO MAXIMO DE ") + term + QStringLiteral(" DIAS");
    default:
        return QStringLiteral("SIN DEFINIR CONDICIONES DE PAGO");
    }
}

// Each code is an index into its list of phrases. "1", "1", "0", "0" gives "Despachar al cliente
// fuera de la ciudad fletes COD Transp. y seguros por cuenta del cliente".
QString DispatchConditionsText(const QString& delivery, const QString& dispatch, const QString& freight,
                               const QString& insurance)
{
    auto pick = [](const QString& value, const QStringList& texts) {
        bool ok = false;
        // The ok flag matters: a blank code also converts to 0 and would otherwise select the
        // first phrase.
        const int i = value.trimmed().toInt(&ok);
        return ok && i >= 0 && i < texts.size() ? texts.at(i) : QString();
    };
    QStringList parts;
    parts << pick(delivery, {QStringLiteral("El Cliente recoge"), QStringLiteral("Despachar al cliente")});
    parts << pick(dispatch, {QStringLiteral("localmente"), QStringLiteral("fuera de la ciudad")});
    // When the customer collects, freight and insurance are left out whatever their codes say. A
    // blank delivery code is not "0", so they still appear then.
    if (delivery.trimmed() != QLatin1String("0")) {
        parts << pick(freight, {QStringLiteral("fletes COD Transp."),
                                QStringLiteral("fletes Pre-pagado / Factura transportador"),
                                QStringLiteral("fletes Pre-pagado a su cuenta")});
        parts << pick(insurance,
                      {QStringLiteral("y seguros por cuenta del cliente"), QStringLiteral("a nuestro riesgo"),
                       QStringLiteral("seguro prepagado / Factura"), QStringLiteral("seguros bajo su riesgo")});
    }
    // Codes without a phrase left empty parts, which would show up as doubled spaces in the joined
    // text.
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

} // namespace zav::OrderLines
