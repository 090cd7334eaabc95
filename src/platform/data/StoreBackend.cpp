/*
 * Supplies the engine-neutral half of a backend: the SQL text for a table's live-row view and
 * generated columns, and fallback answers about what an engine can do. The SQL is only built and
 * returned here; nothing is run and no state is kept between calls. Wording that differs by engine
 * comes from the dialect and from storedValue(), insteadOfTriggerSql() and
 * generatedColumnStorage(). Some fallbacks belong together (savepoints, in-place reading), so a
 * backend that changes one must supply its partners.
 */
#include "platform/data/StoreBackend.h"

#include <QSqlError>

#include "platform/data/Dialect.h"
#include "platform/data/RecordLocker.h"
#include "platform/data/SqliteBackend.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UseLock.h"

namespace zav::data {

StoreBackend::~StoreBackend() = default;

// Wraps a value expression in the SQL that gives it its stored form; value is spliced in as SQL
// text, so it must be an expression and not raw data.
QString StoreBackend::normalised(const FieldDef& field, const QString& value) const
{
    const Dialect& d = dialect();
    switch (field.type) {
    case FieldType::Character:
        // The cut comes before the trim, or blanks inside the value could end up trailing: with
        // length 5, 'AB   CDE' is cut to 'AB   ' and stored as 'AB'. NULL becomes the empty
        // string.
        return d.rtrim(d.substring(QStringLiteral("COALESCE(") + value + QStringLiteral(", '')"), 1, field.length));
    case FieldType::Memo:
        // A memo has no width to cut to and keeps its trailing blanks; only NULL is replaced.
        return QStringLiteral("COALESCE(") + value + QStringLiteral(", '')");
    default:
        return storedValue(field, value);
    }
}

QString StoreBackend::triggerName(const TableSchema& schema, const QString& event) const
{
    // Three letters keep a table's triggers apart: INSERT, UPDATE and DELETE give the endings
    // _INS, _UPD and _DEL.
    return dialect().quoteIdentifier(QStringLiteral("ZAV_TRG_") + schema.name + QLatin1Char('_') + event.left(3));
}

// Returns four statements to run in order, since the triggers need the view to exist. Column, view
// and table names are spliced in unquoted, so the schema must hold them ready for SQL.
QStringList StoreBackend::liveViewSql(const TableSchema& schema) const
{
    const Dialect& d = dialect();
    const QString recno = d.quoteIdentifier(Dialect::recnoColumn());
    const QString deleted = d.quoteIdentifier(Dialect::deletedColumn());

    QStringList newValues;
    QStringList assignments;
    for (int i = 0; i < schema.def.fields.size(); ++i) {
        // Columns and fields are paired by position, so both lists must keep the same order.
        const QString column = schema.columns[i];
        const QString value = normalised(schema.def.fields[i], QStringLiteral("NEW.") + column);
        newValues << value;
        assignments << column + QStringLiteral(" = ") + value;
    }
    const QString columnList = schema.columns.join(QStringLiteral(", "));
    const QString ofOldRow = QStringLiteral(" WHERE ") + recno + QStringLiteral(" = OLD.") + recno;

    QStringList sql;
    // The record number comes last so that SELECT * lists the table's own
    // fields first, in their order.
    sql << QStringLiteral("CREATE VIEW ") + schema.view + QStringLiteral(" AS SELECT ") + columnList +
               QStringLiteral(", ") + recno + QStringLiteral(" FROM ") + schema.physical + QStringLiteral(" WHERE ") +
               d.liveRowCondition();
    // Neither the record number nor the deleted mark is named, so both are left to the stored
    // table.
    sql << insteadOfTriggerSql(schema, QStringLiteral("INSERT"),
                               QStringLiteral("INSERT INTO ") + schema.physical + QStringLiteral(" (") + columnList +
                                   QStringLiteral(") VALUES (") + newValues.join(QStringLiteral(", ")) +
                                   QLatin1Char(')'));
    sql << insteadOfTriggerSql(schema, QStringLiteral("UPDATE"),
                               QStringLiteral("UPDATE ") + schema.physical + QStringLiteral(" SET ") +
                                   assignments.join(QStringLiteral(", ")) + ofOldRow);
    // A delete through the view only marks the row, which then drops out of the view but stays
    // stored until the table is packed.
    sql << insteadOfTriggerSql(schema, QStringLiteral("DELETE"),
                               QStringLiteral("UPDATE ") + schema.physical + QStringLiteral(" SET ") + deleted +
                                   QStringLiteral(" = ") + d.booleanLiteral(true) + ofOldRow);
    return sql;
}

QString StoreBackend::addGeneratedColumnSql(const QString& physicalTable, const QString& column, const QString& sqlType,
                                            const QString& expression) const
{
    return QStringLiteral("ALTER TABLE ") + physicalTable + QStringLiteral(" ADD COLUMN ") +
           dialect().quoteIdentifier(column) + QLatin1Char(' ') + sqlType + QStringLiteral(" GENERATED ALWAYS AS (") +
           expression + QStringLiteral(") ") + generatedColumnStorage();
}

bool StoreBackend::connectionLost(const QSqlError*, const QSqlDatabase&) const
{
    return false;
}

QString StoreBackend::notSavedText()
{
    return QStringLiteral("No se grabó lo que estaba en curso: se puede grabar de nuevo cuando el servidor responda");
}

QString StoreBackend::connectionLostMessage() const
{
    return QStringLiteral("No hay conexión con la base de datos");
}

// A backend that answers true must also override the two savepoint texts below, which are empty
// here.
bool StoreBackend::failedStatementAbortsTransaction() const
{
    return false;
}

QString StoreBackend::renewSavepointSql() const
{
    return {};
}

QString StoreBackend::rollbackToSavepointSql() const
{
    return {};
}

bool StoreBackend::preparesTransactionStatements() const
{
    return false;
}

bool StoreBackend::writeTransactionExcludesOtherWriters() const
{
    // False is the cautious answer: rows read earlier in a unit are then not taken as unchanged,
    // and an edit reads its row again.
    return false;
}

bool StoreBackend::batchesStatements() const
{
    return false;
}

bool StoreBackend::resultsStayReadableAcrossStatements() const
{
    return true;
}

bool StoreBackend::readsRowsInPlace() const
{
    return false;
}

// Fails without calling the row callback; error may be null.
bool StoreBackend::readRowsInPlace(const QSqlDatabase&, const QString&, const QVariantList&,
                                   const std::function<void(const RowView&)>&, QSqlError* error) const
{
    if (error)
        *error = QSqlError(QString(), QStringLiteral("lectura directa no disponible"), QSqlError::StatementError);
    return false;
}

StoreBackend::InPlaceStatement::~InPlaceStatement() = default;

std::unique_ptr<StoreBackend::InPlaceStatement> StoreBackend::prepareInPlace(const QSqlDatabase&, const QString&,
                                                                             QSqlError* error) const
{
    if (error)
        *error = QSqlError(QString(), QStringLiteral("lectura directa no disponible"), QSqlError::StatementError);
    return nullptr;
}

std::shared_ptr<RecordLocker> StoreBackend::createRecordLocker(const QString&, const QSqlDatabase&) const
{
    return nullptr;
}

std::unique_ptr<UseLock> StoreBackend::createUseLock() const
{
    return nullptr;
}

std::unique_ptr<StoreBackend> StoreBackend::createDefault()
{
    return std::make_unique<SqliteBackend>();
}

} // namespace zav::data
