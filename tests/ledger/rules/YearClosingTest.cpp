// The year-end closing on a small chart: the lines of an account closing
// into its closing account, the chain moving a closing balance on, third
// parties closing to the closing third party, the refusals that leave
// everything as it was, a run failing half way, the year's flag on a short
// company code, the reversal, and the exclusive use of the year against a
// second session started in another process.
#include "ledger/rules/YearClosing.h"

#include "frame/data/SessionYearUse.h"
#include "frame/data/YearAgreement.h"
#include "ledger/rules/YearClosingFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/UseLock.h"
#include "support/LockPeer.h"
#include "support/WriteRefusal.h"

namespace year_closing_test {

using namespace zav;
using Closing = test::YearClosingFixture::Closing;

namespace {

// Binds the fixture's seeded company and year to the closing itself: a test seeds accounts and
// balances, calls run(), and reads back the voucher lines, the closing columns and the year's
// flag.
class YearClosingTest : public test::YearClosingFixture
{
protected:
    // Runs the closing as the fixture's session would, with everything taken from gParams and dm
    // at the moment of the call, so a test that changes gParams first changes the run. The
    // optional progress callback receives the code of each account walked, and an exception thrown
    // from it is how a failing run is produced.
    YearClosing::Outcome run(std::function<void(int, const QString&, const QString&)> progress = {})
    {
        YearClosing::ClosingRun r;
        r.year = &local();
        r.global = dm.AdsGlobal();
        // Passed with its leading blanks, "     1", while the company was stored as "1"; the
        // closing has to match the two.
        r.companyCode = gParams.CompanyCode;
        r.fiscalYear = 2006;
        r.userName = gParams.UserName;
        // The session's own use of the year, which lets the run tell this session from another
        // user's.
        r.session = dm.SessionUse();
        r.progress = std::move(progress);
        return YearClosing::RunYearClosing(r);
    }
    // The closing voucher's lines: account, description, debit, credit.
    QStringList closingLines()
    {
        QStringList lines;
        // Source '55' marks the closing voucher, and RECNO gives the order in which the lines were
        // written, so the expected lists also check that order. Amounts go through arg(double),
        // which keeps six significant digits: 5000 prints as "5000", but 1234567 would print as
        // "1.23457e+06", so seed small amounts.
        QSqlQuery q = yearStore()->execute(
            QStringLiteral("SELECT CDGOCTA, DESCMVK, VRDBMVK, VRCRMVK, FECHMVK, USERMVK FROM TBLKONTR "
                           "WHERE FNTEMVK = '55' ORDER BY RECNO"));
        while (q.next())
            lines << QStringLiteral("%1 %2 %3/%4 %5 %6")
                         .arg(q.value(0).toString(), q.value(1).toString())
                         .arg(q.value(2).toDouble())
                         .arg(q.value(3).toDouble())
                         .arg(q.value(4).toDate().toString(Qt::ISODate), q.value(5).toString());
        return lines;
    }
    // 4135 (income, credit balance 5000) closes into 5905 (profit and loss);
    // a closing-period voucher had already put 777 into 4135's closing debit.
    void incomeIntoProfitAndLoss(const QString& profitClosesInto = {})
    {
        // 5905 gets no history row here, only its place in the chart; the closing has to create
        // the row when 4135's balance arrives. With profitClosesInto empty the chain ends at 5905,
        // otherwise 5905 passes its balance on to that account.
        account(QStringLiteral("4135"), QStringLiteral("5905"));
        account(QStringLiteral("5905"), profitClosesInto);
        if (!profitClosesInto.isEmpty())
            account(profitClosesInto);
        // Stored as SALDO -5000, MDBCLOSE 777 and CLOSE -4223. A run that added to the old closing
        // debit instead of replacing it would end with 5777.
        balance(QStringLiteral("4135"), -5000, 777);
    }
};

// Credit balances are negative, so 4135's -5000 is cancelled by a debit of 5000 and the same
// amount is credited to 5905. In the histories CLOSE is SALDO + MDBCLOSE - MCRCLOSE: -5000 + 5000
// - 0 = 0 for 4135 and 0 + 0 - 5000 = -5000 for 5905.
TEST_F(YearClosingTest, AccountClosesIntoItsClosingAccountWithTwoLines)
{
    incomeIntoProfitAndLoss();
    account(QStringLiteral("4170"), QStringLiteral("5905")); // zero balance: no lines
    balance(QStringLiteral("4170"), 0);

    const auto outcome = run();
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, YearClosing::kFinished);
    // The closed account's line comes first, then its counterpart, whose description names the
    // account the amount came from. 4170 adds nothing to the list.
    EXPECT_EQ(closingLines(), (QStringList{QStringLiteral("4135 ASIENTO DE CIERRE 5000/0 2006-12-31 ANA"),
                                           QStringLiteral("5905 CIERRE CUENTA4135 0/5000 2006-12-31 ANA")}));
    // The closing is computed from SALDO: the earlier closing debit is gone.
    EXPECT_EQ(closing(QStringLiteral("TBLKONHI"), QStringLiteral("4135")), (Closing{5000, 0, 0}));
    // A missing row would read back as -1, -1, -1, so this also proves that the row was created.
    EXPECT_EQ(closing(QStringLiteral("TBLKONHI"), QStringLiteral("5905")), (Closing{0, 5000, -5000}));
    EXPECT_EQ(closing(QStringLiteral("TBLKONHI"), QStringLiteral("4170")), (Closing{0, 0, 0}));
    // The voucher's header is looked up by its full key 55/00/000001. Its totals must agree with
    // the lines: 5000 debit, 5000 credit and a count of 2.
    QSqlQuery h = yearStore()->execute(QStringLiteral(
        "SELECT FECHDCT, DESCDCT, USERDCT, SUDBDCT, SUCRDCT, NUMADCT FROM TBLKONDC WHERE FNTEDCT = '55' AND "
        "PREFDCT = '00' AND CBTEDCT = '000001'"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toDate(), QDate(2006, 12, 31));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("ASIENTOS DE CIERRE"));
    EXPECT_EQ(h.value(2).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(h.value(3).toDouble(), 5000);
    EXPECT_EQ(h.value(4).toDouble(), 5000);
    EXPECT_EQ(h.value(5).toInt(), 2);
    // Company "1" is stored trimmed while the session has "     1".
    EXPECT_TRUE(yearClosedFlag());
}

// With 5905 closing into 3605, the 5000 credited to 5905 is moved on by a debit of 5000, which
// leaves its CLOSE at 0 and puts the credit on 3605. The move touches only the history columns;
// the voucher keeps the two lines of 4135's own closing.
TEST_F(YearClosingTest, ChainMovesClosingBalanceOnWithoutJournalLine)
{
    incomeIntoProfitAndLoss(QStringLiteral("3605"));

    ASSERT_TRUE(run().done);
    EXPECT_EQ(closingLines().size(), 2);
    EXPECT_EQ(closing(QStringLiteral("TBLKONHI"), QStringLiteral("5905")), (Closing{5000, 5000, 0}));
    // 3605 had no history row: the move creates it.
    EXPECT_EQ(closing(QStringLiteral("TBLKONHI"), QStringLiteral("3605")), (Closing{0, 5000, -5000}));
    // SALDO and SAN12 stay 0 because the amount reaches the new row through the closing columns
    // alone. The column user is quoted because it is a reserved word in SQL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONHI WHERE CDGOCTA = '3605' AND \"user\" = 'ANA' "
                                   "AND SALDO = 0 AND SAN12 = 0")),
              1);
}

