#pragma once
// Record locks of the server engine: a session advisory lock per row, on the
// store's own connection, so the server lets go of them when the session ends
// (also when the process is killed or the machine drops off the network).
//
// The lock of a row is the two-key advisory lock (tableKey(schema, table),
// record number): a 32-bit hash of the folder's schema and the table name,
// and the record number. Two tables that share a hash, or record numbers
// beyond 2^31, only ever cause a false conflict: a second session is told the
// row is busy and retries until the first one lets go. The server counts
// locks per session, so a row this session already holds locks again and
// needs one more unlock. Locks are only tried, never waited for.
//
// The locker keeps its own count of what it holds, so that at the end of a
// unit of work that holds nothing but the unit's rows it can let go of them
// all in the statement that ends the unit (releaseAllSql()). The store's
// session takes no other advisory lock: use locks keep sessions of their own.
#include "platform/data/RecordLocker.h"

#include <QHash>
#include <QString>
#include <memory>

namespace zav::data {

class PostgresRecordLocker : public RecordLocker
{
public:
    // Works on the Qt connection of that name (the store's). The lock and
    // unlock statements stay prepared on it, each a single round trip, until
    // connectionClosing() (the store calls it before it closes the
    // connection) or the locker goes.
    PostgresRecordLocker(QString connectionName, QString schema);
    ~PostgresRecordLocker() override;

    static qint32 tableKey(const QString& schema, const QString& table);

    void lockRecord(const QString& table, qint64 recNo) override;
    void unlockRecord(const QString& table, qint64 recNo) override;
    // The unit of work's rows in one statement: one round trip, not one per
    // row.
    void unlockRecords(const QList<QPair<QString, qint64>>& rows) override;
    QString releaseAllSql(const QList<QPair<QString, qint64>>& rows) const override;
    void releasedAll() override;
    QString tryLockSql(const QString& table, qint64 recNo) const override;
    void lockAnswered(const QString& table, qint64 recNo, bool granted) override;
    void connectionClosing() override;

private:
    struct Statements;
    using Key = QPair<qint32, qint32>;
    Statements& statements();
    Key keyOf(const QString& table, qint64 recNo) const;

    QString m_connectionName;
    QString m_schema;
    std::unique_ptr<Statements> m_statements;
    // Table name -> first key, as tableKey() gives it (a hash per lock is
    // the dearest part of taking it on this side).
    mutable QHash<QString, qint32> m_tableKeys;
    // What this session holds, and how many times.
    QHash<Key, int> m_held;
};

} // namespace zav::data
