#pragma once
// Column types of the data dictionary. The dictionary names each type by a
// code (see data/dictionary/README.md); the engine maps them to SQL types
// through the Dialect.
#include <QString>
#include <optional>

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

namespace zav::data {

// The dictionary's code of a type ("Character", "Numeric", ...), as stored in
// ZAVSTRUC.FIELD_TYPE.
QString fieldTypeCode(FieldType type);
// The type of a code, compared case-insensitively; std::nullopt when unknown.
std::optional<FieldType> fieldTypeFromCode(const QString& code);
// Whether the dictionary gives a length (Character, Numeric) and decimals
// (Numeric) for the type; other types take neither.
bool fieldTypeTakesLength(FieldType type);
bool fieldTypeTakesDecimals(FieldType type);
// Types whose column may hold NULL: empty dates and timestamps, and logicals
// never set. Character and Memo keep '' and numbers 0 instead.
bool fieldTypeNullable(FieldType type);
// Numbers of every kind (Numeric, Integer, Short, Double).
bool fieldTypeNumeric(FieldType type);

} // namespace zav::data
