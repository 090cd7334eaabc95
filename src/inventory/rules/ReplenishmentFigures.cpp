/*
 * Reads the stock history, the item master and the open orders, and builds the reorder, rotation
 * and excess listings from them with the arithmetic of Replenishment.cpp. A listing loads its
 * groups or items first and then queries the figures of each item; the row callbacks only collect,
 * and further queries run once the outer one has finished. The reorder figures sum an item over
 * its warehouses, while rotation and excess read one warehouse or one inventory account, depending
 * on the chosen warehouse and on how the item is costed. Column names from ColumnsOf go into the
 * SQL text because they cannot be bound; codes are passed as bound values.
 */
#include "inventory/rules/ReplenishmentFigures.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <QVariant>

namespace zav::Replenishment {

namespace {

// Trimming matters beyond display: the codes read here become hash keys and bound values of later
// queries, where trailing blanks from a padded column could make a lookup miss.
QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// A NULL column reads as 0, so it adds nothing to a sum.
double number(const QSqlQuery& q, int i)
{
    return q.value(i).toDouble();
}

// Accepts a real date or a text that starts with an ISO date; the first ten characters drop a time
// part, as in "2024-05-01 00:00:00". NULL or unreadable text gives an invalid date, which the
// averages treat as an item opened long ago.
QDate dateOf(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    if (v.isNull())
        return {};
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// "A AND B" over a base condition and an optional code range, with the
// range's ends as bound values.
QString withRange(QString sql, const CodeRange& range, QVariantList& values)
{
    // The base SQL must already hold a WHERE clause, since the range is added with AND. Both ends
    // are included, and they are appended in the order of their placeholders, after values the
    // caller has already put in.
    if (range.given) {
        sql += QStringLiteral(" AND CDGOINV >= ? AND CDGOINV <= ?");
        values << range.first.trimmed() << range.last.trimmed();
    }
    return sql;
}

QString orderByRecno()
{
    return QStringLiteral(" ORDER BY ") + data::Dialect::recnoColumn();
}

// The ten columns both group listings read first of an item: code, name,
// reference, stock class, store and order units, units per pack, reorder
// point, lead days and minimum.
template <class Item>
void readItemHead(const QSqlQuery& q, Item& item, QString& code, QString& name)
{
    // Both listings must select these ten columns first and in this order; their own columns start
    // at index 10. Code and name are separate references because a reorder line holds them itself,
    // while an excess item holds them in its line.
    code = text(q, 0);
    name = text(q, 1);
    item.reference = text(q, 2);
    item.stockClass = text(q, 3);
    item.storeUnit = text(q, 4);
    item.orderUnit = text(q, 5);
    item.unitsPerPack = q.value(6).toInt();
    item.reorderPoint = number(q, 7);
    item.leadDays = q.value(8).toInt();
    item.minimum = number(q, 9);
}

struct GroupRow
{
    QString code, name, parent;
};

// The item groups in a code range, in the order they were entered.
QList<GroupRow> groupsIn(const data::Store& store, const CodeRange& groups)
{
    QList<GroupRow> found;
    QVariantList values;
    const QString sql = withRange(QStringLiteral("SELECT CDGOINV, DESCMIN, DEPDMIN FROM TBLINVCB WHERE TIPOMIN = 'G'"),
                                  groups, values) +
                        orderByRecno();
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            found.append({text(q, 0), text(q, 1), text(q, 2)});
        },
        QStringLiteral("TBLINVCB"));
    return found;
}

// Sums, per item, the current value column over the order lines that still have something pending:
// units left above zero and the served quantity below the ordered one. The callback reads index 2,
// the value; the summed units at index 1 are not used. Items without such a line are absent from
// the hash, so a lookup with value() gives 0.
QHash<QString, double> pendingValues(const data::Store& store, const MonthColumns& columns, const QString& table,
                                     const QString& served, const QString& ordered)
{
    QHash<QString, double> values;
    store.executeRows(
        QStringLiteral("SELECT CDGOINV, SUM(%1), SUM(%2) FROM %3 WHERE %1 > 0 AND %4 < %5"
                       " GROUP BY CDGOINV")
            .arg(columns.currentUnits, columns.currentValue, table, served, ordered),
        {}, [&](const QSqlQuery& q) { values.insert(text(q, 0), number(q, 2)); }, table);
    return values;
}

// The query must give five columns in this order: units on hand, unit cost, units sold in the
// month, the month's UNDCMP units, and units sold in the year. No row leaves all the figures at
// their initial values.
StockFigures figuresFrom(const data::Store& store, const QString& sql, const QVariantList& values, const QString& table)
{
    StockFigures f;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            f.units += number(q, 0);
            // The unit cost is added up like the quantities, so it is a unit cost only when the
            // query matches a single row; both callers filter by the item plus one warehouse or
            // one account.
            f.unitCost += number(q, 1);
            f.soldMonth += number(q, 2);
            f.movement += number(q, 2) + number(q, 3);
            f.soldYear += number(q, 4);
        },
        table);
    return f;
}