// Each party's balance is cancelled on its own row and gathered on Z, the account's closing party:
// X's 100 is credited to X and debited to Z, Y's -30 is debited to Y and credited to Z. Z ends
// with 100 - 30 = 70, the sum the parties held, so the account's total does not change.
TEST_F(YearClosingTest, ThirdPartiesCloseToTheClosingThirdParty)
{
    // 3605 is where 5105 closes. Without an account closing into another, the chart would be
    // refused with kNoClosingAccounts before any party was closed.
    account(QStringLiteral("3605"));
    // Flag P makes the account close its third parties, and Z is the party they close to. The
    // account itself closes into no other, so only its party rows move.
    account(QStringLiteral("2815"), {}, QStringLiteral("Z"), QStringLiteral("P"));
    partyBalance(QStringLiteral("2815"), QStringLiteral("X"), 100);
    partyBalance(QStringLiteral("2815"), QStringLiteral("Y"), -30);
    // An account of results closes its cost centres whatever its flags.
    account(QStringLiteral("5105"), QStringLiteral("3605"));
    // 5105 was created without the K flag, so a credit of 40 here can only come from its having a
    // closing account.
    centreBalance(QStringLiteral("5105"), QStringLiteral("01"), 40);

    ASSERT_TRUE(run().done);
    const QString th = QStringLiteral("TBLKONTH");
    EXPECT_EQ(closing(th, QStringLiteral("2815"), QStringLiteral("NITBCTA"), QStringLiteral("X")),
              (Closing{0, 100, 0}));
    EXPECT_EQ(closing(th, QStringLiteral("2815"), QStringLiteral("NITBCTA"), QStringLiteral("Y")), (Closing{30, 0, 0}));
    EXPECT_EQ(closing(th, QStringLiteral("2815"), QStringLiteral("NITBCTA"), QStringLiteral("Z")),
              (Closing{100, 30, 70}));
    // The centre's 40 is cancelled by a credit of 40 on the same row, giving CLOSE 40 + 0 - 40 =
    // 0.
    EXPECT_EQ(
        closing(QStringLiteral("TBLCTOHI"), QStringLiteral("5105"), QStringLiteral("CDGOCTO"), QStringLiteral("01")),
        (Closing{0, 40, 0}));
}

