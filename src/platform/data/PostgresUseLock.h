#pragma once
// Exclusive use of a folder on the server engine: a session advisory lock on
// the folder's key (advisoryKey("use:" + schema)), taken shared by every
// session in the folder and exclusively by work that needs the others out.
// Each object keeps its own connection, so two objects are two sessions to
// the server, as the interface asks; the server drops the locks with the
// session, also when the process dies. Locks are only tried, never waited
// for.
#include "platform/data/PostgresBackend.h"
#include "platform/data/UseLock.h"

#include <QSqlDatabase>

namespace zav::data {

class PostgresUseLock : public UseLock
{
public:
    explicit PostgresUseLock(PostgresBackend::Settings settings);
    ~PostgresUseLock() override;

    // A 64-bit advisory lock key for a name (the first bytes of its SHA-256).
    static qint64 advisoryKey(const QString& name);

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

    QSqlDatabase& session() const;
    bool tryLock(const char* function, qint64 key) const;
    void unlock(const char* function, qint64 key) const;

    PostgresBackend::Settings m_settings;
    mutable QSqlDatabase m_db;
    mutable QString m_connectionName;
    State m_state = State::Out;
    bool m_sharedBeforeExclusive = false;
    QString m_folder;
    qint64 m_key = 0;
};

} // namespace zav::data
