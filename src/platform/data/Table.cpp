/*
 * Presents one stored table as an ordered, scrollable and editable set of rows. Opening loads the
 * schema, resolves the index into the select list and the order, and compiles the filter, range
 * and master link into SQL conditions that later reads share. Moves are served from a window of
 * fetched rows, which is extended a page at a time by seeking from the key and record number at
 * its edge. Seeks and posts replace that window with the row they found or wrote. Whatever alters
 * the index, filter, range or link must invalidate the cached conditions before rows are read
 * again.
 */
#include "platform/data/Table.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"
#include "platform/data/Field.h"
#include "platform/data/RowView.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <optional>
#include <utility>

namespace zav::data {

namespace {

// Rows fetched per page, and the most kept in the window.
constexpr int kPageSize = 64;
constexpr int kWindowRows = 256;

// Strips trailing spaces only, not tabs or line ends, so that a sought text matches stored text,
// which is kept without its padding.
QString rtrimmed(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

// An empty list gives an empty text, which callers must test for before they write WHERE or add
// the result as a condition.
QString joinAnd(const QStringList& parts)
{
    return parts.join(QStringLiteral(" AND "));
}

// Renders a number at a fixed width as a Str key term holds it: 12.5 with length 6 and 1 decimal
// gives "  12.5", and 12345 with length 4 and no decimals gives "****", since it does not fit.
QString strText(double v, int len, int dec)
{
    const double scale = std::pow(10.0, dec);
    double r = std::round(v * scale) / scale;
    // Negative zero equals zero, so this replaces it; otherwise -0.04 at one decimal would come
    // out as "-0.0" and miss the key of zero.
    if (r == 0)
        r = 0;
    const QString text = QString::number(r, 'f', dec);
    return text.size() > len ? QString(len, QLatin1Char('*')) : text.rightJustified(len, QLatin1Char(' '));
}

// A column as a field of that type holds it: what the dialect makes of the
// driver's value, taken straight from the engine where the row tells how the
// column is stored. A number stored as a number and a text stored as text are
// what a wide row is made of, and each would otherwise pass through two value
// objects (the driver's and the field's) on every row read.
QVariant columnAsField(const RowView& row, int column, FieldType type, const Dialect& d)
{
    switch (type) {
    case FieldType::Numeric:
    case FieldType::Double:
        switch (row.stored(column)) {
        case RowView::Stored::Float:
            return QVariant(row.number(column));
        case RowView::Stored::Integer:
            // A whole number may be stored as an integer even in a numeric column. It becomes a
            // double here so that both storage forms give the field the same type.
            return QVariant(double(row.integer(column)));
        default:
            break;
        }
        break;
    case FieldType::Character:
    case FieldType::Memo:
        if (row.stored(column) == RowView::Stored::Text) {
            const QVariant text(row.text(column));
            if (!text.isNull())
                return text;
        }
        break;
    default:
        break;
    }
    // What reaches this point is NULL, the types without a shortcut, and values stored in another
    // form than the field type suggests; the dialect converts them.
    return d.fromStoredValue(row.value(column), type);
}

// The condition of a locate on the fields' values. Each key term compared
// for equality with one value goes into equalTerms when given (a value
// sought as NULL is no such comparison: a unique index lets NULLs repeat).
SqlFragment locateSql(const TableSchema& schema, const Dialect& d, const QStringList& fields,
                      const QVariantList& values, LocateOptions options, QStringList* equalTerms)
{
    const bool insensitive = options & LocateCaseInsensitive;
    const bool partial = options & LocatePartialKey;
    SqlFragment cond;
    QStringList parts;
    // fields and values are parallel lists, so values needs at least one entry per field.
    for (int i = 0; i < fields.size(); ++i) {
        const int fi = schema.def.fieldIndex(fields[i]);
        if (fi < 0)
            throw DataError(QStringLiteral("La tabla %1 no tiene el campo %2").arg(schema.def.name, fields[i]));
        const FieldDef& f = schema.def.fields[fi];
        const bool text = f.type == FieldType::Character || f.type == FieldType::Memo;
        // A case-insensitive search can use only an index term that holds the upper-cased field,
        // and other searches only a plain one. Dtos, Str and Substr terms are passed over because
        // they hold something other than the field's value.
        const KeyPart::Kind wanted = text && insensitive ? KeyPart::Upper : KeyPart::Plain;
        // A key term of some index on the same value lets the engine seek.
        const KeyTerm* term = nullptr;
        for (const IndexSchema& idx : schema.indexes) {
            for (const KeyTerm& t : idx.terms) {
                if (t.part.kind == wanted && t.part.field.name.compare(f.name, Qt::CaseInsensitive) == 0) {
                    term = &t;
                    break;
                }
            }
            if (term)
                break;
        }
        const QString column = schema.columns[fi];
        if (text) {
            // A null sought in a text field is treated as the empty text, so this branch never
            // writes IS NULL.
            QString value = rtrimmed(values[i].isNull() ? QString() : values[i].toString());
            QString expr = term ? term->sql : column;
            if (insensitive) {
                // Both sides are raised to upper case, the value here and the column in the key
                // term or by the dialect; raising one alone would miss rows.
                value = engineUpper(value);
                if (!term)
                    expr = d.upper(column);
            }
            if (partial) {
                // Every text starts with an empty prefix, so the field adds no condition. If no
                // field adds one, the locate takes the first row of the table's order.
                if (value.isEmpty())
                    continue;
                // A prefix is sought as a range from the prefix itself up to, but not including,
                // its upper bound, a form an index on the expression can serve. Where no such
                // bound exists the lower limit stands alone.
                const std::optional<QString> upper = prefixUpperBound(value);
                parts << expr + QStringLiteral(" >= ?");
                cond.values << value;
                if (upper) {
                    parts << expr + QStringLiteral(" < ?");
                    cond.values << *upper;
                }
            } else {
                parts << expr + QStringLiteral(" = ?");
                cond.values << value;
                if (term && equalTerms)
                    *equalTerms << term->sql;
            }
            continue;
        }
        const QVariant v = coerceValue(f, values[i]);
        // Such a term keeps NULL as the type's empty value. Giving the sought value the same
        // COALESCE keeps this an equality even for NULL, so it can use the index and counts
        // towards a unique key.
        if (term && term->nullSentinel) {
            parts << term->sql + QStringLiteral(" = COALESCE(?, ") + d.emptyValueLiteral(f.type) + QLatin1Char(')');
            cond.values << v;
            if (equalTerms)
                *equalTerms << term->sql;
        } else if (v.isNull()) {
            // In SQL a comparison with NULL is never true, so an absent value needs its own test.
            parts << column + QStringLiteral(" IS NULL");
        } else {
            parts << (term ? term->sql : column) + QStringLiteral(" = ?");
            cond.values << v;
            if (term && equalTerms)
                *equalTerms << term->sql;
        }
    }
    cond.sql = joinAnd(parts);
    return cond;
}

// Whether a condition comparing equalTerms for equality holds for one live
// row at most: they cover every term of a unique index, which holds one
// live row per key (an index with a FOR condition only among the rows that
// meet it, so it does not count). Such a read needs no order to pick its row.
bool picksOneLiveRow(const TableSchema& schema, const QStringList& equalTerms)
{
    if (equalTerms.isEmpty())
        return false;
    for (const IndexSchema& idx : schema.indexes) {
        if (!idx.def.unique || !idx.forSql.isEmpty() || idx.terms.isEmpty())
            continue;
        // With a unique index on A and B, equalities on A alone do not cover it, while A, B and C
        // do, as extra conditions can only narrow the result. An index without terms was skipped
        // above because it would count as covered.
        bool covered = true;
        for (const KeyTerm& t : idx.terms)
            covered = covered && equalTerms.contains(t.sql);
        if (covered)
            return true;
    }
    return false;
}

} // namespace

// The window and the SQL kept while the table is open. rows is an unbroken stretch of the table's
// order and pos the current row in it. moreBefore and moreAfter say that rows may lie beyond an
// edge; true is an assumption that the next fetch there confirms or clears, while false stops the
// cursor from asking.
struct Table::Cursor
{
    std::vector<Record> rows;
    // An index into rows, or -1 when the window is empty; cursorNext() and cursorPrior() then
    // return nothing without a read.
    int pos = -1;
    bool moreBefore = false;
    bool moreAfter = false;
    // Filled by conditions() and good only while conditionsValid is set. Values of the master row
    // are already bound in it, so a move of the master makes it stale too.
    QList<SqlFragment> conditions;
    bool conditionsValid = false;
    // The row the last insertRow() or updateRow() wrote, as that statement
    // read it back, and whether it shows under the table's conditions.
    std::optional<Record> posted;
    bool postedShows = false;
    // The next fetch's condition holds for one live row at most, so its
    // read needs no order (set by the seek that knows it, for that read).
    bool oneRow = false;
    // UPDATE texts by the fields they write: a posting writes the same
    // columns row after row.
    std::vector<std::pair<QList<bool>, QString>> updates;
    // INSERT INTO ... VALUES (...) without its RETURNING part, and how
    // many values it takes.
    QString insert;
    // Compared with the size of the next insert's value list, so a different count rebuilds the
    // text with the right number of marks.
    qsizetype insertValues = 0;
};

Table::Table(Connection* connection) : m_cursor(std::make_unique<Cursor>())
{
    setConnection(connection);
}

Table::~Table()
{
    close();
    // The source keeps a pointer to each detail it notifies, so the table has to leave that list
    // before it goes.
    if (m_master.source)
        m_master.source->removeDetail(this);
}

void Table::setTableName(const QString& name)
{
    if (name == m_tableName)
        return;
    checkInactive(QStringLiteral("el nombre de la tabla"));
    m_tableName = name;
    // The schema outlives a close, so it is dropped here; otherwise fieldDefs() and indexDefs()
    // would go on answering for the former table.
    m_schema.reset();
    m_activeIndex = -1;
}

void Table::setReadOnly(bool value)
{
    checkInactive(QStringLiteral("la marca de solo lectura"));
    m_readOnly = value;
}

QList<FieldDef> Table::fieldDefs()
{
    // A table that has been opened answers from the schema it kept, even after closing. Before
    // that the store is asked and nothing is kept, so openCursor() still loads the schema itself.
    if (!m_schema) {
        if (!connection())
            throw DataError(QStringLiteral("La tabla %1 no tiene conexión").arg(m_tableName));
        return connection()->store()->schema(m_tableName)->def.fields;
    }
    return m_schema->def.fields;
}

QList<IndexDef> Table::indexDefs()
{
    if (!m_schema) {
        if (!connection())
            throw DataError(QStringLiteral("La tabla %1 no tiene conexión").arg(m_tableName));
        return connection()->store()->schema(m_tableName)->def.indexes;
    }
    return m_schema->def.indexes;
}

// ---------------------------------------------------------------------------
// Open and close

QList<FieldDef> Table::openCursor()
{
    if (!connection())
        throw DataError(QStringLiteral("La tabla %1 no tiene conexión").arg(m_tableName));
    if (m_tableName.trimmed().isEmpty())
        throw DataError(QStringLiteral("No se indicó el nombre de la tabla"));
    m_store = connection()->store();
    m_schema = m_store->schema(m_tableName);
    if (name().isEmpty())
        setName(Store::storedName(m_tableName));
    // The order matters: the index is resolved from the schema just loaded, and the conditions
    // refer to the active index. The cursor is replaced last, which also drops SQL texts left from
    // an earlier opening; the conditions are built again at the first read.
    resolveIndex();
    invalidateConditions();
    conditions(); // a bad filter refuses the open
    *m_cursor = Cursor();
    return m_schema->def.fields;
}

void Table::closeCursor()
{
    *m_cursor = Cursor();
    m_store.reset();
}

// Fixes the column layout that readRecord() and keepPosted() count on: record number, deleted
// mark, the fields in schema order, then the key terms of the active index. A blank index name
// leaves the table in record number order.
void Table::resolveIndex()
{
    m_activeIndex = -1;
    m_selectSql.clear();
    m_orderAscSql.clear();
    m_orderDescSql.clear();
    if (!m_schema)
        return;
    if (!m_indexName.trimmed().isEmpty()) {
        for (int i = 0; i < m_schema->indexes.size() && m_activeIndex < 0; ++i) {
            if (m_schema->indexes[i].def.name.compare(m_indexName.trimmed(), Qt::CaseInsensitive) == 0)
                m_activeIndex = i;
        }
        if (m_activeIndex < 0)
            throw DataError(QStringLiteral("La tabla %1 no tiene el índice %2").arg(m_schema->def.name, m_indexName));
    }
    const QString recno = m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
    QStringList cols{recno, m_store->dialect().quoteIdentifier(Dialect::deletedColumn())};
    cols << m_schema->columns;
    QStringList ascending;
    QStringList descending;
    if (m_activeIndex >= 0) {
        for (const KeyTerm& t : m_schema->indexes[m_activeIndex].terms) {
            cols << t.sql;
            ascending << t.sql;
            descending << t.sql + QStringLiteral(" DESC");
        }
    }
    // The record number ends both orders, so rows with equal keys still have one definite place.
    // Paging depends on that: without it, rows sharing a key could be skipped or repeated at a
    // page edge.
    ascending << recno;
    descending << recno + QStringLiteral(" DESC");
    m_selectSql = cols.join(QStringLiteral(", "));
    m_orderAscSql = ascending.join(QStringLiteral(", "));
    m_orderDescSql = descending.join(QStringLiteral(", "));
}

void Table::setIndexName(const QString& tag)
{
    if (tag.compare(m_indexName, Qt::CaseInsensitive) == 0)
        return;
    const QString previous = m_indexName;
    m_indexName = tag;
    // On a closed table the name is only stored; whether such an index exists is checked when the
    // table opens.
    if (!active())
        return;
    try {
        checkBrowseMode();
        resolveIndex();
    } catch (...) {
        // resolveIndex() clears the active index and the SQL lists before it can fail, so putting
        // the name back is not enough: they have to be built again for the previous index.
        m_indexName = previous;
        resolveIndex();
        throw;
    }
    // A range belongs to the key of the index it was set on.
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    invalidateConditions();
    rowsChanged(true);
}

// ---------------------------------------------------------------------------
// Conditions and SQL

void Table::invalidateConditions()
{
    // Only marks the list as stale; the next call of conditions() builds it. It must follow each
    // change to the index, range, filter, master link or deleted-row setting, or reads go on with
    // the old SQL and bound values.
    m_cursor->conditionsValid = false;
}

// The placeholder for a value compared with this key term. Where the term stores NULL as an empty
// value, the bound value passes through the same replacement, so a null key finds the rows that
// have none.
QString Table::termMark(int term) const
{
    const KeyTerm& t = m_schema->indexes[m_activeIndex].terms[term];
    if (!t.nullSentinel)
        return QStringLiteral("?");
    return QStringLiteral("COALESCE(?, ") + m_store->dialect().emptyValueLiteral(t.part.valueType) + QLatin1Char(')');
}

// Brings a value into the form the key term holds, since the comparison is made against the term
// and not the field. A Dtos term turns the date 5 March 2024 into "20240305", and an invalid date
// into an empty text.
QVariant Table::termValue(int term, const QVariant& value) const
{
    const KeyTerm& t = m_schema->indexes[m_activeIndex].terms[term];
    const KeyPart& p = t.part;
    switch (p.kind) {
    case KeyPart::Plain: {
        const QVariant v = coerceValue(p.field, value);
        return v;
    }
    case KeyPart::Upper:
        return engineUpper(rtrimmed(value.toString()));
    case KeyPart::Dtos: {
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            const QDate d = value.toDate();
            return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
        }
        return rtrimmed(value.toString());
    }
    case KeyPart::Str:
        // A text is taken as already formatted and only loses its trailing spaces; a number is
        // laid out to the term's length and decimals, which keeps the leading spaces that are part
        // of the key.
        if (value.typeId() == QMetaType::QString)
            return rtrimmed(value.toString());
        return strText(value.toDouble(), p.length, p.decimals);
    case KeyPart::Substr:
        // start counts from 1 and mid() from 0: start 3 and length 2 take "CD" out of "ABCDE".
        return rtrimmed(value.toString().mid(p.start - 1, p.length));
    }
    return value;
}

// Several terms are compared as one row value, so a later term decides only when the earlier ones
// are equal: (A, 5) >= (A, 3) holds, and so does (B, 1) >= (A, 3). Both lists need the same length
// and at least one entry.
QString Table::compare(const QStringList& lhs, const QStringList& rhs, const QString& op) const
{
    if (lhs.size() == 1)
        return lhs.first() + QLatin1Char(' ') + op + QLatin1Char(' ') + rhs.first();
    return QLatin1Char('(') + lhs.join(QStringLiteral(", ")) + QStringLiteral(") ") + op + QStringLiteral(" (") +
           rhs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QList<int> Table::masterFieldIndexes() const
{
    // The detail side of the link: the active index's leading fields; the
    // detail fields named for the link, whatever the index; or without an
    // index the detail fields named like the master's.
    QList<int> result;
    const QStringList masterNames = m_master.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const bool byName = linkedByName();
    const QStringList names =
        byName && !m_master.detailFields.trimmed().isEmpty()
            ? m_master.detailFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)
            : masterNames;
    // Master and detail fields are paired by position, so a differing count would leave a field
    // without its partner.
    if (names.size() != masterNames.size())
        throw DataError(QStringLiteral("El enlace maestro de %1 no tiene tantos campos de detalle como maestros")
                            .arg(m_schema->def.name));
    for (int i = 0; i < names.size(); ++i) {
        if (!byName) {
            const auto& terms = m_schema->indexes[m_activeIndex].terms;
            if (i >= terms.size())
                throw DataError(QStringLiteral("El índice %1 de %2 tiene menos campos que el enlace maestro")
                                    .arg(m_indexName, m_schema->def.name));
            // This may give -1 when the term's field is not found. The link condition uses the
            // index term itself in this case, and initNewRow() skips negative entries.
            result << m_schema->def.fieldIndex(terms[i].part.field.name);
        } else {
            const int f = m_schema->def.fieldIndex(names[i].trimmed());
            if (f < 0)
                throw DataError(QStringLiteral("La tabla %1 no tiene el campo %2 del enlace maestro")
                                    .arg(m_schema->def.name, names[i]));
            result << f;
        }
    }
    return result;
}

// Gives one value per master field whether or not there is an open master, so callers can walk it
// alongside masterFieldIndexes(). Without an open master the values are null, and the detail is
// then linked to an empty key rather than left unrestricted.
QVariantList Table::masterValues() const
{
    QVariantList values;
    Dataset* master = m_master.source ? m_master.source->dataSet() : nullptr;
    const QStringList names = m_master.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& n : names) {
        if (master && master->active())
            values << master->fieldByName(n.trimmed())->value();
        else
            values << QVariant();
    }
    return values;
}

