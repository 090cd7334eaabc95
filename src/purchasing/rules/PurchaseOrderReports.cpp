/*
 * Builds the rows of the purchase-order reports in two steps: it first reads the suppliers or
 * group items of the range into a list, then runs one query per entry for its order lines or
 * items, and keeps the entries that got some. Order lines pass through lineOf, which depends on
 * the column order fixed by kLineColumns plus a due date added by the caller. Stock comes from
 * month columns whose names are built from the session month, so the month text decides which
 * figures are read. Codes, dates and range limits are bound as values, while column names are
 * joined into the SQL.
 */
#include "purchasing/rules/PurchaseOrderReports.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QHash>
#include <QSqlQuery>

namespace zav::PurchaseOrderReports {

namespace {

// Padded to two digits because the result ends a column name: "03" gives "04" and "09" gives "10".
// StockUnitsField and StockValueField call it for months up to 11, so it does not go past "12"
// there.
QString nextMonth(const QString& month)
{
    return QStringLiteral("%1").arg(month.toInt() + 1, 2, 10, QLatin1Char('0'));
}

// The month whose columns are read: December's in the closing period.
QString readMonth(const QString& month)
{
    // Both "12" and "13" give "12", since the cost and sales columns are read by calendar month;
    // "5" would give "05".
    return month.toInt() >= 12 ? QStringLiteral("12") : QStringLiteral("%1").arg(month.toInt(), 2, 10, QLatin1Char('0'));
}

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

QDate date(const QSqlQuery& q, int i)
{
    return q.value(i).toDate();
}

// Goes through the rows but keeps the first one's value. No rows, or a null such as SUM gives over
// none, come back as 0, so callers cannot tell a missing figure from a zero.
double firstValue(data::Store& store, const QString& sql, const QVariantList& values)
{
    double v = 0;
    bool first = true;
    store.executeRows(sql, values, [&](const QSqlQuery& q) {
        if (first)
            v = q.value(0).toDouble();
        first = false;
    });
    return v;
}

// The range's condition on field, its values appended.
QString rangeCondition(const CodeRange& range, const QString& field, QVariantList& values)
{
    // A range not given adds neither text nor values, which keeps placeholders and values equal in
    // number.
    if (!range.given)
        return {};
    // First and last go in the order of the two placeholders below; both limits belong to the
    // range.
    values << range.first << range.last;
    return QStringLiteral(" AND ") + field + QStringLiteral(" >= ? AND ") + field + QStringLiteral(" <= ?");
}

// The line columns every order report reads, in this order.
const QString kLineColumns = QStringLiteral(
    "I.CDGOINV, I.DESCMIN, I.REFEMIN, I.CAOPDMIN, C.NUMEOCP, C.FECHOCP, C.NORDPRV, C.FORDPRV, D.CAPDOCP, D.CADSOCP, "
    "D.VUNIOCP, D.PODSOCP, ");

// Columns 0 to 11 are those of kLineColumns and column 12 is the due date each report appends, so
// a change to that list must be matched here. mark is false in the overdue reports, where lateness
// is the condition of the query itself.
OrderLine lineOf(const QSqlQuery& q, bool mark, const QDate& today)
{
    OrderLine l;
    l.item = text(q, 0);
    l.description = text(q, 1);
    l.reference = text(q, 2);
    l.requested = q.value(3).toDouble();
    l.order = text(q, 4);
    l.orderDate = date(q, 5);
    l.confirmation = text(q, 6);
    l.confirmationDate = date(q, 7);
    l.ordered = q.value(8).toDouble();
    l.received = q.value(9).toDouble();
    l.unitPrice = q.value(10).toDouble();
    l.discountPercent = q.value(11).toDouble();
    l.due = date(q, 12);
    // A line due today is not late yet, and one without a valid date is not marked.
    l.late = mark && l.due.isValid() && l.due < today;
    return l;
}

// stocks keeps the figure per item, so an item on several orders is summed once. The cache is
// shared between the suppliers or groups of one report and holds for a single field: another
// month's field needs a fresh one.
void fillStocks(data::Connection& year, QList<OrderLine>& lines, const QString& field, QHash<QString, double>& stocks)
{
    for (OrderLine& l : lines) {
        if (!stocks.contains(l.item))
            stocks.insert(l.item, StockUnits(year, l.item, field));
        l.stock = stocks.value(l.item);
    }
}

} // namespace

QString StockUnitsField(const QString& month)
{
    // The opening units of the next month are this month's closing: "05" reads SANU06 and "11"
    // reads SANU12. "12" and "13" have no next month column and read SALDOU.
    return month.toInt() <= 11 ? QStringLiteral("SANU") + nextMonth(month) : QStringLiteral("SALDOU");
}

QString StockValueField(const QString& month)
{
    return month.toInt() <= 11 ? QStringLiteral("SANV") + nextMonth(month) : QStringLiteral("SALDOV");
}

// A column name cannot be a bound parameter, so it is taken from the table's schema and joined
// into the text, while the item is bound.
double StockUnits(data::Connection& year, const QString& item, const QString& field)
{
    // The field is one of the names built above, never typed text.
    const QString column = year.store()->schema(QStringLiteral("TBLINVHB"))->column(field);
    return firstValue(*year.store(), QStringLiteral("SELECT SUM(") + column + QStringLiteral(") FROM TBLINVHB WHERE CDGOINV = ?"),
                      {item});
}

QList<SupplierOrders> OrdersBySupplier(data::Connection& year, const CodeRange& suppliers, bool overdue,
                                       const QDate& today, const QString& month)
{
    data::Store& store = *year.store();
    QVariantList values;
    const QString range = rangeCondition(suppliers, QStringLiteral("CDGOPRV"), values);
    QList<SupplierOrders> result;
    // The condition 1 = 1 gives the range something to follow, as its text starts with AND and may
    // be empty.
    store.executeRows(QStringLiteral("SELECT CDGOPRV, NOMBPRV, PHPBMPR, PHEXMPR, PHDRMPR, PHFXMPR FROM TBLPRVCB "
                                     "WHERE 1 = 1") +
                          range + QStringLiteral(" ORDER BY CDGOPRV"),
                      values, [&](const QSqlQuery& q) {
                          SupplierOrders s;
                          s.code = text(q, 0);
                          s.name = text(q, 1);
                          for (int i = 0; i < 4; ++i)
                              s.phones[i] = text(q, 2 + i);
                          result << s;
                      });
    const QString field = StockUnitsField(month);
    QHash<QString, double> stocks;
    // The due date goes in as column 12 for lineOf: the order's own when overdue, the line's when
    // pending. Lines received whole drop out, since 10 ordered and 10 received fail the strict
    // comparison.
    const QString sql = QStringLiteral("SELECT ") + kLineColumns +
                        (overdue ? QStringLiteral("C.FLLEOCP") : QStringLiteral("D.FLLEOCP")) +
                        QStringLiteral(" FROM TBLINVCB I, TBLOCPCB C, TBLOCPIT D WHERE D.NUMEOCP = C.NUMEOCP AND "
                                       "D.CDGOINV = I.CDGOINV AND C.CDGOPRV = ? AND D.CAPDOCP > D.CADSOCP") +
                        (overdue ? QStringLiteral(" AND C.FLLEOCP < ?") : QString()) +
                        QStringLiteral(" ORDER BY C.NUMEOCP, I.CDGOINV");
    QList<SupplierOrders> printed;
    for (SupplierOrders& s : result) {
        // today is bound when overdue because the SQL has its second placeholder in that case
        // alone.
        QVariantList v{s.code};
        if (overdue)
            v << today;
        store.executeRows(sql, v, [&](const QSqlQuery& q) {
            s.lines << lineOf(q, !overdue, today);
        });
        // Leaves the supplier out before any stock is read for it.
        if (s.lines.isEmpty())
            continue;
        fillStocks(year, s.lines, field, stocks);
        printed << s;
    }
    return printed;
}

QList<GroupOrders> OrdersByItem(data::Connection& year, const CodeRange& groups, bool overdue, const QDate& today,
                                const QString& month)
{
    data::Store& store = *year.store();
    QVariantList values;
    const QString range = rangeCondition(groups, QStringLiteral("CDGOINV"), values);
    QList<GroupOrders> result;
    QHash<QString, QPair<QString, QString>> groupItems; // code -> description, parent
    // Holds the group items of the whole table, not just those of the range, because a group's
    // ancestors may lie outside it.
    store.executeRows(QStringLiteral("SELECT CDGOINV, DESCMIN, DEPDMIN FROM TBLINVCB WHERE TIPOMIN = 'G'"), {},
                      [&](const QSqlQuery& q) { groupItems.insert(text(q, 0), {text(q, 1), text(q, 2)}); });
    store.executeRows(QStringLiteral("SELECT CDGOINV, DESCMIN, DEPDMIN FROM TBLINVCB WHERE TIPOMIN = 'G'") + range +
                          QStringLiteral(" ORDER BY CDGOINV"),
                      values, [&](const QSqlQuery& q) {
                          GroupOrders g;
                          g.code = text(q, 0);
                          g.description = text(q, 1);
                          // Up to four ancestors among the group items.
                          QString parent = text(q, 2);
                          // With A under B and B under C, group A gets B at index 0 and C at index
                          // 1, and the rest stay empty. The limit of four matches the arrays and
                          // also ends the walk if parents point back at each other; a parent that
                          // is not a group item stops it too.
                          for (int level = 0; level < 4 && !parent.isEmpty(); ++level) {
                              const auto found = groupItems.constFind(parent);
                              if (found == groupItems.constEnd())
                                  break;
                              g.ancestorCode[level] = parent;
                              g.ancestorName[level] = found->first;
                              parent = found->second;
                          }
                          result << g;
                      });
    const QString field = StockUnitsField(month);
    QHash<QString, double> stocks;
    // Here both the due date and the overdue condition use the line's own date, unlike the overdue
    // report by supplier, which takes the order's.
    const QString sql = QStringLiteral("SELECT ") + kLineColumns +
                        QStringLiteral("D.FLLEOCP FROM TBLINVCB I, TBLOCPCB C, TBLOCPIT D WHERE D.NUMEOCP = C.NUMEOCP "
                                       "AND D.CDGOINV = I.CDGOINV AND I.DEPDMIN = ? AND D.CAPDOCP > D.CADSOCP") +
                        (overdue ? QStringLiteral(" AND D.FLLEOCP < ?") : QString()) +
                        QStringLiteral(" ORDER BY I.CDGOINV, C.NUMEOCP");
    QList<GroupOrders> printed;
    for (GroupOrders& g : result) {
        QVariantList v{g.code};
        if (overdue)
            v << today;
        store.executeRows(sql, v, [&](const QSqlQuery& q) {
            g.lines << lineOf(q, !overdue, today);
        });
        if (g.lines.isEmpty())
            continue;
        fillStocks(year, g.lines, field, stocks);
        printed << g;
    }
    return printed;
}

QList<SupplierItems> ItemsBySupplier(data::Connection& year, const CodeRange& suppliers, const QString& month)
{
    data::Store& store = *year.store();
    QVariantList values;
    const QString range = rangeCondition(suppliers, QStringLiteral("CDGOPRV"), values);
    QList<SupplierItems> result;
    store.executeRows(QStringLiteral("SELECT CDGOPRV, NOMBPRV FROM TBLPRVCB WHERE 1 = 1") + range +
                          QStringLiteral(" ORDER BY CDGOPRV"),
                      values, [&](const QSqlQuery& q) { result << SupplierItems{text(q, 0), text(q, 1), {}}; });
    // Stock and costs come from different columns: for "05" units and value are SANU06 and SANV06,
    // while cost and sales are VUCS05 and UNDVEN05. For "13" they are SALDOU, SALDOV, VUCS12 and
    // UNDVEN12.
    const QString units = StockUnitsField(month);
    const QString value = StockValueField(month);
    const QString read = readMonth(month);
    QList<SupplierItems> printed;
    for (SupplierItems& s : result) {
        // Carries, next to the item, what is needed to choose its cost source but does not go into
        // the report.
        struct Row
        {
            SupplierItem item;
            bool byAccount = false;
            QString account;
        };
        QList<Row> rows;
        // The left join keeps items whose CDGOPAR has no row in TBLPARIN; their account is then
        // empty.
        store.executeRows(QStringLiteral("SELECT I.CDGOINV, I.DESCMIN, I.REFEMIN, I.UDALMIN, I.VUUSMIN, I.VUCSMIN, "
                                         "I.TPCSMIN, P.CTAINVF FROM TBLINVCB I LEFT JOIN TBLPARIN P ON "
                                         "P.CDGOPAR = I.CDGOPAR WHERE I.PROVMIN = ? ORDER BY I.CDGOINV"),
                          {s.code}, [&](const QSqlQuery& q) {
                              Row r;
                              r.item.code = text(q, 0);
                              r.item.description = text(q, 1);
                              r.item.reference = text(q, 2);
                              r.item.unit = text(q, 3);
                              r.item.foreignPrice = q.value(4).toDouble();
                              r.item.lastCost = q.value(5).toDouble();
                              r.byAccount = q.value(6).toBool();
                              r.account = text(q, 7);
                              rows << r;
                          });
        // The figures are read once the items query has finished, with several further queries per
        // item.
        for (Row& r : rows) {
            SupplierItem& i = r.item;
            i.stock = StockUnits(year, i.code, units);
            // Such an item takes its cost from the TBLINVHI row of its account, or 0 when there is
            // none; the others get an average over their TBLINVHB rows.
            if (r.byAccount) {
                i.averageCost = firstValue(store,
                                           QStringLiteral("SELECT VUCS") + read +
                                               QStringLiteral(" FROM TBLINVHI WHERE CDGOINV = ? AND CDGOCTA = ?"),
                                           {i.code, r.account});
            } else {
                double u = 0, v = 0;
                store.executeRows(QStringLiteral("SELECT SUM(") + units + QStringLiteral("), SUM(") + value +
                                      QStringLiteral(") FROM TBLINVHB WHERE CDGOINV = ?"),
                                  {i.code}, [&](const QSqlQuery& q) {
                                      u = q.value(0).toDouble();
                                      v = q.value(1).toDouble();
                                  });
                // Total value over total units weighs each row by its stock: 100 units worth 10000
                // and 200 worth 35000 give 45000 / 300 = 150. Zero units would divide by zero, so
                // the cost is then 0.
                i.averageCost = u == 0 ? 0 : v / u;
            }
            // Over every account the item is kept under, not only the first.
            i.soldMonth = firstValue(store, QStringLiteral("SELECT SUM(UNDVEN") + read +
                                                QStringLiteral(") FROM TBLINVHI WHERE CDGOINV = ?"),
                                     {i.code});
            i.soldYear =
                firstValue(store, QStringLiteral("SELECT SUM(UNDVEN) FROM TBLINVHI WHERE CDGOINV = ?"), {i.code});
            s.items << i;
        }
        if (!s.items.isEmpty())
            printed << s;
    }
    return printed;
}

} // namespace zav::PurchaseOrderReports
