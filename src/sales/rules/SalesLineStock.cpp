#include "sales/rules/SalesLineStock.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/SalesDocument.h"
#include "sales/rules/SalesRules_p.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zav {

namespace {

const QString kWarehouseKey = QStringLiteral("CDGOINV;BDGAMIN");

void ensureOpen(data::Table& table)
{
    if (!table.active())
        table.open();
}

bool sameQuantity(double a, double b, const PostingContext& context)
{
    const double epsilon = std::pow(10.0, -std::max(0, context.quantityDecimals)) / 2;
    return std::abs(a - b) < epsilon;
}

// What the line's journal rows took out of stock: the credits less the
// debits of its stock row, named by the document, item, warehouse, order
// and the order line's sequence; the consumption-tax row beside it is the
// tax's, which the cost of sales pays. found false when the line has no
// such row. With claimed rows, the line takes one row not claimed yet
// (of its own quantity first) and claims it.
double journalCost(data::Connection& connection, const SalesStockLine& line, bool* found)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT RECNO, CANSMVI, VRCRMVK, VRDBMVK "
                            "FROM TBLKONTR WHERE FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number "
                            "AND CDGOINT = :item AND BODEMVI = :warehouse AND NPEDMVI = :ord "
                            "AND NUCJMVK = :sequence AND ORITMVK = :origin AND DESCMVK <> :tax ORDER BY RECNO"));
    q.bind(QStringLiteral("tax"), kConsumptionTaxDescription);
    q.bind(QStringLiteral("source"), line.source);
    q.bind(QStringLiteral("prefix"), line.prefix);
    q.bind(QStringLiteral("number"), line.number);
    q.bind(QStringLiteral("item"), line.item.trimmed());
    q.bind(QStringLiteral("warehouse"), line.warehouse.trimmed());
    q.bind(QStringLiteral("ord"), line.order.trimmed());
    q.bind(QStringLiteral("sequence"), line.sequence.trimmed());
    q.bind(QStringLiteral("origin"), line.origin);
    q.open();
    struct Row
    {
        qint64 recno;
        double quantity;
        double cost;
    };
    std::vector<Row> rows;
    for (; !q.eof(); q.next())
        rows.push_back({q.field(0)->value().toLongLong(), q.field(1)->asFloat(), q.field(2)->asFloat() - q.field(3)->asFloat()});
    q.close();
    *found = !rows.empty();
    if (!line.claimedRows) {
        double cost = 0;
        for (const Row& r : rows)
            cost += r.cost;
        return cost;
    }
    const auto unclaimed = [&line](const Row& r) { return !line.claimedRows->contains(r.recno); };
    auto pick = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
        return unclaimed(r) && std::abs(r.quantity - line.quantity) < 0.0000001;
    });
    if (pick == rows.end())
        pick = std::find_if(rows.begin(), rows.end(), unclaimed);
    if (pick == rows.end())
        return 0.0;
    line.claimedRows->insert(pick->recno);
    return pick->cost;
}

// The warehouse's units still expected on the order: lowered by the sale
// (mode 1) and raised back (mode 2) from the month it is due to December,
// when it is due in the working year.
void postPendingOrders(const SalesStockTables& tables, int mode, const SalesStockLine& line,
                       const PostingContext& context)
{
    if (line.order.trimmed().isEmpty() || !tables.orders || !tables.byWarehouse)
        return;
    data::Table& orders = *tables.orders;
    ensureOpen(orders);
    if (!orders.locate(QStringLiteral("NUMEPDC"), line.order.trimmed()))
        return;
    const QDate due = sales::date(orders, QStringLiteral("FLLEPDC"));
    if (!due.isValid() || QString::number(due.year()) != context.year.trimmed())
        return;
    data::Table& stock = *tables.byWarehouse;
    ensureOpen(stock);
    if (!stock.locate(kWarehouseKey, QVariantList{line.item.trimmed(), line.warehouse.trimmed()}))
        return;
    const double delta = mode == 1 ? -line.quantity : line.quantity;
    EditRowInUnit(stock, context, QStringLiteral("Error Actualizando Histórico"), [&] {
        for (int m = due.month(); m <= 12; ++m) {
            data::Field* f = stock.fieldByName(QStringLiteral("PEDIDO%1").arg(m, 2, 10, QLatin1Char('0')));
            f->setAsFloat(f->asFloat() + delta);
        }
    });
}

