#pragma once
// Record locks of the embedded engine: one byte of the folder's lock file per
// row, locked with an open-file-description lock (see LockFile), so a lock
// taken by a process that dies is released by the kernel at once.
//
// The byte of a row is recordOffset(table, recNo): a 24-bit hash of the table
// name in the high bits, the record number in the low 38 bits. Two rows that
// share a byte (a hash collision, or record numbers beyond 2^38) only ever
// cause a false conflict: a second process is told the row is busy and
// retries until the first one lets go. Within this process the same byte is
// counted, so nothing is ever let go early. Byte useOffset() (zero) is kept
// for the folder's use lock; no row maps to it.
//
// Locks are counted per process: locking a row this process already holds
// succeeds and needs one more unlock. The program has one thread of work;
// the locker is not meant to be shared between threads.
#include "platform/data/RecordLocker.h"

#include <QHash>
#include <memory>

namespace zav::data {

class LockFile;

class LockFileRecordLocker : public RecordLocker
{
public:
    explicit LockFileRecordLocker(const QString& folder);
    ~LockFileRecordLocker() override;

    // "zavrino.lck", beside the folder's database.
    static QString lockFileName();
    static qint64 recordOffset(const QString& table, qint64 recNo);
    static constexpr qint64 useOffset() { return 0; }

    void lockRecord(const QString& table, qint64 recNo) override;
    void unlockRecord(const QString& table, qint64 recNo) override;
    // How many rows this process holds now (counting each row once).
    int heldCount() const { return int(m_counts.size()); }

private:
    std::unique_ptr<LockFile> m_file;
    QHash<qint64, int> m_counts;
};

} // namespace zav::data
