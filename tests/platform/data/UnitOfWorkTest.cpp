// Units of work that meet a row held by another user: they roll back, wait
// outside any transaction with the blinking status text, and run again. The
// other user locks rows through an engine's locker of its own, as another
// process would.
#include "platform/data/UnitOfWork.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/LockRetryPause.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/os/ApplicationHint.h"
#include "support/OtherUser.h"
#include "support/TempStore.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace unit_of_work_test {

using namespace zav::data;
using zav::os::ApplicationHint;
using zav::test::TempStore;

namespace {

const char* kCounters = R"(
table CONTADOR
  CODIGO Character 4
  VALOR  Numeric 12 0
index CODIGO unique: CODIGO
)";

// Each test starts with the counters A and B at zero and one table open on them in CODIGO order,
// which the helpers share and move.
class UnitOfWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ts.createTables(QString::fromLatin1(kCounters));
        ts.insertRows(QStringLiteral("CONTADOR"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")},
                      {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}});
        table = ts.openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
        // The hint belongs to the whole process, so a text left by an earlier test would otherwise
        // show up in this one.
        ApplicationHint::clear();
    }

    // Reads through a table of its own, so the position of the shared one does not move.
    double stored(const QString& code)
    {
        auto t = ts.openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
        t->findKey({code});
        return t->fieldByName(QStringLiteral("VALOR"))->asFloat();
    }

    // Adds one to A and then to B, as one posting would.
    void addToBoth()
    {
        // A is posted before B is reached. With B held by the other user, there is then already a
        // change to A that the rollback must undo.
        for (const QString& code : {QStringLiteral("A"), QStringLiteral("B")}) {
            table->findKey({code});
            table->edit();
            Field* f = table->fieldByName(QStringLiteral("VALOR"));
            // Adds to the value read from the row, so a first attempt that was not rolled back
            // would show as 2 after the second.
            f->setAsFloat(f->asFloat() + 1);
            table->post();
        }
    }

    // Leaves the shared table on the row it looked up.
    qint64 recNoOf(const QString& code)
    {
        table->findKey({code});
        return table->recNo();
    }

    // Declared before the table, and so destroyed after it: the table is closed while its store
    // still exists.
    TempStore ts;
    std::unique_ptr<Table> table;
};

TEST_F(UnitOfWorkTest, UnitMeetingAHeldRowRollsBackWaitsOutsideTheTransactionAndRunsAgain)
{
    zav::test::OtherUser otherUser(ts.path(), ts.engine());
    otherUser.lockRecord(QStringLiteral("CONTADOR"), recNoOf(QStringLiteral("B")));

    QStringList hints;
    auto connection = QObject::connect(ApplicationHint::instance(), &ApplicationHint::changed,
                                       [&](const QString& text) { hints << text; });
    // Both start with values that fail the checks below, in case the timer never fires.
    bool inTransactionWhileWaiting = true;
    double aWhileWaiting = -1;
    // Fires while run() is still waiting, which needs the wait to keep handling events. Giving the
    // row back here is what lets a later attempt succeed.
    QTimer::singleShot(1200, [&] {
        inTransactionWhileWaiting = ts.store()->inTransaction();
        aWhileWaiting = stored(QStringLiteral("A"));
        otherUser.unlockRecord(QStringLiteral("CONTADOR"), recNoOf(QStringLiteral("B")));
    });

    int runs = 0;
    UnitOfWork::run(*ts.store(), [&] {
        ++runs;
        addToBoth();
    });
    QObject::disconnect(connection);

    // The number of attempts within the 1200 ms depends on timing, so only a repeat is asked for.
    EXPECT_GT(runs, 1);
    EXPECT_FALSE(inTransactionWhileWaiting);
    EXPECT_EQ(aWhileWaiting, 0) << "the first attempt's change to A was rolled back";
    EXPECT_EQ(stored(QStringLiteral("A")), 1);
    EXPECT_EQ(stored(QStringLiteral("B")), 1);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.first(), LockRetryPause::statusText());
    // The waiting text must be gone once the unit is through.
    EXPECT_TRUE(ApplicationHint::text().isEmpty());
}

// The error comes after both posts, so both rows have a change to undo, and a single run shows
// that only a lock is worth another attempt.
TEST_F(UnitOfWorkTest, ErrorOtherThanALockRollsTheWholeUnitBackAtOnce)
{
    int runs = 0;
    EXPECT_THROW(UnitOfWork::run(*ts.store(),
                                 [&] {
                                     ++runs;
                                     addToBoth();
                                     throw DataError(QStringLiteral("falla de la contabilización"));
                                 }),
                 DataError);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(stored(QStringLiteral("A")), 0);
    EXPECT_EQ(stored(QStringLiteral("B")), 0);
    EXPECT_FALSE(ts.store()->inTransaction());
}

TEST_F(UnitOfWorkTest, NestedUnitLeavesTheRetryToTheOutermost)
{
    zav::test::OtherUser otherUser(ts.path(), ts.engine());
    otherUser.lockRecord(QStringLiteral("CONTADOR"), recNoOf(QStringLiteral("B")));
    Transaction outer(*ts.store());
    // Waiting here would happen inside the outer transaction, so the lock error is passed on at
    // once and the outer transaction stays open.
    EXPECT_THROW(UnitOfWork::run(*ts.store(), [&] { addToBoth(); }), LockError);
    EXPECT_TRUE(ts.store()->inTransaction());
}

TEST_F(UnitOfWorkTest, RowPostedInsideAUnitStaysLockedUntilTheCommit)
{
    const qint64 a = recNoOf(QStringLiteral("A"));
    zav::test::OtherUser otherUser(ts.path(), ts.engine());
    Transaction tx(*ts.store());
    table->findKey({QStringLiteral("A")});
    table->edit();
    table->fieldByName(QStringLiteral("VALOR"))->setAsFloat(7);
    table->post();
    EXPECT_THROW(otherUser.lockRecord(QStringLiteral("CONTADOR"), a), LockError)
        << "another user could edit from the value before this unit's change";
    tx.commit();
    // Must not throw: the commit has given the row back.
    otherUser.lockRecord(QStringLiteral("CONTADOR"), a);
    otherUser.unlockRecord(QStringLiteral("CONTADOR"), a);
}

TEST_F(UnitOfWorkTest, RowLockIsCountedWithinTheProcess)
{
    // Two lockers on the same path count as two users, even within one process.
    LockFileRecordLocker mine(ts.path());
    LockFileRecordLocker otherUser(ts.path());
    mine.lockRecord(QStringLiteral("CONTADOR"), 1);
    // Locked twice, the row needs two unlocks: after the first the count goes from 2 to 1 and the
    // other user is still refused, after the second it is free.
    mine.lockRecord(QStringLiteral("CONTADOR"), 1);
    mine.unlockRecord(QStringLiteral("CONTADOR"), 1);
    EXPECT_THROW(otherUser.lockRecord(QStringLiteral("CONTADOR"), 1), LockError);
    mine.unlockRecord(QStringLiteral("CONTADOR"), 1);
    otherUser.lockRecord(QStringLiteral("CONTADOR"), 1);
    // The same record number of another table is another row.
    mine.lockRecord(QStringLiteral("TBLKONHI"), 1);
}

} // namespace

}  // namespace unit_of_work_test
