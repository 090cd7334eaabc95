/*
 * Supplies the parts of a row copy between two company years: the fields both sides can hold, the
 * source's rows, the key condition and the tag of origin. A field list from CommonFields can go
 * straight to ForEachRow, whose values then stand at the same positions as those names. EqualsAll
 * writes its condition with the "?" marks that ForEachRow turns into named values. No state is
 * kept between calls.
 */
#include "admin/rules/YearRows_p.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QDir>
#include <QFileInfo>

namespace zav::year_rows {

QStringList CommonFields(data::Connection& source, data::Connection& target, const QString& table,
                         const QStringList& wanted)
{
    const auto from = source.store()->schema(table);
    const auto to = target.store()->schema(table);
    QStringList names;
    if (wanted.isEmpty()) {
        for (const data::FieldDef& f : to->def.fields)
            names << f.name;
    } else {
        names = wanted;
    }
    // A wanted name missing on either side is dropped silently: of A, B, C with B absent from the
    // source, A and C remain.
    QStringList common;
    for (const QString& name : names) {
        if (from->def.fieldIndex(name) >= 0 && to->def.fieldIndex(name) >= 0)
            common << name;
    }
    return common;
}

QString ImportOrigin(const QString& sourceFolder)
{
    // cleanPath drops a trailing separator, which would leave fileName() empty.
    const QFileInfo year(QDir::cleanPath(sourceFolder));
    // As stored: the field is 20 characters wide, and a value compared with
    // it must read as it was written.
    return QString(year.dir().dirName() + u'/' + year.fileName()).left(20);
}

// The values must follow the order of fields. With no fields the result is empty, which ForEachRow
// takes as no condition and so reads every row.
QString EqualsAll(data::Connection& connection, const QString& table, const QStringList& fields)
{
    const auto schema = connection.store()->schema(table);
    QStringList terms;
    for (const QString& f : fields)
        terms << schema->column(f) + QStringLiteral(" = ?");
    return terms.join(QStringLiteral(" AND "));
}

void ForEachRow(data::Connection& source, const QString& table, const QStringList& fields, const QString& condition,
                const QVariantList& values, const std::function<void(const QVariantList&)>& eachRow)
{
    const auto store = source.store();
    const auto schema = store->schema(table);
    QStringList columns;
    for (const QString& f : fields)
        columns << schema->column(f);
    // The query takes named values; the condition's "?" become :v0, :v1 ...
    QString where;
    // "A = ? AND B = ?" becomes "A = :v0 AND B = :v1", filled from values[0] and values[1]. Each
    // "?" is counted, even inside a quoted literal, so literals must not contain one.
    int next = 0;
    for (const QChar c : condition) {
        if (c == u'?')
            where += QStringLiteral(":v") + QString::number(next++);
        else
            where += c;
    }
    data::Query query(&source);
    query.setSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                 schema->view + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                 QStringLiteral(" ORDER BY ") + store->dialect().quoteIdentifier(data::Dialect::recnoColumn()));
    for (int i = 0; i < values.size(); ++i)
        query.bind(QStringLiteral("v") + QString::number(i), values[i]);
    query.open();
    // The fields are looked up once, after opening; the same pointers give the current row's
    // values as the query advances.
    QList<data::Field*> read;
    for (const QString& f : fields)
        read << query.fieldByName(f);
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        row.reserve(read.size());
        for (const data::Field* f : read)
            row << f->value();
        eachRow(row);
    }
    query.close();
}

} // namespace zav::year_rows