// Empty when the warehouse code has no row.
QString warehouseName(const data::Store& store, const QString& warehouse)
{
    QString name;
    store.executeRows(
        QStringLiteral("SELECT NOMBWHS FROM TBLPARWH WHERE CDGOWHS = ?"), {warehouse},
        [&](const QSqlQuery& q) { name = text(q, 0); }, QStringLiteral("TBLPARWH"));
    return name;
}

// The warehouses an item has stock-history rows in, in code order.
QStringList warehousesOf(const data::Store& store, const QString& item)
{
    QStringList warehouses;
    store.executeRows(
        QStringLiteral("SELECT BDGAMIN FROM TBLINVHB WHERE CDGOINV = ? ORDER BY BDGAMIN"), {item},
        [&](const QSqlQuery& q) { warehouses << text(q, 0); }, QStringLiteral("TBLINVHB"));
    return warehouses;
}

// Never a negative zero on a printed line.
double negated(double value)
{
    // Negating 0.0 would give -0.0, which formats with a minus sign. The comparison also catches a
    // value that is already -0.0, since both zeros compare equal.
    return value == 0 ? 0.0 : -value;
}

} // namespace

// Copies the global parameters once, so a listing works on one fixed month, period and set of
// decimals; the other functions here take the Session and do not read gParams themselves.
Session Session::current()
{
    Session s;
    s.month = gParams.Month;
    s.periodStart = gParams.PeriodStart;
    s.periodEnd = gParams.PeriodEnd;
    s.valueDecimals = gParams.ValueDecimals;
    s.quantityDecimals = gParams.QuantityDecimals;
    return s;
}

// Adds up the item's rows of all warehouses; an item without stock history gets zero sums.
// Consumption is UNDCMP plus UNDVEN of the month, the same two columns figuresFrom adds into
// movement.
StockSums ItemStockSums(const data::Store& store, const QString& item, const MonthColumns& columns)
{
    StockSums sums;
    const QString& mm = columns.month;
    store.executeRows(
        QStringLiteral("SELECT UNDCMP%1, UNDVEN%1, %2, ORDEN%1, PEDIDO%1 FROM TBLINVHB"
                       " WHERE CDGOINV = ?")
            .arg(mm, columns.currentUnits),
        {item.trimmed()},
        [&](const QSqlQuery& q) {
            sums.consumption += number(q, 0) + number(q, 1);
            sums.stock += number(q, 2);
            sums.onPurchaseOrder += number(q, 3);
            sums.onCustomerOrder += number(q, 4);
        },
        QStringLiteral("TBLINVHB"));
    return sums;
}

StockFigures WarehouseFigures(const data::Store& store, const QString& item, const QString& warehouse,
                              const MonthColumns& columns)
{
    // A blank warehouse yields zero figures without running a query.
    if (warehouse.trimmed().isEmpty())
        return {};
    return figuresFrom(store,
                       QStringLiteral("SELECT %2, VUCOSTO%1, UNDVEN%1, UNDCMP%1, UNDVEN FROM TBLINVHB"
                                      " WHERE CDGOINV = ? AND BDGAMIN = ?")
                           .arg(columns.month, columns.currentUnits),
                       {item.trimmed(), warehouse.trimmed()}, QStringLiteral("TBLINVHB"));
}

