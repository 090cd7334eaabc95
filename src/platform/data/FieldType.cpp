/*
 * Translates field types to and from their dictionary codes and answers which types take a length
 * or decimals, may be null or are numbers. Both translations search one table, so a code that is
 * written can be read back.
 */
#include "platform/data/FieldType.h"

namespace zav::data {

namespace {

struct TypeCode
{
    FieldType type;
    const char* code;
};

// A new FieldType needs a row here: without one fieldTypeCode() returns an empty string and
// fieldTypeFromCode() cannot produce the type.
constexpr TypeCode kCodes[] = {
    {FieldType::Character, "Character"}, {FieldType::Numeric, "Numeric"}, {FieldType::Integer, "Integer"},
    {FieldType::Short, "Short"},         {FieldType::Double, "Double"},   {FieldType::Date, "Date"},
    {FieldType::Logical, "Logical"},     {FieldType::Memo, "Memo"},       {FieldType::Timestamp, "Timestamp"},
};

} // namespace

QString fieldTypeCode(FieldType type)
{
    for (const TypeCode& c : kCodes) {
        if (c.type == type)
            return QString::fromLatin1(c.code);
    }
    return {};
}

std::optional<FieldType> fieldTypeFromCode(const QString& code)
{
    const QString trimmed = code.trimmed();
    for (const TypeCode& c : kCodes) {
        if (trimmed.compare(QLatin1String(c.code), Qt::CaseInsensitive) == 0)
            return c.type;
    }
    return std::nullopt;
}

bool fieldTypeTakesLength(FieldType type)
{
    return type == FieldType::Character || type == FieldType::Numeric;
}

bool fieldTypeTakesDecimals(FieldType type)
{
    return type == FieldType::Numeric;
}

// These are the types for which coerceValue() gives a null, so the two must change together.
bool fieldTypeNullable(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Timestamp || type == FieldType::Logical;
}

bool fieldTypeNumeric(FieldType type)
{
    return type == FieldType::Numeric || type == FieldType::Integer || type == FieldType::Short ||
           type == FieldType::Double;
}

} // namespace zav::data