// Builds the fragments that limit which rows show, each with its bound values in the order of its
// placeholders. If a filter or link fails to compile, the exception leaves the cache marked stale.
// writtenAsItStands() counts these fragments, so a new kind of restriction has to be an entry of
// its own.
const QList<SqlFragment>& Table::conditions()
{
    Cursor& c = *m_cursor;
    if (c.conditionsValid)
        return c.conditions;
    const Dialect& d = m_store->dialect();
    QList<SqlFragment> conds;
    if (!m_showDeleted)
        conds << SqlFragment{d.liveRowCondition(), {}};
    const IndexSchema* idx = m_activeIndex >= 0 ? &m_schema->indexes[m_activeIndex] : nullptr;
    if (idx && !idx->forSql.isEmpty())
        conds << SqlFragment{QLatin1Char('(') + idx->forSql + QLatin1Char(')'), {}};

    if (m_hasRange && idx) {
        // Only the leading terms for which both ends give a value take part; surplus values are
        // ignored, and an empty end means no range condition at all.
        const int n = int(std::min<qsizetype>({m_rangeStart.size(), m_rangeEnd.size(), idx->terms.size()}));
        QVariantList lo;
        QVariantList hi;
        for (int i = 0; i < n; ++i) {
            lo << termValue(i, m_rangeStart[i]);
            hi << termValue(i, m_rangeEnd[i]);
        }
        // Leading parts where both ends agree are equalities (the index then
        // also gives the order); the rest is one range.
        int i = 0;
        SqlFragment range;
        QStringList parts;
        // From (A, 3) to (A, 7) this gives K1 = A, and the block below adds K2 >= 3 and K2 <= 7.
        // From (A, 3) to (B, 7) no leading part agrees, so (K1, K2) is compared as a whole with
        // each end.
        for (; i < n && lo[i] == hi[i]; ++i) {
            parts << idx->terms[i].sql + QStringLiteral(" = ") + termMark(i);
            range.values << lo[i];
        }
        if (i < n) {
            QStringList lhs;
            QStringList marks;
            QVariantList loRest;
            QVariantList hiRest;
            for (int j = i; j < n; ++j) {
                lhs << idx->terms[j].sql;
                marks << termMark(j);
                loRest << lo[j];
                hiRest << hi[j];
            }
            parts << compare(lhs, marks, QStringLiteral(">=")) << compare(lhs, marks, QStringLiteral("<="));
            range.values << loRest << hiRest;
        }
        if (!parts.isEmpty()) {
            range.sql = joinAnd(parts);
            conds << range;
        }
    }

    if (m_master.source && !m_master.fields.trimmed().isEmpty()) {
        const QList<int> fields = masterFieldIndexes();
        const QVariantList values = masterValues();
        SqlFragment link;
        QStringList parts;
        for (int i = 0; i < fields.size(); ++i) {
            if (!linkedByName()) {
                // Through an index the link compares the index's own leading terms, so the
                // master's value is first put into the form of the key, as in a seek.
                parts << idx->terms[i].sql + QStringLiteral(" = ") + termMark(i);
                link.values << termValue(i, values[i]);
            } else {
                const FieldDef& f = m_schema->def.fields[fields[i]];
                const QVariant v = coerceValue(f, values[i]);
                // A null master value has to select the detail rows whose field is null, which an
                // equality would not do.
                if (fieldTypeNullable(f.type) && v.isNull()) {
                    parts << m_schema->columns[fields[i]] + QStringLiteral(" IS NULL");
                } else {
                    parts << m_schema->columns[fields[i]] + QStringLiteral(" = ?");
                    link.values << v;
                }
            }
        }
        link.sql = joinAnd(parts);
        if (!link.sql.isEmpty())
            conds << link;
    }

    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        SqlFragment f = compileFilter(m_filter, m_schema->fieldLookup(), d, m_filterParams);
        if (!f.isEmpty()) {
            // The parentheses keep an OR inside the filter from escaping the ANDs that join it to
            // the other conditions.
            f.sql = QLatin1Char('(') + f.sql + QLatin1Char(')');
            conds << f;
        }
    }
    c.conditions = conds;
    c.conditionsValid = true;
    return c.conditions;
}

