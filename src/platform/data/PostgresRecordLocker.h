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
#include "platform/data/RecordLocker.h"

#include <QString>

namespace zav::data {

class PostgresRecordLocker : public RecordLocker
{
public:
    // Works on the Qt connection of that name (the store's), looked up per
    // call: a held copy would keep the connection in use while the store
    // removes it.
    PostgresRecordLocker(QString connectionName, QString schema);

    static qint32 tableKey(const QString& schema, const QString& table);

    void lockRecord(const QString& table, qint64 recNo) override;
    void unlockRecord(const QString& table, qint64 recNo) override;

private:
    QString m_connectionName;
    QString m_schema;
};

} // namespace zav::data
