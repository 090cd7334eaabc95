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

protected:
    // The folder's key; its locks on this object's own session.
    void attach(const QString& folder) override;
    void detach(State held) override;
    bool lockShared() override;
    bool lockExclusive(bool holdingShared) override;
    void downgrade() override;
    // Read from the server's lock table.
    bool heldExclusivelyByOther(const QString& folder) const override;

private:
    QSqlDatabase& session() const;
    bool tryLock(const char* function, qint64 key) const;
    void unlock(const char* function, qint64 key) const;

    PostgresBackend::Settings m_settings;
    mutable QSqlDatabase m_db;
    mutable QString m_connectionName;
    qint64 m_key = 0; // of the attached folder
};

} // namespace zav::data