// Reads columns by the positions resolveIndex() laid out. With 5 fields and an index of 2 terms,
// the fields are columns 2 to 6 and the keys 7 and 8.
Dataset::Record Table::readRecord(const RowView& row) const
{
    const Dialect& d = m_store->dialect();
    Record r;
    r.recNo = row.value(0).toLongLong();
    r.deleted = row.value(1).toBool();
    const int n = int(m_schema->def.fields.size());
    r.values.reserve(n);
    for (int i = 0; i < n; ++i)
        r.values << columnAsField(row, 2 + i, m_schema->def.fields[i].type, d);
    if (m_activeIndex >= 0) {
        const int k = int(m_schema->indexes[m_activeIndex].terms.size());
        // Key values stay as the engine gave them, without conversion to a field type, because
        // fetchFrom() binds them back against the same expressions.
        for (int i = 0; i < k; ++i)
            r.keys << row.value(2 + n + i);
    }
    return r;
}

// Runs one read in the table's order and returns its rows. With applyConditions false it finds a
// row even when it is deleted or outside the filter, range or link, as a reload by record number
// needs.
std::vector<Dataset::Record> Table::fetch(const QString& extraCondition, const QVariantList& extraValues,
                                          bool descending, int limit, bool applyConditions)
{
    QVariantList values;
    const QString sql = fetchSql(extraCondition, extraValues, descending, limit, applyConditions, values);
    std::vector<Record> rows;
    // Taken before the statement runs, so the mark never claims a later state than the rows were
    // read in. reloadRow() checks it to decide whether a second read can be spared.
    const quint64 mark = m_store->readMark();
    m_store->executeRowsInPlace(
        sql, values,
        [&](const RowView& row) {
            rows.push_back(readRecord(row));
            rows.back().readMark = mark;
        },
        m_tableName);
    return rows;
}

