#pragma once
// Another user of a fixture's folder, as far as row locks go, on the engine of
// the fixture's store: a second lock-file locker on SQLite (the kernel treats
// it as another process), a locker on a second session of the test server on
// PostgreSQL. What this user holds, the store's own locker is refused.
#include "platform/data/Dialect.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/PostgresRecordLocker.h"
#include "support/TempStore.h"

#include <QSqlDatabase>
#include <memory>

namespace zav::test {

class OtherUser
{
public:
    explicit OtherUser(const TempStore& ts)
    {
        if (ts.engine() != data::Dialect::Engine::Postgres) {
            m_locker = std::make_unique<data::LockFileRecordLocker>(ts.path());
            return;
        }
        static int sessions = 0;
        m_connection = QStringLiteral("zav_other_user_%1").arg(++sessions);
        m_db = data::PostgresBackend::connect(TempStore::settingsOf(ts.engine()), m_connection);
        m_locker =
            std::make_unique<data::PostgresRecordLocker>(m_connection, data::PostgresBackend::schemaName(ts.path()));
    }
    ~OtherUser()
    {
        m_locker->connectionClosing();
        m_locker.reset();
        if (m_connection.isEmpty())
            return;
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    void lockRecord(const QString& table, qint64 recNo) { m_locker->lockRecord(table, recNo); }
    void unlockRecord(const QString& table, qint64 recNo) { m_locker->unlockRecord(table, recNo); }

private:
    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<data::RecordLocker> m_locker;
};

} // namespace zav::test
