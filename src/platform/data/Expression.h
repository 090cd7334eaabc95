#pragma once
// The engine's expression language (filters, index keys and their FOR
// conditions) compiled to SQL. Values never travel inside the SQL text: every
// literal of a filter and every :name parameter becomes a positional "?"
// placeholder whose value is carried in SqlFragment::values, in order, already
// in the engine's bind form (Dialect::toBindValue). Only the whole numbers
// that shape a function (SUBSTR's start and length, STR's width) are written
// as numbers, so that a filter and an index on the same expression match.
//
// The language keeps the engine's meaning of empty values: a NULL column is
// the empty value of its type ('' , 0, false, or an empty date that sorts
// before every date), so "CDGOINT = ''" also finds rows never written and
// "NOT (X = 'A')" finds rows where X is NULL. Character comparisons ignore
// trailing blanks and are case-sensitive; "=" is exact equality, and a string
// literal ending in "*" compared with "=" means "starts with" (use "==" to
// compare with a literal that really ends in "*").

#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDate;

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
    FieldDef field;                             // the column the part reads
    int start = 1;                              // Substr: 1-based start
    int length = 0;                             // Substr/Str: width (0 = the field's own)
    int decimals = 0;                           // Str
    QString sql;                                // SQL expression of the part (column name quoted as the dialect wants)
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
//
// Neither engine takes parameters in CREATE INDEX, so the FOR condition's
// values are written into forCondition.sql as literals escaped by
// Dialect::literal() and forCondition.values stays empty. Only dictionary
// text (ZAVFILES) may come here, never what a user typed; a FOR condition
// with :name parameters is refused.
IndexKey parseIndexKey(const QString& keyExpression, const QString& forExpression, const FieldLookup& fields,
                       const Dialect& dialect);

// Compiles a filter expression to a SQL boolean expression. :name parameters
// take their values from params (a missing one is an error). Throws DataError
// on a syntax error, an unknown field, or parentheses, function calls and NOT
// nested more than 200 levels deep. The SQL grows in proportion to the text.
SqlFragment compileFilter(const QString& expression, const FieldLookup& fields, const Dialect& dialect,
                          const QVariantMap& params = {});

// The smallest text greater than every text that starts with prefix, in code
// point order (the order both engines compare text in); none when every code
// point of prefix is the last one. "Starts with" is then a range on the
// value itself: value >= prefix AND value < bound, which an index serves and
// in which no character of the prefix is a wildcard.
std::optional<QString> prefixUpperBound(const QString& prefix);

// The engine's date format, in which CTOD(), date literals {...}, strings
// compared with a Date field and formatEngineDate() read and write dates:
// day D or DD, month M or MM and a four-digit year CCYY (or YYYY), in any
// order, with any separators ("DD/MM/CCYY", "M/D/CCYY", "CCYY-MM-DD").
// "DD/MM/CCYY" until set. Throws DataError, keeping the format in force,
// when the text does not name day, month and a four-digit year once each.
void setEngineDateFormat(const QString& format);
QString engineDateFormat();
// A date written in the engine's format; a null QDate for the empty date,
// written blank or as the format's separators among blanks ("  /  /    ").
// Throws DataError for text that is no date in that format, punctuation of
// another kind included.
QDate parseEngineDate(const QString& text);
// A date in the engine's format; blanks in its shape for the empty date.
QString formatEngineDate(const QDate& date);

// The upper case UPPER() computes on both engines: ASCII letters and the
// accented letters of Spanish (Dialect::upperCaseLetters()). Values sought
// through an UPPER() key part must go through it.
QString engineUpper(const QString& text);

} // namespace zav::data
