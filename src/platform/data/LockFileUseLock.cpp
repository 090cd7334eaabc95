#include "platform/data/LockFileUseLock.h"

#include "platform/data/LockFile.h"
#include "platform/data/LockFileRecordLocker.h"

#include <QDir>

namespace zav::data {

namespace {

QString lockFilePath(const QString& folder)
{
    return QDir(folder).filePath(LockFileRecordLocker::lockFileName());
}

} // namespace

LockFileUseLock::LockFileUseLock() = default;

LockFileUseLock::~LockFileUseLock()
{
    release();
}

void LockFileUseLock::attach(const QString& folder)
{
    m_file = std::make_unique<LockFile>(lockFilePath(folder));
}

bool LockFileUseLock::lockShared()
{
    return m_file->tryLock(LockFileRecordLocker::useOffset(), LockFile::Mode::Shared);
}

bool LockFileUseLock::lockExclusive(bool)
{
    // The descriptor's own read lock converts in place.
    return m_file->tryLock(LockFileRecordLocker::useOffset(), LockFile::Mode::Exclusive);
}

void LockFileUseLock::downgrade()
{
    // Giving up the write lock for a read lock never conflicts.
    m_file->tryLock(LockFileRecordLocker::useOffset(), LockFile::Mode::Shared);
}

void LockFileUseLock::detach(State)
{
    // Closing the descriptor lets go of its locks.
    m_file.reset();
}

bool LockFileUseLock::heldExclusivelyByOther(const QString& folder) const
{
    LockFile probe(lockFilePath(folder));
    return probe.heldByOthers(LockFileRecordLocker::useOffset()) == LockFile::Mode::Exclusive;
}

} // namespace zav::data
