// The frame's two ways of living with another user's record lock: the
// Retry/Cancel box of master windows and the patient retry of postings.
#include "frame/core/RecordLocking.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/LockRetryPause.h"
#include "platform/data/RecordLocker.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/os/ApplicationHint.h"
#include "support/LockPeer.h"
#include "support/OtherUser.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace record_locking_test {

using namespace zav::data;
using zav::os::ApplicationHint;
using zav::test::LockPeer;
using zav::test::ScriptedDialogs;
using zav::test::TempStore;

namespace {

using Handler = EditErrorAction (*)(Dataset&, const DataError&);

// One small table serves both the single-process fixture and the test across processes. What
// matters is the lock on its row, not the values in it.
const char* kCounters = R"(
table CONTADOR
  CODIGO Character 4
  VALOR  Numeric 12 0
index CODIGO unique: CODIGO
)";

// The exact text of the busy box, compared whole wherever a test expects the box.
const QString kBusyText = QStringLiteral("Registro Ocupado Por Otro Usuario");

// Records every text the application hint shows.
class HintRecorder
{
public:
    // The hint is cleared before the connection is made, so a text left by an earlier test, or the
    // clearing itself, is not recorded.
    HintRecorder()
    {
        ApplicationHint::clear();
        m_connection = QObject::connect(ApplicationHint::instance(), &ApplicationHint::changed,
                                        [this](const QString& text) { texts << text; });
    }
    // The lambda captures this and the connection has no receiver object to end it. Without the
    // disconnect, a later hint would write into a destroyed list.
    ~HintRecorder() { QObject::disconnect(m_connection); }
    QStringList texts;

private:
    QMetaObject::Connection m_connection;
};

// A locker whose every lock fails with a database error that is not a lock
// conflict.
class FailingLocker : public RecordLocker
{
public:
    // Counts the attempt before throwing, so a test can tell one failure from a failure that was
    // tried again. The exception is a plain DataError, not a LockError.
    void lockRecord(const QString&, qint64) override
    {
        ++attempts;
        throw DataError(QStringLiteral("disco lleno"));
    }
    void unlockRecord(const QString&, qint64) override {}
    int attempts = 0;
};

// Each test gets its own store with a single row in CONTADOR and a table open on it. That row is
// the one the tests lock, here or as another user.
class RecordLockingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ts.createTables(QString::fromLatin1(kCounters));
        ts.insertRows(QStringLiteral("CONTADOR"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")},
                      {{QStringLiteral("A"), 0}});
        table = ts.openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
    }

    // Tells whether the table's edit error handler is RecordLockedHandler. target() gives null
    // when the handler is empty or holds another kind of callable, such as a lambda, so the
    // pointer is tested before it is compared.
    bool handlerIsInteractive() const
    {
        const Handler* h = table->onEditError.target<Handler>();
        return h && *h == &zav::RecordLockedHandler;
    }

    TempStore ts;
    std::unique_ptr<Table> table;
    ScriptedDialogs dialogs;
};

// With no conflict the row goes straight into Edit and the hint never changes. RecordLockedHandler
// is on the table afterwards although the test did not set it.
TEST_F(RecordLockingTest, FreeRowIsLockedAtOnceWithoutTouchingTheHint)
{
    HintRecorder hints;
    EXPECT_TRUE(zav::LockRecordWithRetry(*table));
    EXPECT_EQ(table->state(), DatasetState::Edit);
    EXPECT_TRUE(hints.texts.isEmpty());
    EXPECT_TRUE(handlerIsInteractive());
    table->cancel();
}

