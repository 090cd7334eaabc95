#include "platform/data/SqliteBackend.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/LockFileUseLock.h"
#include "platform/data/TableSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace zav::data {

namespace {

// What a value written through the view becomes in the physical column: the
// same rules a dataset applies on post.
QString normalised(const Dialect& d, const FieldDef& f, const QString& value)
{
    switch (f.type) {
    case FieldType::Character:
        return d.rtrim(d.substring(QStringLiteral("COALESCE(") + value + QStringLiteral(", '')"), 1, f.length));
    case FieldType::Memo:
        return QStringLiteral("COALESCE(") + value + QStringLiteral(", '')");
    case FieldType::Numeric:
        return QStringLiteral("ROUND(COALESCE(") + value + QStringLiteral(", 0), ") + QString::number(f.decimals) +
               QLatin1Char(')');
    case FieldType::Double:
        return QStringLiteral("COALESCE(") + value + QStringLiteral(", 0)");
    case FieldType::Integer:
    case FieldType::Short:
        return QStringLiteral("CAST(COALESCE(") + value + QStringLiteral(", 0) AS INTEGER)");
    case FieldType::Date:
    case FieldType::Timestamp:
        return QStringLiteral("NULLIF(") + value + QStringLiteral(", '')");
    case FieldType::Logical:
        return value;
    }
    return value;
}

} // namespace

QString SqliteBackend::databaseFileName()
{
    return QStringLiteral("zavrino.db");
}

const Dialect& SqliteBackend::dialect() const
{
    return Dialect::sqlite();
}

QSqlDatabase SqliteBackend::open(const QString& folder, const QString& connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(QDir(folder).filePath(databaseFileName()));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DataError(QStringLiteral("No se puede abrir la base de datos de %1: %2").arg(folder, message));
    }
    const QStringList pragmas = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("PRAGMA synchronous=FULL"),
        QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs),
        QStringLiteral("PRAGMA foreign_keys=OFF"),
    };
    for (const QString& pragma : pragmas) {
        QSqlQuery q(db);
        if (!q.exec(pragma)) {
            const QString message = q.lastError().text();
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DataError(QStringLiteral("No se puede preparar la base de datos de %1: %2").arg(folder, message));
        }
    }
    return db;
}

bool SqliteBackend::isPresent(const QString& folder) const
{
    return QFileInfo::exists(QDir(folder).filePath(databaseFileName()));
}

QString SqliteBackend::beginTransactionSql() const
{
    // IMMEDIATE takes the write lock at the start, so two processes never
    // both read under a shared lock and then deadlock upgrading it.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QStringList SqliteBackend::liveViewSql(const TableSchema& schema) const
{
    const Dialect& d = dialect();
    const QString recno = d.quoteIdentifier(Dialect::recnoColumn());
    const QString deleted = d.quoteIdentifier(Dialect::deletedColumn());

    QStringList newValues;
    QStringList assignments;
    for (int i = 0; i < schema.def.fields.size(); ++i) {
        const QString column = schema.columns[i];
        const QString value = normalised(d, schema.def.fields[i], QStringLiteral("NEW.") + column);
        newValues << value;
        assignments << column + QStringLiteral(" = ") + value;
    }
    const QString columnList = schema.columns.join(QStringLiteral(", "));
    const QString triggerBase = QStringLiteral("ZAV_TRG_") + schema.name;

    QStringList sql;
    // The record number comes last so that SELECT * lists the table's own
    // fields first, in their order.
    sql << QStringLiteral("CREATE VIEW ") + schema.view + QStringLiteral(" AS SELECT ") + columnList +
               QStringLiteral(", ") + recno + QStringLiteral(" FROM ") + schema.physical + QStringLiteral(" WHERE ") +
               d.liveRowCondition();
    sql << QStringLiteral("CREATE TRIGGER ") + d.quoteIdentifier(triggerBase + QStringLiteral("_INS")) +
               QStringLiteral(" INSTEAD OF INSERT ON ") + schema.view + QStringLiteral(" BEGIN INSERT INTO ") +
               schema.physical + QStringLiteral(" (") + columnList + QStringLiteral(") VALUES (") +
               newValues.join(QStringLiteral(", ")) + QStringLiteral("); END");
    sql << QStringLiteral("CREATE TRIGGER ") + d.quoteIdentifier(triggerBase + QStringLiteral("_UPD")) +
               QStringLiteral(" INSTEAD OF UPDATE ON ") + schema.view + QStringLiteral(" BEGIN UPDATE ") +
               schema.physical + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE ") + recno + QStringLiteral(" = OLD.") + recno + QStringLiteral("; END");
    sql << QStringLiteral("CREATE TRIGGER ") + d.quoteIdentifier(triggerBase + QStringLiteral("_DEL")) +
               QStringLiteral(" INSTEAD OF DELETE ON ") + schema.view + QStringLiteral(" BEGIN UPDATE ") +
               schema.physical + QStringLiteral(" SET ") + deleted + QStringLiteral(" = 1 WHERE ") + recno +
               QStringLiteral(" = OLD.") + recno + QStringLiteral("; END");
    return sql;
}

QStringList SqliteBackend::dropLiveViewSql(const TableSchema& schema) const
{
    // Triggers on a view go with it.
    return {QStringLiteral("DROP VIEW IF EXISTS ") + schema.view};
}

QString SqliteBackend::addGeneratedColumnSql(const QString& physicalTable, const QString& column,
                                             const QString& sqlType, const QString& expression) const
{
    // VIRTUAL: computed when read, stored only in the index that uses it.
    return QStringLiteral("ALTER TABLE ") + physicalTable + QStringLiteral(" ADD COLUMN ") +
           dialect().quoteIdentifier(column) + QLatin1Char(' ') + sqlType + QStringLiteral(" GENERATED ALWAYS AS (") +
           expression + QStringLiteral(") VIRTUAL");
}

QString SqliteBackend::changeCounterSql() const
{
    return QStringLiteral("SELECT total_changes()");
}

bool SqliteBackend::isUniqueViolation(const QSqlError& error) const
{
    // SQLITE_CONSTRAINT_UNIQUE and SQLITE_CONSTRAINT_PRIMARYKEY.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("2067") || code == QLatin1String("1555") ||
           error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

bool SqliteBackend::isBusy(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") || code == QLatin1String("517");
}

bool SqliteBackend::preparesTransactionStatements() const
{
    return true;
}

bool SqliteBackend::writeTransactionExcludesOtherWriters() const
{
    return true;
}

std::shared_ptr<RecordLocker> SqliteBackend::createRecordLocker(const QString& folder, const QSqlDatabase&) const
{
    return std::make_shared<LockFileRecordLocker>(folder);
}

std::unique_ptr<UseLock> SqliteBackend::createUseLock() const
{
    return std::make_unique<LockFileUseLock>();
}

} // namespace zav::data
