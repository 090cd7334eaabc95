/*
 * Turns the program's table, field and value concepts into SQL text and bind values for SQLite or
 * PostgreSQL, so the same call works on either engine. It runs nothing itself: the builders return
 * text, and most can be nested because they take finished SQL expressions and insert them as
 * given, while table and column names go through quoteIdentifier(). Values travel a separate path:
 * toBindValue() prepares one for a placeholder, literal() spells it out where the text itself must
 * hold it, and fromStoredValue() brings a column back to the program's types. inBoundList() and
 * boundList() form a pair, one writing the condition and the other its single bound value. The two
 * engine objects are shared and constant.
 */
#include "platform/data/Dialect.h"
#include "platform/data/WorkTable.h"

#include "platform/data/DataError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace zav::data {

namespace {

// Fixed-width text with the largest unit first, so comparing the text compares the dates. SQLite
// columns hold exactly these forms: toBindValue() writes them and fromStoredValue() parses them,
// so a changed format would no longer read the rows already stored.
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
const QString kIsoDateTime = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// Gives the type for a null of a field, so that fromStoredValue() returns a null that still knows
// whether it is text, a number or a date.
QMetaType metaTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::Character:
    case FieldType::Memo:
        return QMetaType::fromType<QString>();
    case FieldType::Numeric:
    case FieldType::Double:
        return QMetaType::fromType<double>();
    case FieldType::Integer:
    case FieldType::Short:
        return QMetaType::fromType<int>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::Logical:
        return QMetaType::fromType<bool>();
    case FieldType::Timestamp:
        return QMetaType::fromType<QDateTime>();
    }
    return QMetaType::fromType<QString>();
}

} // namespace

const Dialect& Dialect::sqlite()
{
    // Built on first use and kept until the program ends, so callers may hold the reference.
    static const Dialect d(Engine::Sqlite);
    return d;
}

const Dialect& Dialect::postgres()
{
    static const Dialect d(Engine::Postgres);
    return d;
}

// Accepts exactly the names driverName() returns, case included. Another driver is refused here
// with DataError instead of receiving SQL meant for a different engine.
const Dialect& Dialect::forDriver(const QString& qtDriverName)
{
    if (qtDriverName == QLatin1String("QSQLITE"))
        return sqlite();
    if (qtDriverName == QLatin1String("QPSQL"))
        return postgres();
    throw DataError(QStringLiteral("Motor de base de datos no soportado: %1").arg(qtDriverName));
}

