#include "frame/session/SingleInstance.h"

#include "platform/os/Paths.h"

#include <QDir>
#include <QLockFile>

namespace zav {

SingleInstance::SingleInstance(const QString& name)
    : m_path(QDir(os::userRuntimeDir()).filePath(name)), m_lock(std::make_unique<QLockFile>(m_path))
{
    // Staleness by age would let a second copy in after a while: only a dead
    // owner makes the lock stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Result SingleInstance::acquire()
{
    if (m_lock->isLocked())
        return Result::Acquired;
    if (m_lock->tryLock(0))
        return Result::Acquired;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        return Result::AlreadyRunning;
    default:
        return Result::Error;
    }
}

} // namespace zav
