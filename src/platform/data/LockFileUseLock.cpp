#include "platform/data/LockFileUseLock.h"

#include "platform/data/DataError.h"
#include "platform/data/LockFile.h"
#include "platform/data/LockFileRecordLocker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zav::data {

namespace {

QString canonical(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
}

} // namespace

LockFileUseLock::LockFileUseLock() = default;

LockFileUseLock::~LockFileUseLock()
{
    release();
}

void LockFileUseLock::openFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("No existe el directorio %1").arg(folder));
    m_folder = canonical(folder);
    m_file = std::make_unique<LockFile>(QDir(m_folder).filePath(LockFileRecordLocker::lockFileName()));
}

void LockFileUseLock::acquireShared(const QString& folder)
{
    if (m_state != State::Out && m_folder == canonical(folder)) {
        if (m_state == State::Exclusive)
            m_sharedBeforeExclusive = true;
        return;
    }
    release();
    openFolder(folder);
    if (!m_file->tryLock(LockFileRecordLocker::useOffset(), LockFile::Mode::Shared)) {
        const QString target = m_folder;
        release();
        const auto holder = exclusiveHolder(target);
        const QString who = holder ? holder->describe() : QStringLiteral("otro usuario");
        throw LockError(QStringLiteral("%1 está en uso exclusivo de %2; intente más tarde").arg(target, who));
    }
    m_state = State::Shared;
}

bool LockFileUseLock::tryExclusive(const QString& folder)
{
    if (m_state == State::Exclusive && m_folder == canonical(folder))
        return true;
    if (m_state != State::Out && m_folder != canonical(folder))
        throw DataError(QStringLiteral("La sesión ya trabaja en %1; %2 necesita su propio bloqueo de uso")
                            .arg(m_folder, folder));
    const bool wasShared = m_state == State::Shared;
    if (!wasShared)
        openFolder(folder);
    if (!m_file->tryLock(LockFileRecordLocker::useOffset(), LockFile::Mode::Exclusive)) {
        // A refused conversion keeps the shared lock as it was.
        if (!wasShared)
            release();
        return false;
    }
    m_state = State::Exclusive;
    m_sharedBeforeExclusive = wasShared;
    writeHolderRecord(m_folder);
    return true;
}

void LockFileUseLock::endExclusive()
{
    if (m_state != State::Exclusive)
        return;
    // The record is only believed under the lock; removing it keeps a later
    // reader from a stale name in the moment before the next holder writes.
    QFile::remove(QDir(m_folder).filePath(holderFileName()));
    if (m_sharedBeforeExclusive) {
        // Giving up the write lock for a read lock never conflicts.
        m_file->tryLock(LockFileRecordLocker::useOffset(), LockFile::Mode::Shared);
        m_state = State::Shared;
    } else {
        release();
    }
    m_sharedBeforeExclusive = false;
}

void LockFileUseLock::release()
{
    if (m_state == State::Exclusive)
        QFile::remove(QDir(m_folder).filePath(holderFileName()));
    m_file.reset();
    m_state = State::Out;
    m_sharedBeforeExclusive = false;
    m_folder.clear();
}

std::optional<UseLockHolder> LockFileUseLock::exclusiveHolder(const QString& folder) const
{
    const QString target = canonical(folder);
    if (m_state == State::Exclusive && m_folder == target)
        return currentProcessHolder();
    LockFile probe(QDir(target).filePath(LockFileRecordLocker::lockFileName()));
    if (probe.heldByOthers(LockFileRecordLocker::useOffset()) != LockFile::Mode::Exclusive)
        return std::nullopt;
    return readHolderRecord(target).value_or(UseLockHolder{});
}

} // namespace zav::data