// The counterpart of WarehouseFigures for items costed company-wide: the rows come from TBLINVHI
// by account, and the unit cost from VUCS instead of VUCOSTO. UNDVEN without a month suffix is the
// column that fills soldYear.
StockFigures AccountFigures(const data::Store& store, const QString& item, const QString& account,
                            const MonthColumns& columns)
{
    return figuresFrom(store,
                       QStringLiteral("SELECT %2, VUCS%1, UNDVEN%1, UNDCMP%1, UNDVEN FROM TBLINVHI"
                                      " WHERE CDGOINV = ? AND CDGOCTA = ?")
                           .arg(columns.month, columns.currentUnits),
                       {item.trimmed(), account.trimmed()}, QStringLiteral("TBLINVHI"));
}

// Empty when the group code is not found. The code expected is the item's CDGOPAR, not the DEPDMIN
// group under which the listings place it.
QString InventoryAccountOf(const data::Store& store, const QString& group)
{
    QString account;
    store.executeRows(
        QStringLiteral("SELECT CTAINVF FROM TBLPARIN WHERE CDGOPAR = ?"), {group.trimmed()},
        [&](const QSqlQuery& q) { account = text(q, 0); }, QStringLiteral("TBLPARIN"));
    return account;
}

QHash<QString, double> PendingPurchaseOrderValues(const data::Store& store, const MonthColumns& columns)
{
    return pendingValues(store, columns, QStringLiteral("TBLOCPIT"), QStringLiteral("CADSOCP"),
                         QStringLiteral("CAPDOCP"));
}

QHash<QString, double> PendingCustomerOrderValues(const data::Store& store, const MonthColumns& columns)
{
    return pendingValues(store, columns, QStringLiteral("TBLPDCIT"), QStringLiteral("CADSPDC"),
                         QStringLiteral("CAPDPDC"));
}

GroupHeading HeadingOf(const data::Store& store, const QString& code, const QString& name, const QString& parent)
{
    GroupHeading heading;
    heading.code = code.trimmed();
    heading.name = name.trimmed();
    QString next = parent.trimmed();
    // Level 0 is the direct parent and each step goes one group up. The limit of four must stay
    // within the size of the ancestor arrays, and it also ends the walk if the parent codes form a
    // circle. A blank parent or a missing group stops it earlier, leaving the remaining levels
    // unset.
    for (int level = 0; level < 4 && !next.isEmpty(); ++level) {
        bool found = false;
        QString above;
        store.executeRows(
            QStringLiteral("SELECT CDGOINV, DESCMIN, DEPDMIN FROM TBLINVCB"
                           " WHERE CDGOINV = ? AND TIPOMIN = 'G'"),
            {next},
            [&](const QSqlQuery& q) {
                found = true;
                heading.ancestorCode[level] = text(q, 0);
                heading.ancestorName[level] = text(q, 1);
                above = text(q, 2);
            },
            QStringLiteral("TBLINVCB"));
        if (!found)
            break;
        next = above;
    }
    return heading;
}

ReorderFigures WindowReorderFigures(const data::Store& store, const Session& session, const QString& item,
                                    const ReorderItemData& data)
{
    ReorderFigures f;
    f.sums = ItemStockSums(store, item, ColumnsOf(session.month));
    f.shownStock = std::max(0.0, f.sums.stock);
    // The average is rounded before it enters the order quantity, so the order follows from the
    // figure that is returned and not from a hidden, more precise one.
    f.monthly =
        RoundToDecimals(MonthlyConsumption(f.sums.consumption, session.periodStart, session.periodEnd, data.opened),
                        session.valueDecimals);
    // Orders from the stock floored at zero, so a negative stock does not raise the order. With a
    // minimum of 10, a lead demand of 20, a stock of -5 and nothing on order, the result is 30.
    f.order = QuantityToOrder(data.minimum, data.leadDays, f.monthly, f.shownStock, f.sums.onPurchaseOrder,
                              f.sums.onCustomerOrder, data.unitsPerPack);
    return f;
}

