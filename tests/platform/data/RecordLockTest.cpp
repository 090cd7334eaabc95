// Record locks, units of work and exclusive use between processes: a second
// process (zav_lock_peer) holds rows and folders, runs units of work, or dies
// in the middle of one. Parameterised by engine.
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UseLock.h"
#include "support/LockPeer.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace record_lock_test {

using namespace zav::data;
using zav::test::LockPeer;
using zav::test::TempStore;

namespace {

// VALOR has no decimals, so every total stays a whole number that a double holds exactly and the
// tests can compare with plain equality.
const char* kCounters = R"(
table CONTADOR
  CODIGO Character 4
  VALOR  Numeric 12 0
index CODIGO unique: CODIGO
)";

// Each test starts from a store of its own with A=0, B=10 and C=20, and hands that store's path to
// the peer process so that both work on the same rows.
class RecordLockAcrossProcesses : public zav::test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the store would still be built for an engine that is being skipped.
        if (IsSkipped())
            return;
        m_ts = std::make_unique<TempStore>(engine(), QString::fromLatin1(kCounters));
        m_ts->insertRows(QStringLiteral("CONTADOR"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")},
                         {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 10}, {QStringLiteral("C"), 20}});
    }

    void TearDown() override
    {
        // The pointer is still null here after a skipped set-up, which reset() accepts. The store
        // goes before the base class undoes its own set-up.
        m_ts.reset();
        StoreEngineTest::TearDown();
    }

    // Reads through a table opened afresh, so a test's own cursor and edit state are left alone.
    // The CODIGO index fixes the order of the result as A, B, C.
    QList<double> values()
    {
        auto t = m_ts->openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
        QList<double> result;
        for (t->first(); !t->eof(); t->next())
            result << t->fieldByName(QStringLiteral("VALOR"))->asFloat();
        return result;
    }

    std::unique_ptr<TempStore> m_ts;
};

// Only a LockError counts as "not yet"; any other exception escapes and fails the test. On true
// the table is left in Edit, and the caller must post or cancel.
bool editSucceeds(Table& t)
{
    try {
        t.edit();
        return true;
    } catch (const LockError&) {
        return false;
    }
}

TEST_P(RecordLockAcrossProcesses, EditFailsWhileAnotherProcessHoldsTheRowAndSucceedsOnceItIsKilled)
{
    auto t = m_ts->openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
    ASSERT_TRUE(t->findKey({QStringLiteral("B")}));
    LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-row"), m_ts->path(), QStringLiteral("CONTADOR"),
                            QString::number(t->recNo()), QStringLiteral("0")}));
    // Without this wait the edit below could run before the peer has its lock, and succeed.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    EXPECT_THROW(t->edit(), LockError);
    EXPECT_EQ(t->state(), DatasetState::Browse);
    // Another row of the same table stays free.
    ASSERT_TRUE(t->findKey({QStringLiteral("C")}));
    t->edit();
    t->cancel();

    peer.kill();
    // The cursor was left on C, which was free all along; without going back to B the retry would
    // prove nothing about the killed holder.
    ASSERT_TRUE(t->findKey({QStringLiteral("B")}));
    // The lock may outlive the killed process for a moment, so the edit is tried repeatedly
    // instead of once.
    EXPECT_TRUE(zav::test::OnceTheServerNotices([&] { return editSucceeds(*t); }));
    EXPECT_EQ(t->state(), DatasetState::Edit);
    t->cancel();
}

TEST_P(RecordLockAcrossProcesses, UnitsOfWorkOfTwoProcessesOnTheSameRowsEndWithExactSums)
{
    const int units = 2000;
    LockPeer first(engine());
    LockPeer second(engine());
    const QStringList command{QStringLiteral("run-increments"), m_ts->path(), QStringLiteral("CONTADOR"),
                              QStringLiteral("VALOR"), QString::number(units)};
    ASSERT_TRUE(first.start(command));
    // Both peers are started before either is waited for, so that their units can overlap.
    ASSERT_TRUE(second.start(command));
    EXPECT_EQ(first.waitForExit(), 0) << first.output().toStdString();
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();

    // Two processes of 2000 units add 4000 to each row, giving 4000, 4010 and 4020. An update lost
    // between them would leave a smaller sum.
    EXPECT_EQ(values(), (QList<double>{2.0 * units, 10 + 2.0 * units, 20 + 2.0 * units}));
}

TEST_P(RecordLockAcrossProcesses, ProcessKilledInTheMiddleOfAUnitLeavesNothingHalfWritten)
{
    LockPeer peer(engine());
    ASSERT_TRUE(peer.start(
        {QStringLiteral("die-mid-unit"), m_ts->path(), QStringLiteral("CONTADOR"), QStringLiteral("VALOR")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();
    peer.kill();

    // Read straight after the kill, with no retry: the unfinished unit must not show even while
    // its locks may linger.
    EXPECT_EQ(values(), (QList<double>{0, 10, 20}));
    // Its row locks and its hold on the database died with it.
    auto t = m_ts->openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
    // A newly opened table stands on its first row, A, which is why the 5 posted below appears
    // first in the list. It is an ASSERT because setting the field needs the edit to have begun.
    ASSERT_TRUE(zav::test::OnceTheServerNotices([&] { return editSucceeds(*t); }));
    t->fieldByName(QStringLiteral("VALOR"))->setAsFloat(5);
    t->post();
    EXPECT_EQ(values(), (QList<double>{5, 10, 20}));
}

TEST_P(RecordLockAcrossProcesses, ExclusiveUseIsRefusedWhileAnotherSessionIsIn)
{
    LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-shared"), m_ts->path(), QStringLiteral("ANA")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    auto use = m_ts->store()->createUseLock();
    use->acquireShared(m_ts->path());
    // The refusal comes back as false, not as an exception, and the peer's shared hold alone
    // causes it.
    EXPECT_FALSE(use->tryExclusive(m_ts->path()));
    EXPECT_TRUE(use->isShared()) << "a refused exclusive request keeps the session in";

    peer.kill();
    EXPECT_TRUE(zav::test::OnceTheServerNotices([&] { return use->tryExclusive(m_ts->path()); }));
    // Ending exclusive use steps back to shared use; it does not take the session out of the
    // folder.
    use->endExclusive();
    EXPECT_TRUE(use->isShared());
}

TEST_P(RecordLockAcrossProcesses, SessionIsKeptOutOfAFolderHeldExclusivelyAndToldByWhom)
{
    LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-exclusive"), m_ts->path(), QStringLiteral("ANA")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    auto use = m_ts->store()->createUseLock();
    const auto holder = use->exclusiveHolder(m_ts->path());
    // Stops the test here if there is no holder, since the next line dereferences it.
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->user, QStringLiteral("ANA"));
    try {
        use->acquireShared(m_ts->path());
        FAIL() << "entered a folder held exclusively";
    } catch (const LockError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ANA"))) << e.message().toStdString();
    }

    peer.kill();
    EXPECT_TRUE(zav::test::OnceTheServerNotices([&] { return !use->exclusiveHolder(m_ts->path()).has_value(); }))
        << "a dead holder's record is not believed";
    // A refusal here would throw uncaught and fail the test, so this also proves that the folder
    // can be entered again.
    use->acquireShared(m_ts->path());
    EXPECT_TRUE(use->isShared());
}

// The TEST_P bodies above run only through this instantiation, once for each engine it supplies.
ZAV_INSTANTIATE_ENGINE_SUITE(RecordLockAcrossProcesses);

} // namespace

}  // namespace record_lock_test