QString Table::fetchSql(const QString& extraCondition, const QVariantList& extraValues, bool descending, int limit,
                        bool applyConditions, QVariantList& values)
{
    // Taken first, so a read that fails leaves no mark for the next one.
    const bool oneRow = std::exchange(m_cursor->oneRow, false);
    QStringList where;
    if (applyConditions) {
        for (const SqlFragment& c : conditions()) {
            where << c.sql;
            // Values are appended in step with the text, first the table's conditions and then the
            // extra one, because placeholders are bound by position.
            values << c.values;
        }
    }
    if (!extraCondition.isEmpty()) {
        where << extraCondition;
        values << extraValues;
    }
    QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + m_schema->physical;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + joinAnd(where);
    if (!oneRow)
        sql += QStringLiteral(" ORDER BY ") + orderBy(descending);
    sql += m_store->dialect().limitOffset(limit);
    return sql;
}

// ---------------------------------------------------------------------------
// Cursor window

void Table::resetWindow(std::vector<Record> rows, int pos, bool moreBefore, bool moreAfter)
{
    Cursor& c = *m_cursor;
    c.rows = std::move(rows);
    // Callers may pass position 0 without looking; an empty window gets -1, the mark of having no
    // current row.
    c.pos = c.rows.empty() ? -1 : pos;
    c.moreBefore = moreBefore;
    c.moreAfter = moreAfter;
}

Dataset::OptRecord Table::cursorFirst()
{
    auto rows = fetch({}, {}, false, kPageSize);
    // A full page only suggests that more rows follow. If the table holds exactly 64, the next
    // fetch past the end comes back empty and cursorNext() clears the flag.
    const bool more = int(rows.size()) == kPageSize;
    resetWindow(std::move(rows), 0, false, more);
    const Cursor& c = *m_cursor;
    return c.rows.empty() ? OptRecord() : OptRecord(c.rows.front());
}