ReorderFigures ReportReorderFigures(const data::Store& store, const Session& session, const QString& item,
                                    const ReorderItemData& data)
{
    ReorderFigures f;
    f.sums = ItemStockSums(store, item, ColumnsOf(session.month));
    f.shownStock = std::max(0.0, f.sums.stock);
    f.monthly = ReportMonthlyConsumption(data.pastYearsSales, f.sums.consumption, session.periodEnd, data.opened);
    // Unlike the window, the report orders from the real stock, and shownStock is only for
    // display. With the same minimum of 10, lead demand of 20 and stock of -5, the result is 35,
    // because the shortage is ordered too.
    f.order = QuantityToOrder(data.minimum, data.leadDays, f.monthly, f.sums.stock, f.sums.onPurchaseOrder,
                              f.sums.onCustomerOrder, data.unitsPerPack);
    return f;
}

// Lists each group of the range with the items directly under it; items of a subgroup appear under
// that subgroup if it is in the range. A group without items is still returned, with only its
// heading.
QList<ReorderGroup> ReorderPoint(const data::Store& store, const Session& session, const CodeRange& groups)
{
    const QList<GroupRow> found = groupsIn(store, groups);

    QList<ReorderGroup> result;
    for (const GroupRow& group : found) {
        ReorderGroup g;
        g.heading = HeadingOf(store, group.code, group.name, group.parent);
        QList<ReorderItemData> data;
        store.executeRows(
            QStringLiteral("SELECT CDGOINV, DESCMIN, REFEMIN, CLSTMIN, UDALMIN, UDORMIN, UXEPMIN, REORMIN, TPORMIN,"
                           " QMINMIN, VUUCMIN, VUUSMIN, UVHIMIN1, UVHIMIN2, PROVMIN, FEAPMIN FROM TBLINVCB"
                           " WHERE TIPOMIN = 'D' AND DEPDMIN = ? ORDER BY CDGOINV"),
            {group.code},
            [&](const QSqlQuery& q) {
                ReorderLine l;
                readItemHead(q, l, l.code, l.name);
                l.lastPurchaseValue = number(q, 10);
                l.foreignValue = number(q, 11);
                l.lastYearSales = number(q, 13);
                l.supplier = text(q, 14);
                g.items.append(l);
                // The entry must be appended together with its item, because the loop below pairs
                // the two lists by index. The last value is the sales of both past years, columns
                // 12 and 13, while the line itself shows only column 13.
                data.append({l.minimum, l.leadDays, l.unitsPerPack, dateOf(q, 15), number(q, 12) + number(q, 13)});
            },
            QStringLiteral("TBLINVCB"));
        for (qsizetype i = 0; i < g.items.size(); ++i)
            g.items[i].figures = ReportReorderFigures(store, session, g.items[i].code, data[i]);
        result.append(g);
    }
    return result;
}

