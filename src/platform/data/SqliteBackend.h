#pragma once
// SQLite: one database file per folder ("zavrino.db"), WAL journal so that
// readers never wait for the writer, synchronous=FULL so that a committed
// unit of work survives a power cut, and a busy timeout so that processes of
// one machine take turns at the write lock instead of failing at once.
#include "platform/data/StoreBackend.h"

namespace zav::data {

class SqliteBackend : public StoreBackend
{
public:
    static QString databaseFileName();
    // Milliseconds a statement waits for another process's write lock.
    static constexpr int kBusyTimeoutMs = 15000;

    const Dialect& dialect() const override;
    QSqlDatabase open(const QString& folder, const QString& connectionName, bool create) const override;
    bool isPresent(const QString& folder) const override;
    QString beginTransactionSql() const override;
    bool preparesTransactionStatements() const override;
    // BEGIN IMMEDIATE holds the database's write lock until the unit ends.
    bool writeTransactionExcludesOtherWriters() const override;
    // Record locks and the use lock on the folder's lock file.
    std::shared_ptr<RecordLocker> createRecordLocker(const QString& folder, const QSqlDatabase& db) const override;
    std::unique_ptr<UseLock> createUseLock() const override;
    QStringList dropLiveViewSql(const TableSchema& schema) const override;
    QString changeCounterSql() const override;
    bool isUniqueViolation(const QSqlError& error) const override;
    bool isBusy(const QSqlError& error) const override;
    // Large reads go straight to the library: UTF-8 texts read where they
    // lie, no value object per column.
    bool readsRowsInPlace() const override;
    bool readRowsInPlace(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                         const std::function<void(const RowView&)>& eachRow, QSqlError* error) const override;
    std::unique_ptr<InPlaceStatement> prepareInPlace(const QSqlDatabase& db, const QString& sql,
                                                     QSqlError* error) const override;

protected:
    QString storedValue(const FieldDef& field, const QString& value) const override;
    QStringList insteadOfTriggerSql(const TableSchema& schema, const QString& event,
                                    const QString& statement) const override;
    QString generatedColumnStorage() const override;
};

} // namespace zav::data