Dataset::OptRecord Table::cursorLast()
{
    // The last page is read in descending order and then turned round, so the end is reached
    // without counting or skipping rows.
    auto rows = fetch({}, {}, true, kPageSize);
    const bool more = int(rows.size()) == kPageSize;
    std::reverse(rows.begin(), rows.end());
    const int pos = int(rows.size()) - 1;
    resetWindow(std::move(rows), pos, more, false);
    const Cursor& c = *m_cursor;
    return c.rows.empty() ? OptRecord() : OptRecord(c.rows.back());
}

// Reads one page beginning at a place in the order instead of at an offset, so rows added or
// deleted elsewhere do not shift it. For an index on K, moving on from key A and record 17 asks
// for (K, record number) > (A, 17), which also finds record 18 with the same key.
std::vector<Dataset::Record> Table::fetchFrom(const QVariantList& keys, qint64 recNo, const QString& op,
                                              bool descending)
{
    QStringList lhs;
    QStringList marks;
    QVariantList values;
    if (m_activeIndex >= 0) {
        const auto& terms = m_schema->indexes[m_activeIndex].terms;
        for (int i = 0; i < terms.size(); ++i) {
            lhs << terms[i].sql;
            // A bare mark is enough here, unlike in termMark(): the keys were read from the term
            // expressions, so any replacement of NULL is already in them.
            marks << QStringLiteral("?");
            values << keys.value(i);
        }
    }
    lhs << m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
    marks << QStringLiteral("?");
    values << recNo;
    return fetch(compare(lhs, marks, op), values, descending, kPageSize);
}

Dataset::OptRecord Table::cursorNext()
{
    Cursor& c = *m_cursor;
    if (c.pos < 0)
        return std::nullopt;
    if (c.pos + 1 < int(c.rows.size())) {
        ++c.pos;
        return c.rows[c.pos];
    }
    if (!c.moreAfter)
        return std::nullopt;
    // A reference into the window. It is used only for the fetch, since the push_back calls below
    // may move the rows and leave it dangling.
    const Record& from = c.rows[c.pos];
    auto rows = fetchFrom(from.keys, from.recNo, QStringLiteral(">"), false);
    if (rows.empty()) {
        c.moreAfter = false;
        return std::nullopt;
    }
    c.moreAfter = int(rows.size()) == kPageSize;
    for (auto& r : rows)
        c.rows.push_back(std::move(r));
    ++c.pos;
    // From a full window of 256 at position 255, a page of 64 makes 320 rows with position 256.
    // The 64 rows in front are then dropped, which puts the same row at position 192.
    const int excess = int(c.rows.size()) - kWindowRows;
    if (excess > 0 && excess <= c.pos) {
        c.rows.erase(c.rows.begin(), c.rows.begin() + excess);
        c.pos -= excess;
        c.moreBefore = true;
    }
    return c.rows[c.pos];
}

Dataset::OptRecord Table::cursorPrior()
{
    Cursor& c = *m_cursor;
    if (c.pos < 0)
        return std::nullopt;
    if (c.pos > 0) {
        --c.pos;
        return c.rows[c.pos];
    }
    if (!c.moreBefore)
        return std::nullopt;
    const Record& from = c.rows[c.pos];
    auto rows = fetchFrom(from.keys, from.recNo, QStringLiteral("<"), true);
    if (rows.empty()) {
        c.moreBefore = false;
        return std::nullopt;
    }
    c.moreBefore = int(rows.size()) == kPageSize;
    std::reverse(rows.begin(), rows.end());
    const int added = int(rows.size());
    c.rows.insert(c.rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // The new rows went in front of the old first row, so its predecessor is the last of them:
    // after a page of 64 that is position 63.
    c.pos = added - 1;
    const int excess = int(c.rows.size()) - kWindowRows;
    if (excess > 0) {
        // Trimming takes rows from the far end. The current row is among the page just added at
        // the front, so it stays, and moreAfter records that rows beyond the new end must be
        // fetched again.
        c.rows.erase(c.rows.end() - excess, c.rows.end());
        c.moreAfter = true;
    }
    return c.rows[c.pos];
}

// Positions the cursor after a post. The posted row is taken out of the cursor as it is read, so
// it serves this call only and cannot answer for a later one.
Dataset::OptRecord Table::cursorPosted(qint64 recNo)
{
    Cursor& c = *m_cursor;
    const std::optional<Record> posted = std::exchange(c.posted, std::nullopt);
    if (posted && posted->recNo == recNo) {
        // The row no longer meets the table's conditions, so the cursor goes to its former
        // neighbour: the first visible row at or after the place the written row has in the order.
        if (!c.postedShows)
            return cursorResync(recNo, posted->keys);
        // The write read its row back: no read, and the rows around it are
        // read when the dataset moves to them.
        std::vector<Record> rows;
        rows.push_back(*posted);
        resetWindow(std::move(rows), 0, true, true);
        return c.rows.front();
    }
    // Nothing was written: the row as it stands, where it shows.
    const QString recno = m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
    m_cursor->oneRow = true; // the record number is the primary key
    auto rows = fetch(recno + QStringLiteral(" = ?"), {recNo}, false, 1);
    if (rows.empty())
        return cursorResync(recNo, {});
    resetWindow(std::move(rows), 0, true, true);
    return c.rows.front();
}

// Finds the row again, or the nearest one that still shows. It takes the first visible row at or
// after the given place, failing that the last row, and returns nothing only when no row shows.
Dataset::OptRecord Table::cursorResync(qint64 recNo, const QVariantList& keys)
{
    QVariantList at = keys;
    if (m_activeIndex >= 0 && at.size() != m_schema->indexes[m_activeIndex].terms.size()) {
        // The row's place in the order, read from the row itself (deleted or
        // not, inside the range or not).
        const QString recno = m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
        m_cursor->oneRow = true; // the record number is the primary key
        auto own = fetch(recno + QStringLiteral(" = ?"), {recNo}, false, 1, false);
        // The record itself is gone, so there is no place to search from.
        if (own.empty())
            return cursorFirst();
        at = own.front().keys;
    }
    // The comparison includes equality, so the row itself comes first when it still shows.
    auto rows = fetchFrom(at, recNo, QStringLiteral(">="), false);
    if (rows.empty())
        return cursorLast();
    const bool more = int(rows.size()) == kPageSize;
    resetWindow(std::move(rows), 0, true, more);
    return m_cursor->rows.front();
}

// ---------------------------------------------------------------------------
// Seeks

int Table::seekTermCount(const QVariantList& keyValues)
{
    checkActive();
    checkBrowseMode();
    if (m_activeIndex < 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene un índice activo para buscar").arg(m_tableName));
    const int n = int(std::min<qsizetype>(keyValues.size(), m_schema->indexes[m_activeIndex].terms.size()));
    if (n == 0)
        throw DataError(QStringLiteral("Búsqueda sin valores de clave"));
    return n;
}

// Looks for equality on the leading key terms and takes the first such row in order. On a miss the
// window is left as it was, so the current row does not change.
bool Table::findKey(const QVariantList& keyValues)
{
    const int n = seekTermCount(keyValues);
    const auto& terms = m_schema->indexes[m_activeIndex].terms;
    QStringList parts;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
        parts << terms[i].sql + QStringLiteral(" = ") + termMark(i);
        values << termValue(i, keyValues[i]);
    }
    auto rows = fetch(joinAnd(parts), values, false, 1);
    if (rows.empty())
        return false;
    // Only this row was read, so both sides are marked as possibly having more and the neighbours
    // are fetched on the first move.
    resetWindow(std::move(rows), 0, true, true);
    return positionOn(m_cursor->rows.front());
}

void Table::findNearest(const QVariantList& keyValues)
{
    const int n = seekTermCount(keyValues);
    const auto& terms = m_schema->indexes[m_activeIndex].terms;
    QStringList lhs;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < n; ++i) {
        lhs << terms[i].sql;
        marks << termMark(i);
        values << termValue(i, keyValues[i]);
    }
    // With keys 10, 20 and 30, a search for 15 lands on 20 and one for 35 finds nothing and goes
    // to the end. A whole page is read because moving on from the found row is then free of
    // another read.
    auto rows = fetch(compare(lhs, marks, QStringLiteral(">=")), values, false, kPageSize);
    if (rows.empty()) {
        positionAtEnd();
        return;
    }
    const bool more = int(rows.size()) == kPageSize;
    resetWindow(std::move(rows), 0, true, more);
    positionOn(m_cursor->rows.front());
}

