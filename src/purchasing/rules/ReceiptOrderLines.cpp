/*
 * Carries the pending lines of a purchase order through an editable grid of text into goods
 * receipt lines. PendingOrders offers the orders and OrderGrid loads one; TypeKey and
 * RecomputeTotal serve the typing. CheckGrid then validates the rows and fills their blanks,
 * LinesOfGrid turns them into numbers, and ReceiptLineOf joins each with its item data. Cells hold
 * numbers as text, so the same decimal separator must be passed throughout. CheckGrid belongs
 * before LinesOfGrid, which reads an unreadable number as 0 without complaint.
 */
#include "purchasing/rules/ReceiptOrderLines.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "purchasing/rules/PurchaseOrders.h"

#include <cmath>

namespace zav::ReceiptOrderLines {

namespace {

// Tolerance for comparing sums of doubles: 0.1 + 0.2 differs from 0.3 by far less than this. It
// serves the pending limit and the tests for zero stock.
constexpr double kEpsilon = 1e-9;

// The columns that accept keys. Total is left out because RecomputeTotal derives it.
bool isTyped(int column)
{
    return column == Received || column == UnitValue || column == Discount || column == Vat;
}

} // namespace

QStringList ColumnTitles()
{
    // The titles, ColumnFields and the row built in OrderGrid list the same ten columns in the
    // same order; moving one means moving it in all three.
    return {QStringLiteral("ORDEN Nro"), QStringLiteral("ARTICULO"),  QStringLiteral("IT"),
            QStringLiteral("CANT. PEND"), QStringLiteral("CANT ENTRA"), QStringLiteral("VLR. UNIT"),
            QStringLiteral("VLR TOTAL"),  QStringLiteral("% DSCTO"),    QStringLiteral("% IVA"),
            QStringLiteral("BODEGA")};
}

QStringList ColumnFields(const PostingContext& context)
{
    // The field with the pending units depends on the month. It stands twice because the received
    // quantity starts out as the pending one; the empty name is the total, which has no field.
    const QString pending = ClosingUnitsColumn(context.month);
    return {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUOCP"), pending, pending,
            QStringLiteral("VUNIOCP"), QString(), QStringLiteral("PODSOCP"), QStringLiteral("PIVAOCP"),
            QStringLiteral("BODEGENT")};
}

QString NumberText(double value, QChar decimalSeparator)
{
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads 0.3, and no trailing zeros
    // are added.
    QString text = QString::number(value, 'g', 15);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

// Blank text is a valid 0. Unreadable text also returns 0 but sets ok to false, so a caller that
// must tell the two apart has to pass ok.
double CellNumber(const QString& text, QChar decimalSeparator, bool* ok)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        if (ok)
            *ok = true;
        return 0;
    }
    if (decimalSeparator != QLatin1Char('.')) {
        // With a comma as separator "1,5" is 1.5, but "1.5" is refused, because a point there
        // might just as well be meant for thousands.
        if (t.contains(QLatin1Char('.'))) {
            if (ok)
                *ok = false;
            return 0;
        }
        t.replace(decimalSeparator, QLatin1Char('.'));
    }
    bool good = false;
    const double value = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? value : 0;
}

// --- The order search ----------------------------------------------------------------

QString PendingOrdersSql()
{
    // Both quantity conditions must hold on the same order line. DISTINCT reduces an order with
    // several such lines to one row, and the join drops lines that have no order header.
    return QStringLiteral("SELECT DISTINCT a.NUMEOCP, a.CDGOPRV, b.FECHOCP, b.MONEOCP FROM TBLOCPIT a, TBLOCPCB b "
                          "WHERE a.SALDOU > 0 AND a.NUMEOCP = b.NUMEOCP AND a.CDGOPRV = :par0 "
                          "AND a.CAPDOCP > a.CADSOCP ORDER BY a.NUMEOCP");
}

QList<PendingOrder> PendingOrders(data::Connection& connection, const QString& supplier)
{
    data::Query q(&connection);
    q.setSql(PendingOrdersSql());
    q.bind(QStringLiteral("par0"), supplier.trimmed());
    q.open();
    QList<PendingOrder> out;
    for (q.first(); !q.eof(); q.next()) {
        const auto& f = q.fields();
        PendingOrder p;
        p.order = f.at(0)->asString().trimmed();
        p.supplier = f.at(1)->asString().trimmed();
        // An order without a date gets an invalid QDate, which callers can test for.
        p.date = f.at(2)->isNull() ? QDate() : f.at(2)->asDate();
        p.currency = f.at(3)->asString().trimmed();
        out << p;
    }
    return out;
}

QString ChosenOrderError(const PendingOrder& chosen, const QString& primaryCurrency, bool allowForeign)
{
    // Currencies are compared trimmed. When foreign orders are allowed the currency is not looked
    // at.
    if (!allowForeign && chosen.currency.trimmed() != primaryCurrency.trimmed())
        return kForeignOrderMessage;
    return {};
}

// --- The grid ----------------------------------------------------------------------

