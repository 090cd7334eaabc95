/*
 * Locks single bytes of a file, shared or exclusive, to coordinate programs that open the same
 * path. The file is opened on the first tryLock() or heldByOthers(), and close() or the destructor
 * gives up every lock at once. The locks belong to the open file description, not the process, so
 * two LockFile objects in one process also exclude each other.
 */
#include "platform/data/LockFile.h"

#include "platform/data/DataError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zav::data {

namespace {

struct flock byteRange(qint64 offset, short type)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    fl.l_pid = 0; // required by open-file-description locks
    return fl;
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

LockFile::LockFile(const QString& path) : m_path(path) {}

LockFile::~LockFile()
{
    close();
}

void LockFile::ensureOpen()
{
    if (m_fd >= 0)
        return;
    // O_CLOEXEC: a child process started by this one must not share the open
    // file description, or it would keep our locks alive after we die.
    const QByteArray name = m_path.toLocal8Bit();
    // Opened for reading and writing because a shared lock needs read access and an exclusive one
    // write access.
    int fd;
    do
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw DataError(QStringLiteral("No se puede abrir el archivo de bloqueos %1: %2").arg(m_path, systemError(errno)));
    m_fd = fd;
}

bool LockFile::tryLock(qint64 offset, Mode mode)
{
    ensureOpen();
    // Locking a byte this object already holds converts the lock to the new mode; locks are not
    // counted, so one unlock() frees it.
    struct flock fl = byteRange(offset, mode == Mode::Exclusive ? F_WRLCK : F_RDLCK);
    int rc;
    do
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return true;
    // Another holder is an ordinary answer, given without waiting; other errors throw.
    if (errno == EAGAIN || errno == EACCES)
        return false;
    throw DataError(QStringLiteral("No se puede bloquear en %1: %2").arg(m_path, systemError(errno)));
}

void LockFile::unlock(qint64 offset)
{
    if (m_fd < 0)
        return;
    struct flock fl = byteRange(offset, F_UNLCK);
    int rc;
    do
        rc = ::fcntl(m_fd, F_OFD_SETLK, &fl);
    while (rc < 0 && errno == EINTR);
}

std::optional<LockFile::Mode> LockFile::heldByOthers(qint64 offset)
{
    ensureOpen();
    // Asking for an exclusive lock reports any other holder's lock.
    struct flock fl = byteRange(offset, F_WRLCK);
    if (::fcntl(m_fd, F_OFD_GETLK, &fl) < 0)
        throw DataError(QStringLiteral("No se puede consultar los bloqueos de %1: %2").arg(m_path, systemError(errno)));
    // The kernel overwrites fl with a conflicting lock, or sets F_UNLCK when there is none. This
    // object's own locks never conflict.
    if (fl.l_type == F_UNLCK)
        return std::nullopt;
    return fl.l_type == F_WRLCK ? Mode::Exclusive : Mode::Shared;
}

void LockFile::close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Lets a later tryLock() open the file again and makes a second close() harmless.
    m_fd = -1;
}

} // namespace zav::data