// One result per item of the range, in record order. With a warehouse given, the item's line shows
// that warehouse. Without one, an item costed company-wide shows its account's figures, and any
// other item keeps zero figures in its own line and gets one line per warehouse.
QList<RotationItem> StockRotation(const data::Store& store, const Session& session, const QString& warehouse,
                                  const CodeRange& items)
{
    const MonthColumns columns = ColumnsOf(session.month);
    // Both totals are read once for all items and looked up by code further down, which spares two
    // queries per item. They fill the displayed order values; the balance uses the order units
    // stored with the item instead.
    const QHash<QString, double> purchaseOrders = PendingPurchaseOrderValues(store, columns);
    const QHash<QString, double> customerOrders = PendingCustomerOrderValues(store, columns);
    const bool oneWarehouse = !warehouse.trimmed().isEmpty();

    struct Item
    {
        QString code, name, group;
        bool globalCost = false;
        QDate opened;
        int leadDays = 0;
        double minimum = 0, onPurchaseOrder = 0, onCustomerOrder = 0;
    };
    QList<Item> master;
    QVariantList values;
    const QString sql = withRange(QStringLiteral("SELECT CDGOINV, DESCMIN, TPCSMIN, CDGOPAR, FEAPMIN, TPORMIN,"
                                                 " QMINMIN, CAOPDMIN, CASPDMIN FROM TBLARTRP WHERE TIPOMIN = 'D'"),
                                  items, values) +
                        orderByRecno();
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            // The values follow the member order of Item, not the column order: the group is
            // column 3 and the cost flag column 2.
            master.append({text(q, 0), text(q, 1), text(q, 3), q.value(2).toBool(), dateOf(q, 4), q.value(5).toInt(),
                           number(q, 6), number(q, 7), number(q, 8)});
        },
        QStringLiteral("TBLARTRP"));

    // The derived values of a line from its figures, with the item's own
    // minimum, lead time and orders.
    auto lineOf = [&](const QString& code, const QString& name, const StockFigures& f, const Item& item) {
        RotationLine l;
        l.code = code;
        l.name = name;
        l.units = f.units;
        l.unitCost = f.unitCost;
        l.stockValue = f.unitCost * f.units;
        l.monthly = MonthlyConsumption(f.movement, session.periodStart, session.periodEnd, item.opened);
        l.demandValue = f.unitCost * l.monthly;
        l.monthSalesCost = f.unitCost * f.soldMonth;
        l.yearSalesCost = f.unitCost * f.soldYear;
        // With a minimum of 10, a lead demand of 5, 40 units in stock, 8 on purchase order and 3
        // on customer order, the balance is -20. All 8 ordered units are then cancelled, and at a
        // unit cost of 2 the excess value is -16.
        const double balance = NeedBalance(item.minimum, LeadDemand(item.leadDays, l.monthly), f.units,
                                           item.onPurchaseOrder, item.onCustomerOrder);
        l.ordersToCancel = ExcessOf(balance, item.onPurchaseOrder).ordersToCancel;
        l.excessValue = negated(l.ordersToCancel * f.unitCost);
        return l;
    };

    QList<RotationItem> result;
    for (const Item& item : master) {
        RotationItem r;
        StockFigures own;
        // The chosen warehouse takes precedence over the cost flag, so a company-wide item also
        // shows that warehouse's own units and unit cost here.
        if (oneWarehouse)
            own = WarehouseFigures(store, item.code, warehouse, columns);
        else if (item.globalCost)
            own = AccountFigures(store, item.code, InventoryAccountOf(store, item.group), columns);
        r.line = lineOf(item.code, item.name, own, item);
        r.line.purchaseOrders = purchaseOrders.value(item.code);
        r.line.customerOrders = customerOrders.value(item.code);
        if (!oneWarehouse && !item.globalCost)
            for (const QString& w : warehousesOf(store, item.code))
                r.warehouses.append(
                    lineOf(w, warehouseName(store, w), WarehouseFigures(store, item.code, w, columns), item));
        result.append(r);
    }
    return result;
}

// Looks at the warehouse lines as well, because an item costed per warehouse has its own excess
// cleared by ExcessStock. Purchase orders to cancel do not count when nothing is left to sell off.
bool ExcessItem::sellsOff() const
{
    if (line.excess.toSellOff > 0)
        return true;
    for (const ExcessLine& w : warehouses)
        if (w.excess.toSellOff > 0)
            return true;
    return false;
}

// False for a group without items. ExcessStock does not apply this test itself and returns groups
// with nothing to sell off as well.
bool ExcessGroup::sellsOff() const
{
    for (const ExcessItem& item : items)
        if (item.sellsOff())
            return true;
    return false;
}