// A chart that the closing must turn down, with the exact message expected.
struct RefusalCase
{
    const char* what;
    // Takes the fixture by reference and seeds through its public helpers, because these functions
    // live outside the test class and cannot reach its protected members.
    std::function<void(test::YearClosingFixture&)> chart;
    QString message;
};

// The parameter is an index into refusalCases(), not the case itself.
class YearClosingRefusalTest : public YearClosingTest, public ::testing::WithParamInterface<int>
{
};

const std::vector<RefusalCase>& refusalCases()
{
    // Built on the first call, while a test is running, so the messages copied from YearClosing do
    // not depend on the order in which static objects are initialised at program start.
    static const std::vector<RefusalCase> cases{
        {"no closing accounts",
         [](test::YearClosingFixture& f) {
             f.account(QStringLiteral("4135"));
             f.balance(QStringLiteral("4135"), -5000);
         },
         YearClosing::kNoClosingAccounts},
        {"an account closing into itself",
         [](test::YearClosingFixture& f) {
             // The loop is in the closing account, not in 4135, which merely leads into it; the
             // whole chart is refused all the same.
             f.account(QStringLiteral("3605"), QStringLiteral("3605"));
             f.account(QStringLiteral("4135"), QStringLiteral("3605"));
             f.balance(QStringLiteral("4135"), -5000);
         },
         YearClosing::kCircular},
        {"two closing accounts closing into each other",
         [](test::YearClosingFixture& f) {
             // 3605 leads to 5905 and 5905 back to 3605, so neither can be closed after the
             // accounts that close into it.
             f.account(QStringLiteral("3605"), QStringLiteral("5905"));
             f.account(QStringLiteral("5905"), QStringLiteral("3605"));
             f.account(QStringLiteral("4135"), QStringLiteral("5905"));
             f.balance(QStringLiteral("4135"), -5000);
         },
         YearClosing::kCircular},
    };
    return cases;
}

