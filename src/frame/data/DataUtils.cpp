/*
 * Helpers that open, close, search, add up and count datasets on behalf of forms and calculations.
 * Most open a closed dataset first through OpenTableOrAbort, which reports a failure to the user
 * and unwinds with SilentAbort, so callers need no message of their own. Searches and walks work
 * on the caller's dataset and move its current record, and some also change its filter. The SQL
 * totals and counts instead query the view named by the table's schema. No state is kept here
 * between calls.
 */
#include "frame/data/DataUtils.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QObject>

namespace zav {

namespace {

QString datasetTableName(const data::Dataset& dataset)
{
    if (const auto* table = dynamic_cast<const data::Table*>(&dataset))
        return table->tableName();
    return dataset.name();
}

void openIfClosed(data::Dataset& dataset)
{
    if (!dataset.active())
        OpenTableOrAbort(dataset);
}

// Holds the dataset's widgets and details quiet for the walk, also when it
// ends in an exception.
class ControlsDisabled
{
public:
    // The constructor's disable is matched by one enable in the destructor; copying is ruled out
    // because a copy would enable a second time.
    explicit ControlsDisabled(data::Dataset& dataset) : m_dataset(dataset) { m_dataset.disableControls(); }
    ~ControlsDisabled() { m_dataset.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    data::Dataset& m_dataset;
};

// Puts a table's filter text, parameters and switch back as they were.
class FilterRestore
{
public:
    // The state is copied here, so the object has to exist before the new filter is set.
    explicit FilterRestore(data::Table& table)
        : m_table(table), m_filter(table.filter()), m_params(table.filterParams()), m_filtered(table.filtered())
    {
    }
    ~FilterRestore()
    {
        // An exception leaving a destructor would end the program, so a DataError stops here.
        try {
            m_table.setFilter(m_filter, m_params);
            m_table.setFiltered(m_filtered);
        } catch (const data::DataError&) {
            // The filter was in force before this walk, so it compiled then;
            // nothing sensible is left to do from a destructor.
        }
    }
    FilterRestore(const FilterRestore&) = delete;
    FilterRestore& operator=(const FilterRestore&) = delete;

private:
    data::Table& m_table;
    QString m_filter;
    QVariantMap m_params;
    bool m_filtered;
};

// The SUM expression with every name replaced by the table's own quoted
// column; anything but names, numbers, + - * / and parentheses is refused,
// so no text can reach the statement unless it is a column of the table.
QString checkedExpression(const QString& expression, const data::TableSchema& schema)
{
    QString sql;
    const qsizetype n = expression.size();
    // The loop has no step of its own: each branch moves i past what it consumed or throws.
    for (qsizetype i = 0; i < n;) {
        const QChar c = expression.at(i);
        if (c.isLetter() || c == QLatin1Char('_')) {
            // A name starts with a letter or underscore and may go on with digits, so SALDO1 is
            // taken whole, while in 2*SALDO1 the 2 is copied as a number.
            qsizetype j = i + 1;
            while (j < n && (expression.at(j).isLetterOrNumber() || expression.at(j) == QLatin1Char('_')))
                ++j;
            sql += schema.column(expression.mid(i, j - i));
            i = j;
        } else if (c.isDigit() || c == QLatin1Char('.')) {
            // Only the characters are checked, not the form of the number or the pairing of
            // parentheses; a malformed expression is left for the database to refuse.
            qsizetype j = i + 1;
            while (j < n && (expression.at(j).isDigit() || expression.at(j) == QLatin1Char('.')))
                ++j;
            sql += expression.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(' ') || QStringLiteral("+-*/()").contains(c)) {
            sql += c;
            ++i;
        } else {
            throw data::DataError(QStringLiteral("La expresión %1 no se puede sumar").arg(expression));
        }
    }
    if (sql.trimmed().isEmpty())
        throw data::DataError(QStringLiteral("No hay expresión para sumar"));
    return sql;
}

std::shared_ptr<data::Store> storeOf(data::Connection* connection)
{
    if (!connection)
        throw data::DataError(QStringLiteral("La consulta no tiene conexión"));
    return connection->store();
}

} // namespace

// Opens a dataset after the lookup sources it depends on, calling itself for each closed source so
// that their own sources come first as well. On failure the user sees one message and the caller
// gets SilentAbort.
void OpenTableOrAbort(data::Dataset& dataset)
{
    // The tables its lookup fields read open first: a row read before them
    // would show those names empty (a bank's account name, a receipt's cash
    // account) until another row is read.
    if (!dataset.active()) {
        for (data::Field* f : dataset.fields()) {
            data::Dataset* source = f->fieldKind() == data::FieldKind::Lookup ? f->lookupDataSet() : nullptr;
            // A dataset may look up in itself; without this test it would call itself without end,
            // being still closed.
            if (source && source != &dataset && !source->active())
                OpenTableOrAbort(*source);
        }
    }
    // The two abort handlers stand before the general one, so an abort already dealt with, such as
    // a refusal by a handler, passes on without another message.
    try {
        dataset.open();
    } catch (const SilentAbort&) {
        throw;
    } catch (const data::OperationAborted&) {
        // A handler refused the open on purpose and said so itself.
        throw;
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("No se Puede Abrir la Tabla: ") + datasetTableName(dataset) + QLatin1Char('\r') +
                       data::ErrorText(e));
        throw SilentAbort();
    }
}

// Reaches datasets through the data sources found at any depth below the owner; a dataset that no
// such source points to stays open.
void CloseFormDataSets(QObject* owner)
{
    if (!owner)
        return;
    QList<data::DataSource*> sources = owner->findChildren<data::DataSource*>();
    // findChildren does not return the object it is called on, so an owner that is itself a data
    // source is added by hand.
    if (auto* self = qobject_cast<data::DataSource*>(owner))
        sources.prepend(self);
    for (data::DataSource* source : sources) {
        if (data::Dataset* ds = source->dataSet())
            ds->close();
    }
}

// A miss shows the message and returns normally; a caller that must know the outcome uses
// FindOrWarn.
void LocateOrWarn(data::Dataset& dataset, const QString& keyFields, const QString& message, const QString& keyValue)
{
    openIfClosed(dataset);
    if (!dataset.locate(keyFields, keyValue))
        Dialogs::error(message);
}

bool FindOrWarn(data::Dataset& dataset, const QString& keyFields, const QString& message, const QString& keyValue)
{
    // Opened directly, not through OpenTableOrAbort: a failure reaches the caller as the original
    // exception, with no message shown here.
    if (!dataset.active())
        dataset.open();
    if (dataset.locate(keyFields, keyValue))
        return true;
    Dialogs::error(message);
    return false;
}

// The default covers only a missing record. A record found with a null field gives the text "0"
// instead, so the two cases can be told apart by the caller. The dataset is left on the record
// found.
QVariant LookupValue(data::Dataset& dataset, const QString& keyFields, const QString& resultField,
                     const QVariant& keyValues, const QVariant& defaultValue)
{
    openIfClosed(dataset);
    if (!dataset.locate(keyFields, keyValues))
        return defaultValue;
    const data::Field* field = dataset.fieldByName(resultField);
    if (field->isNull())
        return QStringLiteral("0");
    return field->value();
}

// Gives one value per name, in order, converted by the letter at the same position: names {A, B}
// with letters "CF" give A as text and B as a floating-point number. A missing record, a null
// field or an unknown letter gives an invalid QVariant in that place, so positions never shift.
QVariantList LookupFields(data::Dataset& dataset, const QString& keyFields, const QVariant& keyValues,
                          const QStringList& names, const QString& letters)
{
    HourglassCursor hourglass;
    openIfClosed(dataset);
    dataset.refresh();
    QVariantList result;
    result.reserve(names.size());
    // One search serves all the names. When it fails no field is asked for, and the result is a
    // list of empty values of full length.
    const bool found = dataset.locate(keyFields, keyValues);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Letters may be fewer than names; the null character used for the rest falls into the
        // default case below.
        const QChar letter = i < letters.size() ? letters.at(i) : QChar();
        const data::Field* field = found ? dataset.fieldByName(names.at(i)) : nullptr;
        if (!field || field->isNull()) {
            result << QVariant();
            continue;
        }
        switch (letter.unicode()) {
        case 'C':
            result << field->asString();
            break;
        case 'D':
            result << field->asDateTime();
            break;
        case 'F':
            result << field->asFloat();
            break;
        case 'I':
            result << field->asInteger();
            break;
        case 'L':
            result << field->asBoolean();
            break;
        default:
            result << QVariant();
            break;
        }
    }
    return result;
}

