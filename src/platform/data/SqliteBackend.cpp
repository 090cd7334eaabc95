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

QString SqliteBackend::storedValue(const FieldDef& f, const QString& value) const
{
    switch (f.type) {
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
    default:
        return value;
    }
}

QStringList SqliteBackend::insteadOfTriggerSql(const TableSchema& schema, const QString& event,
                                               const QString& statement) const
{
    return {QStringLiteral("CREATE TRIGGER ") + triggerName(schema, event) + QStringLiteral(" INSTEAD OF ") + event +
            QStringLiteral(" ON ") + schema.view + QStringLiteral(" BEGIN ") + statement + QStringLiteral("; END")};
}

QStringList SqliteBackend::dropLiveViewSql(const TableSchema& schema) const
{
    // Triggers on a view go with it.
    return {QStringLiteral("DROP VIEW IF EXISTS ") + schema.view};
}

QString SqliteBackend::generatedColumnStorage() const
{
    // Computed when read, stored only in the index that uses it.
    return QStringLiteral("VIRTUAL");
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
