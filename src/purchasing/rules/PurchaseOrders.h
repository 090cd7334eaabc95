#pragma once
// Purchase orders (TBLOCPCB, TBLOCPIT), free of widgets: the order's number
// from source "22", the checks of a line and of a header, the header's
// totals, the units on order per item, warehouse and month (ORDENmm of
// TBLINVHB), the opening balances of the lines a window saved, and the
// reorder suggestions of a supplier.
//
// Everything that writes runs inside the caller's unit of work: a header
// with its number and first line, each line save or delete, with the
// on-order units and the header's totals. Rows are changed under their
// record lock (EditRow): a row another user holds sends the unit back to be
// run again.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav {

struct PostingContext;

namespace data {
class Connection;
class Dataset;
class Table;
} // namespace data

namespace PurchaseOrders {

inline const QString kMissingCounterMessage =
    QString::fromUtf8("No Existe histórico de consecutivo para Generar la Orden de Compra");
inline const QString kOrderDateMessage =
    QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");
inline const QString kRequiredDateMessage =
    QStringLiteral("La fecha Requerida debe ser mayor a la fecha de la Orden de Compra");
inline const QString kConfirmationDateMessage =
    QStringLiteral("La fecha de confirmacion debe ser mayor o igual a la fecha de la Orden de Compra");
inline const QString kQuantityMessage = QStringLiteral("La Cantidad pedida debe ser mayor que cero");
inline const QString kBelowReceivedMessage =
    QStringLiteral("La Cantidad pedida no puede ser menor a la cantidad recibida");
inline const QString kUnitValueFieldMessage = QStringLiteral("El Valor Unitario debe ser mayor que cero");
inline const QString kUnitValueMessage = QStringLiteral("El valor unitario debe ser mayor que cero");
inline const QString kWarehouseMissingMessage = QStringLiteral("La Bodega NO existe");
inline const QString kWarehouseEmptyMessage = QStringLiteral("Debe contener una bodega de Destino");
inline const QString kReceivedLineMessage = QStringLiteral("Registro no puede ser eliminado");
inline const QString kItemMissingMessage = QString::fromUtf8("Artículo Inexistente");
inline const QString kGeneralItemMessage = QString::fromUtf8("Artículo es de tipo General");
inline const QString kTotalsFailure = QStringLiteral("Error Actualizando documento");
inline const QString kReorderFailure = QStringLiteral("Error insertando detalle de la orden\r");

// --- Numbering -----------------------------------------------------------------

// The next order number of the series digit in the yearly counter of
// source "22" ("1" and counter 11: "100012"), the counter raised under its
// row lock. Refuses (a RuleError, nothing written) with
// kMissingCounterMessage when the counter row is missing, or with the
// counter service's own refusal.
QString TakeNextOrderNumber(data::Table& counters, int seriesDigit);
// Gives the number back when it is the last its series issued; an older
// order leaves the counter as it is. Silent.
void ReleaseOrderNumber(data::Table& counters, const QString& order);

// The sequence of a new line of item in order: "1", then the highest plus
// one; empty past "9" (one character: the line's key would repeat), which
// the caller refuses with LineSequenceFullMessage().
QString NextOrderLineSequence(data::Connection& connection, const QString& order, const QString& item);
QString LineSequenceFullMessage();

// --- Checks --------------------------------------------------------------------

// The order's date lies in the working month.
QString OrderDateError(const QDate& date, const PostingContext& context);
// The required date is the order's or later.
QString RequiredDateError(const QDate& orderDate, const QDate& required);
QString ConfirmationDateError(const QDate& orderDate, const QDate& confirmation);
// A new order's date: today while it lies strictly inside the working
// month, else the month's first day.
QDate DefaultOrderDate(const QDate& today, const PostingContext& context);

// The typed quantity of a line: above zero and not below what was received.
QString QuantityError(double ordered, double received);
// The typed unit value: above zero.
QString UnitValueError(double unitValue);
// The checks of a line's save, in their order: its warehouse exists, is
// given, and the unit value is above zero.
QString LineSaveError(data::Connection& connection, const QString& warehouse, double unitValue);
// The line's units, unit value and the amounts they make stay below what
// the books carry to the cent; kLineAmountTooLargeText past it.
QString LineAmountError(double units, double unitValue, double discountPercent, double vatPercent);
// A line with received units cannot go.
QString LineDeleteError(double received);

// The header's codes that name a row of the shared code lists (TBLPARMX):
// the purchasing representative (list "06"), the zone ("08") and the
// credit line ("09").
struct ListedCode
{
    QString field;   // CDGORPC, ZONAOCP, CLINOCP
    QString list;    // TIPOPMX
    QString caption; // as the header labels it
};
const QList<ListedCode>& HeaderListedCodes();
// The refusal of a code its list does not hold, empty when it holds it (an
// empty code is the required check's to tell).
QString ListedCodeError(data::Connection& connection, const ListedCode& listed, const QString& code);

// --- Items ---------------------------------------------------------------------

struct OrderItem
{
    QString code;
    double lastPurchaseValue = 0; // VUCLMIN
    double vatPercent = 0;        // the VAT code's rate, else PIVAMIN
};
// The item typed in a line: by its code, else by its bar code; a general
// item is refused. error gets kItemMissingMessage or kGeneralItemMessage.
OrderItem FindOrderItem(data::Connection& connection, const QString& typed, QString* error);

// --- Totals --------------------------------------------------------------------

struct OrderTotals
{
    double merchandise = 0; // VLR_BRUTO: value less the line discounts
    double vat = 0;         // VLR_IVA
    double discount = 0;    // VLR_DSCTO
    double total() const { return merchandise + vat; }
};
// The order's totals from its stored lines, each line's amounts rounded to
// decimals.
OrderTotals ComputeTotals(data::Connection& connection, const QString& order, int decimals);
// Writes them into the current header under its lock (posting an edit the
// header is already in); a failure is told with kTotalsFailure and its text.
void WriteTotals(data::Table& header, const OrderTotals& totals, const PostingContext& context);

// --- Units on order ------------------------------------------------------------

// Adds units (negative: takes them away) to ORDENmm of the item's stock row
// in warehouse, for every month from the required date's to December. Only
// for a required date in the working year; units added make the row when it
// is missing, units taken away leave a missing row alone.
void MoveOnOrder(data::Connection& connection, const QString& item, const QString& warehouse, const QDate& required,
                 const PostingContext& context, double units);

// The value units received against an order line (or returned to it) move
// in its pending value: the document line's value, or, for an order in
// another currency than the company's, the units at the order line's unit
// value less its discount, in the order's currency. orderLine stands on the
// TBLOCPIT row.
double PendingValueMoved(data::Connection& connection, const data::Dataset& orderLine, double units,
                         double lineValue, const PostingContext& context);

// What units at an order line's unit value less its discount come to,
// rounded to decimals: the value an order in another currency than the
// company's moves in its own currency (PendingValueMoved, and the
// recalculation that rebuilds its lines).
double OrderCurrencyValue(double units, double unitValue, double discountPercent, int decimals);

// A saved order whose required date changes: each line whose date differs
// takes the new one, and its ordered units leave the old date's months for
// the new date's.
void MoveRequiredDate(data::Connection& connection, const QString& order, const QDate& required,
                      const PostingContext& context);

// --- Balances ------------------------------------------------------------------

// The balances of the lines of the orders a window saved, as it closes: each
// line without receipts is pending in full from the working month to
// December (SANUmm the ordered units, SANVmm their value less the line's
// discount) and at the year's end (SALDOU, SALDOV); in the closing period
// only at the year's end. Lines with receipts keep what the receipts
// posted.
void InitialiseBalances(data::Connection& connection, const QStringList& orders, const PostingContext& context,
                        int decimals);

// --- Reorder suggestions -------------------------------------------------------

struct ReorderSuggestion
{
    QString item;
    double units = 0; // POPVMIN
};
// The items whose usual supplier is supplier with units suggested for
// ordering, by code.
QList<ReorderSuggestion> ReorderSuggestions(data::Connection& connection, const QString& supplier);
// The suggestion taken: POPVMIN back to 0, under the item's lock.
void ClearReorderSuggestion(data::Connection& connection, const QString& item, const PostingContext& context);

} // namespace PurchaseOrders

} // namespace zav