void Table::setRange(const QVariantList& start, const QVariantList& end)
{
    checkActive();
    if (m_activeIndex < 0)
        throw DataError(QStringLiteral("La tabla %1 no tiene un índice activo para el rango").arg(m_tableName));
    checkBrowseMode();
    // The ends are kept as given and converted to key form only when the conditions are built.
    m_rangeStart = start;
    m_rangeEnd = end;
    m_hasRange = true;
    invalidateConditions();
    rowsChanged(false);
}

void Table::cancelRange()
{
    if (!m_hasRange)
        return;
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    invalidateConditions();
    rowsChanged(true);
}

SqlFragment Table::locateCondition(const QStringList& fields, const QVariantList& values, LocateOptions options) const
{
    return locateSql(*m_schema, m_store->dialect(), fields, values, options, nullptr);
}

// Searches under the table's conditions, so a row hidden by the filter, range or link is not
// found. Nothing in the window changes unless a row is found.
Dataset::OptRecord Table::cursorLocate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    QStringList equalTerms;
    const SqlFragment cond = locateSql(*m_schema, m_store->dialect(), fields, values, options, &equalTerms);
    // Deleted rows may repeat a unique key: only among live rows is one row
    // found without ordering (sorting a whole row is most of a seek's work).
    m_cursor->oneRow = !m_showDeleted && picksOneLiveRow(*m_schema, equalTerms);
    auto rows = fetch(cond.sql, cond.values, false, 1);
    if (rows.empty())
        return std::nullopt;
    resetWindow(std::move(rows), 0, true, true);
    return m_cursor->rows.front();
}

// Fetches a few columns of the first matching row without moving the cursor or touching the
// window. The table's conditions apply as in a locate, and an empty list means that no row
// matched.
QVariantList Table::cursorLookup(const QStringList& fields, const QVariantList& values, const QStringList& resultFields)
{
    QStringList equalTerms;
    const SqlFragment cond = locateSql(*m_schema, m_store->dialect(), fields, values, 0, &equalTerms);
    const bool oneRow = !m_showDeleted && picksOneLiveRow(*m_schema, equalTerms);
    QStringList where;
    QVariantList bind;
    for (const SqlFragment& c : conditions()) {
        where << c.sql;
        bind << c.values;
    }
    if (!cond.sql.isEmpty()) {
        where << cond.sql;
        bind << cond.values;
    }
    QStringList cols;
    QList<FieldType> types;
    for (const QString& r : resultFields) {
        cols << m_schema->column(r);
        types << m_schema->def.field(r)->type;
    }
    QString sql =
        QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_schema->physical;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + joinAnd(where);
    // The order decides which of several matches is returned, so it is left out only when there
    // can be at most one.
    if (!oneRow)
        sql += QStringLiteral(" ORDER BY ") + orderBy(false);
    sql += m_store->dialect().limitOffset(1);
    QVariantList result;
    m_store->executeRowsInPlace(
        sql, bind,
        [&](const RowView& row) {
            for (int i = 0; i < cols.size(); ++i)
                result << m_store->dialect().fromStoredValue(row.value(i), types[i]);
        },
        m_tableName);
    return result;
}