// Adds one column over the rows that pass a temporary filter. The filter goes back at the end of
// the inner block, while the controls are still disabled, so widgets do not follow the walk or the
// filtered state. The current record is not put back.
double SumFieldFiltered(const QString& column, const QString& filter, data::Table& table, const QVariantMap& params)
{
    HourglassCursor hourglass;
    ControlsDisabled quiet(table);
    openIfClosed(table);
    double sum = 0.0;
    {
        FilterRestore restore(table);
        table.setFilter(filter, params);
        table.setFiltered(true);
        // Fetched once: the field object reads whichever record is current, so it serves the whole
        // walk.
        const data::Field* field = table.fieldByName(column);
        for (table.first(); !table.eof(); table.next())
            sum += field->asFloat();
    }
    return sum;
}

// Adds several columns in one walk. Unlike SumFieldFiltered, it leaves the new filter text and
// parameters on the table, does not touch the filtered switch and does not disable the controls.
double SumFieldsFiltered(const QStringList& columns, const QString& filter, data::Table& table, int lastIndex,
                         const QVariantMap& params)
{
    HourglassCursor hourglass;
    openIfClosed(table);
    table.setFilter(filter, params);
    // A last index past the array would read beyond it: only the columns
    // given are added.
    const int last = std::min(lastIndex, int(columns.size()) - 1);
    QList<const data::Field*> fields;
    // lastIndex is inclusive: 1 with three columns adds the first two, and a negative one adds
    // none and gives 0.
    for (int i = 0; i <= last; ++i)
        fields << table.fieldByName(columns.at(i));
    double sum = 0.0;
    for (table.first(); !table.eof(); table.next()) {
        for (const data::Field* field : fields)
            sum += field->asFloat();
    }
    return sum;
}

