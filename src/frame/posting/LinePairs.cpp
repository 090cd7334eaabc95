/*
 * Works out the next pair number of a document from the highest one its TBLKONTR rows hold, in SQL
 * whose table and column names come from the store's schema.
 */
#include "frame/posting/LinePairs.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QSqlQuery>
#include <QtMath>

namespace zav {

int NextLinePairNumber(data::Connection& connection, const QString& source, const QString& prefix,
                       const QString& number)
{
    // Straight to the live rows, a kept statement: every line saved asks.
    const auto store = connection.store();
    const auto lines = store->schema(QStringLiteral("TBLKONTR"));
    const QString sql = QStringLiteral("SELECT MAX(") + lines->column(QStringLiteral("NRRGMVK")) +
                        QStringLiteral(") FROM ") + lines->view + QStringLiteral(" WHERE ") +
                        lines->column(QStringLiteral("FNTEMVK")) + QStringLiteral(" = ? AND ") +
                        lines->column(QStringLiteral("PREFMVK")) + QStringLiteral(" = ? AND ") +
                        lines->column(QStringLiteral("CBTEMVK")) + QStringLiteral(" = ?");
    double last = 0;
    store->executeRows(sql, {source, prefix, number}, [&](const QSqlQuery& q) { last = q.value(0).toDouble(); },
                       QStringLiteral("TBLKONTR"));
    // Rounded before adding, so a 7 held as 6.9999999 gives 8.
    return qRound(last) + 1;
}

} // namespace zav
