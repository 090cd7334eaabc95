/*
 * Computes the figures of the consigned stock reports from customer order lines (TBLPDCIT) and
 * supplier order lines (TBLOCPIT). Each report reads its master names into memory, picks the units
 * and value columns of the month, and builds its SQL with the bound values in a list beside it.
 * The listings keep single document lines and add up the totals while reading; the summaries leave
 * the sums to the database. Columns are read by position, so a change in a SELECT list must be
 * followed in the function that reads its rows.
 */
#include "inventory/rules/ConsignedStockReports.h"

#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

namespace zav::ConsignedStock {

namespace consigned_stock_figures {

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// A null column reads as 0.
double number(const QSqlQuery& q, int i)
{
    return q.value(i).toDouble();
}

// code -> name of a master table.
QHash<QString, QString> names(data::Store& store, const QString& table, const QString& code, const QString& name,
                              const QString& condition = {})
{
    // Read once per report, so that naming a line needs no further query. Keys are trimmed, and
    // lookups must use trimmed codes as well. If two rows trim to the same code, the later one
    // wins.
    QHash<QString, QString> result;
    store.executeRows(
        QStringLiteral("SELECT ") + code + QStringLiteral(", ") + name + QStringLiteral(" FROM ") + table +
            (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition),
        {}, [&](const QSqlQuery& q) { result.insert(text(q, 0), text(q, 1)); }, table);
    return result;
}

// Only items of type D are read. For any other item the summaries show an empty name, and the
// listing by item leaves its lines out.
QHash<QString, QString> itemNames(data::Store& store)
{
    return names(store, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"),
                 QStringLiteral("TIPOMIN = 'D'"));
}

QHash<QString, QString> customerNames(data::Store& store)
{
    return names(store, QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"));
}

QHash<QString, QString> supplierNames(data::Store& store)
{
    return names(store, QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"));
}

// Adds a condition with AND, so the SQL must already have its WHERE. The placeholders are
// positional: text and values have to grow together and in the same order. Both ends of the range
// are included.
void addRange(QString& sql, QVariantList& values, const QString& column, const Range& range)
{
    if (!range.given)
        return;
    sql += QStringLiteral(" AND ") + column + QStringLiteral(" BETWEEN ? AND ?");
    values << range.first.trimmed() << range.last.trimmed();
}

// Both dates are needed: with one of them invalid no date condition is added and the report covers
// all dates. The two end days are included.
void addDates(QString& sql, QVariantList& values, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return;
    sql += QStringLiteral(" AND FECHDCT BETWEEN ? AND ?");
    values << from << to;
}

// A blank warehouse means all of them.
void addWarehouse(QString& sql, QVariantList& values, const QString& column, const QString& warehouse)
{
    if (warehouse.trimmed().isEmpty())
        return;
    sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
    values << warehouse.trimmed();
}

// The group a listed line goes under, opened when its code changes; none
// when the code has no master row (the line is then left out).
ListingGroup* groupOf(Listing& listing, const QString& code, const QHash<QString, QString>& groupNames)
{
    if (!groupNames.contains(code))
        return nullptr;
    // Compares with the last group alone, so the rows must arrive sorted by code. Codes A, A, B
    // open two groups, while A, B, A would open three and split the totals of A.
    if (listing.groups.isEmpty() || listing.groups.last().code != code)
        listing.groups.append({code, groupNames.value(code), {}, 0, 0});
    // Points into the list and holds until the next group is appended; callers use it for the
    // current row and do not keep it.
    return &listing.groups.last();
}

// The item and the document of a listed line: item, source, prefix, number
// and date in five columns from the one given.
void readDocument(ListingLine& l, const QSqlQuery& q, int at, const QHash<QString, QString>& items)
{
    l.item = text(q, at);
    l.itemName = items.value(l.item);
    l.source = text(q, at + 1);
    l.prefix = text(q, at + 2);
    l.number = text(q, at + 3);
    l.date = q.value(at + 4).toDate();
}

// The customer-order lines of a document still holding units, by customer
// or by item: the group's code is the first column read.
Listing customerLines(data::Connection& connection, int month, bool byItem, const Range& range, const QDate& from,
                      const QDate& to)
{
    data::Store& store = *connection.store();
    const QHash<QString, QString> items = itemNames(store);
    // Listed by item, the names of the items also decide which groups exist.
    const QHash<QString, QString> groupNames = byItem ? items : customerNames(store);
    const QString cu = UnitsColumn(month), cv = ValueColumn(month);
    // The group's column is selected first and again in its usual place, so position 0 is the
    // group and the later positions are the same for both orders.
    const QString group = byItem ? QStringLiteral("CDGOINV") : QStringLiteral("CDGOCLI");
    // Lines whose source is null or empty are left out. Any balance other than zero counts,
    // negative ones included.
    QString sql = QStringLiteral("SELECT ") + group +
                  QStringLiteral(", CDGOCLI, NUMEPDC, CDGOINV, FNTEDCT, PREFDCT, CBTEDCT, FECHDCT, VUNIPDC, ") + cu +
                  QStringLiteral(", ") + cv + QStringLiteral(" FROM TBLPDCIT WHERE COALESCE(FNTEDCT, '') <> '' AND ") +
                  cu + QStringLiteral(" <> 0");
    QVariantList values;
    // Dates before range, the order in which their placeholders enter the SQL.
    addDates(sql, values, from, to);
    addRange(sql, values, group, range);
    // The grouping column has to lead the order, as groupOf relies on it.
    sql += byItem ? QStringLiteral(" ORDER BY CDGOINV, NUMEPDC, CDGOCLI")
                  : QStringLiteral(" ORDER BY CDGOCLI, NUMEPDC, CDGOINV, SEQUPDC");
    Listing listing;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            // Only a master's row heads a group: a line whose customer or
            // item is gone has no group to be listed under.
            ListingGroup* g = groupOf(listing, text(q, 0), groupNames);
            // Skipped before anything is added, so the totals agree with the lines that are
            // listed.
            if (!g)
                return;
            ListingLine l;
            l.party = text(q, 1);
            l.order = text(q, 2);
            // Item and document start at position 3 and take five columns, up to 7; the price
            // follows at 8.
            readDocument(l, q, 3, items);
            l.price = number(q, 8);
            l.units = number(q, 9);
            l.value = number(q, 10);
            // The balance at the order's price, beside the stored value: 3 units priced at 100
            // give 300, whatever value the column holds.
            l.saleValue = l.price * l.units;
            g->lines.append(l);
            // Group and listing totals grow with the same line, which keeps the grand total equal
            // to the sum of its groups.
            g->value += l.value;
            g->saleValue += l.saleValue;
            listing.value += l.value;
            listing.saleValue += l.saleValue;
        },
        QStringLiteral("TBLPDCIT"));
    return listing;
}

// The condition of the supplier lines both supplier reports read.
QString supplierCondition(const QString& cu)
{
    return QStringLiteral(" WHERE COALESCE(FNTEDCT, '') <> '' AND ") + cu +
           QStringLiteral(" <> 0 AND CAPDOCP = CADSOCP AND SALDOU <> 0");
}

} // namespace consigned_stock_figures
using namespace consigned_stock_figures;

// The queries here take this column and ValueColumn for the same month, so that units and value
// belong to the same balance. The name is joined into the SQL as text.
QString UnitsColumn(int month)
{
    return PendingColumnForMonth(QStringLiteral("SANU"), QStringLiteral("SALDOU"), month);
}

QString ValueColumn(int month)
{
    return PendingColumnForMonth(QStringLiteral("SANV"), QStringLiteral("SALDOV"), month);
}

Listing CustomerListing(data::Connection& connection, int month, const Range& customers, const QDate& from,
                        const QDate& to)
{
    return customerLines(connection, month, false, customers, from, to);
}

Listing ItemListing(data::Connection& connection, int month, const Range& items, const QDate& from, const QDate& to)
{
    return customerLines(connection, month, true, items, from, to);
}

// Works like customerLines but from the supplier orders, with a unit cost in place of the sale
// value. A line whose supplier has no master row is left out and not totalled.
Listing SupplierListing(data::Connection& connection, int month, const Range& suppliers, const QDate& from,
                        const QDate& to)
{
    data::Store& store = *connection.store();
    const QHash<QString, QString> items = itemNames(store);
    const QHash<QString, QString> suppliersByCode = supplierNames(store);
    const QString cu = UnitsColumn(month), cv = ValueColumn(month);
    QString sql = QStringLiteral("SELECT CDGOPRV, NUMEOCP, CDGOINV, FNTEDCT, PREFDCT, CBTEDCT, FECHDCT, ") + cu +
                  QStringLiteral(", ") + cv + QStringLiteral(" FROM TBLOCPIT") + supplierCondition(cu);
    QVariantList values;
    addDates(sql, values, from, to);
    addRange(sql, values, QStringLiteral("CDGOPRV"), suppliers);
    // Supplier first, because groupOf opens a group each time the code changes.
    sql += QStringLiteral(" ORDER BY CDGOPRV, NUMEOCP");
    Listing listing;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            ListingGroup* g = groupOf(listing, text(q, 0), suppliersByCode);
            if (!g)
                return;
            ListingLine l;
            l.party = g->code;
            l.order = text(q, 1);
            // Here the item is at position 2, so the document ends at 6 and the balance follows at
            // 7 and 8.
            readDocument(l, q, 2, items);
            l.units = number(q, 7);
            l.value = number(q, 8);
            // 12 units worth 600 give a unit cost of 50. The test keeps a zero from dividing.
            l.unitCost = l.units != 0 ? l.value / l.units : 0;
            g->lines.append(l);
            g->value += l.value;
            listing.value += l.value;
        },
        QStringLiteral("TBLOCPIT"));
    return listing;
}