QList<GridRow> OrderGrid(data::Connection& connection, const QString& order, const PostingContext& context,
                         QChar decimalSeparator)
{
    const QStringList fields = ColumnFields(context);
    data::Query q(&connection);
    // The columns are the layout's names, never typed text.
    q.setSql(QStringLiteral("SELECT NUMEOCP, CDGOINV, SEQUOCP, %1, VUNIOCP, PODSOCP, PIVAOCP, BODEGENT FROM TBLOCPIT "
                            "WHERE NUMEOCP = :order AND SALDOU > 0 ORDER BY RECNO")
                 .arg(fields.at(Pending)));
    q.bind(QStringLiteral("order"), order.trimmed());
    q.open();
    QList<GridRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        const auto& f = q.fields();
        auto num = [&](int i) { return NumberText(f.at(i)->isNull() ? 0.0 : f.at(i)->asFloat(), decimalSeparator); };
        GridRow row;
        // The pending units fill both quantity cells, so a row left untouched receives everything.
        // With 12 pending at 2.5 the total comes out as 30.
        row << f.at(0)->asString().trimmed() << f.at(1)->asString().trimmed() << f.at(2)->asString().trimmed()
            << num(3) << num(3) << num(4) << QString() << num(5) << num(6) << f.at(7)->asString().trimmed();
        RecomputeTotal(row, decimalSeparator);
        rows << row;
    }
    return rows;
}

// Leaves the row itself unchanged: the outcome carries the proposed cell text, for the caller to
// store when accepted. Grid row 0 takes no typing, whereas CheckGrid reports rows by their index
// from 0.
KeyOutcome TypeKey(const GridRow& row, int gridRow, int column, QChar key, bool& replaceOnKey,
                   QChar decimalSeparator)
{
    KeyOutcome out;
    if (gridRow <= 0 || column < 0 || column >= ColumnCount || !isTyped(column))
        return out;
    QString cell = row.value(column);
    if (key == QLatin1Char('\b')) {
        cell.chop(1);
        out.accepted = true;
        out.cell = cell;
        return out;
    }
    // Only digits and the decimal separator make a number.
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key != decimalSeparator)
        return out;
    // The first digit replaces the old content and later ones append: over "12", typing 5 and 7
    // gives "5" and then "57". A separator does not trigger the replacement.
    if (digit && replaceOnKey) {
        cell.clear();
        replaceOnKey = false;
    }
    cell += key;
    // A separator is not tested, as it adds nothing to the value. With 12 pending, "1" and "12"
    // pass and "13" is refused.
    if (column == Received && digit) {
        // Never more units in than the order line has pending.
        bool ok = false;
        const double typed = CellNumber(cell, decimalSeparator, &ok);
        if (ok && typed > CellNumber(row.value(Pending), decimalSeparator) + kEpsilon)
            return out;
    }
    out.accepted = true;
    out.cell = cell;
    return out;
}

void RecomputeTotal(GridRow& row, QChar decimalSeparator)
{
    // Short rows are padded first, because at() needs the index to exist.
    while (row.size() < ColumnCount)
        row << QString();
    // With either factor blank the previous total stays as it is.
    if (row.at(Received).trimmed().isEmpty() || row.at(UnitValue).trimmed().isEmpty())
        return;
    // The product is kept unrounded: 3 units at 2.5 give 7.5. LinesOfGrid rounds it to the value
    // decimals.
    row[Total] = NumberText(CellNumber(row.at(Received), decimalSeparator) *
                                CellNumber(row.at(UnitValue), decimalSeparator),
                            decimalSeparator);
}

