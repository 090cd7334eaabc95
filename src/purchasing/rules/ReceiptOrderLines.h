#pragma once
// Receiving a purchase order's pending lines into a goods receipt, free of
// widgets: the supplier's orders with pending lines (one row per pending
// line, as the search offers them), the grid of the order's lines with what
// each receives, the keys the grid takes, the checks its "Aceptar" runs in
// order, and the receipt lines the accepted grid becomes.
//
// The grid has ten columns, kept as text as typed: order, item, the order
// line's sequence, the units pending, the units received, the unit value,
// the total (units received x unit value), discount %, VAT % and the
// warehouse. The first four and the last are not typed into, nor the total.
#include "purchasing/rules/GoodsReceiptPosting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav {

struct PostingContext;
class StockDocument;

namespace data {
class Connection;
}

namespace ReceiptOrderLines {

inline const QString kForeignOrderMessage =
    QString::fromUtf8("Esta orden debe efecuarse por liquidación de importaciones");
inline const QString kWarehouseMessage = QStringLiteral("Bodega no Existe");
inline const QString kUnitValueMissingMessage = QStringLiteral(" Debe digitar el valor unitario");
inline const QString kNotANumberMessage = QString::fromUtf8("Número Incorrecto");
inline const QString kUnitValueMessage = QStringLiteral("El valor debe ser mayor que cero");
inline const QString kInsertFailure = QStringLiteral("Error insertando detalle de la entrada");
inline const QString kSearchCaption = QStringLiteral("O R D E N E S  D I S P O N I B L E S");
inline const QString kDialogCaption = QStringLiteral("Detalle de la Entrada");

enum Column
{
    Order = 0,
    Item = 1,
    Sequence = 2,
    Pending = 3,
    Received = 4,
    UnitValue = 5,
    Total = 6,
    Discount = 7,
    Vat = 8,
    Warehouse = 9,
    ColumnCount = 10,
};
// The titles of the ten columns.
QStringList ColumnTitles();
// The order-line field each column is filled from ("" for the total);
// the pending units are those at the end of the context's month.
QStringList ColumnFields(const PostingContext& context);

// --- The order search ----------------------------------------------------------------

// One of the supplier's orders with lines still to receive, offered once
// however many such lines it has.
struct PendingOrder
{
    QString order;
    QString supplier;
    QDate date;
    QString currency;
};
QList<PendingOrder> PendingOrders(data::Connection& connection, const QString& supplier);
// Its query, by order number, the supplier bound as :par0 (the search
// dialog lists it as it stands).
QString PendingOrdersSql();
// Why the order chosen cannot be received here, empty when it can: an
// order in another currency than the primary one goes through the import
// liquidation unless the window takes such orders.
QString ChosenOrderError(const PendingOrder& chosen, const QString& primaryCurrency, bool allowForeign);

// --- The grid ----------------------------------------------------------------------

using GridRow = QStringList;
// Numbers in the grid are written and read with the session's decimal
// separator.
QString NumberText(double value, QChar decimalSeparator);
// The cell's number; ok false when the text is no number (empty reads 0).
double CellNumber(const QString& text, QChar decimalSeparator, bool* ok = nullptr);

// The order's lines with units pending, in stored order, each with the
// units pending proposed as received and the total worked out.
QList<GridRow> OrderGrid(data::Connection& connection, const QString& order, const PostingContext& context,
                         QChar decimalSeparator);

// A key typed into a cell. The row is the grid row (0 is the titles),
// replaceOnKey the flag of a freshly entered cell, decimalSeparator the
// session's. Accepted: the cell's text afterwards (the total is worked out
// again by the caller: RecomputeTotal); replaceOnKey is cleared by a digit.
struct KeyOutcome
{
    bool accepted = false;
    QString cell;
};
KeyOutcome TypeKey(const GridRow& row, int gridRow, int column, QChar key, bool& replaceOnKey,
                   QChar decimalSeparator);
// The total of the row when units received and unit value are both filled.
void RecomputeTotal(GridRow& row, QChar decimalSeparator);

// The first refusal of "Aceptar", with the cell it puts the cursor on and
// whether it is told as an error (the stock checks) or a warning.
struct Refusal
{
    QString message;
    int row = 0; // index into the rows given (0 = first order line)
    int column = 0;
    bool error = false;
};
// Runs the checks of "Aceptar" in order, filling the empty cells the checks
// read as "0" (units received first; total, discount and VAT once the unit
// values pass): every row with units has a warehouse that exists, and some
// row has units; every unit value is a number above 0; no row leaves its
// warehouse's stock and cost apart.
std::optional<Refusal> CheckGrid(StockDocument& document, QList<GridRow>& rows, const PostingContext& context,
                                 QChar decimalSeparator);

// The receipt lines of the accepted grid: one for each row with units,
// valued gross (the save takes the discount off). Only the order's columns
// are filled: the window completes each line as a typed one.
struct GridLine
{
    QString order;
    QString item;
    QString sequence;
    double units = 0;
    double value = 0;
    double discountPercent = 0;
    double vatPercent = 0;
    QString warehouse;
};
QList<GridLine> LinesOfGrid(const QList<GridRow>& rows, int valueDecimals, QChar decimalSeparator);
// The receipt line a line of the accepted grid becomes, completed as a
// typed line is: the item's name and its account in the line's warehouse,
// its consumption tax for the units, the order's line, units, gross value,
// discount and VAT; the voucher, its date, the supplier with its NIT and
// name, the time key and the user from receipt. Refused (RuleError) when
// the item cannot be received.
GoodsReceiptPosting::ReceiptLine ReceiptLineOf(StockDocument& document, const GridLine& line,
                                               const GoodsReceiptPosting::ReceiptLine& receipt);

} // namespace ReceiptOrderLines

} // namespace zav
