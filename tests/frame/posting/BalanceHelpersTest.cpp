/*
 * Runs the balance helpers on rows of TBLKONHI and TBLINVHB, in a temporary store built from the
 * project's own table dictionaries. The fixture puts one row in each table with a few movements in
 * November, December and the closing period, and leaves both rows in edit mode. Expected balances
 * are those movements combined with the amounts passed in. Tests where rows are written by SQL or
 * reached by key cancel that edit first and refresh the table before reading what was stored.
 * Session parameters are global, so the fixture saves them and puts them back.
 */
#include "frame/posting/BalanceHelpers.h"

#include "frame/core/Money4.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QFile>
#include <gtest/gtest.h>

namespace balance_helpers_test {

using namespace zav;

namespace {

// Returns the table's description as text. Descriptions can be joined one after another to build a
// store with several tables.
QString dictionary(const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/company/")) + table + QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Month columns end in two digits: mm(1) gives "01", as in SANV01.
QString mm(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

class BalanceHelpersTest : public ::testing::Test
{
protected:
    BalanceHelpersTest() : store(dictionary(QStringLiteral("TBLKONHI")) + dictionary(QStringLiteral("TBLINVHB")))
    {
        // Copied before the first change, because the destructor writes this copy back for the
        // tests that follow.
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 3;
        gParams.UserName = QStringLiteral("ANA");
        // November debit 10.00, December credit 0.30 and closing debit 0.07. Debits raise a
        // balance and credits lower it in the sums the tests expect.
        store.insertRows(
            QStringLiteral("TBLKONHI"),
            {QStringLiteral("CDGOCTA"), QStringLiteral("MDB11"), QStringLiteral("MCR12"), QStringLiteral("MDBCLOSE")},
            {{QStringLiteral("1105"), 10.0, 0.3, 0.07}});
        // Debits only: 2 units worth 20 in December, and 1 unit worth 5 in the closing period.
        store.insertRows(QStringLiteral("TBLINVHB"),
                         {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("MDBU12"),
                          QStringLiteral("MDBV12"), QStringLiteral("MDBUCLOS"), QStringLiteral("MDBCLOSE")},
                         {{QStringLiteral("A1"), QStringLiteral("01"), 2.0, 20.0, 1.0, 5.0}});
        konhi = store.openTable(QStringLiteral("TBLKONHI"));
        invhb = store.openTable(QStringLiteral("TBLINVHB"));
        // Most helpers change the fields of a row that is already being edited, and the tests read
        // them back without posting.
        konhi->edit();
        invhb->edit();
    }
    ~BalanceHelpersTest() override { gParams = saved; }

    double k(const QString& c) { return konhi->fieldByName(c)->asFloat(); }
    double h(const QString& c) { return invhb->fieldByName(c)->asFloat(); }

    Parametros saved;
    test::ScriptedDialogs dialogs;
    // Declared before the two tables, so it is destroyed after them and they are closed while
    // their store still exists.
    test::TempStore store;
    std::unique_ptr<data::Table> konhi;
    std::unique_ptr<data::Table> invhb;
};

TEST(BalanceMoney4Test, SumsAreExactAndConversionTakesTheNearestTenThousandth)
{
    Money4 sum;
    for (int i = 0; i < 1000; ++i)
        sum += Money4::fromDouble(0.1);
    // 1,000 times 0.1 is 100, or 1,000,000 units of a ten-thousandth. Adding 0.1 as a double would
    // drift away from it.
    EXPECT_EQ(sum, Money4::fromUnits(1000000));
    EXPECT_EQ(Money4::fromDouble(19.99).units(), 199900); // 199899.99999... as a double, not cut
    EXPECT_EQ(Money4::fromDouble(-2.5).toDouble(), -2.5);
    EXPECT_THROW(Money4::fromDouble(1e300), std::out_of_range);
    // A sum beyond the 64-bit range throws and doesn't wrap round to a negative amount.
    EXPECT_THROW(Money4::fromUnits(std::numeric_limits<qint64>::max()) + Money4::fromUnits(1), std::overflow_error);
}

TEST_F(BalanceHelpersTest, OpeningBalanceCascadesToTheLastMonthGiven)
{
    struct Case
    {
        // The opening balance is written in "month", and the cascade fills the balance that
        // follows each month up to "last": 11 reaches SAN12, 12 also SALDO, and 13 also CLOSE.
        int month, last;
        double san12, saldo, close;
    };
    // SAN11 := 100.004 (kept as given); SAN12 = 110.00, SALDO = 109.70, CLOSE = 109.77.
    const Case cases[] = {
        {11, 11, 110.0, 0, 0}, {11, 12, 110.0, 109.7, 0}, {11, 13, 110.0, 109.7, 109.77}, {12, 13, 0.25, -0.05, 0.02}};
    for (const Case& c : cases) {
        // Drops what the previous case wrote and starts again from the stored row, where these
        // balances are still 0.
        konhi->cancel();
        konhi->edit();
        // From November, 100.004 + 10 is rounded to 110.00, then less 0.30 is 109.70, and plus
        // 0.07 is 109.77. From December, 0.25 - 0.30 gives -0.05, and plus 0.07 gives 0.02.
        SetOpeningBalanceAndCascade(*konhi, c.month, c.last, c.month == 12 ? 0.25 : 100.004,
                                    SessionPostingContext());
        EXPECT_EQ(k(QStringLiteral("SAN12")), c.san12) << c.month << "/" << c.last;
        EXPECT_DOUBLE_EQ(k(QStringLiteral("SALDO")), c.saldo) << c.month << "/" << c.last;
        EXPECT_DOUBLE_EQ(k(QStringLiteral("CLOSE")), c.close) << c.month << "/" << c.last;
    }
    // This helper refuses month 13 as a start, unlike the one for units and values, which accepts
    // it.
    EXPECT_THROW(SetOpeningBalanceAndCascade(*konhi, 13, 13, 1, SessionPostingContext()), data::DataError);
}

TEST_F(BalanceHelpersTest, UnitsAndValuesFromTheClosingMonthWriteDecemberAndTheYearEnd)
{
    // Starting at 13 writes December's opening balance. The year-end then adds December's
    // movements: 1.5 + 2 = 3.5 units and 15 + 20 = 35 in value.
    SetOpeningUnitsValuesAndCascade(*invhb, 13, 13, 1.5, 15, SessionPostingContext());
    EXPECT_EQ(h(QStringLiteral("SANU12")), 1.5);
    EXPECT_EQ(h(QStringLiteral("SANV12")), 15);
    EXPECT_EQ(h(QStringLiteral("SALDOU")), 3.5);
    EXPECT_EQ(h(QStringLiteral("SALDOV")), 35);
    EXPECT_EQ(h(QStringLiteral("CLOSEU")), 0); // no month after the closing period
    // The opening is set, not added, so repeating the call keeps it at 1.5. Starting at 12 also
    // carries on to the close: 3.5 + 1 = 4.5 units and 35 + 5 = 40.
    SetOpeningUnitsValuesAndCascade(*invhb, 12, 13, 1.5, 15, SessionPostingContext());
    EXPECT_EQ(h(QStringLiteral("CLOSEU")), 4.5);
    EXPECT_EQ(h(QStringLiteral("CLOSE")), 40);
}

TEST_F(BalanceHelpersTest, AddingFromAMonthReachesTheYearEndOnlyWithDecember)
{
    struct Case
    {
        int last;
        double saldou;
    };
    // SALDOU stays 0 while the last month is November and takes the 2 units from December on.
    // Month 13 doesn't add them a second time.
    const Case cases[] = {{11, 0}, {12, 2}, {13, 2}};
    for (const Case& c : cases) {
        invhb->cancel();
        invhb->edit();
        AddUnitsValuesFromMonth(*invhb, 11, c.last, 2, 20, SessionPostingContext());
        EXPECT_EQ(h(QStringLiteral("SANU11")), 2) << c.last;
        EXPECT_EQ(h(QStringLiteral("SANU12")), 4) << c.last; // with December's own entry
        EXPECT_EQ(h(QStringLiteral("SALDOU")), c.saldou) << c.last;
    }
}

TEST_F(BalanceHelpersTest, SubtractingPostsTheRowAndUndoesAnAddition)
{
    // The helper opens and posts the row itself, so the fixture's pending edit is dropped first.
    // Refreshing then shows the stored values, not ones left in a buffer.
    invhb->cancel();
    SubtractUnitsValuesFromMonth(*invhb, 1, 12, 0.1, 0.1, SessionPostingContext());
    invhb->refresh();
    EXPECT_FALSE(invhb->isEditing());
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(h(QStringLiteral("SANV") + mm(m)), -0.1) << m;
    EXPECT_EQ(h(QStringLiteral("SALDOV")), -0.1);
}

TEST_F(BalanceHelpersTest, HistoryBalancesCountAnyMovementColumn)
{
    konhi->cancel();
    EXPECT_TRUE(HasHistoryBalances(*konhi));
    store.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("SALDO")},
                     {{QStringLiteral("2205"), 5.0}});
    ASSERT_TRUE(konhi->locate(QStringLiteral("CDGOCTA"), QStringLiteral("2205")));
    EXPECT_FALSE(HasHistoryBalances(*konhi)); // SALDO is no movement column
    // The row changes behind the open table, so the refresh below is needed before the credit of
    // month 5 can be seen.
    store.store()->executeUpdate(QStringLiteral("UPDATE TBLKONHI SET MCR05 = 1 WHERE CDGOCTA = '2205'"));
    konhi->refresh();
    EXPECT_TRUE(HasHistoryBalances(*konhi));
}

TEST_F(BalanceHelpersTest, UpdateBySqlBindsEachValueToItsOwnColumn)
{
    konhi->cancel();
    data::Query query(&store.connection());
    // The third argument has one character for each column: "-" subtracts, "x" leaves the column
    // alone, "+" adds and "R" replaces. A skipped column still needs its value (here 99) to keep
    // the others lined up. Both conditions must hold: the second alone would match account 1105.
    UpdateTableBySQL(
        query, QStringLiteral("TBLKONHI"), QStringLiteral("-x+R"),
        {QStringLiteral("MDB11"), QStringLiteral("MDB01"), QStringLiteral("MCR12"), QStringLiteral("USER")},
        {{QStringLiteral("CDGOCTA"), QStringLiteral("1105' OR '1'='1")},
         {QStringLiteral("CDGOCTA"), QStringLiteral("1105"), QStringLiteral(">=")}},
        {4.0, 99.0, 0.2, QStringLiteral("PEDRO")});
    konhi->refresh();
    EXPECT_EQ(k(QStringLiteral("MDB11")), 10); // the quote is a value, so nothing matched
    UpdateTableBySQL(
        query, QStringLiteral("TBLKONHI"), QStringLiteral("-x+R"),
        {QStringLiteral("MDB11"), QStringLiteral("MDB01"), QStringLiteral("MCR12"), QStringLiteral("USER")},
        {{QStringLiteral("CDGOCTA"), QStringLiteral("1105")}}, {4.0, 99.0, 0.2, QStringLiteral("PEDRO")});
    konhi->refresh();
    // 10 - 4 = 6. Below, MDB01 is still 0 because its 99 was skipped, and MCR12 is 0.3 + 0.2 =
    // 0.5.
    EXPECT_EQ(k(QStringLiteral("MDB11")), 6);
    EXPECT_EQ(k(QStringLiteral("MDB01")), 0);
    EXPECT_DOUBLE_EQ(k(QStringLiteral("MCR12")), 0.5);
    EXPECT_EQ(konhi->fieldByName(QStringLiteral("USER"))->asString(), QStringLiteral("PEDRO"));
}

TEST_F(BalanceHelpersTest, UpdateBySqlRefusesNamesOutsideTheTable)
{
    konhi->cancel();
    data::Query query(&store.connection());
    // Column names become part of the statement and can't be bound like values, so a text that is
    // no column of the table is refused with a message. The same goes for a comparison that is no
    // plain operator, below.
    const QStringList told = test::Refusal([&] {
        UpdateTableBySQL(query, QStringLiteral("TBLKONHI"), QStringLiteral("R"), {QStringLiteral("SALDO = 0, MDB01")},
                         {}, {1.0});
    });
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("Error Actualizando Tabla \"TBLKONHI\"")));
    EXPECT_THROW(UpdateTableBySQL(query, QStringLiteral("TBLKONHI"), QStringLiteral("R"), {QStringLiteral("MDB01")},
                                  {{QStringLiteral("CDGOCTA"), 1, QStringLiteral("= 1 OR 1 =")}}, {1.0}),
                 SilentAbort);
}

TEST_F(BalanceHelpersTest, DeleteIfZeroRemovesOnlyAZeroRow)
{
    struct Case
    {
        const char* key;
        const char* column;
        qint64 rowsLeft;
    };
    // Cases run on the same table, so their order matters. Key 9999 matches no row, 1105 stays
    // while MDB11 holds 10, and it goes at last because MDB01 is 0.
    const Case cases[] = {{"9999", "MDB11", 1}, {"1105", "MDB11", 1}, {"1105", "MDB01", 0}};
    konhi->cancel();
    for (const Case& c : cases) {
        DeleteRecordIfZero(*konhi, QStringLiteral("CDGOCTA"), QLatin1String(c.column), QLatin1String(c.key));
        konhi->refresh();
        EXPECT_EQ(konhi->recordCount(), c.rowsLeft) << c.key << " " << c.column;
    }
    // Neither a missing row nor a row that is kept is reported to the user, and the deletion asks
    // for no confirmation.
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

} // namespace

}  // namespace balance_helpers_test
