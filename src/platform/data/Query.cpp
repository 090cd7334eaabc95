/*
 * Runs SQL with named parameters and offers the rows of a select as a list in memory that the
 * cursor methods walk. prepared() turns the names into ? marks with their values in order, unless
 * setStatement() gave both ready made. openCursor() runs the text, settles the column types with
 * the help of the first row and keeps that row. Later rows are read from the engine only when a
 * move, a search or a count needs them, and stay in m_result until the cursor closes, so moving
 * back never asks the engine again. execSql() shares the parameter step but keeps no rows.
 */
#include "platform/data/Query.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zav::data {

namespace {

// Removes trailing spaces only, not tabs or line ends, so that padded and unpadded text compare
// equal in findRow().
QString rtrimmed(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

// Searches one by one because the map's own lookup minds case and the caller's keys may carry a
// leading colon. found tells a missing parameter from one whose value is null.
QVariant paramValue(const QVariantMap& params, const QString& name, bool* found)
{
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        QString key = it.key();
        if (key.startsWith(QLatin1Char(':')))
            key.remove(0, 1);
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return it.value();
        }
    }
    *found = false;
    return {};
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// The rows read so far and the query that can still give more. Row i has record number i + 1, and
// its values follow the order of fields. pos is the current row, -1 until a first move.
struct Query::Result
{
    QSqlQuery query;
    bool open = false; // rows left to read
    QList<FieldDef> fields;
    std::vector<Record> rows;
    int pos = -1;
};

Query::Query(Connection* connection) : m_result(std::make_unique<Result>())
{
    setConnection(connection);
}

Query::~Query()
{
    // Closes while closeCursor() of this class can still be reached; a virtual call from the base
    // destructor would not get here.
    close();
}

void Query::setSql(const QString& text)
{
    close();
    m_sql = text;
    // Values from an earlier setStatement() belong to its text and go with it; the parameters
    // bound by name are kept for the new text.
    m_statementValues.reset();
}

void Query::setStatement(const SqlFragment& statement)
{
    setSql(statement.sql);
    // Set after setSql(), which clears them.
    m_statementValues = statement.values;
}

QString Query::prepared(QVariantList* values) const
{
    // Such text already has its ? marks, so it is not scanned and m_params plays no part.
    if (m_statementValues) {
        *values = *m_statementValues;
        return m_sql;
    }
    return positional(m_sql, m_params, values);
}

void Query::bind(const QString& name, const QVariant& value)
{
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    // A name that differs only in case takes over the existing entry, so :Cod and :COD are one
    // parameter and paramValue() finds a single match.
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    m_params.insert(key, value);
}

void Query::setParams(const QVariantMap& params)
{
    m_params.clear();
    // Going through bind() strips the colons and merges names that differ only in case; of those,
    // the last one in map order wins.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        bind(it.key(), it.value());
}

// Copies the text in one pass, putting ? for each :name and appending its value, so a name used
// twice adds its value twice. "a = :x AND b = ':x' AND c = :x" becomes "a = ? AND b = ':x' AND c =
// ?" with two values. Quoted text and comments are copied untouched. A name without a value
// throws; values may be null when only the text is wanted.
QString Query::positional(const QString& text, const QVariantMap& params, QVariantList* values)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy a literal or quoted name whole (a doubled quote stays inside).
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // In 'it''s' the two inner quotes are stepped over together and the scan stops
                    // at the last one.
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j is n: mid() stops at the end of the text and the loop
            // ends.
            out += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            qsizetype j = text.indexOf(QLatin1Char('\n'), i);
            // A comment on the last line has no line break and runs to the end; otherwise the
            // break itself is copied by the next round.
            if (j < 0)
                j = n;
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        // A cast such as total::numeric is taken as a pair, or its second colon would make
        // "numeric" a parameter.
        if (c == QLatin1Char(':') && i + 1 < n && text[i + 1] == QLatin1Char(':')) {
            out += QLatin1String("::");
            i += 2;
            continue;
        }
        // A colon before anything but a letter or underscore falls through and is copied as plain
        // text.
        if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(text[j]))
                ++j;
            const QString name = text.mid(i + 1, j - i - 1);
            bool found = false;
            const QVariant v = paramValue(params, name, &found);
            if (!found)
                throw DataError(QStringLiteral("Falta el valor del parámetro :%1").arg(name));
            if (values)
                values->append(v);
            out += QLatin1Char('?');
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

int Query::execSql()
{
    if (!connection())
        throw DataError(QStringLiteral("La consulta no tiene conexión"));
    std::shared_ptr<Store> store = connection()->store();
    QVariantList values;
    const QString sql = prepared(&values);
    return store->executeUpdate(sql, values);
}

