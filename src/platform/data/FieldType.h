#pragma once
// Column types of the data dictionary. The dictionary names each type by a
// code (see data/dictionary/README.md); the engine maps them to SQL types
// through the Dialect.
#include <QString>

namespace zav::data {

enum class FieldType
{
    Character, // fixed width text, stored right-trimmed and cut to its width
    Numeric,   // decimal number with length and decimals, kept as double
    Integer,   // 32-bit signed
    Short,     // 16-bit signed
    Double,    // IEEE double
    Date,      // calendar date; empty is NULL
    Logical,   // boolean; may be NULL
    Memo,      // unbounded text
    Timestamp, // date and time
};

struct FieldDef
{
    QString name; // upper-case column name as the dictionary gives it
    FieldType type = FieldType::Character;
    int length = 0;
    int decimals = 0;
};

} // namespace zav::data
