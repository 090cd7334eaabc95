/*
 * Works out stock quantities, costs and values for the items of the work table TBLARTRP, so an
 * item absent from it cannot appear. ConsolidatedInventory and StockPerWarehouse read the tables
 * whole into hashes keyed by trimmed codes and combine them in memory, item by item; PhysicalCount
 * lets one SQL join do it. The month chooses which balance and cost columns are read. Items costed
 * globally take their cost from the item-account history, reached through the account of their
 * group; the others take it from their warehouse rows. A table that cannot be read ends the run
 * with a TableError.
 */
#include "inventory/rules/InventoryStockFigures.h"

#include "inventory/rules/InventoryMovementReports.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <functional>

namespace zav::InventoryStock {

namespace inventory_stock_figures {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Trimming makes codes from different tables equal as hash keys even when one carries padding. A
// NULL reads as an empty string.
QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

double number(const QSqlQuery& q, int i)
{
    return q.value(i).toDouble();
}

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// A table that cannot be read is told by its name, as opening it would.
void readRows(data::Connection& connection, const QString& sql, const QVariantList& values, const QString& table,
              const std::function<void(const QSqlQuery&)>& eachRow)
{
    try {
        connection.store()->executeRows(sql, values, eachRow, table);
    } catch (const data::DataError& e) {
        // Only DataError is translated; any other exception passes through unchanged.
        throw InventoryMovements::TableError(table, e.message());
    }
}

struct WorkItem
{
    // The group leads to the account through ownStockAccounts; together with the item code that
    // account is the key into itemAccountRows.
    QString code, description, reference, partNumber, group;
    bool costedGlobally = false;
};

// The stock items of the work table in the range, in the order asked, with
// the description of the item master.
QList<WorkItem> stockItems(data::Connection& connection, const Params& p)
{
    // The left join keeps a work item that has no row in TBLINVCB, with an empty description. The
    // selected columns are read by position below, so both places must change together.
    QString sql = QStringLiteral(
        "SELECT W.CDGOINV, COALESCE(I.DESCMIN, ''), W.REFEMIN, W.PARTENUM, W.CDGOPAR, W.TPCSMIN FROM TBLARTRP W "
        "LEFT JOIN TBLINVCB I ON I.CDGOINV = W.CDGOINV WHERE W.TIPOMIN = 'D'");
    QVariantList values;
    if (p.items.given) {
        sql += QStringLiteral(" AND W.CDGOINV >= ? AND W.CDGOINV <= ?");
        values << p.items.first << p.items.last;
    }
    // The code breaks ties between equal descriptions, which keeps the order the same from run to
    // run. The sort uses the work table's description, while the one shown comes from the master.
    sql += p.byDescription ? QStringLiteral(" ORDER BY W.DESCMIN, W.CDGOINV") : QStringLiteral(" ORDER BY W.CDGOINV");
    QList<WorkItem> items;
    readRows(connection, sql, values, QStringLiteral("TBLARTRP"), [&](const QSqlQuery& q) {
        items.append({text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), q.value(5).toBool()});
    });
    return items;
}

// group -> its account of own stock (CTAINVF).
QHash<QString, QString> ownStockAccounts(data::Connection& connection)
{
    QHash<QString, QString> accounts;
    readRows(connection, QStringLiteral("SELECT CDGOPAR, CTAINVF FROM TBLPARIN"), {}, QStringLiteral("TBLPARIN"),
             [&](const QSqlQuery& q) { accounts.insert(text(q, 0), text(q, 1)); });
    return accounts;
}

struct AccountRow
{
    double quantity = 0, value = 0, cost = 0;
};
// (account, item) -> the item-account history's balance and cost.
QHash<QPair<QString, QString>, AccountRow> itemAccountRows(data::Connection& connection, int month)
{
    QHash<QPair<QString, QString>, AccountRow> rows;
    readRows(connection,
             QStringLiteral("SELECT CDGOCTA, CDGOINV, ") + QuantityColumn(month) + QStringLiteral(", ") +
                 ValueColumn(month) + QStringLiteral(", ") + ItemAccountCostColumn(month) +
                 QStringLiteral(" FROM TBLINVHI"),
             {}, QStringLiteral("TBLINVHI"), [&](const QSqlQuery& q) {
                 // A repeated account and item pair would replace the earlier row rather than add
                 // to it.
                 rows.insert({text(q, 0), text(q, 1)}, {number(q, 2), number(q, 3), number(q, 4)});
             });
    return rows;
}

struct StockRow
{
    QString warehouse;
    double quantity = 0, value = 0, cost = 0;
};
// item -> its rows of a history by warehouse, in warehouse order.
QHash<QString, QList<StockRow>> historyRows(data::Connection& connection, const QString& table, int month)
{
    QHash<QString, QList<StockRow>> rows;
    readRows(connection,
             QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + QuantityColumn(month) + QStringLiteral(", ") +
                 ValueColumn(month) + QStringLiteral(", ") + WarehouseCostColumn(month) + QStringLiteral(" FROM ") +
                 table + QStringLiteral(" ORDER BY CDGOINV, BDGAMIN"),
             {}, table, [&](const QSqlQuery& q) {
                 // Appending keeps the warehouse order of the query, so the ORDER BY is what
                 // orders each item's rows.
                 rows[text(q, 0)].append({text(q, 1), number(q, 2), number(q, 3), number(q, 4)});
             });
    return rows;
}

// The pointer leads into the list's own data. Callers may pass the temporary that QHash::value
// returns, because Qt's implicit sharing keeps the rows alive while the hash still holds the list.
// An item without rows gives an empty list and so a null result.
const StockRow* rowOf(const QList<StockRow>& rows, const QString& warehouse)
{
    for (const StockRow& r : rows)
        if (r.warehouse == warehouse)
            return &r;
    return nullptr;
}

} // namespace inventory_stock_figures
using namespace inventory_stock_figures;

