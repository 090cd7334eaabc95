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

// The field a copy from another company-year writes on each row it adds,
// holding where the row came from: a later copy deletes or replaces only
// rows carrying it, never the year's own rows that share their key.
inline const QString kImportedFrom = QStringLiteral("IMPORTADO");
// Where the rows of a source folder come from, as that field holds it: the
// company's folder and the year's ("000001/MVTO2006").
QString ImportOrigin(const QString& sourceFolder);

} // namespace zav::year_rows