// One line per warehouse, customer and item. A code without a master row keeps its line with an
// empty name, unlike in the listings, where it is dropped.
QList<SummaryLine> CustomerWarehouseSummary(data::Connection& connection, int month, const QString& warehouse,
                                            const Range& customers, bool byItem)
{
    data::Store& store = *connection.store();
    const QHash<QString, QString> items = itemNames(store);
    const QHash<QString, QString> customersByCode = customerNames(store);
    const QString cu = UnitsColumn(month), cv = ValueColumn(month);
    // Lines need an account and the mark CONSIGNADO, and only positive balances are summed,
    // whereas the listings take negative ones too.
    QString sql = QStringLiteral("SELECT BODSPDC, CDGOINV, CDGOCLI, SUM(") + cu + QStringLiteral(") AS SALDOU, SUM(") +
                  cv +
                  QStringLiteral(") AS SALDOV FROM TBLPDCIT WHERE COALESCE(CDGOCTA, '') <> '' AND ULUSPDC = ? AND ") +
                  cu + QStringLiteral(" > 0");
    // The mark fills the first placeholder, so it must be in the list before the warehouse and the
    // range are added.
    QVariantList values{QStringLiteral("CONSIGNADO")};
    addWarehouse(sql, values, QStringLiteral("BODSPDC"), warehouse);
    addRange(sql, values, QStringLiteral("CDGOCLI"), customers);
    // The sums are the same in both cases; what changes is the order of the lines, so that those
    // of one group come together.
    sql += byItem ? QStringLiteral(" GROUP BY BODSPDC, CDGOINV, CDGOCLI ORDER BY BODSPDC, CDGOINV, CDGOCLI")
                  : QStringLiteral(" GROUP BY BODSPDC, CDGOCLI, CDGOINV ORDER BY BODSPDC, CDGOCLI, CDGOINV");
    QList<SummaryLine> lines;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            SummaryLine l;
            l.warehouse = text(q, 0);
            const QString item = text(q, 1), customer = text(q, 2);
            // Item and customer trade places between group and detail according to byItem.
            l.group = byItem ? item : customer;
            l.groupName = byItem ? items.value(item) : customersByCode.value(customer);
            l.code = byItem ? customer : item;
            l.name = byItem ? customersByCode.value(customer) : items.value(item);
            l.units = number(q, 3);
            l.value = number(q, 4);
            lines.append(l);
        },
        QStringLiteral("TBLPDCIT"));
    return lines;
}