// The column number is one above the month: month 3 reads SANU04 and month 11 reads SANU12. From
// 12 on there is no further numbered column and SALDOU is read.
QString QuantityColumn(int month)
{
    return month <= 11 ? QStringLiteral("SANU") + twoDigits(month + 1) : QStringLiteral("SALDOU");
}

QString ValueColumn(int month)
{
    return month <= 11 ? QStringLiteral("SANV") + twoDigits(month + 1) : QStringLiteral("SALDOV");
}

// Not shifted by one as the balance columns are: month 3 reads VUCS03. Clamping keeps the name
// within 01 to 12, so month 0 reads 01 and 13 reads 12.
QString ItemAccountCostColumn(int month)
{
    return QStringLiteral("VUCS") + twoDigits(std::clamp(month, 1, 12));
}

QString WarehouseCostColumn(int month)
{
    return QStringLiteral("VUCOSTO") + twoDigits(std::clamp(month, 1, 12));
}

// Each item's quantity is the sum of its warehouse rows, while cost and value come from one of
// three sources: the item-account history, the single warehouse's row, or all the warehouse rows
// together.
Consolidated ConsolidatedInventory(data::Connection& connection, const Params& p, bool omitWithoutStock)
{
    const QString history = InventoryReports::KindInfo(p.kind).history;
    const QString warehouse = p.warehouse.trimmed();
    const bool oneWarehouse = !warehouse.isEmpty();
    const QList<WorkItem> items = stockItems(connection, p);
    const QHash<QString, QString> accounts = ownStockAccounts(connection);
    const auto itemAccounts = itemAccountRows(connection, p.month);
    const auto kindRows = historyRows(connection, history, p.month);
    // The own stock's rows: where a global item is held, and the current
    // cost of a consigned row that carries none.
    const auto ownRows = p.kind == 0 ? kindRows : historyRows(connection, QStringLiteral("TBLINVHB"), p.month);

    Consolidated result;
    for (const WorkItem& item : items) {
        ConsolidatedLine line{item.code, item.description, item.partNumber, item.reference};
        const QList<StockRow> rows = kindRows.value(item.code);
        for (const StockRow& r : rows)
            if (!oneWarehouse || r.warehouse == warehouse)
                line.quantity += r.quantity;
        const QString account = item.costedGlobally ? accounts.value(item.group) : QString();
        const auto accountRow = itemAccounts.constFind({account, item.code});
        // The lookup above runs for every item, with an empty account when the item is not costed
        // globally, so the flag is tested again to keep a row stored under a blank account from
        // being taken.
        const bool hasAccountRow = item.costedGlobally && accountRow != itemAccounts.constEnd();

        // Without an item-account row, cost and value stay 0, yet the line still prints if it has
        // a quantity.
        if (p.kind == 0 && item.costedGlobally) {
            if (hasAccountRow) {
                line.cost = accountRow->cost;
                if (!oneWarehouse)
                    line.value = accountRow->value;
                else if (rowOf(ownRows.value(item.code), warehouse))
                    line.value = round2(line.quantity * line.cost);
            }
        } else if (oneWarehouse) {
            if (const StockRow* r = rowOf(rows, warehouse)) {
                line.cost = r->cost;
                line.value = r->value;
            }
        } else {
            // The plain average of the warehouses' costs: each warehouse
            // counts once whatever it holds.
            double costs = 0;
            for (const StockRow& r : rows) {
                double cost = r.cost;
                // A row with neither cost nor value keeps its 0 and still counts in the average.
                if (p.kind == 1 && cost == 0 && r.value != 0) {
                    // A consigned row without a cost takes the item's
                    // current one: its item-account cost when costed
                    // globally, else the own stock's cost in that warehouse.
                    if (item.costedGlobally)
                        cost = hasAccountRow ? accountRow->cost : 0;
                    else if (const StockRow* own = rowOf(ownRows.value(item.code), r.warehouse))
                        cost = own->cost;
                }
                costs += cost;
                line.value += r.value;
            }
            // Costs of 10 for 100 units and 20 for 1 unit average 15, while the value stays the
            // sum of the rows, 1020. The cost is therefore not value divided by quantity. The test
            // avoids dividing by zero.
            line.cost = rows.isEmpty() ? 0 : round2(costs / rows.size());
        }
        // An item with quantity 0 and value 50 prints only when omitWithoutStock is false. Items
        // skipped here stay out of the totals too, so the totals match the printed lines.
        const bool prints = omitWithoutStock ? line.quantity != 0 : (line.quantity != 0 || line.value != 0);
        if (!prints)
            continue;
        result.quantity += line.quantity;
        result.value += line.value;
        result.lines.append(line);
    }
    return result;
}