// Asks the engine at each call and counts what the current conditions let through, not the whole
// table; the window plays no part.
qint64 Table::recordCount()
{
    checkActive();
    QStringList where;
    QVariantList values;
    for (const SqlFragment& c : conditions()) {
        where << c.sql;
        values << c.values;
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + m_schema->physical;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + joinAnd(where);
    qint64 count = 0;
    m_store->executeRows(
        sql, values, [&](const QSqlQuery& q) { count = q.value(0).toLongLong(); }, m_tableName);
    return count;
}

// ---------------------------------------------------------------------------
// Filter, deleted rows, bookmarks

void Table::setFilter(const QString& expression, const QVariantMap& params)
{
    if (expression == m_filter && params == m_filterParams)
        return;
    const QString oldFilter = m_filter;
    const QVariantMap oldParams = m_filterParams;
    m_filter = expression;
    m_filterParams = params;
    if (!active() || !m_filtered)
        return;
    invalidateConditions();
    try {
        // Compiled at once so that a bad expression fails here, with the old filter put back, and
        // not at the next move. While filtering is off the text is only stored, and setFiltered()
        // finds such an error instead.
        conditions();
    } catch (...) {
        m_filter = oldFilter;
        m_filterParams = oldParams;
        invalidateConditions();
        throw;
    }
    rowsChanged(false);
}

void Table::setFiltered(bool value)
{
    if (value == m_filtered)
        return;
    m_filtered = value;
    if (!active())
        return;
    invalidateConditions();
    try {
        conditions();
    } catch (...) {
        // Equal values returned at the top, so the opposite of value is the former setting.
        m_filtered = !value;
        invalidateConditions();
        throw;
    }
    rowsChanged(false);
}

void Table::setShowDeleted(bool value)
{
    if (value == m_showDeleted)
        return;
    m_showDeleted = value;
    if (!active())
        return;
    invalidateConditions();
    rowsChanged(true);
}

bool Table::isDeleted() const
{
    const auto& r = currentRecord();
    return r && r->deleted;
}

// Clears the deleted mark by record number, directly on the physical table, and does nothing for a
// row that is not marked.
void Table::recall()
{
    checkActive();
    checkBrowseMode();
    const auto& r = currentRecord();
    if (!r || !r->deleted)
        return;
    const Dialect& d = m_store->dialect();
    m_store->executeRows(QStringLiteral("UPDATE ") + m_schema->physical + QStringLiteral(" SET ") +
                             d.quoteIdentifier(Dialect::deletedColumn()) + QStringLiteral(" = ") +
                             d.booleanLiteral(false) + QStringLiteral(" WHERE ") +
                             d.quoteIdentifier(Dialect::recnoColumn()) + QStringLiteral(" = ?"),
                         {r->recNo}, {}, m_tableName);
    refresh();
}

// A bookmark is a record number. The read applies the table's conditions, so a row that exists but
// does not show gives false and leaves the cursor in place.
bool Table::gotoBookmark(qint64 bookmark)
{
    checkActive();
    checkBrowseMode();
    const QString recno = m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
    m_cursor->oneRow = true; // the record number is the primary key
    auto rows = fetch(recno + QStringLiteral(" = ?"), {bookmark}, false, 1);
    if (rows.empty())
        return false;
    resetWindow(std::move(rows), 0, true, true);
    return positionOn(m_cursor->rows.front());
}

void Table::pack()
{
    // An open table uses the store it was opened on; a closed one can still be packed through its
    // connection.
    std::shared_ptr<Store> store = m_store ? m_store : (connection() ? connection()->store() : nullptr);
    if (!store)
        throw DataError(QStringLiteral("La tabla %1 no tiene conexión").arg(m_tableName));
    checkBrowseMode();
    store->pack(m_tableName);
    if (active())
        rowsChanged(true);
}

// ---------------------------------------------------------------------------
// Editing

void Table::lockRow(const Record& record)
{
    m_store->lockRecord(m_tableName, record.recNo);
}

void Table::unlockRow(const Record& record)
{
    m_store->unlockRecord(m_tableName, record.recNo);
}

// Returns the row as stored now, or nothing when it is gone. The table's conditions are left out
// so that a row another writer has moved outside the filter is still found.
Dataset::OptRecord Table::reloadRow(const Record& record)
{
    // Read in this unit of work, with nothing written since, on an engine
    // that keeps other writers out meanwhile: the row is as stored.
    if (record.readMark != 0 && m_store->rowsUnchangedSince(record.readMark))
        return record;
    const QString recno = m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
    m_cursor->oneRow = true; // the record number is the primary key
    return keepReloaded(fetch(recno + QStringLiteral(" = ?"), {record.recNo}, false, 1, false), record.recNo);
}

Dataset::OptRecord Table::keepReloaded(std::vector<Record> rows, qint64 recNo)
{
    if (rows.empty())
        return std::nullopt;
    // Keep the window in step with the fresh values.
    Cursor& c = *m_cursor;
    if (c.pos >= 0 && c.pos < int(c.rows.size()) && c.rows[c.pos].recNo == recNo)
        c.rows[c.pos] = rows.front();
    return rows.front();
}

Dataset::OptRecord Table::lockAndReloadRow(const Record& record)
{
    // A row that needs no second read (see reloadRow) only needs its lock.
    if (record.readMark != 0 && m_store->rowsUnchangedSince(record.readMark))
        return Dataset::lockAndReloadRow(record);
    // Otherwise the lock and the read afresh go together, the lock first.
    const QString recno = m_store->dialect().quoteIdentifier(Dialect::recnoColumn());
    QVariantList values;
    m_cursor->oneRow = true; // the record number is the primary key
    // Only the text is built here, not run, so that lockAndRead() can carry the lock and the read
    // together.
    const QString sql = fetchSql(recno + QStringLiteral(" = ?"), {record.recNo}, false, 1, false, values);
    std::vector<Record> rows;
    const quint64 mark = m_store->readMark();
    m_store->lockAndRead(
        m_tableName, record.recNo, sql, values,
        [&](const RowView& row) {
            rows.push_back(readRecord(row));
            rows.back().readMark = mark;
        },
        m_tableName);
    try {
        return keepReloaded(std::move(rows), record.recNo);
    } catch (...) {
        // The lock is already held at this point and the caller will not learn of it if this
        // throws, so it is released here.
        unlockRow(record);
        throw;
    }
}

// Makes a write return its row in the column layout of resolveIndex(), plus a last column saying
// whether the row meets the conditions. The clause ends the statement, so its values must be
// appended after all the others.
QString Table::returningRow(QVariantList& values)
{
    QStringList where;
    for (const SqlFragment& c : conditions()) {
        where << c.sql;
        values << c.values;
    }
    const QString shows = where.isEmpty()
                              ? QStringLiteral("1")
                              : QStringLiteral("CASE WHEN ") + joinAnd(where) + QStringLiteral(" THEN 1 ELSE 0 END");
    return QStringLiteral(" RETURNING ") + m_selectSql + QStringLiteral(", ") + shows;
}

void Table::keepPosted(const RowView& row)
{
    Cursor& c = *m_cursor;
    c.posted = readRecord(row);
    c.posted->readMark = m_store->readMark();
    // The flag follows the columns of the select list: with 5 fields and an index of 2 terms it is
    // column 9.
    int shows = 2 + int(m_schema->def.fields.size());
    if (m_activeIndex >= 0)
        shows += int(m_schema->indexes[m_activeIndex].terms.size());
    c.postedShows = row.value(shows).toInt() != 0;
}

qint64 Table::insertRow(const QVariantList& values)
{
    // values holds one entry per schema column, in that order. The conditions' values are added to
    // this copy and not to the caller's list.
    QVariantList bind = values;
    Cursor& c = *m_cursor;
    if (c.insert.isEmpty() || c.insertValues != values.size()) {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        c.insertValues = values.size();
        c.insert = QStringLiteral("INSERT INTO ") + m_schema->physical + QStringLiteral(" (") +
                   m_schema->columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The new row comes back with its record number, generated key columns
    // and place under the table's conditions, so the post reads nothing.
    const QString sql = c.insert + returningRow(bind);
    // Cleared first, so a row left from an earlier write cannot pass for the new one when the
    // insert returns nothing.
    m_cursor->posted.reset();
    m_store->executeRowsInPlace(
        sql, bind, [&](const RowView& row) { keepPosted(row); }, m_tableName);
    if (!m_cursor->posted)
        throw DataError(QStringLiteral("No se pudo leer el número del registro nuevo de %1").arg(m_tableName));
    return m_cursor->posted->recNo;
}

void Table::updateRow(const Record& record, const QVariantList& values, const QList<bool>& changed)
{
    // Cleared even when no field turns out to be written: cursorPosted() then reads the row from
    // the store instead of showing an older post.
    m_cursor->posted.reset();
    // Only the fields set since edit() are written, even when set back to
    // the value they had: another writer may have changed the row without
    // its lock, and a field set is a field written.
    QVariantList bind;
    for (int i = 0; i < values.size(); ++i) {
        if (changed.value(i))
            bind << values[i];
    }
    if (bind.isEmpty())
        return;
    // The record number belongs to the WHERE part, which follows the assignments, so it is bound
    // after them and before the values returningRow() adds.
    bind << record.recNo;
    // The text depends on nothing but the fields written (the table's
    // layout is fixed while it is open), so it is made once per set.
    Cursor& c = *m_cursor;
    const QString* text = nullptr;
    for (const auto& [fields, sql] : c.updates)
        if (fields == changed)
            text = &sql;
    if (!text) {
        QStringList sets;
        for (int i = 0; i < values.size(); ++i) {
            if (changed.value(i))
                sets << m_schema->columns[i] + QStringLiteral(" = ?");
        }
        // A table edited with ever-changing sets of fields keeps the latest few.
        if (c.updates.size() >= 16)
            c.updates.erase(c.updates.begin());
        c.updates.emplace_back(changed, QStringLiteral("UPDATE ") + m_schema->physical + QStringLiteral(" SET ") +
                                            sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                                            m_store->dialect().quoteIdentifier(Dialect::recnoColumn()) +
                                            QStringLiteral(" = ?"));
        // Taken only after the erase and the insertion, since either can move the texts in memory.
        text = &c.updates.back().second;
    }
    const QString sql = *text;
    if (writtenAsItStands(changed)) {
        // Numbers are stored as the doubles and integers they are written
        // as: the row is what was written, under this process's lock, and
        // reading it back would only cost the whole row's width again. The
        // statement runs on the engine's own handle where it has one (no
        // row comes back, so there is nothing else to it).
        m_store->executeRowsInPlace(sql, bind, {}, m_tableName);
        // Starting from the old record keeps its number, deleted mark and keys, which this write
        // cannot have changed.
        Record posted = record;
        posted.values = values;
        posted.readMark = m_store->readMark();
        m_cursor->posted = std::move(posted);
        m_cursor->postedShows = true;
        return;
    }
    // If the update meets no row, nothing comes back and posted stays empty, so cursorPosted()
    // goes to the store for it.
    m_store->executeRowsInPlace(
        sql + returningRow(bind), bind, [&](const RowView& row) { keepPosted(row); }, m_tableName);
}

// Decides whether updateRow() may skip reading the row back. A new price in a table ordered by
// code qualifies; the same change with a filter, range, master link or index condition in force
// does not.
bool Table::writtenAsItStands(const QList<bool>& changed)
{
    // The row keeps its place and stays in view when nothing but the live
    // rows' own condition decides what shows, and no part of the order's key
    // is written.
    if (conditions().size() != (m_showDeleted ? 0 : 1))
        return false;
    const IndexSchema* index = m_activeIndex >= 0 ? &m_schema->indexes[m_activeIndex] : nullptr;
    for (int i = 0; i < changed.size(); ++i) {
        if (!changed[i])
            continue;
        const FieldDef& f = m_schema->def.fields[i];
        // Other types are read back because storing may alter them; a text, for instance, is
        // trimmed and cut to its width.
        if (!fieldTypeNumeric(f.type))
            return false;
        if (index) {
            for (const KeyTerm& term : index->terms)
                if (term.part.field.name.compare(f.name, Qt::CaseInsensitive) == 0)
                    return false;
        }
    }
    return true;
}

// Only sets the deleted mark. The row keeps its record number, shows again under setShowDeleted(),
// and can be restored by recall().
void Table::deleteRow(const Record& record)
{
    const Dialect& d = m_store->dialect();
    m_store->executeRows(QStringLiteral("UPDATE ") + m_schema->physical + QStringLiteral(" SET ") +
                             d.quoteIdentifier(Dialect::deletedColumn()) + QStringLiteral(" = ") +
                             d.booleanLiteral(true) + QStringLiteral(" WHERE ") +
                             d.quoteIdentifier(Dialect::recnoColumn()) + QStringLiteral(" = ?"),
                         {record.recNo}, {}, m_tableName);
}

// Copies the master's link values into a new detail row, so that it belongs to the current master
// row and meets the link condition once posted. Each value is converted to the type of the detail
// field that receives it.
void Table::initNewRow(QVariantList& values)
{
    if (!m_master.source || m_master.fields.trimmed().isEmpty())
        return;
    const QList<int> fields = masterFieldIndexes();
    const QVariantList master = masterValues();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i] >= 0)
            values[fields[i]] = coerceValue(m_schema->def.fields[fields[i]], master[i]);
    }
}