TEST_P(YearClosingRefusalTest, RefusedChartWritesNothing)
{
    const RefusalCase& c = refusalCases().at(GetParam());
    c.chart(*this);
    // Taken after the chart is seeded, so the comparison below covers only what the run does.
    const QStringList before = snapshot(QStringLiteral("TBLKONHI"));
    const auto outcome = run();
    EXPECT_FALSE(outcome.done) << c.what;
    // refused separates a closing turned down beforehand from one that broke while running, where
    // done is false too.
    EXPECT_TRUE(outcome.refused) << c.what;
    EXPECT_EQ(outcome.message, c.message) << c.what;
    EXPECT_EQ(snapshot(QStringLiteral("TBLKONHI")), before) << c.what;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0) << c.what;
    EXPECT_FALSE(yearClosedFlag()) << c.what;
}

// Range leaves out its upper end, so this runs cases 0, 1 and 2. A case added to refusalCases() is
// not run until the 3 is raised.
INSTANTIATE_TEST_SUITE_P(Charts, YearClosingRefusalTest, ::testing::Range(0, 3));

// The second run must stop at the existing closing. The snapshots include rows marked deleted, so
// deleting the voucher and writing an identical one would also show up as a difference.
TEST_F(YearClosingTest, SecondRunIsRefusedAndLeavesTheFirst)
{
    incomeIntoProfitAndLoss();
    ASSERT_TRUE(run().done);
    const QStringList histories = snapshot(QStringLiteral("TBLKONHI"));
    const QStringList lines = snapshot(QStringLiteral("TBLKONTR"));

    const auto again = run();
    EXPECT_TRUE(again.refused);
    EXPECT_EQ(again.message, YearClosing::kAlreadyClosed);
    EXPECT_EQ(snapshot(QStringLiteral("TBLKONHI")), histories);
    EXPECT_EQ(snapshot(QStringLiteral("TBLKONTR")), lines);
    EXPECT_TRUE(yearClosedFlag());
}