// The item's units, sale value and cost sold in the year: one statement
// adding to the three counters, whatever else of the item another user is
// editing.
void postItemSales(const SalesStockTables& tables, int mode, const SalesStockLine& line, double cost,
                   const PostingContext& context)
{
    if (!tables.items)
        return;
    data::Query update(tables.items->connection());
    const QString op = mode == 1 ? QStringLiteral("+++") : QStringLiteral("---");
    UpdateTableBySQL(update, QStringLiteral("TBLINVCB"), op,
                     {QStringLiteral("UVHIMIN3"), QStringLiteral("VNHIMIN3"), QStringLiteral("CSHIMIN3")},
                     {SqlCondition{QStringLiteral("CDGOINV"), line.item.trimmed()}},
                     {line.quantity, line.value, cost}, ItemSalesDecimals(context));
}

} // namespace

QList<int> ItemSalesDecimals(const PostingContext& context)
{
    return {std::max(context.valueDecimals, context.quantityDecimals), context.valueDecimals, context.valueDecimals};
}

double SaleCost(double stockUnits, double stockValue, double quantity, double unitCost, const PostingContext& context)
{
    if (sameQuantity(stockUnits, quantity, context))
        return RoundToDecimals(stockValue, context.valueDecimals);
    return RoundToDecimals(quantity * unitCost, context.valueDecimals);
}

StockBalance ReadStockBalance(const SalesStockTables& tables, const SalesStockLine& line, const PostingContext& context)
{
    StockBalance balance;
    data::Table* rows = line.globalCost ? tables.byAccount : tables.byWarehouse;
    if (!rows)
        return balance;
    ensureOpen(*rows);
    const QVariantList found =
        line.globalCost
            ? rows->lookup(QStringLiteral("CDGOCTA;CDGOINV"), QVariantList{line.inventoryAccount.trimmed(), line.item.trimmed()},
                           ClosingUnitsColumn(context.month) + QLatin1Char(';') + ClosingValueColumn(context.month))
                  .toList()
            : rows->lookup(kWarehouseKey, QVariantList{line.item.trimmed(), line.warehouse.trimmed()},
                           ClosingUnitsColumn(context.month) + QLatin1Char(';') + ClosingValueColumn(context.month))
                  .toList();
    if (found.size() != 2)
        return balance;
    balance.found = true;
    balance.units = found[0].toDouble();
    balance.value = found[1].toDouble();
    return balance;
}

double SalesLineCost(const SalesStockTables& tables, const SalesStockLine& line, const PostingContext& context)
{
    const StockBalance row = ReadStockBalance(tables, line, context);
    if (!row.found)
        return RoundToDecimals(line.quantity * line.unitCost, context.valueDecimals);
    return SaleCost(row.units, row.value, line.quantity, line.unitCost, context);
}

double PostSalesLineStock(StockDocument& stock, const SalesStockTables& tables, int mode, const SalesStockLine& line,
                          const PostingContext& context)
{
    const bool out = mode == 1;
    QString account = line.inventoryAccount.trimmed();
    double cost = 0;
    if (out) {
        cost = line.cost ? *line.cost : SalesLineCost(tables, line, context);
    } else {
        account = line.globalCost ? stock.FindItem(line.item).globalAccount : stock.WarehouseAccount(line.warehouse);
        bool found = false;
        const double taken = line.cost ? *line.cost : journalCost(*stock.connection(), line, &found);
        cost = RoundToDecimals(found || line.cost ? taken : line.unitCost * line.quantity, context.valueDecimals);
    }

    if (!context.inClosingPeriod()) {
        StockLine moved;
        moved.account = account;
        moved.item = line.item.trimmed();
        moved.giving = line.warehouse.trimmed();
        moved.quantityOut = line.quantity;
        moved.credit = cost;
        const PostingSign sign = out ? PostingSign::Add : PostingSign::Remove;
        // The units and value sold, in the month and in the year, move with
        // the stock in the same row writes.
        StockSide sale;
        sale.soldValue = line.value;
        stock.PostStock(moved, StockMove::Exit, sign, 0.0, context, sale);
        if (!out && line.averageOnReturn) {
            // Stock coming back sets the month's average cost again, and
            // every later month's: their openings moved with it, and a
            // later month's cost read from the old figures would price the
            // next sale off stock that is no longer there (the balance
            // recalculation works every month's cost out the same way).
            const QVariantList accountKey{account, moved.item};
            const QVariantList warehouseKey{moved.item, moved.giving};
            RecomputeAverageCost(*tables.byAccount, QStringLiteral("CDGOCTA;CDGOINV"), context.month,
                                 QStringLiteral("VUCS"), accountKey, 2, context);
            RecomputeAverageCost(*tables.byWarehouse, kWarehouseKey, context.month, QStringLiteral("VUCOSTO"),
                                 warehouseKey, 2, context);
        }
        postPendingOrders(tables, mode, line, context);
    }
    postItemSales(tables, mode, line, cost, context);
    return cost;
}

} // namespace zav
