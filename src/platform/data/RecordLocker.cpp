/*
 * Supplies the fallback behaviour for lockers that take and release locks row by row: empty SQL
 * texts offer the store no statement to send, and the notifications do nothing. A row listed twice
 * is unlocked twice, matching the counted locks.
 */
#include "platform/data/RecordLocker.h"

#include "platform/data/DataError.h"

namespace zav::data {

RecordLocker::~RecordLocker() = default;

void RecordLocker::unlockRecords(const QList<QPair<QString, qint64>>& rows)
{
    for (const auto& [table, recNo] : rows)
        unlockRecord(table, recNo);
}

QString RecordLocker::releaseAllSql(const QList<QPair<QString, qint64>>&) const
{
    return {};
}

void RecordLocker::releasedAll() {}

QString RecordLocker::tryLockSql(const QString&, qint64) const
{
    return {};
}

// The granted flag is ignored here; lockRecord() decides afresh and may throw.
void RecordLocker::lockAnswered(const QString& table, qint64 recNo, bool)
{
    // Never asked for without tryLockSql().
    lockRecord(table, recNo);
}

void RecordLocker::lockFailed(const QString& table, qint64 recNo, const QString& why) const
{
    throw DataError(QStringLiteral("No se pudo bloquear el registro %1 de %2: %3").arg(recNo).arg(table, why));
}

void RecordLocker::connectionClosing() {}

} // namespace zav::data