// Lets the database add up an expression over a table's view. The query is the caller's and stays
// open on this statement after success. Errors, including a refused expression, are shown to the
// user and give 0.0, so the result alone does not tell them from a true zero.
double SumSQL(const QString& expression, const QString& tableName, const QStringList& conditions, data::Query& query,
              const QVariantMap& params)
{
    try {
        query.close();
        query.setSql(QString());
        const auto schema = storeOf(query.connection())->schema(tableName);
        QString sql = QStringLiteral("SELECT SUM( ") + checkedExpression(expression, *schema) +
                      QStringLiteral(") FROM ") + schema->view;
        // Conditions are joined as written with AND, their values coming through params. One
        // containing OR needs its own parentheses: "a OR b" followed by "c" would be read as a OR
        // (b AND c).
        for (qsizetype i = 0; i < conditions.size(); ++i)
            sql += (i == 0 ? QStringLiteral("\n WHERE ") : QStringLiteral("\n AND ")) + conditions.at(i);
        query.setSql(sql);
        query.setParams(params);
        query.open();
        const QVariant value = query.field(0)->value();
        // SUM over no rows is null in SQL, which counts as 0 here.
        return value.isNull() ? 0.0 : value.toDouble();
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error calculando totales") + QLatin1Char('\r') + data::ErrorText(e));
        return 0.0;
    }
}

// Counts by walking from the first record to the end, then returns to the first; the record that
// was current before is not kept.
int CountRecords(data::Dataset& dataset)
{
    openIfClosed(dataset);
    int count = 0;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        ++count;
        // Keeps the window responsive during a long walk. Event handlers can therefore run between
        // two records, while the dataset is in the middle of the count.
        QCoreApplication::processEvents();
    }
    dataset.first();
    return count;
}

int CountQueryRecords(data::Query& query)
{
    // A closed query counts as empty and is not opened, unlike the dataset in CountRecords.
    if (!query.active())
        return 0;
    int count = 0;
    for (query.first(); !query.eof(); query.next())
        ++count;
    query.first();
    return count;
}

// Counts in the database with a query of its own, so no open dataset is moved. Without a
// connection it uses the local one of dmGlobal. Errors go to the caller, with no message here.
int CountTableRows(const QString& tableName, data::Connection* connection)
{
    if (!connection) {
        if (!dmGlobal)
            throw data::DataError(QStringLiteral("No hay conexión con el directorio de trabajo"));
        connection = dmGlobal->AdsLocal();
    }
    const auto schema = storeOf(connection)->schema(tableName);
    data::Query query(connection);
    query.setSql(QStringLiteral("SELECT COUNT(0) FROM ") + schema->view);
    query.open();
    const QVariant value = query.field(0)->value();
    return value.isNull() ? 0 : value.toInt();
}

void SetFieldsReadOnly(data::Dataset& dataset, const QStringList& names, const QList<bool>& flags)
{
    // Names and flags pair up by position; whatever the longer list has beyond the shorter is
    // ignored.
    const qsizetype n = std::min(names.size(), flags.size());
    for (qsizetype i = 0; i < n; ++i)
        dataset.fieldByName(names.at(i))->setReadOnly(flags.at(i));
}

// Both values are computed before the call, whatever the condition, so this cannot guard an
// expression that is only valid in one case, as the ?: operator can.
QVariant IfThenVariant(bool condition, const QVariant& whenTrue, const QVariant& whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

int IfThenInt(bool condition, int whenTrue, int whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

} // namespace zav
