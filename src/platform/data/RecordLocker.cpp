#include "platform/data/RecordLocker.h"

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

void RecordLocker::connectionClosing() {}

} // namespace zav::data
