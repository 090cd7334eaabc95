/*
 * Looks up fields and index tags by name, turns the text form of a field list into definitions,
 * and checks a finished layout. Parsing settles only the syntax and the type codes; duplicate
 * names, reserved names and widths are left to validate(), so a parsed list can still be refused
 * there. Both report a fault by throwing DataError.
 */
#include "platform/data/TableDef.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"

#include <QRegularExpression>
#include <QSet>

namespace zav::data {

// A linear scan where the first match wins; validate() refuses names that differ only in case, so
// a checked layout has one match at most.
int TableDef::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The pointer leads into the fields list itself, so it must not be kept across a change to that
// list. A missing name gives nullptr.
const FieldDef* TableDef::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::index(const QString& tagName) const
{
    for (const IndexDef& idx : indexes) {
        if (idx.name.compare(tagName, Qt::CaseInsensitive) == 0)
            return &idx;
    }
    return nullptr;
}

QList<FieldDef> TableDef::parseFieldList(const QString& fieldList)
{
    QList<FieldDef> result;
    // Skipping empty parts lets the list end in ";" without adding a field; an entry of blanks
    // alone is dropped below.
    const QStringList entries = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& rawEntry : entries) {
        const QString entry = rawEntry.trimmed();
        if (entry.isEmpty())
            continue;
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() < 2 || parts.size() > 4)
            throw DataError(QStringLiteral("Definición de campo no válida: \"%1\"").arg(entry));
        FieldDef def;
        def.name = parts[0].trimmed().toUpper();
        const std::optional<FieldType> type = fieldTypeFromCode(parts[1]);
        if (!type)
            throw DataError(
                QStringLiteral("Tipo de campo desconocido \"%1\" en el campo %2").arg(parts[1].trimmed(), def.name));
        def.type = *type;
        bool ok = true;
        // A missing or blank length counts as 0, so an entry of just name and type parses.
        const int len = parts.size() > 2 && !parts[2].trimmed().isEmpty() ? parts[2].trimmed().toInt(&ok) : 0;
        // This has to be tested before the decimals are read, since that conversion overwrites ok.
        if (!ok)
            throw DataError(QStringLiteral("Longitud no válida en el campo %1").arg(def.name));
        const int dec = parts.size() > 3 && !parts[3].trimmed().isEmpty() ? parts[3].trimmed().toInt(&ok) : 0;
        if (!ok)
            throw DataError(QStringLiteral("Decimales no válidos en el campo %1").arg(def.name));
        // Numbers given for a type that takes none are dropped rather than refused.
        def.length = fieldTypeTakesLength(def.type) ? len : 0;
        def.decimals = fieldTypeTakesDecimals(def.type) ? dec : 0;
        result.append(def);
    }
    return result;
}

void TableDef::validate() const
{
    // Anchored at both ends: a letter or underscore first, then letters, digits or underscores, so
    // "MDB01" passes and "1MDB" does not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DataError(QStringLiteral("Nombre de tabla no válido: \"%1\"").arg(name));
    if (fields.isEmpty())
        throw DataError(QStringLiteral("La tabla %1 no tiene campos").arg(name));
    QSet<QString> seen;
    for (const FieldDef& f : fields) {
        if (!identifier.match(f.name).hasMatch())
            throw DataError(QStringLiteral("Nombre de campo no válido en %1: \"%2\"").arg(name, f.name));
        // Compared in upper case because lookups ignore case: "Total" and "TOTAL" would be the
        // same field.
        const QString upper = f.name.toUpper();
        // The hidden columns and the engine's own key columns.
        if (upper == Dialect::recnoColumn() || upper == Dialect::deletedColumn() ||
            upper.startsWith(QLatin1String("ZAV_")))
            throw DataError(QStringLiteral("El nombre de campo %1 está reservado (tabla %2)").arg(f.name, name));
        if (seen.contains(upper))
            throw DataError(QStringLiteral("Campo repetido en %1: %2").arg(name, f.name));
        seen.insert(upper);
        if (f.type == FieldType::Character && f.length <= 0)
            throw DataError(QStringLiteral("El campo %1.%2 necesita una longitud").arg(name, f.name));
        // Decimals must stay below the length: length 5 allows 0 to 4 decimals, and 5 is refused.
        if (f.type == FieldType::Numeric && (f.length <= 0 || f.decimals < 0 || f.decimals >= f.length))
            throw DataError(QStringLiteral("Longitud o decimales no válidos en %1.%2").arg(name, f.name));
    }
    // Exactly kMaxIndexTags tags still pass; one more throws.
    if (indexes.size() > kMaxIndexTags)
        throw DataError(QStringLiteral("La tabla %1 tiene más de %2 índices").arg(name).arg(kMaxIndexTags));
    QSet<QString> tags;
    for (const IndexDef& idx : indexes) {
        if (!identifier.match(idx.name).hasMatch())
            throw DataError(QStringLiteral("Nombre de índice no válido en %1: \"%2\"").arg(name, idx.name));
        if (tags.contains(idx.name.toUpper()))
            throw DataError(QStringLiteral("Índice repetido en %1: %2").arg(name, idx.name));
        tags.insert(idx.name.toUpper());
        if (idx.expression.trimmed().isEmpty())
            throw DataError(QStringLiteral("El índice %1 de %2 no tiene expresión").arg(idx.name, name));
    }
}

} // namespace zav::data