QList<SummaryLine> SupplierWarehouseSummary(data::Connection& connection, int month, const QString& warehouse,
                                            const Range& suppliers)
{
    data::Store& store = *connection.store();
    const QHash<QString, QString> items = itemNames(store);
    const QHash<QString, QString> suppliersByCode = supplierNames(store);
    const QString cu = UnitsColumn(month), cv = ValueColumn(month);
    // Sums the balances that are not zero, negative ones included: 5 and -5 give a line with 0
    // units.
    QString sql = QStringLiteral("SELECT BODROCP, CDGOINV, CDGOPRV, SUM(") + cu + QStringLiteral(") AS SALDOU, SUM(") +
                  cv + QStringLiteral(") AS SALDOV FROM TBLOCPIT") + supplierCondition(cu);
    QVariantList values;
    addWarehouse(sql, values, QStringLiteral("BODROCP"), warehouse);
    addRange(sql, values, QStringLiteral("CDGOPRV"), suppliers);
    sql += QStringLiteral(" GROUP BY BODROCP, CDGOPRV, CDGOINV ORDER BY BODROCP, CDGOPRV, CDGOINV");
    QList<SummaryLine> lines;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            SummaryLine l;
            l.warehouse = text(q, 0);
            // The item is the detail and the supplier the group; the columns are selected in the
            // order warehouse, item, supplier, although the sort puts the supplier before the
            // item.
            l.code = text(q, 1);
            l.name = items.value(l.code);
            l.group = text(q, 2);
            l.groupName = suppliersByCode.value(l.group);
            l.units = number(q, 3);
            l.value = number(q, 4);
            lines.append(l);
        },
        QStringLiteral("TBLOCPIT"));
    return lines;
}