// ---------------------------------------------------------------------------
// Master link

void Table::setMasterSource(DataSource* source)
{
    setMasterLink({source, m_master.fields, m_master.detailFields});
}

void Table::setMasterFields(const QString& fields)
{
    setMasterLink({m_master.source, fields, m_master.detailFields});
}

void Table::setDetailFields(const QString& fields)
{
    setMasterLink({m_master.source, m_master.fields, fields});
}

// Naming detail fields overrides the active index for the link; the index then decides only the
// order of the rows.
bool Table::linkedByName() const
{
    return m_activeIndex < 0 || !m_master.detailFields.trimmed().isEmpty();
}

void Table::setMasterLink(const MasterLink& link)
{
    if (link.source == m_master.source && link.fields == m_master.fields && link.detailFields == m_master.detailFields)
        return;
    // Checked before anything is altered, so a refusal during an edit leaves the old link and its
    // registration whole.
    if (active())
        checkBrowseMode();
    // Registration changes only with the source; a change of fields alone must not add this table
    // to the same source twice.
    if (m_master.source != link.source) {
        if (m_master.source)
            m_master.source->removeDetail(this);
        if (link.source)
            link.source->addDetail(this);
    }
    m_master = link;
    invalidateConditions();
    rowsChanged(false);
}

MasterLink Table::detachMaster()
{
    // Copied before the link is cleared, so the caller can hand it back to setMasterLink() to
    // attach the table again.
    const MasterLink link = m_master;
    setMasterLink({});
    return link;
}

void Table::masterChanged(const Field* field)
{
    if (!active() || !m_master.source)
        return;
    // A null field stands for a change of the whole master row, which forces a fresh read. A
    // change to one field matters only when it is part of the link, so edits to other master
    // fields do not reread the detail.
    if (field) {
        bool linked = false;
        for (const QString& n : m_master.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            linked = linked || field->fieldName().compare(n.trimmed(), Qt::CaseInsensitive) == 0;
        if (!linked)
            return;
    }
    invalidateConditions();
    rowsChanged(false);
}

void Table::masterSourceGone(DataSource* source)
{
    if (source != m_master.source)
        return;
    // Only the pointer is cleared: the field names stay for a later source, and no rows are read
    // here. The link condition is absent from the next read on.
    m_master.source = nullptr;
    invalidateConditions();
}

} // namespace zav::data
