#pragma once
// Byte-range locks on one file, held by this object's own open file
// description (Linux F_OFD_SETLK): never blocking, released by the kernel
// when the object closes the file or the process dies (also when killed), and
// unaffected by other descriptors of the same file that the process opens or
// closes, which classic per-process fcntl locks are not. Locks of two
// LockFile objects conflict with each other as locks of two processes do.
//
// The file is opened on first use and never inherited by child processes.
#include <QString>
#include <optional>

namespace zav::data {

class LockFile
{
public:
    enum class Mode
    {
        Shared,
        Exclusive,
    };

    explicit LockFile(const QString& path);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    QString path() const { return m_path; }

    // Takes (or converts to) the lock of one byte: false, with any lock this
    // object held there kept as it was, when another holder's lock
    // conflicts. Throws DataError when the file cannot be used at all.
    bool tryLock(qint64 offset, Mode mode);
    void unlock(qint64 offset);
    // The strongest lock another holder keeps on the byte; std::nullopt when
    // none.
    std::optional<Mode> heldByOthers(qint64 offset);
    // Closes the file, which drops every lock of this object.
    void close();

private:
    void ensureOpen();

    QString m_path;
    int m_fd = -1;
};

} // namespace zav::data