// Works in passes over all the rows and returns the first refusal, so a warehouse problem in the
// last row is reported before a unit value problem in the first. Blank cells are filled in the
// caller's rows, and those changes remain even when the grid is refused.
std::optional<Refusal> CheckGrid(StockDocument& document, QList<GridRow>& rows, const PostingContext& context,
                                 QChar decimalSeparator)
{
    auto units = [&](const GridRow& row) { return CellNumber(row.value(Received), decimalSeparator); };
    for (GridRow& row : rows) {
        while (row.size() < ColumnCount)
            row << QString();
        if (row.at(Received).trimmed().isEmpty())
            row[Received] = QStringLiteral("0");
    }
    // Every row that receives names a warehouse there is, and some row
    // receives.
    bool anyUnits = false;
    for (int r = 0; r < rows.size(); ++r) {
        // Rows that receive nothing need no warehouse.
        if (units(rows[r]) <= 0)
            continue;
        anyUnits = true;
        const QString warehouse = rows[r].at(Warehouse).trimmed();
        data::Query q(document.connection());
        q.setSql(QStringLiteral("SELECT CDGOWHS FROM TBLPARWH WHERE CDGOWHS = :Bodega"));
        q.bind(QStringLiteral("Bodega"), warehouse);
        q.open();
        if (warehouse.isEmpty() || q.isEmpty())
            return Refusal{kWarehouseMessage, r, Warehouse, false};
    }
    if (!anyUnits)
        return Refusal{kWarehouseMessage, 0, Warehouse, false};
    // The unit values.
    for (int r = 0; r < rows.size(); ++r) {
        GridRow& row = rows[r];
        // A blank unit value is refused just on rows that receive units, but one that is present
        // must be a number above 0 on any row.
        const QString unit = row.at(UnitValue).trimmed();
        if (unit.isEmpty() && units(row) > 0)
            return Refusal{kUnitValueMissingMessage, r, UnitValue, false};
        if (!unit.isEmpty()) {
            bool ok = false;
            const double value = CellNumber(unit, decimalSeparator, &ok);
            if (!ok)
                return Refusal{kNotANumberMessage, r, UnitValue, false};
            if (value <= 0)
                return Refusal{kUnitValueMessage, r, UnitValue, false};
        }
        for (int c : {int(Total), int(Discount), int(Vat)})
            if (row.at(c).trimmed().isEmpty())
                row[c] = QStringLiteral("0");
    }
    // No warehouse left with units and cost apart.
    for (int r = 0; r < rows.size(); ++r) {
        const GridRow& row = rows[r];
        // Adds the row to the stock its warehouse already has and looks at the result. An item
        // with no stock row there has nothing to conflict with and is passed over.
        const StockDocument::StockRow stock = document.WarehouseStock(row.at(Item), row.at(Warehouse), context);
        if (!stock.found)
            continue;
        const double u = stock.units + units(row);
        const double v = stock.value + CellNumber(row.at(Total), decimalSeparator);
        const bool zeroUnits = std::abs(u) < kEpsilon;
        const bool zeroValue = std::abs(v) < kEpsilon;
        // Stock of -5 units worth -100, receiving 5 units for 120, would end with 0 units worth 20
        // and is refused.
        if (zeroUnits && !zeroValue)
            return Refusal{GoodsReceiptPosting::kZeroStockMessage, r, Received, true};
        if (!zeroUnits && zeroValue)
            return Refusal{GoodsReceiptPosting::kZeroCostMessage, r, Received, true};
        // Stock of -10 units worth -200, receiving 12 units for 150, would end with 2 units worth
        // -50 and is refused.
        if ((u < 0 && v > 0) || (u > 0 && v < 0))
            return Refusal{GoodsReceiptPosting::kOppositeSignsMessage, r, Received, true};
    }
    return std::nullopt;
}

QList<GridLine> LinesOfGrid(const QList<GridRow>& rows, int valueDecimals, QChar decimalSeparator)
{
    QList<GridLine> lines;
    for (const GridRow& row : rows) {
        auto num = [&](int c) { return CellNumber(row.value(c), decimalSeparator); };
        // Leaves out rows that receive nothing, which includes a quantity that cannot be read.
        if (num(Received) <= 0)
            continue;
        GridLine l;
        l.order = row.value(Order).trimmed();
        l.item = row.value(Item).trimmed();
        l.sequence = row.value(Sequence).trimmed();
        l.units = num(Received);
        // The total comes from its cell and is not multiplied again, so RecomputeTotal must have
        // run after the last change of quantity or unit value.
        l.value = RoundToDecimals(num(Total), valueDecimals);
        l.discountPercent = num(Discount);
        l.vatPercent = num(Vat);
        l.warehouse = row.value(Warehouse).trimmed();
        lines << l;
    }
    return lines;
}

GoodsReceiptPosting::ReceiptLine ReceiptLineOf(StockDocument& document, const GridLine& line,
                                               const GoodsReceiptPosting::ReceiptLine& receipt)
{
    QString error;
    const GoodsReceiptPosting::ReceiptItem item = GoodsReceiptPosting::FindReceiptItem(document, line.item, &error);
    // No line is built without an item. The lookup's own message is preferred, and the general one
    // is used when it gives none.
    if (item.code.isEmpty())
        throw RuleError(error.isEmpty() ? PurchaseOrders::kItemMissingMessage : error);
    // Starts from a copy of the receipt, so whatever is not set below keeps the receipt's own
    // values.
    GoodsReceiptPosting::ReceiptLine l = receipt;
    l.stock.item = item.code;
    l.stock.description = item.name;
    // The account is asked for by warehouse, so the same item can be booked to different accounts
    // on different lines.
    l.stock.account = item.AccountIn(document, line.warehouse);
    l.stock.receiving = line.warehouse.trimmed();
    l.stock.quantityIn = line.units;
    l.stock.debit = line.value;
    l.stock.origin = QStringLiteral("11");
    l.order = line.order.trimmed();
    l.orderSequence = line.sequence.trimmed();
    // The grid's VAT wins over the item's.
    l.vatPercent = line.vatPercent;
    l.discountPercent = line.discountPercent;
    // The tax is an amount per unit, not a percentage: 10 units at 150 each give 1500.
    l.consumptionTax = line.units * item.consumptionTaxPerUnit;
    return l;
}

} // namespace zav::ReceiptOrderLines
