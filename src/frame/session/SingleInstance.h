#pragma once
// One running copy per user session: a lock file named after the original
// mutex ("Zavrino51") in the user's runtime folder, held for the life of the
// process. The kernel-level lock file records the owner's process; a lock
// left by a process that died is stale and taken over, so a crash never
// blocks the next start.
#include <QString>
#include <memory>

class QLockFile;

namespace zav {

class SingleInstance
{
public:
    enum class Result
    {
        Acquired,
        AlreadyRunning,
        Error, // the lock file could not be created at all
    };

    explicit SingleInstance(const QString& name = QStringLiteral("Zavrino51"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace zav
