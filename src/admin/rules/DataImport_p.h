#pragma once
// What the copies of the data-import rules share: a row's key as one text,
// a table opened on a connection, the fields of a layout.
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"

#include <QStringList>
#include <memory>

namespace zav::import_rows {

// The key fields' values joined by a separator no code contains, as the
// set of keys a copy looks rows up in.
inline QString keyOf(const data::Dataset& row, const QStringList& keyFields)
{
    QStringList parts;
    for (const QString& k : keyFields)
        parts << row.fieldByName(k)->asString();
    return parts.join(QChar(0x1f));
}

inline QVariant keyValues(const data::Dataset& row, const QStringList& keyFields)
{
    if (keyFields.size() == 1)
        return row.fieldByName(keyFields.first())->value();
    QVariantList values;
    for (const QString& k : keyFields)
        values << row.fieldByName(k)->value();
    return values;
}

// The table opened on the connection; nullptr when its store has none.
inline std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& table)
{
    if (!connection.store()->hasTable(table))
        return nullptr;
    auto t = std::make_unique<data::Table>(&connection);
    t->setTableName(table);
    t->open();
    return t;
}

inline QStringList fieldNamesOf(const data::TableSchema& schema)
{
    QStringList names;
    for (const data::FieldDef& f : schema.def.fields)
        names << f.name;
    return names;
}

} // namespace zav::import_rows
