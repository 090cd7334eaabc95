// The server engine's locks between sessions: row locks taken by one session
// refuse another until released, a unit of work lets go of its rows when it
// ends and of nothing else, an edit reads its row only once it holds it, a
// unit's transaction holds everything it sends however late it begins on the
// server, and exclusive use of a folder is refused while any other session is
// in it. Runs on the PostgreSQL test server.
#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/PostgresRecordLocker.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "platform/data/UseLock.h"
#include "support/TempStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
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
    // Works in the folder's tables, as the program on another machine does.
    void enter(const TempStore& ts)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") +
                           Dialect::postgres().quoteIdentifier(PostgresBackend::schemaName(ts.path()))))
            << qPrintable(q.lastError().text());
    }
    // Runs a statement on the folder's table with values; the first value of
    // its first row, if any.
    QVariant run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text());
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << qPrintable(q.lastError().text());
        return q.isSelect() && q.next() ? q.value(0) : QVariant();
    }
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

TEST_F(DataPostgresLock, EditTakesTheRowBeforeReadingItAfreshAndHoldsNothingWhenRefused)
{
    TempStore ts(Dialect::Engine::Postgres, QStringLiteral("table CUENTAS\n  CDGOCTA Character 10\n"
                                                           "  SALDO Numeric 12 2\nindex CDGOCTA unique: CDGOCTA\n"));
    ts.insertRows(QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA"), QStringLiteral("SALDO")}, {{"1", 5}, {"2", 5}});
    OtherSession other;
    other.enter(ts);
    PostgresRecordLocker theirs(other.db.connectionName(), PostgresBackend::schemaName(ts.path()));
    const auto schema = ts.store()->schema(QStringLiteral("CUENTAS"));
    const QString recno = Dialect::postgres().quoteIdentifier(Dialect::recnoColumn());
    const auto theyWrite = [&](qint64 recNo, double saldo) {
        other.run(QStringLiteral("UPDATE ") + schema->physical + QStringLiteral(" SET ") +
                      schema->column(QStringLiteral("SALDO")) + QStringLiteral(" = ? WHERE ") + recno +
                      QStringLiteral(" = ?"),
                  {saldo, recNo});
    };
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));

    // Outside a unit and inside one (where the edit is the unit's first
    // statement and where a seek came before it): the row read before
    // another session changed it is edited from what that session wrote,
    // and held.
    struct Case
    {
        const char* name;
        bool inUnit;
        bool seekInUnit;
        double theirs;
    };
    for (const Case& c : {Case{"outside a unit", false, false, 20}, Case{"edit opens the unit", true, false, 30},
                          Case{"seek opens the unit", true, true, 40}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(t->findKey({"1"}));
        std::optional<Transaction> unit;
        if (c.inUnit)
            unit.emplace(*ts.store());
        if (c.seekInUnit)
            ASSERT_TRUE(t->findKey({"1"}));
        const qint64 recNo = t->recNo();
        theyWrite(recNo, c.theirs);
        t->edit();
        EXPECT_EQ(t->fieldByName(QStringLiteral("SALDO"))->asFloat(), c.theirs);
        EXPECT_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), recNo), LockError);
        t->cancel();
        if (unit)
            unit->commit();
        EXPECT_NO_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), recNo)) << "let go at the end";
        theirs.unlockRecord(QStringLiteral("CUENTAS"), recNo);
    }

    // A row another session holds is refused, inside a unit or not, and this
    // session is left holding nothing: the other one takes it again once it
    // let go.
    ASSERT_TRUE(t->findKey({"2"}));
    const qint64 held = t->recNo();
    for (const bool inUnit : {false, true}) {
        SCOPED_TRACE(inUnit ? "in a unit" : "outside a unit");
        theirs.lockRecord(QStringLiteral("CUENTAS"), held);
        {
            std::optional<Transaction> unit;
            if (inUnit)
                unit.emplace(*ts.store());
            EXPECT_THROW(t->edit(), LockError);
            EXPECT_EQ(t->state(), DatasetState::Browse);
        }
        theirs.unlockRecord(QStringLiteral("CUENTAS"), held);
        EXPECT_NO_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), held));
        theirs.unlockRecord(QStringLiteral("CUENTAS"), held);
    }

    // A row gone for good since it was read: refused with its message, and
    // not kept locked.
    other.run(QStringLiteral("DELETE FROM ") + schema->physical + QStringLiteral(" WHERE ") + recno +
                  QStringLiteral(" = ?"),
              {held});
    try {
        t->edit();
        ADD_FAILURE() << "edited a row another session deleted";
    } catch (const LockError&) {
        ADD_FAILURE() << "a row gone is no lock conflict";
    } catch (const DataError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("El registro ya no existe; otro usuario lo eliminó"));
    }
    EXPECT_NO_THROW(theirs.lockRecord(QStringLiteral("CUENTAS"), held));
}

TEST_F(DataPostgresLock, AUnitBeginsWithItsFirstStatementAndHoldsAllItSends)
{
    TempStore ts(Dialect::Engine::Postgres, QStringLiteral("table CUENTAS\n  CDGOCTA Character 10\n"
                                                           "  SALDO Numeric 12 2\nindex CDGOCTA unique: CDGOCTA\n"));
    ts.insertRows(QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA"), QStringLiteral("SALDO")}, {{"1", 0}});
    OtherSession other;
    other.enter(ts);
    const auto schema = ts.store()->schema(QStringLiteral("CUENTAS"));
    const auto theirCount = [&]() {
        return other.run(QStringLiteral("SELECT COUNT(*) FROM ") + schema->physical).toInt();
    };
    const auto theirSaldo = [&]() {
        return other
            .run(QStringLiteral("SELECT ") + schema->column(QStringLiteral("SALDO")) + QStringLiteral(" FROM ") +
                     schema->physical + QStringLiteral(" WHERE ") + schema->column(QStringLiteral("CDGOCTA")) +
                     QStringLiteral(" = ?"),
                 {QStringLiteral("1")})
            .toDouble();
    };
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(t->findKey({"1"}));
    QStringList sent;
    ts.store()->setStatementObserver([&](const QString& sql, const QVariantList&) { sent << sql; });

    // A unit that sends nothing sends neither a BEGIN nor its end.
    {
        Transaction committed(*ts.store());
        committed.commit();
        Transaction rolledBack(*ts.store());
    }
    EXPECT_TRUE(sent.isEmpty()) << qPrintable(sent.join(QStringLiteral(" | ")));

    // What a unit writes, its first statement included, stays unseen until
    // the commit and goes with a rollback.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        sent.clear();
        Transaction unit(*ts.store());
        t->edit();
        t->fieldByName(QStringLiteral("SALDO"))->setAsFloat(7);
        t->post();
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_TRUE(sent.first().startsWith(QStringLiteral("BEGIN"))) << qPrintable(sent.first());
        EXPECT_EQ(theirSaldo(), 0) << "seen before the commit";
        if (commit)
            unit.commit();
        else
            unit.rollback();
        EXPECT_EQ(theirSaldo(), commit ? 7 : 0);
    }
    ts.store()->setStatementObserver({});

    // Rows written on the connection itself inside a unit, by a loader made
    // before the unit began, go back with the unit.
    {
        BulkInsert bulk(*ts.store(), QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA")});
        Transaction unit(*ts.store());
        bulk.add({QStringLiteral("2")});
        EXPECT_EQ(theirCount(), 1) << "seen before the commit";
    }
    EXPECT_EQ(theirCount(), 1);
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
