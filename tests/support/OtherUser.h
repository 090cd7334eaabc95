#pragma once
// Another user of a folder inside this process, for tests of row locks. The
// stores of one process share one connection per folder, so the other user
// takes row locks through an engine's locker of its own, as another process
// would: a second lock file locker beside SQLite's database (the kernel
// treats it as another process's), a server session of its own on
// PostgreSQL.
#include "platform/data/Dialect.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/PostgresRecordLocker.h"
#include "platform/data/RecordLocker.h"
#include "platform/os/Paths.h"
#include "support/TempStore.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace zav::test {

class OtherUser
{
public:
    // Locks rows of the folder's store, on the engine the store is of.
    OtherUser(const QString& folder, data::Dialect::Engine engine)
    {
        if (engine == data::Dialect::Engine::Sqlite) {
            m_locker = std::make_unique<data::LockFileRecordLocker>(folder);
            return;
        }
        static int counter = 0;
        m_session = QStringLiteral("zav_test_other_user_%1").arg(++counter);
        data::PostgresBackend::connect(TempStore::settingsOf(engine), m_session);
        m_locker = std::make_unique<data::PostgresRecordLocker>(
            m_session, data::PostgresBackend::schemaName(os::canonicalPath(folder)));
    }
    ~OtherUser()
    {
        m_locker.reset();
        if (!m_session.isEmpty()) {
            QSqlDatabase::database(m_session, false).close();
            QSqlDatabase::removeDatabase(m_session);
        }
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    // The table as the store names its locks (upper case); LockError while
    // another user, this process included, holds the row.
    void lockRecord(const QString& table, qint64 recNo) { m_locker->lockRecord(table.toUpper(), recNo); }
    void unlockRecord(const QString& table, qint64 recNo) { m_locker->unlockRecord(table.toUpper(), recNo); }

private:
    QString m_session;
    std::unique_ptr<data::RecordLocker> m_locker;
};

} // namespace zav::test
