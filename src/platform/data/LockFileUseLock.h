#pragma once
// Use lock of the embedded engine: one fixed byte of the folder's lock file
// (LockFileRecordLocker::useOffset()), read-locked by every session in the
// folder and write-locked by the one that uses it exclusively. The locks are
// open-file-description locks of this object's own descriptor (see LockFile),
// so two objects conflict like two processes, a shared lock converts to an
// exclusive one only when nobody else holds the byte, and the kernel frees
// everything when the process dies.
#include "platform/data/UseLock.h"

#include <memory>

namespace zav::data {

class LockFile;

class LockFileUseLock : public UseLock
{
public:
    LockFileUseLock();
    ~LockFileUseLock() override;

    void acquireShared(const QString& folder) override;
    bool tryExclusive(const QString& folder) override;
    void endExclusive() override;
    void release() override;
    bool isShared() const override { return m_state == State::Shared; }
    bool isExclusive() const override { return m_state == State::Exclusive; }
    QString folder() const override { return m_folder; }
    std::optional<UseLockHolder> exclusiveHolder(const QString& folder) const override;

private:
    enum class State
    {
        Out,
        Shared,
        Exclusive,
    };

    void openFolder(const QString& folder);

    QString m_folder;
    std::unique_ptr<LockFile> m_file;
    State m_state = State::Out;
    bool m_sharedBeforeExclusive = false;
};

} // namespace zav::data
