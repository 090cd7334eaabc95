/*
 * Turns a typed stock adjustment with signed quantity and value into a stored line, posts it to
 * the ledger and the stock histories, and takes it back on deletion. StockDocument owns the unit
 * of work: SaveLine and both delete methods hand it a callback that posts the ledger first and the
 * stock second. The checks read the typed, signed amounts, while the postings read the stored
 * ones, where the sign has become a choice of column. Refusals are raised in the callback before
 * its first posting, so the stock they test does not yet include the line.
 */
#include "inventory/rules/StockAdjustment.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"

#include <cmath>

namespace zav {

namespace {

// Item first, then warehouse: the value list given to locate must follow the same order.
const QString kAdjustWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");

// Sums of doubles rarely cancel exactly: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which has to count
// as zero here.
bool adjustZero(double x)
{
    return std::abs(x) < 1e-9;
}

} // namespace

// The first rule that fails decides the message, so the order matters. With 10 units worth 100 in
// stock, -4 and -40 leave 6 units worth 60 and pass.
QString ValidateAdjustmentBalance(double q, double v, const AdjustmentStock& stock)
{
    if (adjustZero(q) && adjustZero(v))
        return kAdjustmentZeroMessage;
    if (stock.found) {
        const double units = stock.units + q;
        // Units may not remain without value: from 10 units worth 100, typing -4 and -100 would
        // leave 6 units worth 0.
        if (!adjustZero(units) && adjustZero(v + stock.value))
            return kAdjustmentNoValueMessage;
        if (units < 0 && v + stock.rowValue > 0)
            return kAdjustmentOppositeSignsMessage;
        if (units <= 0 || adjustZero(units))
            return {};
        // Here units remain, so the value must not drop below zero: 10 units worth 100 with +5 and
        // -150 would become 15 units worth -50.
        if (v + stock.value < 0)
            return kAdjustmentOppositeSignsMessage;
        return {};
    }
    // Without a stock row the typed amounts are the whole resulting stock, so both must be there
    // and agree in sign.
    if (adjustZero(q))
        return kAdjustmentNoUnitsMessage;
    if (adjustZero(v))
        return kAdjustmentNoValueMessage;
    // Both amounts are nonzero by now, so comparing the two signs is enough. Two negatives pass
    // here and are refused by CheckLeaving, which finds no row.
    if ((q < 0) != (v < 0))
        return kAdjustmentOppositeSignsMessage;
    return {};
}

AdjustmentKind AdjustmentKindOf(const StockLine& stored)
{
    return {stored.quantityOut > 0, stored.credit > 0};
}

// Quantity and value are split independently: -3 units with a value of 30 become quantityOut 3 and
// debit 30. At most one column of each couple is nonzero, which AdjustmentKindOf relies on to read
// the direction back.
StockLine StoredAdjustmentLine(const StockLine& typed)
{
    StockLine l = typed;
    const double q = typed.quantityIn;
    const double v = typed.debit;
    l.quantityIn = q > 0 ? q : 0;
    l.quantityOut = q < 0 ? -q : 0;
    l.debit = v > 0 ? v : 0;
    l.credit = v < 0 ? -v : 0;
    // The warehouse changes side only when units leave. A line that lowers just the value keeps it
    // in receiving.
    if (l.isItemLine() && q < 0) {
        l.giving = typed.receiving;
        l.receiving.clear();
    }
    return l;
}

StockAdjustment::StockAdjustment(StockDocument& document) : m_document(document) {}

// Opened on first use and kept for later checks. The table name is taken at that moment, so the
// document's stock tables must be set before.
data::Table& StockAdjustment::stockRows() const
{
    if (!m_stockRows) {
        m_stockRows = std::make_unique<data::Table>(m_document.connection());
        m_stockRows->setTableName(m_document.stockTables().byWarehouse);
        m_stockRows->open();
    }
    return *m_stockRows;
}

double StockAdjustment::sumOf(const QString& sql, const QString& item) const
{
    data::Query query(m_document.connection());
    query.setSql(sql);
    query.setParams({{QStringLiteral("par0"), item.trimmed()}});
    query.open();
    // A sum over no rows comes back as null, which counts as 0 for an item without stock.
    const double sum = query.isEmpty() || query.field(0)->isNull() ? 0.0 : query.field(0)->asFloat();
    query.close();
    return sum;
}

double StockAdjustment::TotalUnits(const QString& item, const PostingContext& context) const
{
    const auto schema = m_document.connection()->store()->schema(m_document.stockTables().byWarehouse);
    // The column comes from the month and must be one the table has; the
    // item travels as a bound value.
    return sumOf(QStringLiteral("select sum( ") + schema->column(ClosingUnitsColumn(context.month)) +
                     QStringLiteral(" ) from ") + schema->view + QStringLiteral(" where cdgoinv = :par0"),
                 item);
}

// The account history can hold an item under several accounts, so the subquery keeps just those
// that the item groups name. Units come from the warehouse history instead, see TotalUnits.
double StockAdjustment::TotalValue(const QString& item, const PostingContext& context) const
{
    const auto store = m_document.connection()->store();
    const auto schema = store->schema(QStringLiteral("TBLINVHI"));
    const auto groups = store->schema(QStringLiteral("TBLPARIN"));
    return sumOf(QStringLiteral("select sum( ") + schema->column(ClosingValueColumn(context.month)) +
                     QStringLiteral(" ) from ") + schema->view +
                     QStringLiteral(" where cdgoinv = :par0 AND CDGOCTA IN (SELECT ") +
                     groups->column(m_document.stockTables().groupAccount) + QStringLiteral(" FROM ") + groups->view +
                     QStringLiteral(")"),
                 item);
}

double StockAdjustment::ProposeGlobalValue(const QString& item, double quantity, const PostingContext& context) const
{
    const double units = TotalUnits(item, context);
    const double value = TotalValue(item, context);
    // Adjusting the whole stock returns the total itself, so no rounding residue stays behind.
    // With 3 units worth 100, -3 gives exactly -100, while -2 goes through the average and gives
    // about -66.67.
    if (std::abs(std::abs(quantity) - units) < 1e-9)
        return quantity < 0 ? -value : value;
    double cost = 0;
    if (!adjustZero(units)) {
        cost = value / units;
    } else {
        // Without units there is no average to divide out, so the month's cost on the item's
        // global account stands in.
        const StockItem found = m_document.FindItem(item);
        cost = m_document.AccountStock(found.globalAccount, item, context).cost;
    }
    return quantity * cost;
}

AdjustmentStock StockAdjustment::StockOf(const QString& item, const QString& warehouse,
                                         const PostingContext& context) const
{
    // Returned unchanged when there is no row: found stays false and sends
    // ValidateAdjustmentBalance to its branch for new stock.
    AdjustmentStock stock;
    const StockDocument::StockRow row = m_document.WarehouseStock(item, warehouse, context);
    if (!row.found)
        return stock;
    stock.found = true;
    stock.units = row.units;
    stock.rowValue = row.value;
    stock.value = row.value;
    // For a globally costed item the row's own value is replaced by its units at the company's
    // cost: 4 units at 25 count as 100. rowValue keeps the row's figure.
    if (m_document.FindItem(item).globalCost)
        stock.value = GlobalPaneCost(item, row.units, context).value;
    return stock;
}

StockAdjustment::PaneCost StockAdjustment::GlobalPaneCost(const QString& item, double rowUnits,
                                                          const PostingContext& context) const
{
    const auto store = m_document.connection()->store();
    const auto schema = store->schema(QStringLiteral("TBLINVHI"));
    const auto groups = store->schema(QStringLiteral("TBLPARIN"));
    // Column names come from the month and must be ones the table has; the
    // item travels as a bound value.
    auto read = [&](const QString& sql, int columns) {
        data::Query query(m_document.connection());
        query.setSql(sql);
        query.setParams({{QStringLiteral("par0"), item.trimmed()}});
        query.open();
        QList<double> values;
        // Exactly as many values as asked for are added, zeros when there is no row, so the
        // callers can index the list without testing it.
        for (int i = 0; i < columns; ++i)
            values << (query.isEmpty() || query.field(i)->isNull() ? 0.0 : query.field(i)->asFloat());
        query.close();
        return values;
    };
    const QList<double> sums =
        read(QStringLiteral("select sum(") + schema->column(ClosingValueColumn(context.month)) +
                 QStringLiteral("), sum(") + schema->column(QStringLiteral("VUCS") + CostMonth(context.month)) +
                 QStringLiteral(") from ") + schema->view +
                 QStringLiteral(" where cdgoinv = :par0 AND CDGOCTA IN (SELECT ") +
                     groups->column(m_document.stockTables().groupAccount) + QStringLiteral(" FROM ") + groups->view +
                 QStringLiteral(")"),
             2);
    const double value = sums[0];
    const double summedCost = sums[1];
    const double units = TotalUnits(item, context);
    PaneCost pane;
    if (!adjustZero(units + value)) {
        // With 10 units worth 250 in the company the cost is 25, and a row of 4 units is worth
        // 100.
        if (!adjustZero(units)) {
            pane.cost = value / units;
            pane.value = rowUnits * pane.cost;
        } else {
            pane.cost = summedCost;
            pane.value = summedCost;
        }
        return pane;
    }
    // Month 03 reads VUCS04; month 12 gives 13, which has no numbered column, and reads CLOSE.
    const int next = context.month.toInt() + 1;
    const QString costColumn =
        next > 12 ? QStringLiteral("CLOSE") : QStringLiteral("VUCS%1").arg(next, 2, 10, QLatin1Char('0'));
    pane.cost = read(QStringLiteral("select ") + schema->column(costColumn) + QStringLiteral(" from ") + schema->view +
                         QStringLiteral(" where cdgoinv = :par0 order by CDGOCTA, CDGOINV"),
                     1)[0];
    pane.value = rowUnits * pane.cost;
    return pane;
}

// Amounts that are both zero or above take nothing out and need no stock row. A line lowering just
// the value needs the row but skips the comparison of units.
QString StockAdjustment::CheckLeaving(const QString& item, const QString& warehouse, double quantity, double value,
                                      const PostingContext& context, bool lock) const
{
    if (quantity >= 0 && value >= 0)
        return {};
    data::Table& rows = stockRows();
    if (!rows.locate(kAdjustWarehouseKey, QVariantList{item.trimmed(), warehouse.trimmed()}))
        return kAdjustmentNoStockMessage;
    // The edit is opened for its lock alone; it is cancelled after the read because nothing is
    // written here.
    if (lock)
        rows.edit();
    const double onHand = rows.fieldByName(ClosingUnitsColumn(context.month))->asFloat();
    if (lock)
        rows.cancel();
    // Half a unit of the last decimal is tolerated: with 2 decimals and 10 on hand, 10.004 may
    // leave and 10.01 may not.
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    if (!adjustZero(quantity) && onHand + epsilon < -quantity)
        return kAdjustmentAboveStockMessage;
    return {};
}

// Amounts are passed as positive figures and the two flags carry the direction, so units can leave
// while value enters. The costs are read before PostStockMovement changes the rows they come from.
void StockAdjustment::PostAdjustmentStock(const StockLine& stored, PostingSign sign, const PostingContext& context)
{
    const AdjustmentKind kind = AdjustmentKindOf(stored);
    const StockItem item = m_document.FindItem(stored.item);
    const QString warehouse = stored.warehouse();
    StockMovement movement;
    movement.units = kind.quantityLeaves ? stored.quantityOut : stored.quantityIn;
    movement.value = kind.valueCredited ? stored.credit : stored.debit;
    movement.unitsLeave = kind.quantityLeaves;
    movement.valueLeaves = kind.valueCredited;
    // An entering line writes the average it leaves behind; a leaving one
    // keeps the cost the stock already had.
    movement.writeCost = true;
    if (kind.quantityLeaves) {
        movement.cost = std::abs(item.globalCost ? m_document.AccountStock(stored.account, stored.item, context).cost
                                                 : m_document.WarehouseStock(stored.item, warehouse, context).cost);
    } else {
        movement.cost =
            m_document.AverageUnitCost(stored, item.globalCost, warehouse, sign == PostingSign::Add, context);
    }
    movement.closeColumns = kind.quantityLeaves && kind.valueCredited;
    movement.recomputeAverage = true;
    m_document.PostStockMovement(stored.account, stored.item, warehouse, movement, sign, context);
}

// The caller's typed line stays signed for the checks, and its converted copy is what gets posted
// and written. An account left empty is filled from the item's group when it is costed globally,
// else from the warehouse.
StockLine StockAdjustment::SaveLine(data::Table& headers, const StockLine& typed, const QString& offsetAccount,
                                    const PostingContext& context, RuleMessages* told)
{
    const QString warehouse = typed.receiving.trimmed();
    StockLine stored = StoredAdjustmentLine(typed);
    if (stored.account.isEmpty()) {
        const StockItem item = m_document.FindItem(typed.item);
        stored.account = item.globalCost ? item.globalAccount : m_document.WarehouseAccount(warehouse);
    }
    const RuleMessages priceLists = m_document.SaveLine(
        headers, stored,
        [&](const StockLine& line, PostingSign sign) {
            // Checked again inside the line's unit, the stock row under its
            // lock: the units are still there when the line commits.
            if (typed.isItemLine()) {
                const QString refusal = ValidateAdjustmentBalance(typed.quantityIn, typed.debit,
                                                                  StockOf(typed.item, warehouse, context));
                if (!refusal.isEmpty())
                    Refuse(refusal);
            }
            const QString leaving = CheckLeaving(typed.item, warehouse, typed.quantityIn, typed.debit, context, true);
            if (!leaving.isEmpty())
                Refuse(leaving);
            m_document.PostLedger(line, sign, context);
            PostAdjustmentStock(line, sign, context);
        },
        true, offsetAccount, context);
    if (told)
        *told = priceLists;
    // Carries the pair number too, which StockDocument::SaveLine put into this same object.
    return stored;
}

// The line passed in just identifies the document and pair; the amounts reversed are those of the
// row read from the table.
RuleMessages StockAdjustment::DeleteLine(data::Table& headers, const StockLine& line, const PostingContext& context)
{
    return m_document.DeleteLine(headers, line, [&](const StockLine& stored, PostingSign sign) { unpost(stored, sign, context); },
                          true, context);
}

QList<StockLine> StockAdjustment::DeleteAllLines(data::Table& headers, const PostingContext& context)
{
    return m_document.DeleteAllLines(
        headers, [&](const StockLine& stored, PostingSign sign) { unpost(stored, sign, context); }, context);
}

void StockAdjustment::unpost(const StockLine& stored, PostingSign sign, const PostingContext& context)
{
    // The kind comes from the stored row, so the reversal takes the same
    // columns the line posted.
    m_document.PostLedger(stored, sign, context);
    // DeleteAllLines hands over offset lines as well, and those have moved no stock.
    if (stored.isItemLine())
        PostAdjustmentStock(stored, sign, context);
}

} // namespace zav