// ---------------------------------------------------------------------------
// Cursor

QList<FieldDef> Query::openCursor()
{
    if (!connection())
        throw DataError(QStringLiteral("La consulta no tiene conexión"));
    if (m_sql.trimmed().isEmpty())
        throw DataError(QStringLiteral("La consulta no tiene texto SQL"));
    // Kept until closeCursor(), because fetchMore() needs its dialect to convert the values of
    // later rows.
    m_store = connection()->store();
    QVariantList values;
    const QString sql = prepared(&values);
    *m_result = Result();
    Result& r = *m_result;
    r.query = m_store->execute(sql, values);
    r.open = true;

    // Column types: the dictionary's type of a column of that name, else the
    // type of the value the engine returned.
    const QSqlRecord rec = r.query.record();
    // Read ahead of the types, since a real value is the best sign of what a column holds; the row
    // is stored further down.
    const bool hasRow = r.query.next();
    QStringList seen;
    for (int i = 0; i < rec.count(); ++i) {
        FieldDef def;
        QString name = rec.fieldName(i).toUpper();
        if (name.isEmpty())
            name = QStringLiteral("COLUMN%1").arg(i + 1);
        // Repeated names get a number: three columns ID become ID, ID_1 and ID_2. The dictionary
        // is still asked for the plain name below.
        QString unique = name;
        for (int k = 1; seen.contains(unique); ++k)
            unique = name + QStringLiteral("_%1").arg(k);
        seen << unique;
        def.name = unique;
        const QVariant sample = hasRow ? r.query.value(i) : QVariant();
        // With no row, or a null in the first one, the type the driver reports for the column
        // stands in.
        const int sampleType = sample.isNull() ? rec.field(i).metaType().id() : sample.typeId();
        const bool numericSample = sampleType == QMetaType::Int || sampleType == QMetaType::LongLong ||
                                   sampleType == QMetaType::Double || sampleType == QMetaType::Bool;
        const auto known = m_store->findField(name);
        // The dictionary's type counts only if the sample agrees with it on being a number or not.
        // COUNT(*) AS NOMBRE gives a number, so even where NOMBRE is a text field the column
        // becomes Integer. A null sample cannot disagree, so the dictionary wins.
        if (known && (sample.isNull() ||
                      numericSample == (fieldTypeNumeric(known->type) || known->type == FieldType::Logical))) {
            def.type = known->type;
            def.length = known->length;
            def.decimals = known->decimals;
        } else if (sampleType == QMetaType::Int || sampleType == QMetaType::LongLong) {
            def.type = FieldType::Integer;
        } else if (sampleType == QMetaType::Double) {
            def.type = FieldType::Double;
        } else if (sampleType == QMetaType::Bool) {
            def.type = FieldType::Logical;
        } else if (sampleType == QMetaType::QDate) {
            def.type = FieldType::Date;
        } else if (sampleType == QMetaType::QDateTime) {
            def.type = FieldType::Timestamp;
        } else {
            // What is left, text included, becomes Memo, which findRow() compares as text.
            def.type = FieldType::Memo;
        }
        r.fields << def;
    }
    if (hasRow) {
        Record first;
        first.recNo = 1;
        for (int i = 0; i < r.fields.size(); ++i)
            first.values << m_store->dialect().fromStoredValue(r.query.value(i), r.fields[i].type);
        r.rows.push_back(first);
    } else {
        // An empty result frees the statement at once; the fields are still returned, so the
        // columns are known without rows.
        r.query.finish();
        r.open = false;
    }
    return r.fields;
}

void Query::closeCursor()
{
    if (m_result->open)
        m_result->query.finish();
    *m_result = Result();
    // Let go last, after the query that ran on it is gone.
    m_store.reset();
}

// Appends one row to the list without moving pos. Once the engine has no more, the query is
// finished and later calls return false without asking it.
bool Query::fetchMore()
{
    Result& r = *m_result;
    if (!r.open)
        return false;
    if (!r.query.next()) {
        r.query.finish();
        r.open = false;
        return false;
    }
    Record rec;
    // Taken before the row is added: with one row kept, the next gets number 2.
    rec.recNo = qint64(r.rows.size()) + 1;
    for (int i = 0; i < r.fields.size(); ++i)
        rec.values << m_store->dialect().fromStoredValue(r.query.value(i), r.fields[i].type);
    r.rows.push_back(rec);
    return true;
}

void Query::fetchAll()
{
    while (fetchMore()) {
    }
}

Dataset::OptRecord Query::cursorFirst()
{
    Result& r = *m_result;
    if (r.rows.empty())
        return std::nullopt;
    r.pos = 0;
    return r.rows.front();
}

