#pragma once
// The engine's expression language (filters, index keys and their FOR
// conditions) compiled to SQL. Values never travel inside the SQL text: every
// literal of a filter and every :name parameter becomes a positional "?"
// placeholder whose value is carried in SqlFragment::values, in order.

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace zav::data {

class Dialect;

// SQL text with positional "?" placeholders and their values, in order.
struct SqlFragment
{
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// Resolves a field name of an expression (case-insensitive) to the column of
// the table; std::nullopt when the table has no such field.
using FieldLookup = std::function<std::optional<FieldDef>(const QString& name)>;

// One component of an index key expression, in key order.
struct KeyPart
{
    enum Kind
    {
        Plain,  // FIELD
        Upper,  // UPPER(FIELD)
        Dtos,   // DTOS(FIELD): the date as yyyyMMdd text
        Str,    // STR(FIELD[, len[, dec]]): the number right-aligned as text
        Substr, // SUBSTR(FIELD, start, len) or LEFT(FIELD, len)
    };
    Kind kind = Plain;
    FieldDef field;        // the column the part reads
    int start = 1;         // Substr: 1-based start
    int length = 0;        // Substr/Str: width (0 = the field's own)
    int decimals = 0;      // Str
    QString sql;           // SQL expression of the part (column name quoted as the dialect wants)
    FieldType valueType = FieldType::Character; // type of the values FindKey/SetRange compare with
};

struct IndexKey
{
    QList<KeyPart> parts;
    SqlFragment forCondition; // empty when the tag has no FOR condition
};

// Parses a key expression ("CDGOCTA+CDGOTER", "DTOS(FECHMVK)+STR(NUMERO,6)",
// "UPPER(NOMBCLI)", "SUBSTR(CDGOCTA,1,4)") and its FOR condition.
// Throws DataError on a syntax error or an unknown field.
IndexKey parseIndexKey(const QString& keyExpression, const QString& forExpression, const FieldLookup& fields,
                       const Dialect& dialect);

// Compiles a filter expression to a SQL boolean expression. :name parameters
// take their values from params (a missing one is an error). Throws DataError
// on a syntax error or an unknown field.
SqlFragment compileFilter(const QString& expression, const FieldLookup& fields, const Dialect& dialect,
                          const QVariantMap& params = {});

} // namespace zav::data