// Reads own stock whatever the kind in the parameters, and keeps one row per warehouse instead of
// adding them into a single line.
StockByWarehouse StockPerWarehouse(data::Connection& connection, const Params& p)
{
    const QString warehouse = p.warehouse.trimmed();
    const QList<WorkItem> items = stockItems(connection, p);
    const QHash<QString, QString> accounts = ownStockAccounts(connection);
    const auto itemAccounts = itemAccountRows(connection, p.month);
    const auto rowsByItem = historyRows(connection, QStringLiteral("TBLINVHB"), p.month);

    StockByWarehouse result;
    for (const WorkItem& item : items) {
        WarehouseItem line{item.code, item.description, item.reference, item.partNumber, {}};
        double cost = 0;
        if (item.costedGlobally) {
            // Only an item-account row with a balance gives the cost.
            const auto a = itemAccounts.constFind({accounts.value(item.group), item.code});
            if (a != itemAccounts.constEnd() && a->quantity != 0)
                cost = a->cost;
        }
        for (const StockRow& r : rowsByItem.value(item.code)) {
            // A row with a value but no quantity is kept; only one with both at zero is dropped.
            if (r.quantity == 0 && r.value == 0)
                continue;
            if (r.warehouse.isEmpty() || (!warehouse.isEmpty() && r.warehouse != warehouse))
                continue;
            // A global item ignores the value stored in the row: at cost 2.5, 4 units count 10.
            // The product is not rounded here, unlike in ConsolidatedInventory.
            const double value = item.costedGlobally ? cost * r.quantity : r.value;
            line.rows.append({r.warehouse, r.quantity, value});
            line.quantity += r.quantity;
            line.value += value;
        }
        if (line.rows.isEmpty())
            continue;
        result.quantity += line.quantity;
        result.value += line.value;
        result.items.append(line);
    }
    return result;
}

QList<CountLine> PhysicalCount(data::Connection& connection, const Params& p, bool includeZeroBalances)
{
    const QString history = InventoryReports::KindInfo(p.kind).history;
    // The warehouse condition belongs in the ON clause: in WHERE it would drop the items that have
    // no row in that warehouse. The history's item code is selected last only to tell whether a
    // row was joined.
    QString sql = QStringLiteral("SELECT W.CDGOINV, W.DESCMIN, W.REFEMIN, W.UDALMIN, W.LOCAMIN, H.") +
                  QuantityColumn(p.month) + QStringLiteral(", H.CDGOINV FROM TBLARTRP W LEFT OUTER JOIN ") + history +
                  QStringLiteral(" H ON W.CDGOINV = H.CDGOINV AND H.BDGAMIN = ?");
    // The warehouse goes first because its placeholder precedes those of the range.
    QVariantList values{p.warehouse.trimmed()};
    if (p.items.given) {
        sql += QStringLiteral(" WHERE W.CDGOINV >= ? AND W.CDGOINV <= ?");
        values << p.items.first << p.items.last;
    }
    sql += p.byDescription ? QStringLiteral(" ORDER BY W.DESCMIN, W.CDGOINV") : QStringLiteral(" ORDER BY W.CDGOINV");
    QList<CountLine> lines;
    readRows(connection, sql, values, history, [&](const QSqlQuery& q) {
        CountLine l{text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), std::nullopt};
        // No joined row leaves the book quantity unset, which differs from a row whose balance is
        // 0.
        if (!q.value(6).isNull())
            l.bookQuantity = number(q, 5);
        // An unset quantity counts as zero here, so both cases are left out unless zero balances
        // are wanted; a negative balance is listed.
        if (!includeZeroBalances && l.bookQuantity.value_or(0) == 0)
            return;
        lines.append(l);
    });
    return lines;
}

} // namespace zav::InventoryStock