// The error is thrown from the progress callback at 4135, after the walk has already passed 2815
// and 3605. All four tables must then read exactly as before, which holds only if the whole run is
// undone as one unit.
TEST_F(YearClosingTest, FailureHalfWayLeavesEveryTableAndTheFlag)
{
    incomeIntoProfitAndLoss(QStringLiteral("3605"));
    account(QStringLiteral("2815"), {}, QStringLiteral("Z"), QStringLiteral("P"));
    partyBalance(QStringLiteral("2815"), QStringLiteral("X"), 100);
    QMap<QString, QStringList> before;
    for (const QString& t : {QStringLiteral("TBLKONHI"), QStringLiteral("TBLKONTH"), QStringLiteral("TBLKONTR"),
                             QStringLiteral("TBLKONDC")})
        before[t] = snapshot(t);

    QStringList walked;
    // The codes are recorded before throwing, so the list shows how far the walk got: ascending by
    // code, ending at 4135 and never reaching 5905.
    const auto outcome = run([&](int, const QString& code, const QString&) {
        walked << code;
        if (code == QLatin1String("4135"))
            throw data::DataError(QStringLiteral("disco lleno"));
    });
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(outcome.refused);
    // The error's own text is appended to the fixed message, so the user sees the cause.
    EXPECT_EQ(outcome.message, YearClosing::kBalancesFailed + QStringLiteral("disco lleno"));
    EXPECT_EQ(walked, (QStringList{QStringLiteral("2815"), QStringLiteral("3605"), QStringLiteral("4135")}));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(snapshot(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(yearClosedFlag());
}

// The year's closing voucher is the truth and the flag follows it: a flag
// that cannot be written once the closing (or its reversal) has committed
// leaves the step done and says so, and the next opening of the year sets
// it; a flag left disagreeing by an earlier step is put right when the next
// step starts.
TEST_F(YearClosingTest, FlagFollowsTheCommittedStepAndIsPutRightWhenTheYearIsNextOpened)
{
    incomeIntoProfitAndLoss();
    // The refusal is set on the table itself, so it needs the physical name from the schema and
    // not the name used in queries.
    const QString flagTable = global.store()->schema(QStringLiteral("ZavEjerc"))->physical;
    // Makes UPDATEs of the flag's table fail, or lifts that again. Both calls must use the same
    // name, refuse_flag, or the refusal would stay in place.
    auto refuseFlag = [&](bool refuse) {
        if (refuse)
            test::RefuseWrites(*global.store(), QStringLiteral("refuse_flag"), QStringLiteral("UPDATE"), flagTable);
        else
            test::AllowWrites(*global.store(), QStringLiteral("refuse_flag"), flagTable);
    };
    // Opens the year through a session use of its own, separate from dm's, and returns the repairs
    // made while taking it: one entry when flag and voucher disagreed, none when they agreed.
    auto openYear = [&] {
        SessionYearUse session(*dm.AdsGlobal());
        session.take(gParams.CompanyCode, 2006);
        EXPECT_TRUE(session.recordsAligned());
        return session.recordRepairs();
    };
    // A closing ended after its flag by an older program: put right first.
    YearAgreement::SetYearClosed(*dm.AdsGlobal(), gParams.CompanyCode, 2006, true);
    // The flag says closed but there is no closing voucher. The run corrects the flag, reports one
    // repair and goes on to close; trusting the flag would have ended in kAlreadyClosed.
    const auto first = run();
    ASSERT_TRUE(first.done) << first.message.toStdString();
    EXPECT_EQ(first.repairs.size(), 1);
    EXPECT_TRUE(yearClosedFlag());

    refuseFlag(true);
    const auto reverted =
        YearClosing::RevertYearClosing(local(), *dm.AdsGlobal(), gParams.CompanyCode, 2006, gParams.UserName);
    // The voucher is already gone, so the reversal counts as done; flagPending and the message
    // carry the part that is still open. Until the year is opened again the flag keeps its old
    // value, true.
    EXPECT_TRUE(reverted.done);
    EXPECT_TRUE(reverted.flagPending);
    EXPECT_TRUE(reverted.message.startsWith(YearClosing::kYearFlagFailed)) << reverted.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '55'")), 0);
    EXPECT_TRUE(yearClosedFlag());
    refuseFlag(false);
    EXPECT_EQ(openYear().size(), 1);
    EXPECT_FALSE(yearClosedFlag());

    // The same in the other direction: the voucher is written, the flag stays false, and the next
    // opening sets it to true.
    refuseFlag(true);
    const auto closed = run();
    EXPECT_TRUE(closed.done);
    EXPECT_TRUE(closed.flagPending);
    EXPECT_TRUE(closed.message.startsWith(YearClosing::kYearFlagFailed)) << closed.message.toStdString();
    EXPECT_EQ(closingLines().size(), 2);
    EXPECT_FALSE(yearClosedFlag());
    refuseFlag(false);
    EXPECT_EQ(openYear().size(), 1);
    EXPECT_TRUE(yearClosedFlag());
    EXPECT_TRUE(openYear().isEmpty()) << "nothing left to put right";
}

// A flag that has no row to be written to is not treated like one that is merely refused: the
// message starts the same, but done is false and no voucher header may remain. The run is built by
// hand because run() would pass the existing company; the session is left unset.
TEST_F(YearClosingTest, YearFlagOfAMissingYearRefusesTheClosing)
{
    incomeIntoProfitAndLoss();
    YearClosing::ClosingRun r;
    r.year = &local();
    r.global = dm.AdsGlobal();
    r.companyCode = QStringLiteral("     2"); // no such company
    r.fiscalYear = 2006;
    r.userName = QStringLiteral("ANA");
    const auto outcome = YearClosing::RunYearClosing(r);
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.message.startsWith(YearClosing::kYearFlagFailed)) << outcome.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
}

// The reversal sets the closing columns to zero and CLOSE back to SALDO on every history row, so
// the 777 seeded in 4135 does not return. The voucher's rows are marked deleted, not removed, and
// carry who reversed them.
TEST_F(YearClosingTest, ReversalResetsEveryHistoryAndDeletesTheStampedVoucher)
{
    incomeIntoProfitAndLoss();
    account(QStringLiteral("2815"), {}, QStringLiteral("Z"), QStringLiteral("P"));
    partyBalance(QStringLiteral("2815"), QStringLiteral("X"), 100);
    ASSERT_TRUE(run().done);

    // A different user from the one who closed, so that the stamps checked below can only come
    // from the reversal.
    gParams.UserName = QStringLiteral("LUIS");
    const auto outcome =
        YearClosing::RevertYearClosing(local(), *dm.AdsGlobal(), gParams.CompanyCode, 2006, gParams.UserName);
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    for (const QString& t : {QStringLiteral("TBLKONHI"), QStringLiteral("TBLKONTH")})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + t +
                        QStringLiteral(" WHERE MDBCLOSE <> 0 OR MCRCLOSE <> 0 OR CLOSE <> SALDO")),
                  0)
            << t.toStdString();
    // Queries by the table's logical name see live rows only. The counts further down go to the
    // physical table to find the same rows with their deletion mark.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '55'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '55'")), 0);
    // Rows marked deleted, in the engine's own spelling of the mark.
    const QString deleted = QStringLiteral("NOT (") + yearStore()->dialect().liveRowCondition() + QLatin1Char(')');
    // Both voucher lines must bear the reversing user and today's date in FCORMVK.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") +
                        yearStore()->schema(QStringLiteral("TBLKONTR"))->physical +
                        QStringLiteral(" WHERE FNTEMVK = '55' AND USERMVK = 'LUIS' AND FCORMVK = ? AND ") + deleted,
                    {QDate::currentDate()}),
              2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM ") + yearStore()->schema(QStringLiteral("TBLKONDC"))->physical +
              QStringLiteral(" WHERE FNTEDCT = '55' AND USERDCT = 'LUIS' AND ") + deleted),
        1);
    EXPECT_FALSE(yearClosedFlag());
    // Open again: the closing runs anew.
    const auto again = run();
    // The deleted voucher must not get in the way of a new one, nor be taken for an existing
    // closing.
    EXPECT_TRUE(again.done) << again.message.toStdString();
    EXPECT_EQ(closingLines().size(), 2);
}

