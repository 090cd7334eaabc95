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

protected:
    void attach(const QString& folder) override;
    bool lockShared() override;
    bool lockExclusive(bool holdingShared) override;
    void downgrade() override;
    void detach(State held) override;
    bool heldExclusivelyByOther(const QString& folder) const override;

private:
    std::unique_ptr<LockFile> m_file;
};

} // namespace zav::data
