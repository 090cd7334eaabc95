#pragma once
// The hook through which datasets take and release the pessimistic lock of
// one row: Edit and Delete lock the row, Post, Cancel and the end of a Delete
// release it. A store without a locker locks nothing (single user). The
// engine-specific lockers (an advisory lock file beside a SQLite database,
// session advisory locks on PostgreSQL) implement this interface.
#include <QList>
#include <QPair>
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
    // Lets go of several rows at once (the unit of work's rows at its end);
    // by default one by one.
    virtual void unlockRecords(const QList<QPair<QString, qint64>>& rows);
    // A statement that lets go of every lock this locker holds, when those
    // are exactly rows (each as often as it appears), for the store to send
    // in the same round trip as the statement that ends the unit of work;
    // empty when the locker has none or holds other locks too. After the
    // store ran it, releasedAll() tells the locker. Default: empty.
    virtual QString releaseAllSql(const QList<QPair<QString, qint64>>& rows) const;
    virtual void releasedAll();
    // A statement that tries the lock of the row and gives one row with one
    // boolean column, true when it was granted, for the store to send in the
    // same round trip as the statement that reads the row afresh; the store
    // then tells the locker the answer with lockAnswered(). Empty when the
    // locker takes its locks otherwise. Default: empty.
    virtual QString tryLockSql(const QString& table, qint64 recNo) const;
    // Counts a granted lock as lockRecord() does; throws LockError for one
    // refused.
    virtual void lockAnswered(const QString& table, qint64 recNo, bool granted);
    // Throws the DataError of a lock that could not be asked for (the
    // statement failed): why is the engine's message.
    [[noreturn]] void lockFailed(const QString& table, qint64 recNo, const QString& why) const;
    // The store's connection is about to close: whatever the locker keeps on
    // it must go. Default: nothing.
    virtual void connectionClosing();
};

} // namespace zav::data
