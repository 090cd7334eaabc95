#pragma once
// The hook through which datasets take and release the pessimistic lock of
// one row: Edit and Delete lock the row, Post, Cancel and the end of a Delete
// release it. A store without a locker locks nothing (single user). The
// engine-specific lockers (an advisory lock file beside a SQLite database,
// session advisory locks on PostgreSQL) implement this interface.
#include <QString>

namespace zav::data {

class RecordLocker
{
public:
    virtual ~RecordLocker();
    // Takes the lock of the row for this process; throws LockError when
    // another process holds it. Taking a lock already held by this process
    // succeeds and must be matched by one more unlockRecord().
    virtual void lockRecord(const QString& table, qint64 recNo) = 0;
    virtual void unlockRecord(const QString& table, qint64 recNo) = 0;
};

} // namespace zav::data