// The closing needs the year to itself. A session held by another process blocks it, and the same
// call succeeds once that session has left.
TEST_F(YearClosingTest, SecondSessionInTheYearRefusesTheClosingUntilItLeaves)
{
    incomeIntoProfitAndLoss();
    // This process's own session is in the year: it is no other user.
    dm.SessionUse()->setUserName(QStringLiteral("ANA"));
    dm.SessionUse()->take(gParams.CompanyCode, 2006);

    test::LockPeer peer(global.engine());
    // The peer names the company as "1" while this session uses "     1"; both have to end up at
    // the same lock for the refusal to happen.
    ASSERT_TRUE(peer.start(
        {QStringLiteral("hold-session"), global.path(), kCompany, QStringLiteral("2006"), QStringLiteral("PEDRO")}));
    // The run must not start before the peer reports that it holds the year, or it could find the
    // year free and close it.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    const auto refused = run();
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.message.startsWith(YearClosing::kYearInUse)) << refused.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
    EXPECT_FALSE(yearClosedFlag());

    ASSERT_TRUE(peer.tell(QStringLiteral("release")));
    // Sending the command is not enough: the peer has to confirm the release before the second run
    // tries for exclusive use.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("released")));
    const auto outcome = run();
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    // The session is back to its shared use once the run is over.
    EXPECT_TRUE(dm.SessionUse()->holds());
    EXPECT_FALSE(dm.SessionUse()->useLock()->isExclusive());
}

// An account can pass its balance on only once it has received everything that closes into it.
// Here 3705 closes into 5905 and 5905 into 3605, so the input order 3605, 5905, 3705 has to be
// turned round completely.
TEST(ClosingAccountOrder, AccountComesAfterThoseClosingIntoIt)
{
    // An empty target ends the chain, as for 3605; value() also returns an empty string for a code
    // that is not in the map.
    const QHash<QString, QString> into{{"5905", "3605"}, {"3605", ""}, {"3705", "5905"}};
    const auto ordered =
        YearClosing::OrderClosingAccounts({"3605", "5905", "3705"}, [&](const QString& a) { return into.value(a); });
    ASSERT_TRUE(ordered);
    EXPECT_EQ(*ordered, (QStringList{"3705", "5905", "3605"}));
}

} // namespace

}  // namespace year_closing_test