QString Dialect::driverName() const
{
    return isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

// Gives a name in the form that is safe to splice into SQL whatever characters it holds: TBLKONHI
// becomes "TBLKONHI" for SQLite and "tblkonhi" for PostgreSQL. It expects a bare name; one already
// quoted would have its quotes doubled and name something else.
QString Dialect::quoteIdentifier(const QString& name) const
{
    if (name.isEmpty() || name.contains(QChar(0)))
        throw DataError(QStringLiteral("Nombre de columna o tabla no válido: \"%1\"").arg(name));
    // PostgreSQL folds unquoted names to lower case and SQLite ignores their
    // case, so SQL written in the program with unquoted upper-case names
    // ("SELECT SUM(MDB01) FROM TBLKONHI") reaches what the engine created
    // only if PostgreSQL's names are created in lower case. Only ASCII
    // letters fold, as PostgreSQL folds them.
    QString quoted = isSqlite() ? name : foldedIdentifier(name);
    // A quote inside the name is doubled, which both engines read as one quote character and not
    // as the end of the name.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Dialect::foldedIdentifier(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

// Only the field's type decides the column type. The declared size and decimals do not reach the
// database, so the engine will not enforce them.
QString Dialect::sqlType(const FieldDef& field) const
{
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Memo:
        // PostgreSQL's default collation follows the server's locale; "C"
        // orders by code point, as SQLite's BINARY does.
        return isSqlite() ? QStringLiteral("TEXT") : QStringLiteral("text COLLATE \"C\"");
    case FieldType::Numeric:
    case FieldType::Double:
        return isSqlite() ? QStringLiteral("REAL") : QStringLiteral("double precision");
    case FieldType::Integer:
        return isSqlite() ? QStringLiteral("INTEGER") : QStringLiteral("integer");
    case FieldType::Short:
        return isSqlite() ? QStringLiteral("INTEGER") : QStringLiteral("smallint");
    case FieldType::Date:
        // ISO text sorts and compares as the dates it spells.
        return isSqlite() ? QStringLiteral("TEXT") : QStringLiteral("date");
    case FieldType::Logical:
        return isSqlite() ? QStringLiteral("INTEGER") : QStringLiteral("boolean");
    case FieldType::Timestamp:
        return isSqlite() ? QStringLiteral("TEXT") : QStringLiteral("timestamp");
    }
    return QStringLiteral("TEXT");
}

QString Dialect::recnoColumn()
{
    return QStringLiteral("RECNO");
}

QString Dialect::deletedColumn()
{
    return QStringLiteral("DELETED");
}

QString Dialect::recnoColumnDefinition() const
{
    // SQLite gives an INTEGER PRIMARY KEY max+1 on insert, so numbers grow
    // in insertion order. ALWAYS makes PostgreSQL refuse a number written by
    // hand, which would leave the sequence behind the table.
    return quoteIdentifier(recnoColumn()) + (isSqlite()
                                                 ? QStringLiteral(" INTEGER PRIMARY KEY")
                                                 : QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"));
}

// NOT NULL with a default lets an insert leave the column out and still produce a live row. It
// also keeps liveRowCondition() two-valued: a null mark would make the condition null and hide the
// row.
QString Dialect::deletedColumnDefinition() const
{
    return quoteIdentifier(deletedColumn()) + (isSqlite() ? QStringLiteral(" INTEGER NOT NULL DEFAULT 0")
                                                          : QStringLiteral(" boolean NOT NULL DEFAULT FALSE"));
}

QString Dialect::liveRowCondition() const
{
    return isSqlite() ? quoteIdentifier(deletedColumn()) + QStringLiteral(" = 0")
                      : QStringLiteral("NOT ") + quoteIdentifier(deletedColumn());
}

// The alias goes in unquoted, so it must already be valid SQL. Use this form in joins, where the
// bare column name would be ambiguous.
QString Dialect::liveRowCondition(const QString& alias) const
{
    const QString column = alias + QLatin1Char('.') + quoteIdentifier(deletedColumn());
    return isSqlite() ? column + QStringLiteral(" = 0") : QStringLiteral("NOT ") + column;
}

// A comparison that treats null as an ordinary value: null against 5 is true and null against null
// is false. With <> both would give null, and a WHERE clause would drop the row.
QString Dialect::differs(const QString& left, const QString& right) const
{
    return left + (isSqlite() ? QStringLiteral(" IS NOT ") : QStringLiteral(" IS DISTINCT FROM ")) + right;
}

// A null on either side makes the whole result null in both engines. No parentheses are added, so
// an operand with a looser operator must bring its own.
QString Dialect::concat(const QString& left, const QString& right) const
{
    return left + QStringLiteral(" || ") + right;
}

// The SQL builders below concatenate instead of using QString::arg(): their
// arguments are SQL that may hold '%' (PRINTF formats, literals), which a
// later arg() would take for a place marker.

std::pair<QString, QString> Dialect::upperCaseLetters()
{
    // The accented letters of Spanish text. Neither engine's UPPER() touches
    // them under byte-order collation, so they are spelled out; SQLite has
    // no TRANSLATE and its parser refuses deeper REPLACE nests than a short
    // list, so the list stays short.
    return {QStringLiteral("áéíóúüñ"), QStringLiteral("ÁÉÍÓÚÜÑ")};
}

QString Dialect::upper(const QString& expr) const
{
    // The two strings pair letters by position. A letter added to one needs its capital at the
    // same place in the other: the loop below indexes both with one counter, and TRANSLATE deletes
    // a letter that has no partner.
    static const QString lower = upperCaseLetters().first;
    static const QString upperCase = upperCaseLetters().second;
    if (!isSqlite()) {
        // An explicit collation keeps UPPER() to ASCII whatever the
        // server's locale, so TRANSLATE alone decides the rest.
        return QStringLiteral("UPPER(TRANSLATE(") + expr + QStringLiteral(", '") + lower + QStringLiteral("', '") +
               upperCase + QStringLiteral("') COLLATE \"C\")");
    }
    // Wraps the expression once per letter, from the inside out: after two passes it is
    // REPLACE(REPLACE(x, 'á', 'Á'), 'é', 'É'). UPPER() then handles the ASCII letters.
    QString inner = expr;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        inner = QStringLiteral("REPLACE(") + inner + QStringLiteral(", '") + lower.at(i) + QStringLiteral("', '") +
                upperCase.at(i) + QStringLiteral("')");
    }
    return QStringLiteral("UPPER(") + inner + QLatin1Char(')');
}

// start counts from 1, as SQL does, not from 0 as QString does.
QString Dialect::substring(const QString& expr, int start, int length) const
{
    return QStringLiteral("SUBSTR(") + expr + QStringLiteral(", ") + QString::number(start) + QStringLiteral(", ") +
           QString::number(length) + QLatin1Char(')');
}

QString Dialect::rtrim(const QString& expr) const
{
    return QStringLiteral("RTRIM(") + expr + QLatin1Char(')');
}

QString Dialect::length(const QString& expr) const
{
    return QStringLiteral("LENGTH(") + expr + QLatin1Char(')');
}

// The SQL functions take the text searched first and the text sought second, the reverse of this
// method's parameters. Both return the position from 1, or 0 when nothing is found, hence the test
// for more than 0.
QString Dialect::contains(const QString& needle, const QString& haystack) const
{
    return (isSqlite() ? QStringLiteral("INSTR(") : QStringLiteral("STRPOS(")) + haystack + QStringLiteral(", ") +
           needle + QStringLiteral(") > 0");
}

// Produces eight digits, yyyymmdd, that sort as the dates do. For 7 March 2024 PostgreSQL computes
// 2024 * 10000 + 3 * 100 + 7 = 20240307, and the padding keeps a year below 1000 at eight places;
// SQLite just drops the hyphens from 2024-03-07.
QString Dialect::dtos(const QString& dateExpr) const
{
    if (isSqlite())
        return QStringLiteral("REPLACE(") + dateExpr + QStringLiteral(", '-', '')");
    // to_char() depends on session settings and may not appear in an index;
    // this form is immutable.
    return QStringLiteral("LPAD(CAST(CAST(EXTRACT(YEAR FROM ") + dateExpr +
           QStringLiteral(") AS integer) * 10000 + CAST(EXTRACT(MONTH FROM ") + dateExpr +
           QStringLiteral(") AS integer) * 100 + CAST(EXTRACT(DAY FROM ") + dateExpr +
           QStringLiteral(") AS integer) AS text), 8, '0')");
}

// Formats a number right-aligned in len places with dec decimals. The formatted text appears in
// the result twice, once to be measured and once as the value, so numberExpr is evaluated more
// than once; strOnce() exists for expressions where that matters.
QString Dialect::str(const QString& numberExpr, int len, int dec) const
{
    const QString width = QString::number(len);
    const QString places = QString::number(dec);
    QString text;
    if (isSqlite()) {
        // Rounding first and adding 0.0 turns -0.00 into 0.00, as
        // PostgreSQL's numeric rounding prints it.
        text = QStringLiteral("PRINTF('%") + width + QLatin1Char('.') + places + QStringLiteral("f', ROUND(") +
               numberExpr + QStringLiteral(", ") + places + QStringLiteral(") + 0.0)");
    } else {
        // The cast to numeric is needed because PostgreSQL's ROUND with a number of decimals does
        // not take double precision.
        text = QStringLiteral("LPAD(CAST(ROUND(CAST(") + numberExpr + QStringLiteral(" AS numeric), ") + places +
               QStringLiteral(") AS text), ") + width + QLatin1Char(')');
    }
    // Text wider than len is replaced by len asterisks. In SQLite, 1234.5 with len 5 and dec 2
    // prints as 1234.50, seven characters, and so becomes *****.
    return QStringLiteral("CASE WHEN LENGTH(") + text + QStringLiteral(") > ") + width + QStringLiteral(" THEN '") +
           QString(len, QLatin1Char('*')) + QStringLiteral("' ELSE ") + text + QStringLiteral(" END");
}

QString Dialect::strOnce(const QString& numberExpr, int len, int dec) const
{
    const QString width = QString::number(len);
    const QString places = QString::number(dec);
    if (!isSqlite()) {
        // LPAD cuts longer text to the width, so str()'s test for the
        // asterisks never holds here: its value is the cut text, and so is
        // this one's. Mending str() changes the key text every store's
        // catalog holds, which needs those catalogs brought along.
        return QStringLiteral("LPAD(CAST(ROUND(CAST(") + numberExpr + QStringLiteral(" AS numeric), ") + places +
               QStringLiteral(") AS text), ") + width + QLatin1Char(')');
    }
    // The number is printed one place wider than asked: text that fits
    // starts with a blank there, text that does not with a digit or a sign.
    // Those sort after '!', a blank before it, so the smaller of the text and
    // '!' is the text that fits or '!' alone, which becomes a blank and the
    // asterisks; the first place is then dropped. Each step reads its input
    // once.
    return QStringLiteral("SUBSTR(REPLACE(MIN(PRINTF('%") + QString::number(len + 1) + QLatin1Char('.') + places +
           QStringLiteral("f', ROUND(") + numberExpr + QStringLiteral(", ") + places +
           QStringLiteral(") + 0.0), '!'), '!', ' ") + QString(len, QLatin1Char('*')) + QStringLiteral("'), 2)");
}

// The SQLite form reads fixed positions of the ISO text, characters 1 to 4 here and 6 to 7 in
// month(): 2024-03-07 gives 2024 and 3. An empty text gives 0.
QString Dialect::year(const QString& dateExpr) const
{
    return isSqlite() ? QStringLiteral("CAST(SUBSTR(") + dateExpr + QStringLiteral(", 1, 4) AS INTEGER)")
                      : QStringLiteral("CAST(EXTRACT(YEAR FROM ") + dateExpr + QStringLiteral(") AS integer)");
}

QString Dialect::month(const QString& dateExpr) const
{
    return isSqlite() ? QStringLiteral("CAST(SUBSTR(") + dateExpr + QStringLiteral(", 6, 2) AS INTEGER)")
                      : QStringLiteral("CAST(EXTRACT(MONTH FROM ") + dateExpr + QStringLiteral(") AS integer)");
}

QString Dialect::toDouble(const QString& expr) const
{
    return QStringLiteral("CAST(") + expr +
           (isSqlite() ? QStringLiteral(" AS REAL)") : QStringLiteral(" AS double precision)"));
}

// Rounds to dec decimals with exact halves going to the even digit. 2.125 to two places splits
// into 2 and 12.5; the cut is 12, which is even, so the result is 2.12. 0.375 gives 37.5, whose
// cut 37 is odd, so it becomes 0.38. The whole part is set aside first so that only the fraction
// is scaled. numberExpr is repeated many times in the result, so keep it cheap and free of side
// effects.
QString Dialect::round(const QString& numberExpr, int dec) const
{
    // Truncation toward zero: SQLite's cast to an integer; PostgreSQL's cast
    // would round, its TRUNC does not.
    auto trunc = [this](const QString& x) -> QString {
        if (isSqlite())
            return QStringLiteral("CAST((") + x + QStringLiteral(") AS INTEGER)");
        return QStringLiteral("TRUNC(") + x + QLatin1Char(')');
    };
    // Only ever given a truncated value, so the remainder is that of a whole number. A negative
    // odd number leaves -1, which is why the test is for 0 and not for 1.
    auto even = [this](const QString& x) -> QString {
        if (isSqlite())
            return QStringLiteral("(") + x + QStringLiteral(" % 2 = 0)");
        return QStringLiteral("(MOD(CAST(") + x + QStringLiteral(" AS bigint), 2) = 0)");
    };
    const QString v = QLatin1Char('(') + numberExpr + QLatin1Char(')');
    // Written with one decimal, as in 100.0, so that the final division is not an integer one:
    // SQLite's casts yield integers, and 12 / 100 would be 0.
    const QString scale = QString::number(std::pow(10.0, dec), 'f', 1);
    const QString whole = trunc(v);
    const QString scaled = QStringLiteral("((") + v + QStringLiteral(" - ") + whole + QStringLiteral(") * ") + scale +
                           QLatin1Char(')');
    const QString cut = trunc(scaled);
    // Three cases. An exact half keeps an even cut and moves an odd one away from zero: -37.5 goes
    // from -37 to -38. Other values of zero or more add 0.5 and truncate, 12.6 giving 13. Negative
    // ones do the same on the opposite sign, -12.6 giving -13, because truncation goes toward
    // zero.
    const QString rounded = QStringLiteral("(CASE WHEN ABS(") + scaled + QStringLiteral(" - ") + cut +
                            QStringLiteral(") = 0.5 THEN (CASE WHEN ") + even(cut) + QStringLiteral(" THEN ") + cut +
                            QStringLiteral(" WHEN ") + scaled + QStringLiteral(" < 0 THEN ") + cut +
                            QStringLiteral(" - 1 ELSE ") + cut + QStringLiteral(" + 1 END) WHEN ") + scaled +
                            QStringLiteral(" >= 0 THEN ") + trunc(scaled + QStringLiteral(" + 0.5")) +
                            QStringLiteral(" ELSE -") + trunc(QStringLiteral("0.5 - ") + scaled) +
                            QStringLiteral(" END)");
    return QStringLiteral("(") + whole + QStringLiteral(" + ") + rounded + QStringLiteral(" / ") + scale +
           QLatin1Char(')');
}

QString Dialect::dateFromIsoText(const QString& textExpr) const
{
    // SQLite keeps dates as that very text.
    return isSqlite() ? textExpr : QStringLiteral("CAST(") + textExpr + QStringLiteral(" AS date)");
}

// Declared with the work tables (WorkTable.h); written here, where the
// engines' differences are.
QString WorkTableNamesSql(const Dialect& d)
{
    // Both queries see only the temporary tables of the connection that runs them. The type tests
    // leave out the indexes listed in the same catalogs.
    return d.engine() == Dialect::Engine::Sqlite
               ? QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table'")
               : QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = pg_my_temp_schema() "
                                "AND relkind = 'r'");
}