// Calls the handler directly, with no real lock, to map each answer to an action. Closing the box
// without a button counts as Cancel, and an error that is no lock conflict gives Fail without
// showing a box.
TEST_F(RecordLockingTest, BusyBoxAnswersTheEditError)
{
    struct Case
    {
        const char* name;
        bool lockConflict;
        bool scripted; // an answer is queued (otherwise no box may appear)
        int answer;
        EditErrorAction expected;
    };
    const Case cases[] = {
        {"retry", true, true, zav::Retry, EditErrorAction::Retry},
        {"cancel", true, true, zav::Cancel, EditErrorAction::Abort},
        {"box closed", true, true, zav::NoButton, EditErrorAction::Abort},
        {"not a lock conflict", false, false, 0, EditErrorAction::Fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests and answers of the previous case, so the count of one box below
        // belongs to this case alone.
        dialogs.clear();
        if (c.scripted)
            dialogs.reply(c.answer);
        const LockError conflict(QStringLiteral("ocupado"));
        const DataError failure(QStringLiteral("disco lleno"));
        // Both arms are references to the base class, so the LockError is not sliced and the
        // handler still receives the full object.
        const DataError& error = c.lockConflict ? static_cast<const DataError&>(conflict) : failure;
        EXPECT_EQ(zav::RecordLockedHandler(*table, error), c.expected);
        if (c.scripted) {
            ASSERT_EQ(dialogs.requests().size(), 1);
            EXPECT_EQ(dialogs.requests()[0].text, kBusyText);
            EXPECT_EQ(dialogs.requests()[0].icon, zav::MsgIcon::Warning);
            EXPECT_EQ(dialogs.requests()[0].buttons, zav::Cancel | zav::Retry);
        } else {
            EXPECT_TRUE(dialogs.requests().isEmpty());
        }
    }
}

// Retry makes edit() try again and meet the same lock, which brings the second box. Cancel there
// ends the edit with OperationAborted, and the table is back in Browse.
TEST_F(RecordLockingTest, CancellingTheBusyBoxDropsTheEditSilently)
{
    zav::test::OtherUser otherUser(ts.path(), ts.engine());
    otherUser.lockRecord(QStringLiteral("CONTADOR"), table->recNo());
    table->onEditError = zav::RecordLockedHandler;
    dialogs.reply(zav::Retry).reply(zav::Cancel);
    EXPECT_THROW(table->edit(), OperationAborted);
    EXPECT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(table->state(), DatasetState::Browse);
}

TEST_F(RecordLockingTest, WithALimitTheBusyBoxComesAndCancelReturnsFalseWithTheRowFree)
{
    zav::test::OtherUser otherUser(ts.path(), ts.engine());
    const qint64 recNo = table->recNo();
    otherUser.lockRecord(QStringLiteral("CONTADOR"), recNo);
    dialogs.reply(zav::Retry).reply(zav::Cancel);
    HintRecorder hints;

    // With a limit of 1 each round shows the waiting text once and then the box. Retry starts a
    // second round and Cancel ends it, which gives two texts and two boxes before the call returns
    // false.
    EXPECT_FALSE(zav::LockRecordWithRetry(*table, 1));

    EXPECT_EQ(dialogs.texts(), (QStringList{kBusyText, kBusyText}));
    EXPECT_EQ(hints.texts.count(zav::data::LockRetryPause::statusText()), 2) << "two attempts per limit";
    EXPECT_TRUE(ApplicationHint::text().isEmpty());
    EXPECT_EQ(table->state(), DatasetState::Browse);
    EXPECT_TRUE(handlerIsInteractive());
    // The first holder must let go before the third user tries. Otherwise a failure there could
    // not be pinned on a lock kept by this process.
    otherUser.unlockRecord(QStringLiteral("CONTADOR"), recNo);
    zav::test::OtherUser thirdUser(ts.path(), ts.engine());
    thirdUser.lockRecord(QStringLiteral("CONTADOR"), recNo); // this process kept nothing
}

// A database error must come out of LockRecordWithRetry at once: one attempt, no hint and no box.
// The handler on the table is RecordLockedHandler even after the exception.
TEST_F(RecordLockingTest, OnlyALockConflictIsRetried)
{
    auto failing = std::make_shared<FailingLocker>();
    ts.store()->setRecordLocker(failing);
    HintRecorder hints;
    EXPECT_THROW(zav::LockRecordWithRetry(*table), DataError);
    // The ordinary locker goes back on the store as soon as the call is over. The test still
    // shares ownership of the failing one, so its count can be read after the swap.
    ts.store()->setRecordLocker(std::make_shared<LockFileRecordLocker>(ts.path()));
    EXPECT_EQ(failing->attempts, 1);
    EXPECT_TRUE(hints.texts.isEmpty());
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_TRUE(handlerIsInteractive());
}

class RecordLockingAcrossProcesses : public zav::test::StoreEngineTest
{
};

// A helper process holds the row for 3000 milliseconds while this process keeps trying. No answer
// is scripted, since the wait should end by itself with the row locked.
TEST_P(RecordLockingAcrossProcesses, RetryWaitsForARowHeldThreeSecondsWithTheStatusTextBlinking)
{
    TempStore ts(engine(), QString::fromLatin1(kCounters));
    ts.insertRows(QStringLiteral("CONTADOR"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")},
                  {{QStringLiteral("A"), 0}});
    auto table = ts.openTable(QStringLiteral("CONTADOR"), QStringLiteral("CODIGO"));
    LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-row"), ts.path(), QStringLiteral("CONTADOR"),
                            QString::number(table->recNo()), QStringLiteral("3000")}));
    // The peer must report that it is ready before the first attempt. If it had not locked the row
    // yet, the call would succeed at once and no text would blink.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();
    HintRecorder hints;

    EXPECT_TRUE(zav::LockRecordWithRetry(*table));

    EXPECT_EQ(table->state(), DatasetState::Edit);
    // At least three texts are needed to see a blink: shown, blank, shown again. The loop then
    // expects the waiting text at even positions and an empty one at odd positions.
    ASSERT_GE(hints.texts.size(), 3);
    for (int i = 0; i < hints.texts.size(); ++i)
        EXPECT_EQ(hints.texts[i], i % 2 == 0 ? zav::data::LockRetryPause::statusText() : QString()) << i;
    EXPECT_TRUE(ApplicationHint::text().isEmpty());
    table->cancel();
    EXPECT_EQ(peer.waitForExit(), 0);
}

ZAV_INSTANTIATE_ENGINE_SUITE(RecordLockingAcrossProcesses);

} // namespace

}  // namespace record_locking_test