// Chooses figures much as StockRotation does, but per group, and the choice of a warehouse also
// changes the arithmetic: one warehouse uses DailyConsumption with OneWarehouseNeedBalance, all
// warehouses use MonthlyConsumption with NeedBalance. The two parts of each pair are switched by
// the same flag and must stay together.
QList<ExcessGroup> ExcessStock(const data::Store& store, const Session& session, const QString& warehouse,
                               const CodeRange& groups)
{
    const MonthColumns columns = ColumnsOf(session.month);
    const bool oneWarehouse = !warehouse.trimmed().isEmpty();

    const QList<GroupRow> found = groupsIn(store, groups);

    struct ItemData
    {
        QDate opened;
        bool globalCost = false;
        QString group;
    };
    // The average over the months of the period, as the all-warehouse form
    // reads it on the item's and on the warehouses' lines.
    auto lineOf = [&](const QString& code, const QString& name, const StockFigures& f, const ExcessItem& item,
                      const ItemData& data, bool daily) {
        ExcessLine l;
        l.code = code;
        l.name = name;
        l.units = f.units;
        l.unitCost = f.unitCost;
        l.consumption = f.movement;
        l.stockValue = f.unitCost * f.units;
        // The block also sets l.monthly, rounded to the quantity decimals, and the lead demand is
        // worked out from that rounded figure.
        const double lead = [&] {
            l.monthly = daily ? DailyConsumption(f.movement, session.periodStart, session.periodEnd, data.opened,
                                                 session.quantityDecimals)
                              : RoundToDecimals(
                                    MonthlyConsumption(f.movement, session.periodStart, session.periodEnd, data.opened),
                                    session.quantityDecimals);
            return LeadDemand(item.leadDays, l.monthly);
        }();
        const double balance =
            daily ? OneWarehouseNeedBalance(item.minimum, lead, f.units, item.onPurchaseOrder, item.onCustomerOrder)
                  : NeedBalance(item.minimum, lead, f.units, item.onPurchaseOrder, item.onCustomerOrder);
        l.excess = ExcessOf(balance, item.onPurchaseOrder);
        l.sellOffValue = f.unitCost * l.excess.toSellOff;
        return l;
    };

    QList<ExcessGroup> result;
    for (const GroupRow& group : found) {
        ExcessGroup g;
        g.heading = HeadingOf(store, group.code, group.name, group.parent);
        QList<ItemData> data;
        store.executeRows(
            QStringLiteral("SELECT CDGOINV, DESCMIN, REFEMIN, CLSTMIN, UDALMIN, UDORMIN, UXEPMIN, REORMIN, TPORMIN,"
                           " QMINMIN, CAOPDMIN, CASPDMIN, VUUSMIN, PROVMIN, FEAPMIN, TPCSMIN, CDGOPAR FROM TBLINVCB"
                           " WHERE TIPOMIN = 'D' AND DEPDMIN = ? ORDER BY CDGOINV"),
            {group.code},
            [&](const QSqlQuery& q) {
                ExcessItem item;
                readItemHead(q, item, item.line.code, item.line.name);
                item.onPurchaseOrder = number(q, 10);
                item.onCustomerOrder = number(q, 11);
                item.foreignValue = number(q, 12);
                item.supplier = text(q, 13);
                g.items.append(item);
                // Kept in step with g.items, since the loop below reads both by the same index.
                data.append({dateOf(q, 14), q.value(15).toBool(), text(q, 16)});
            },
            QStringLiteral("TBLINVCB"));

        for (qsizetype i = 0; i < g.items.size(); ++i) {
            ExcessItem& item = g.items[i];
            const ItemData& d = data[i];
            // The line returned by lineOf replaces the whole of item.line, so the code and name
            // read from the master have to be passed through it.
            const QString code = item.line.code, name = item.line.name;
            if (oneWarehouse) {
                StockFigures f = WarehouseFigures(store, code, warehouse, columns);
                // The units stay those of the warehouse; only the unit cost is replaced, so a
                // company-wide item is valued at its account's cost.
                if (d.globalCost)
                    f.unitCost = AccountFigures(store, code, InventoryAccountOf(store, d.group), columns).unitCost;
                item.line = lineOf(code, name, f, item, d, true);
            } else if (d.globalCost) {
                item.line = lineOf(code, name, AccountFigures(store, code, InventoryAccountOf(store, d.group), columns),
                                   item, d, false);
            } else {
                // With zero figures the balance can still turn negative: a minimum of 10, no
                // purchase orders and 25 units on customer order give -15, which ExcessOf would
                // report as 15 units to sell off. Clearing the excess keeps sellsOff from counting
                // the item on stock it does not hold; the warehouse lines decide instead.
                item.line = lineOf(code, name, StockFigures{}, item, d, false);
                // Costed per warehouse: the item's own line holds nothing.
                item.line.excess = {};
                item.line.sellOffValue = 0;
                for (const QString& w : warehousesOf(store, code))
                    item.warehouses.append(
                        lineOf(w, warehouseName(store, w), WarehouseFigures(store, code, w, columns), item, d, false));
            }
        }
        result.append(g);
    }
    return result;
}

} // namespace zav::Replenishment