// A negative limit means no limit, while 0 is a real limit that returns no rows. An offset of 0 or
// less adds nothing. The text starts with a blank, so it can be appended directly to a query.
QString Dialect::limitOffset(qint64 limit, qint64 offset) const
{
    QString sql;
    if (limit >= 0)
        sql = QStringLiteral(" LIMIT %1").arg(limit);
    else if (offset > 0 && isSqlite())
        sql = QStringLiteral(" LIMIT -1"); // SQLite takes OFFSET only after a LIMIT
    if (offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    return sql;
}

// PostgreSQL does not compare a boolean with an integer, so 1 and 0 cannot serve for both engines.
QString Dialect::booleanLiteral(bool value) const
{
    if (isSqlite())
        return value ? QStringLiteral("1") : QStringLiteral("0");
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The value that stands for an empty field of each type. PostgreSQL refuses '' as a date, so
// -infinity takes its place; it sorts before all other dates, as '' sorts before all ISO texts in
// SQLite.
QString Dialect::emptyValueLiteral(FieldType type) const
{
    switch (type) {
    case FieldType::Character:
    case FieldType::Memo:
        return QStringLiteral("''");
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::Short:
        return QStringLiteral("0");
    case FieldType::Logical:
        return booleanLiteral(false);
    case FieldType::Date:
        return isSqlite() ? QStringLiteral("''") : QStringLiteral("DATE '-infinity'");
    case FieldType::Timestamp:
        return isSqlite() ? QStringLiteral("''") : QStringLiteral("TIMESTAMP '-infinity'");
    }
    return QStringLiteral("''");
}

namespace {

// A number as both engines read it in a list: a whole number with no
// decimals, any other in full precision.
QString listNumber(const QVariant& value, bool integral)
{
    if (integral)
        return QString::number(value.toLongLong());
    const double d = value.toDouble();
    if (!std::isfinite(d))
        throw DataError(QStringLiteral("Número no válido en una lista de valores"));
    // Seventeen significant digits are enough to read back exactly the same double.
    return QString::number(d, 'g', 17);
}

// Text with the characters a JSON string or a PostgreSQL array element
// cannot hold as they are written with a backslash.
void appendQuoted(QString& out, const QString& text, bool json)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (json && c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        } else if (c.unicode() == 0) {
            throw DataError(QStringLiteral("Texto no válido en una lista de valores"));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

// Writes a membership test with one placeholder however long the list is, so the SQL text stays
// the same for lists of different lengths. The placeholder takes the text from boundList(), which
// must be called with the same type and integral flag: decimals written for a list cast to bigint
// would be refused. An empty list matches no row in either engine.
QString Dialect::inBoundList(const QString& expr, FieldType type, bool integral) const
{
    if (isSqlite())
        return expr + QStringLiteral(" IN (SELECT value FROM json_each(?))");
    QString element;
    switch (type) {
    case FieldType::Numeric:
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::Short:
        element = integral ? QStringLiteral("bigint") : QStringLiteral("double precision");
        break;
    case FieldType::Date:
        element = QStringLiteral("date");
        break;
    case FieldType::Timestamp:
        element = QStringLiteral("timestamp");
        break;
    case FieldType::Logical:
        element = QStringLiteral("boolean");
        break;
    case FieldType::Character:
    case FieldType::Memo:
        element = QStringLiteral("text");
        break;
    }
    return expr + QStringLiteral(" = ANY(CAST(? AS ") + element + QStringLiteral("[]))");
}

// Expects values already passed through toBindValue(), which is why SQLite's dates arrive as text
// and its logicals as integers. The numbers 3 and 5 become [3,5] for SQLite and {3,5} for
// PostgreSQL; the texts a and b become ["a","b"] and {"a","b"}.
QVariant Dialect::boundList(const QVariantList& bindValues, FieldType type, bool integral) const
{
    const bool json = isSqlite();
    const bool numeric = fieldTypeNumeric(type);
    QString out;
    // Only a starting size to save reallocations; longer values make the string grow.
    out.reserve(bindValues.size() * 12 + 2);
    out += json ? QLatin1Char('[') : QLatin1Char('{');
    bool first = true;
    for (const QVariant& v : bindValues) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        if (numeric) {
            out += listNumber(v, integral);
        } else if (v.typeId() == QMetaType::Bool) {
            out += v.toBool() ? QStringLiteral("t") : QStringLiteral("f");
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            out += QString::number(v.toLongLong()); // SQLite's logicals
        } else if (v.typeId() == QMetaType::QDate) {
            out += v.toDate().toString(kIsoDate);
        } else if (v.typeId() == QMetaType::QDateTime) {
            appendQuoted(out, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), json);
        } else {
            // Text is quoted even when it looks plain. In a PostgreSQL array an unquoted NULL
            // would be a null element, and a comma or brace would split the list.
            appendQuoted(out, v.toString(), json);
        }
    }
    out += json ? QLatin1Char(']') : QLatin1Char('}');
    return out;
}

// Spells a bind value out in the SQL, for index conditions, since CREATE INDEX takes no
// parameters. It expects the output of toBindValue(). A type without a case throws, so nothing is
// written into an index in a guessed form.
QString Dialect::literal(const QVariant& bindValue) const
{
    if (bindValue.isNull())
        return QStringLiteral("NULL");
    switch (bindValue.typeId()) {
    case QMetaType::Bool:
        return booleanLiteral(bindValue.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(bindValue.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(bindValue.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = bindValue.toDouble();
        if (!std::isfinite(d))
            throw DataError(QStringLiteral("Número no válido en una condición de índice"));
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QString: {
        QString text = bindValue.toString();
        if (text.contains(QChar(0)))
            throw DataError(QStringLiteral("Texto no válido en una condición de índice"));
        // A doubled quote stands for one quote inside the literal: a'b is written as 'a''b'.
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        if (isSqlite())
            return QLatin1Char('\'') + text + QLatin1Char('\'');
        // E'' reads backslashes the same whatever standard_conforming_strings
        // says, so a backslash in the text can never end the literal.
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        return QStringLiteral("E'") + text + QLatin1Char('\'');
    }
    // Dates and timestamps keep their own types only in PostgreSQL's bind values. toBindValue()
    // makes SQLite's into text, which the string case handles.
    case QMetaType::QDate:
        return QStringLiteral("DATE '") + bindValue.toDate().toString(kIsoDate) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '") + bindValue.toDateTime().toString(kIsoDateTime) + QLatin1Char('\'');
    default:
        break;
    }
    throw DataError(QStringLiteral("Valor sin forma literal en una condición de índice: %1")
                        .arg(QString::fromLatin1(bindValue.typeName())));
}

QString Dialect::indexName(const QString& table, const QString& tag) const
{
    return table + QLatin1Char('_') + tag;
}

// PostgreSQL returns the names as quoteIdentifier() created them, with ASCII letters in lower
// case, so compare them with a folded name. Only the current schema is listed.
QString Dialect::indexNamesSql() const
{
    if (isSqlite())
        return QStringLiteral("SELECT name AS INDEX_NAME FROM sqlite_master WHERE type = 'index'");
    return QStringLiteral("SELECT indexname AS INDEX_NAME FROM pg_indexes WHERE schemaname = current_schema()");
}

// SQLite changes this number whenever the schema changes, which makes it a cheap test for stale
// schema information. PostgreSQL gets an empty string, so callers must check for that before
// running it.
QString Dialect::schemaVersionSql() const
{
    return isSqlite() ? QStringLiteral("SELECT schema_version FROM pragma_schema_version()") : QString();
}

// Expects keyParts to be finished SQL, either quoted columns or expressions, in key order. The
// table name and tag are passed bare and quoted here.
QString Dialect::createIndexSql(const QString& table, const QString& tag, const QStringList& keyParts, bool unique,
                                const QString& whereSql) const
{
    // Matches a part that is one quoted name and nothing else, doubled quotes included. "MDB01"
    // stays as it is, while UPPER("MDB01") gets the parentheses PostgreSQL requires around most
    // index expressions.
    static const QRegularExpression plainColumn(QStringLiteral("^\"(?:[^\"]|\"\")*\"$"));
    QStringList parts;
    for (const QString& part : keyParts) {
        const QString element = plainColumn.match(part).hasMatch() ? part : QLatin1Char('(') + part + QLatin1Char(')');
        // Nulls must sit where orderByTerm() puts them, or PostgreSQL could not use the index to
        // deliver that order. SQLite puts nulls first by itself.
        parts << (isSqlite() ? element : element + QStringLiteral(" NULLS FIRST"));
    }

    QString where;
    // Uniqueness covers live rows only, so a row marked deleted does not stop its key from being
    // used again. The caller's condition is parenthesised because an OR inside it would otherwise
    // escape the live-row test.
    if (unique) {
        where = liveRowCondition();
        if (!whereSql.isEmpty())
            where += QStringLiteral(" AND (") + whereSql + QLatin1Char(')');
    } else {
        where = whereSql;
    }

    QString sql = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
                  QStringLiteral("INDEX ") + quoteIdentifier(indexName(table, tag)) + QStringLiteral(" ON ") +
                  quoteIdentifier(table) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sql;
}

// PostgreSQL puts nulls last in ascending order by default, SQLite first; the explicit clauses
// make both agree. Descending is the exact reverse of ascending, nulls included, so one index read
// backwards serves both directions.
QString Dialect::orderByTerm(const QString& expr, bool descending) const
{
    if (isSqlite())
        return descending ? expr + QStringLiteral(" DESC") : expr;
    return expr + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

// The values are bound in the order of columns. No conflict target is named, so a clash with any
// unique index skips the row without an error; the count of affected rows tells whether it was
// inserted.
QString Dialect::insertIfAbsentSql(const QString& table, const QStringList& columns) const
{
    QStringList quoted;
    QStringList marks;
    for (const QString& c : columns) {
        quoted << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + quoteIdentifier(table) + QStringLiteral(" (") +
           quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
           QStringLiteral(") ON CONFLICT DO NOTHING");
}

// Prepares a value for a placeholder. SQLite has no date or logical types, so these become ISO
// text and 1 or 0, matching the columns sqlType() declares. An invalid date becomes a null of the
// type the engine would have received. Other values pass through unchanged.
QVariant Dialect::toBindValue(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return isSqlite() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDate>());
        return isSqlite() ? QVariant(d.toString(kIsoDate)) : QVariant(d);
    }
    case QMetaType::Bool:
        if (!isSqlite())
            return value;
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return isSqlite() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QMetaType::fromType<QDateTime>());
        return isSqlite() ? QVariant(dt.toString(kIsoDateTime)) : QVariant(dt);
    }
    default:
        return value;
    }
}

// The reverse of toBindValue(), guided by the field's type because SQLite's text and integers do
// not say what they stand for. Each case accepts the form either driver delivers.
QVariant Dialect::fromStoredValue(const QVariant& stored, FieldType type) const
{
    if (stored.isNull())
        return QVariant(metaTypeOf(type));
    switch (type) {
    case FieldType::Character:
    case FieldType::Memo:
        return stored.toString();
    case FieldType::Numeric:
    case FieldType::Double:
        return stored.toDouble();
    case FieldType::Integer:
    case FieldType::Short:
        return stored.toInt();
    case FieldType::Date: {
        const QDate d =
            stored.typeId() == QMetaType::QDate ? stored.toDate() : QDate::fromString(stored.toString(), kIsoDate);
        // Text that is not a valid ISO date, the empty string included, reads as a null date
        // instead of raising an error.
        return d.isValid() ? QVariant(d) : QVariant(metaTypeOf(type));
    }
    case FieldType::Logical:
        // Any integer other than 0 counts as true.
        return stored.typeId() == QMetaType::Bool ? stored.toBool() : stored.toLongLong() != 0;
    case FieldType::Timestamp: {
        const QDateTime dt = stored.typeId() == QMetaType::QDateTime
                                 ? stored.toDateTime()
                                 : QDateTime::fromString(stored.toString(), kIsoDateTime);
        return dt.isValid() ? QVariant(dt) : QVariant(metaTypeOf(type));
    }
    }
    return stored;
}

} // namespace zav::data
