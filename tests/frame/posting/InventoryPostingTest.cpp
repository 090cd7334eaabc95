/*
 * Exercises the posting of stock history against a temporary store built from the program's own
 * table definitions. The fixture sets the session values in gParams and opens TBLINVHB; tests then
 * post an entry, or insert rows directly, and read month columns back by key. Costs are recomputed
 * from the posted units and values, and list prices from those costs, so the expected numbers
 * build on one another. Refusals are checked both by the message shown and by the table staying
 * empty.
 */
#include "frame/posting/InventoryPosting.h"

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

namespace inventory_posting_test {

using namespace zav;

namespace {

// Reads one table's definition as text. The fixture joins several of these, so the store has the
// program's real columns rather than a copy kept in the test.
QString dictionary(const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/company/")) + table + QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Pads to two digits, so 5 gives 05 and SANU becomes SANU05, the form the month columns have.
QString mm(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

// The values stand in the order of the names in kKeyFields, because locate and the posting calls
// pair them by position.
const QVariantList kKey = {QStringLiteral("A1"), QStringLiteral("01")};
const QString kKeyFields = QStringLiteral("CDGOINV;BDGAMIN");

// An entry of units worth value in the working month, as a goods receipt posts it.
StockOperations entry(double units, double value)
{
    StockOperations ops;
    // The five lists run in parallel: position i in each describes the same operation, so they
    // must grow together.
    auto add = [&](const QString& f, double v, bool later, bool suffix) {
        ops.fieldNames << f;
        ops.ops += QLatin1Char('+');
        ops.values << v;
        ops.laterMonths << later;
        ops.monthSuffix << suffix;
    };
    add(QStringLiteral("CDGOINV"), 0, false, false); // key entries are never applied
    add(QStringLiteral("BDGAMIN"), 0, false, false);
    // The flags decide which columns an operation reaches. Opening stems are marked for later
    // months: an April entry of 5 units leaves SANU04 alone and adds 5 to SANU05 through SANU12.
    add(QStringLiteral("SANU"), units, true, true);
    add(QStringLiteral("SANV"), value, true, true);
    // Movement stems take the month suffix but no later months, so the amount lands in MDBU04
    // alone.
    add(QStringLiteral("MDBU"), units, false, true);
    add(QStringLiteral("MDBV"), value, false, true);
    // The year-end balance has neither flag: the name is used as it stands and the amount is added
    // once, however many months follow.
    add(QStringLiteral("SALDOU"), units, false, false);
    add(QStringLiteral("SALDOV"), value, false, false);
    return ops;
}

class InventoryPostingTest : public ::testing::Test
{
protected:
    // The posting code reads its session from the global gParams, so decimals, user and month are
    // fixed here. The old values are kept first so that one test's session does not leak into the
    // next.
    InventoryPostingTest()
        : store(dictionary(QStringLiteral("TBLINVHB")) + dictionary(QStringLiteral("TBLINVHI")) +
                dictionary(QStringLiteral("TBLINVLP")))
    {
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
        gParams.Month = QStringLiteral("04");
        invhb = store.openTable(QStringLiteral("TBLINVHB.DBF"));
    }
    ~InventoryPostingTest() override { gParams = saved; }

    // Leaves the table on the located row, which later direct fieldByName calls rely on.
    double value(const QString& column)
    {
        EXPECT_TRUE(invhb->locate(kKeyFields, kKey));
        return invhb->fieldByName(column)->asFloat();
    }
    // Posts with insertion allowed and names the month explicitly, so a test can go outside the
    // session's month 04.
    void postEntry(const QString& month, double units, double value)
    {
        PostInventoryHistoryForMonth(*invhb, kKeyFields, kKey, 2, entry(units, value), true, month,
                                     SessionPostingContext());
    }

    // Members are destroyed in reverse order, so invhb closes before the store it was opened from.
    Parametros saved;
    test::ScriptedDialogs dialogs;
    test::TempStore store;
    std::unique_ptr<data::Table> invhb;
};

TEST_F(InventoryPostingTest, EntryPostsTheMonthTheLaterOpeningsAndTheYearEndOnce)
{
    PostInventoryHistory(*invhb, kKeyFields, kKey, 2, entry(5, 100), true, SessionPostingContext());
    EXPECT_EQ(value(QStringLiteral("MDBU04")), 5);
    EXPECT_EQ(value(QStringLiteral("MDBV04")), 100);
    EXPECT_EQ(value(QStringLiteral("SANU04")), 0);
    for (int m = 5; m <= 12; ++m) {
        EXPECT_EQ(value(QStringLiteral("SANU") + mm(m)), 5) << m;
        EXPECT_EQ(value(QStringLiteral("SANV") + mm(m)), 100) << m;
    }
    EXPECT_EQ(value(QStringLiteral("SALDOU")), 5);
    EXPECT_EQ(value(QStringLiteral("SALDOV")), 100);
    // Reads the row the preceding value() call located; the new row carries the session's user and
    // its key.
    EXPECT_EQ(invhb->fieldByName(QStringLiteral("USER"))->asString(), QStringLiteral("ANA"));
    EXPECT_EQ(invhb->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("A1"));
}

// No month follows 12, so the later-months flag has nothing to reach, yet SALDOU still gains the 3
// units.
TEST_F(InventoryPostingTest, DecemberEntryChangesNoOpeningButTheMonthAndYearEnd)
{
    postEntry(QStringLiteral("12"), 3, 30);
    EXPECT_EQ(value(QStringLiteral("SANU12")), 0);
    EXPECT_EQ(value(QStringLiteral("MDBU12")), 3);
    EXPECT_EQ(value(QStringLiteral("SALDOU")), 3);
}

// Month 13 has no month columns here. The row is created, but even the unsuffixed SALDOU stays at
// 0.
TEST_F(InventoryPostingTest, ClosingMonthMakesSureOfTheRowAndChangesNothing)
{
    postEntry(QStringLiteral("13"), 3, 30);
    ASSERT_EQ(invhb->recordCount(), 1);
    EXPECT_EQ(value(QStringLiteral("SALDOU")), 0);
    EXPECT_EQ(value(QStringLiteral("MDBU12")), 0);
}

// The message lists the key values, each followed by a space, hence the trailing blank in the
// expected text.
TEST_F(InventoryPostingTest, MissingRowWithoutInsertShowsTheKeyAndWritesNothing)
{
    EXPECT_EQ(test::Refusal([&] {
                  PostInventoryHistory(*invhb, kKeyFields, kKey, 2, entry(1, 1), false, SessionPostingContext());
              }),
              QStringList{QStringLiteral("Historico No Existe TBLINVHB.DBF Datos A1 01 ")});
    EXPECT_EQ(invhb->recordCount(), 0);
}

TEST_F(InventoryPostingTest, UnequalOperationListsAreRefused)
{
    StockOperations ops = entry(1, 1);
    // Leaves seven values against eight field names. The check has to come before the insert,
    // since insertion is allowed and still no row appears.
    ops.values.removeLast();
    EXPECT_THROW(PostInventoryHistory(*invhb, kKeyFields, kKey, 2, ops, true, SessionPostingContext()), SilentAbort);
    EXPECT_EQ(invhb->recordCount(), 0);
}

TEST_F(InventoryPostingTest, AverageCostFallsBackToThePreviousMonthThenToTheEntryPrice)
{
    struct Case
    {
        // Starting at 03, March costs 50 / 10 = 5 and empty April takes that over. Starting at 04,
        // no March cost has been stored, so April uses its entry price, 28 / 4 = 7.
        const char* from;
        double expectedApril;
    };
    // March ends with 10 units worth 50; in April 4 worth 28 come in and all
    // 14 leave, so April ends empty.
    const Case cases[] = {{"03", 5.0}, {"04", 7.0}};
    const QStringList columns = {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SANU04"),
                                 QStringLiteral("SANV04"),  QStringLiteral("MDBU04"),  QStringLiteral("MDBV04"),
                                 QStringLiteral("MCRU04"),  QStringLiteral("MCRV04")};
    int n = 0;
    for (const Case& c : cases) {
        // A new key per case, C1 then C2, keeps the March cost written by the first case out of
        // the second.
        const QVariantList key = {QStringLiteral("C%1").arg(++n), QStringLiteral("01")};
        store.insertRows(QStringLiteral("TBLINVHB"), columns, {key + QVariantList{10.0, 50.0, 4.0, 28.0, 14.0, 78.0}});
        RecomputeAverageCost(*invhb, kKeyFields, QLatin1String(c.from), QStringLiteral("VUCOSTO"), key, 2, SessionPostingContext());
        ASSERT_TRUE(invhb->locate(kKeyFields, key));
        EXPECT_EQ(invhb->fieldByName(QStringLiteral("VUCOSTO04"))->asFloat(), c.expectedApril) << c.from;
        // May has no stock either, so it carries April's cost on.
        EXPECT_EQ(invhb->fieldByName(QStringLiteral("VUCOSTO05"))->asFloat(), c.expectedApril) << c.from;
    }
}

TEST_F(InventoryPostingTest, NegativeCostIsNotWritten)
{
    // Two units worth -10 would give a cost of -5; the column must keep 0, in November and in
    // December, which opens with the same figures.
    postEntry(QStringLiteral("11"), 2, -10);
    RecomputeAverageCost(*invhb, kKeyFields, QStringLiteral("11"), QStringLiteral("VUCOSTO"), kKey, 2, SessionPostingContext());
    EXPECT_EQ(value(QStringLiteral("VUCOSTO11")), 0);
    EXPECT_EQ(value(QStringLiteral("VUCOSTO12")), 0);
}

TEST_F(InventoryPostingTest, AverageCostOfAMissingRowShowsItsMessage)
{
    EXPECT_EQ(test::Refusal([&] {
                  RecomputeAverageCost(*invhb, kKeyFields, QStringLiteral("04"), QStringLiteral("VUCOSTO"), kKey, 2,
                                       SessionPostingContext());
              }),
              QStringList{QStringLiteral("Histórico de TBLINVHB.DBF No Existe Cuenta :A1 Item 01")});
}

TEST_F(InventoryPostingTest, ListPricesFollowTheMarginOnTheCost)
{
    struct Case
    {
        const char* base;
        double margin;
        double price;
        double expected;
    };
    // The margin is a share of the price, not of the cost: 80 / (1 - 0.20) = 100. At 100 percent
    // that divisor would be zero, and the cost itself is the price. Base 3 takes the given price
    // whatever the margin, and base 9 yields 0.
    const Case cases[] = {{"1", 20, 0, 100}, {"1", 100, 0, 80}, {"3", 35, 123.45, 123.45}, {"9", 20, 0, 0}};
    store.insertRows(QStringLiteral("TBLINVHB"),
                     {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("VUCOSTO11"),
                      QStringLiteral("VUCOSTO12")},
                     {{QStringLiteral("A1"), QStringLiteral("01"), 80.0, 80.0}});
    PostingContext fromNovember = SessionPostingContext();
    // Prices are written from this month on, so VLRVTA10 must stay 0 while VLRVTA12 is filled.
    fromNovember.firstMonth = 11;
    for (const Case& c : cases) {
        // Each case inserts the same key again, and first() below must find this case's row.
        store.store()->executeUpdate(QStringLiteral("DELETE FROM TBLINVLP"));
        store.insertRows(
            QStringLiteral("TBLINVLP"),
            {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"), QStringLiteral("BASE")},
            {{QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("L1"), QLatin1String(c.base)}});
        auto prices = store.openTable(QStringLiteral("TBLINVLP.DBF"));
        data::Query query(&store.connection());
        RecomputeListPrices(*prices, query, fromNovember, c.price, c.margin, false, QLatin1String(c.base),
                            QStringLiteral("L1"), QStringLiteral("01"), QStringLiteral("A1"), QStringLiteral("1435"));
        // Rereads the rows, so the checks see what was stored and not values held from before the
        // recomputation.
        prices->refresh();
        prices->first();
        EXPECT_EQ(prices->fieldByName(QStringLiteral("VLRVTA12"))->asFloat(), c.expected) << c.base;
        EXPECT_EQ(prices->fieldByName(QStringLiteral("VLRVTA10"))->asFloat(), 0) << c.base;
    }
}

TEST_F(InventoryPostingTest, MonthCostReadsBoundCodesAndRefusesUnknownColumns)
{
    // The apostrophe in the code would end a quoted SQL literal early, so finding 12.5 shows the
    // code is passed as a bound value.
    store.insertRows(QStringLiteral("TBLINVHI"),
                     {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("VUCS03")},
                     {{QStringLiteral("1435"), QStringLiteral("A'1"), 12.5}});
    data::Query query(&store.connection());
    EXPECT_EQ(ReadMonthCost(query, 3, true, QStringLiteral("VUCS"), QStringLiteral("VUCOSTO"), QStringLiteral("1435"),
                            {}, QStringLiteral("A'1")),
              12.5);
    // No stored row matches this key, and the result is a cost of 0 rather than an error.
    EXPECT_EQ(ReadMonthCost(query, 3, false, QStringLiteral("VUCS"), QStringLiteral("VUCOSTO"), {},
                            QStringLiteral("01"), QStringLiteral("A'1")),
              0);
    // A column name cannot be bound as a value, so a stem that does not form a known column must
    // be refused before any SQL runs.
    EXPECT_THROW(ReadMonthCost(query, 3, true, QStringLiteral("VUCS03 FROM X; --"), {}, {}, {}, {}), data::DataError);
}

} // namespace

}  // namespace inventory_posting_test
