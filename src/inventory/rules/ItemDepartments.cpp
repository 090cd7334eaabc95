/*
 * Reads the department lists straight from the store with two kinds of query: one tells whether an
 * item already stands on another line, the other builds every department with its items. The full
 * list is put together in memory from two passes, departments first and lines second, matched by
 * trimmed department code.
 */
#include "inventory/rules/ItemDepartments.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>

namespace zav::ItemDepartments {

// Leaving out the line's own record number lets a line be saved again with its item unchanged,
// while the same item on any other line still counts.
bool ItemListedElsewhere(data::Connection& connection, const QString& item, qint64 ownRecNo)
{
    bool listed = false;
    connection.store()->executeRows(
        QStringLiteral("SELECT 1 FROM TBLDPTIT WHERE CDGOINV = ? AND ") + data::Dialect::recnoColumn() +
            QStringLiteral(" <> ?"),
        {item.trimmed(), ownRecNo}, [&](const QSqlQuery&) { listed = true; }, QStringLiteral("TBLDPTIT"));
    return listed;
}

QList<Department> DepartmentsWithItems(data::Connection& connection)
{
    data::Store& store = *connection.store();
    QList<Department> departments;
    // Holds each department's index in the list rather than a pointer, because appending may move
    // the elements.
    QHash<QString, int> at;
    store.executeRows(
        QStringLiteral("SELECT CDGODPT, DESCDPT FROM TBLDPTCB ORDER BY CDGODPT"), {},
        [&](const QSqlQuery& q) {
            Department d;
            d.code = q.value(0).toString().trimmed();
            d.name = q.value(1).toString().trimmed();
            at.insert(d.code, int(departments.size()));
            departments.append(d);
        },
        QStringLiteral("TBLDPTCB"));
    // The left join keeps a line whose item no longer exists, with an empty description. Sorting
    // by item within department lets the callback simply append.
    store.executeRows(
        QStringLiteral("SELECT L.CDGODPT, L.CDGOINV, I.DESCMIN FROM TBLDPTIT L LEFT JOIN TBLINVCB I "
                       "ON I.CDGOINV = L.CDGOINV ORDER BY L.CDGODPT, L.CDGOINV"),
        {},
        [&](const QSqlQuery& q) {
            const auto it = at.constFind(q.value(0).toString().trimmed());
            // A line whose department code is not among those read in the first pass is left out.
            if (it == at.constEnd())
                return;
            departments[it.value()].items.append({q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
        },
        QStringLiteral("TBLDPTIT"));
    return departments;
}

} // namespace zav::ItemDepartments
