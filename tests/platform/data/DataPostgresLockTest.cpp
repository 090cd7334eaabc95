// The server engine's locks between sessions: row locks taken by one session
// refuse another until released, a unit of work lets go of its rows when it
// ends and of nothing else, and exclusive use of a folder is refused while
// any other session is in it. Runs on the PostgreSQL test server.
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/PostgresRecordLocker.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/data/UseLock.h"
#include "support/TempStore.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace data_postgres_lock_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

PostgresBackend::Settings testServer()
{
    PostgresBackend::Settings settings;
    settings.host = qEnvironmentVariable("ZAV_TEST_PG_HOST");
    settings.port = qEnvironmentVariable("ZAV_TEST_PG_PORT").toInt();
    settings.user = qEnvironmentVariable("ZAV_TEST_PG_USER");
    settings.database = qEnvironmentVariable("ZAV_TEST_PG_DB");
    return settings;
}

// A second session on the test server, as another machine would have.
struct OtherSession
{
    OtherSession() : db(PostgresBackend::connect(testServer(), QStringLiteral("zav_other_session"))) {}
    ~OtherSession()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zav_other_session"));
    }
    QSqlDatabase db;
};

class DataPostgresLock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!TempStore::engineAvailable(Dialect::Engine::Postgres, &whyNot))
            GTEST_SKIP() << qPrintable(whyNot);
    }
};

} // namespace

TEST_F(DataPostgresLock, RowHeldByOneSessionIsRefusedToAnotherUntilReleased)
{
    TempStore ts(Dialect::Engine::Postgres);
    RecordLocker* mine = ts.store()->recordLocker();
    ASSERT_NE(mine, nullptr);
    OtherSession other;
    PostgresRecordLocker theirs(other.db.connectionName(), PostgresBackend::schemaName(ts.path()));

    mine->lockRecord(QStringLiteral("CUENTAS"), 7);
    mine->lockRecord(QStringLiteral("CUENTAS"), 7); // held twice by this session
    EXPECT_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), 7), LockError);
    EXPECT_NO_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), 8)); // another row
    EXPECT_NO_THROW(theirs.lockRecord(QStringLiteral("MOVTOS"), 7));  // another table
    mine->unlockRecord(QStringLiteral("CUENTAS"), 7);
    EXPECT_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), 7), LockError);
    mine->unlockRecord(QStringLiteral("CUENTAS"), 7);
    EXPECT_NO_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), 7));
    EXPECT_THROW(mine->lockRecord(QStringLiteral("CUENTAS"), 7), LockError);
}

TEST_F(DataPostgresLock, UnitEndLetsGoOfItsRowsAndOfNoRowEditedOutsideIt)
{
    TempStore ts(Dialect::Engine::Postgres, QStringLiteral("table CUENTAS\n  CDGOCTA Character 10\n"
                                                           "  SALDO Numeric 12 2\nindex CDGOCTA unique: CDGOCTA\n"));
    ts.insertRows(QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA")}, {{"1"}, {"2"}, {"3"}});
    OtherSession other;
    PostgresRecordLocker theirs(other.db.connectionName(), PostgresBackend::schemaName(ts.path()));
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // Posts to the account of that code inside a unit, committed or rolled
    // back; returns its record number.
    const auto postInUnit = [&](const char* code, bool commit) {
        Transaction unit(*ts.store());
        EXPECT_TRUE(t->findKey({QString::fromLatin1(code)}));
        t->edit();
        t->fieldByName(QStringLiteral("SALDO"))->setValue(1);
        t->post();
        EXPECT_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), t->recNo()), LockError) << "held until the end";
        if (commit)
            unit.commit();
        return t->recNo();
    };
    const auto freeForThem = [&](qint64 recNo) {
        try {
            theirs.lockRecord(QStringLiteral("CUENTAS"), recNo);
        } catch (const LockError&) {
            return false;
        }
        theirs.unlockRecord(QStringLiteral("CUENTAS"), recNo);
        return true;
    };

    // Units holding nothing but their own rows, committed and rolled back.
    EXPECT_TRUE(freeForThem(postInUnit("1", true)));
    EXPECT_TRUE(freeForThem(postInUnit("2", false)));

    // A row this session edits outside the unit stays held when the unit ends.
    auto held = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(held->findKey({"3"}));
    held->edit();
    const qint64 heldRow = held->recNo();
    EXPECT_TRUE(freeForThem(postInUnit("1", true)));
    EXPECT_TRUE(freeForThem(postInUnit("2", false)));
    EXPECT_FALSE(freeForThem(heldRow));
    held->cancel();
    EXPECT_TRUE(freeForThem(heldRow));
}

TEST_F(DataPostgresLock, ExclusiveUseIsRefusedWhileAnotherSessionIsIn)
{
    TempStore ts(Dialect::Engine::Postgres);
    auto first = ts.store()->createUseLock();
    auto second = ts.store()->createUseLock();
    first->setUserName(QStringLiteral("ANA"));
    first->acquireShared(ts.path());
    second->acquireShared(ts.path());
    EXPECT_FALSE(first->tryExclusive(ts.path()));
    EXPECT_TRUE(first->isShared());
    second->release();
    ASSERT_TRUE(first->tryExclusive(ts.path()));
    EXPECT_THROW(second->acquireShared(ts.path()), LockError);
    const auto holder = second->exclusiveHolder(ts.path());
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->user, QStringLiteral("ANA"));
    first->endExclusive(); // back to shared use
    EXPECT_TRUE(first->isShared());
    EXPECT_FALSE(second->exclusiveHolder(ts.path()).has_value());
    EXPECT_NO_THROW(second->acquireShared(ts.path()));
    EXPECT_FALSE(second->tryExclusive(ts.path()));
}

TEST_F(DataPostgresLock, ConnectionErrorsNeverShowThePassword)
{
    PostgresBackend::Settings settings = testServer();
    settings.database = QStringLiteral("no_such_database_for_zavrino");
    settings.password = QStringLiteral("s3cr3t-Pa55");
    try {
        PostgresBackend::connect(settings, QStringLiteral("zav_bad_session"));
        ADD_FAILURE() << "connected to a database that does not exist";
    } catch (const DataError& e) {
        EXPECT_FALSE(e.message().contains(settings.password)) << qPrintable(e.message());
    }
}

}  // namespace data_postgres_lock_test
