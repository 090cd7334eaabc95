#pragma once
// Rows read from another company-year for the copies into the session's
// year: the fields a table has in both years, and the source's rows of a
// table as typed values, read through a query whose values are bound.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav::year_rows {

// The fields of the target's table that the source's table also has, in the
// target's order; of wanted only, when given (in wanted's order).
QStringList CommonFields(data::Connection& source, data::Connection& target, const QString& table,
                         const QStringList& wanted = {});

// Calls eachRow with the values of fields (in that order) of every live row
// of the source's table that condition selects, in the order rows were
// written. condition is SQL on the table's fields with "?" for the values.
void ForEachRow(data::Connection& source, const QString& table, const QStringList& fields, const QString& condition,
                const QVariantList& values, const std::function<void(const QVariantList&)>& eachRow);

// "A = ? AND B = ?" over the fields, quoted for the connection's engine.
QString EqualsAll(data::Connection& connection, const QString& table, const QStringList& fields);

} // namespace zav::year_rows
