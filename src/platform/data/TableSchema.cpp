/*
 * Resolves tag and field names, ignoring case, against one stored table's layout.
 */
#include "platform/data/TableSchema.h"

#include "platform/data/DataError.h"

namespace zav::data {

const IndexSchema* TableSchema::index(const QString& tag) const
{
    for (const IndexSchema& idx : indexes) {
        if (idx.def.name.compare(tag, Qt::CaseInsensitive) == 0)
            return &idx;
    }
    return nullptr;
}

QString TableSchema::column(const QString& fieldName) const
{
    const int i = def.fieldIndex(fieldName.trimmed());
    if (i < 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene el campo %2").arg(def.name, fieldName));
    // columns runs parallel to def.fields, so the field's position picks its column.
    return columns[i];
}

FieldLookup TableSchema::fieldLookup() const
{
    // The lambda owns this copy, so it keeps working after the schema is gone.
    const TableDef layout = def;
    return [layout](const QString& fieldName) -> std::optional<FieldDef> {
        const FieldDef* f = layout.field(fieldName);
        if (!f)
            return std::nullopt;
        return *f;
    };
}

} // namespace zav::data