Dataset::OptRecord Query::cursorLast()
{
    // The last row is known only when the whole result has been read into memory.
    fetchAll();
    Result& r = *m_result;
    if (r.rows.empty())
        return std::nullopt;
    r.pos = int(r.rows.size()) - 1;
    return r.rows.back();
}

Dataset::OptRecord Query::cursorNext()
{
    Result& r = *m_result;
    // Without a current row there is nothing to step from; cursorFirst(), cursorLast(),
    // cursorResync() or cursorLocate() sets one.
    if (r.pos < 0)
        return std::nullopt;
    // Reads on only at the end of the kept rows. When there are no more, pos stays on the last
    // row, so cursorPrior() then gives the row before it.
    if (r.pos + 1 >= int(r.rows.size()) && !fetchMore())
        return std::nullopt;
    ++r.pos;
    return r.rows[r.pos];
}

Dataset::OptRecord Query::cursorPrior()
{
    Result& r = *m_result;
    if (r.pos <= 0)
        return std::nullopt;
    --r.pos;
    return r.rows[r.pos];
}

Dataset::OptRecord Query::cursorResync(qint64 recNo, const QVariantList&)
{
    Result& r = *m_result;
    while (recNo > qint64(r.rows.size()) && fetchMore()) {
    }
    if (r.rows.empty())
        return std::nullopt;
    // Record numbers are positions in the list, so the key values are not used. Number 8 in a
    // result of 5 rows reads to the end and lands on row 5 (pos 4); number 0 lands on the first.
    r.pos = int(std::clamp<qint64>(recNo, 1, qint64(r.rows.size())) - 1);
    return r.rows[r.pos];
}

// Gives the index of the first matching row, or -1, always starting from the top and leaving pos
// alone. Rows are read as the search reaches them, so an early match leaves the rest unread. All
// fields must match, and an empty field list matches the first row.
int Query::findRow(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    Result& r = *m_result;
    QList<int> columns;
    for (const QString& f : fields) {
        const int i = fieldByName(f)->index();
        // An index past the result's columns has no value in the kept rows, so it cannot be
        // compared.
        if (i >= r.fields.size())
            throw DataError(QStringLiteral("No se puede buscar por el campo calculado %1").arg(f));
        columns << i;
    }
    const bool insensitive = options & LocateCaseInsensitive;
    const bool partial = options & LocatePartialKey;
    for (std::size_t row = 0;; ++row) {
        if (row >= r.rows.size() && !fetchMore())
            return -1;
        bool match = true;
        for (int i = 0; i < columns.size() && match; ++i) {
            const FieldDef& def = r.fields[columns[i]];
            const QVariant have = r.rows[row].values[columns[i]];
            if (def.type == FieldType::Character || def.type == FieldType::Memo) {
                // Null text turns into an empty string here, so it matches an empty or blank
                // search value.
                QString a = rtrimmed(have.toString());
                QString b = rtrimmed(values[i].toString());
                if (insensitive) {
                    a = engineUpper(a);
                    b = engineUpper(b);
                }
                // With a partial key "Mar" finds "Marta", and an empty key matches any text. The
                // option has no effect on the other types below.
                match = partial ? a.startsWith(b) : a == b;
            } else {
                // The wanted value is brought to the column's type before comparing; null matches
                // null and nothing else.
                const QVariant want = coerceValue(def, values[i]);
                match = have.isNull() ? want.isNull() : (!want.isNull() && have == want);
            }
        }
        if (match)
            return int(row);
    }
}

Dataset::OptRecord Query::cursorLocate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    const int row = findRow(fields, values, options);
    if (row < 0)
        return std::nullopt;
    // The position moves only on a match; a failed search leaves the cursor where it was.
    m_result->pos = row;
    return m_result->rows[row];
}

QVariantList Query::cursorLookup(const QStringList& fields, const QVariantList& values, const QStringList& resultFields)
{
    // Options 0 ask for whole values in exact case. The cursor does not move, and an empty list
    // means that no row matched.
    const int row = findRow(fields, values, 0);
    if (row < 0)
        return {};
    QVariantList result;
    for (const QString& f : resultFields) {
        const int i = fieldByName(f)->index();
        if (i >= m_result->fields.size())
            throw DataError(QStringLiteral("No se puede leer el campo calculado %1 de otra fila").arg(f));
        result << m_result->rows[row].values[i];
    }
    return result;
}

qint64 Query::recordCount()
{
    checkActive();
    // The count is that of the rows kept, so the whole result is read first; the current position
    // is unchanged.
    fetchAll();
    return qint64(m_result->rows.size());
}

} // namespace zav::data
