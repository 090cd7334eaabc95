#pragma once
// The layout of one table as the dictionary describes it: its fields in
// column order and its index tags in slot order. Stores keep a copy of the
// layout of every table they hold, so a table reads the same layout it was
// created with even after the dictionary changes.
#include "platform/data/FieldType.h"

#include <QList>
#include <QString>

namespace zav::data {

// One index tag: a name, a key expression, the unique flag and an optional
// FOR condition. A unique tag refuses a second live row with the same key
// (among the rows its FOR condition admits); deleted rows never count.
struct IndexDef
{
    QString name;
    QString expression;
    QString condition;
    bool unique = false;
};

struct TableDef
{
    QString name; // as the dictionary spells it; lookups ignore case
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    // Index of the field named name (case-insensitive), -1 when missing.
    int fieldIndex(const QString& fieldName) const;
    const FieldDef* field(const QString& fieldName) const;
    const IndexDef* index(const QString& tagName) const;

    // The field list syntax of the table-creation routine:
    // "NAME,TYPE,LEN,DEC;" per field. Throws DataError on a malformed entry
    // or an unknown type code; an empty text gives an empty list.
    static QList<FieldDef> parseFieldList(const QString& fieldList);
    // Checks names, types, widths and tags; throws DataError naming the
    // first fault (an empty field list included).
    void validate() const;
};

// The most index tags a table may have (slots "1".."9", "A".."F").
inline constexpr int kMaxIndexTags = 15;

} // namespace zav::data