// Works in two passes: first the totals of each customer, then one query per customer for the
// items behind them.
QList<ConsolidatedCustomer> ConsolidatedByCustomer(data::Connection& connection, int month, const Range& customers)
{
    data::Store& store = *connection.store();
    const QHash<QString, QString> items = itemNames(store);
    const QHash<QString, QString> customersByCode = customerNames(store);
    const QString cu = UnitsColumn(month), cv = ValueColumn(month);
    // Shared by both queries so that the items of a customer add up to its total. Any mark in
    // ULUSPDC is accepted here, not just CONSIGNADO.
    const QString marked = QStringLiteral(" FROM TBLPDCIT WHERE COALESCE(ULUSPDC, '') <> '' AND ") + cu +
                           QStringLiteral(" > 0");
    QString sql = QStringLiteral("SELECT CDGOCLI, SUM(") + cu + QStringLiteral(") AS CANTIDAD, SUM(") + cv +
                  QStringLiteral(") AS VALOR") + marked;
    QVariantList values;
    addRange(sql, values, QStringLiteral("CDGOCLI"), customers);
    sql += QStringLiteral(" GROUP BY CDGOCLI ORDER BY CDGOCLI");
    QList<ConsolidatedCustomer> result;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            ConsolidatedCustomer c;
            c.code = text(q, 0);
            c.name = customersByCode.value(c.code);
            c.units = number(q, 1);
            c.value = number(q, 2);
            result.append(c);
        },
        QStringLiteral("TBLPDCIT"));
    // The range is not repeated, because the customers asked for come from the first query, which
    // has already applied it.
    const QString itemSql = QStringLiteral("SELECT CDGOINV, SUM(") + cu + QStringLiteral(") AS CANTIDAD, SUM(") + cv +
                            QStringLiteral(") AS VALOR") + marked +
                            QStringLiteral(" AND CDGOCLI = ? GROUP BY CDGOINV ORDER BY CDGOINV");
    // Taken by reference so that the items are stored in the result itself and not in a copy.
    for (ConsolidatedCustomer& c : result)
        store.executeRows(
            itemSql, {c.code},
            [&](const QSqlQuery& q) {
                SummaryLine l;
                l.group = c.code;
                l.groupName = c.name;
                l.code = text(q, 0);
                l.name = items.value(l.code);
                l.units = number(q, 1);
                l.value = number(q, 2);
                c.items.append(l);
            },
            QStringLiteral("TBLPDCIT"));
    return result;
}

} // namespace zav::ConsignedStock
