// The item window's price runs on real tables: a list row copied to the
// siblings it reaches and their prices, the month copy into later months,
// the margins of fixed prices refreshed (-1 below the cost), and the
// consignment twin priced from the consignment cost.
#include "inventory/rules/ItemPriceRuns.h"

#include "inventory/rules/InventoryRulesFixture.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace item_price_runs_test {

using namespace zav;
using ItemPriceRuns::PriceRow;
using zav::test::companyTables;
using zav::test::TempStore;

// The fixture fills costs only in the columns ending in 03, so every expected price below comes
// from a March cost.
constexpr int kMarch = 3;

// Each test gets a new fixture object with its own seeded tables, but the cases looped over inside
// one test share them. Results therefore pile up from case to case, and reordering the cases can
// change what a later one must expect.
class ItemPriceRunsTest : public ::testing::Test
{
protected:
    ItemPriceRunsTest()
    {
        // One parameter row gives items of class 01 two accounts, and the stock rows below are
        // keyed by them. Item A costs 60 under 143501 and 50 under 143503, so an expected price
        // shows which account the cost was taken from.
        ts.insertRows(QStringLiteral("TBLPARIN"), {"CDGOPAR", "CTAINVF", "CTAINRC"}, {{"01", "143501", "143503"}});
        // Under 10: two items of one cost, two costed per warehouse and a
        // group; under 20 one more item of one cost.
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "TPCSMIN", "CDGOPAR"},
                      {{"10", 1, "G", "", true, ""},
                       {"A", 2, "D", "10", true, "01"},
                       {"B", 2, "D", "10", true, "01"},
                       {"C", 2, "D", "10", false, "01"},
                       {"E", 2, "D", "10", false, "01"},
                       {"1099", 2, "G", "10", true, ""},
                       {"20", 1, "G", "", true, ""},
                       {"Z", 2, "D", "20", true, "01"}});
        // VUCS03 is the average cost that base 1 prices from, VUCL03 the calculated cost of base
        // 2. They differ in each row, so a run reading the wrong column gives a wrong price.
        ts.insertRows(QStringLiteral("TBLINVHI"), {"CDGOCTA", "CDGOINV", "VUCS03", "VUCL03"},
                      {{"143501", "A", 60, 80}, {"143501", "B", 30, 40}, {"143503", "A", 50, 70}});
        // Only C has stock per warehouse. E is costed the same way but has no row here, which
        // makes it the case of an item without a cost.
        ts.insertRows(QStringLiteral("TBLINVHB"), {"CDGOINV", "BDGAMIN", "VUCOSTO03", "VUCALC03"},
                      {{"C", "01", 40, 45}});
        // C's consigned stock costs 20 against 40 for its own stock, so a twin priced from the
        // wrong table would come out at double.
        ts.insertRows(QStringLiteral("TBLINVRC"), {"CDGOINV", "BDGAMIN", "VUCOSTO03", "VUCALC03"},
                      {{"C", "01", 20, 25}});
    }
    // "margin|price" of the month in a row of the table.
    std::string price(const char* table, const char* item, const char* warehouse, int month = kMarch)
    {
        // The columns carry a two-digit month, so 3 becomes "03" and the query reads MARGEN03 and
        // VLRVTA03.
        const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        // Column and table names cannot be bound as SQL parameters, so they are put into the text,
        // while item and warehouse are bound. An empty warehouse selects the company-wide row.
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT MARGEN%1, VLRVTA%1 FROM %2 WHERE CDGOINV = ? AND "
                                                         "BDGAMIN = ? AND LISTA = '01'")
                                              .arg(mm, QString::fromLatin1(table)),
                                          {QString::fromLatin1(item), QString::fromLatin1(warehouse)});
        // A missing row reads "none" and a row with nothing in the month reads "0|0". The tests
        // rely on this to tell a row that was not created from one left unfilled.
        if (!q.next())
            return "none";
        return QString(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString()).toStdString();
    }
    // The two price tables, TBLINVLP and TBLINLPC, get no rows from the constructor, so whatever a
    // test finds there was put in by itself or by the run it calls.
    TempStore ts{companyTables({"TBLPARIN", "TBLINVCB", "TBLINVHI", "TBLINVHB", "TBLINVRC", "TBLINVLP", "TBLINLPC"})};
};

TEST_F(ItemPriceRunsTest, CopyReachesTheSiblingsCostedAsItsGridAndPricesEachAtItsOwnCost)
{
    // A per-warehouse row B kept from before it changed its cost handling.
    ts.insertRows(QStringLiteral("TBLINVLP"), {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "VLRVTA03"},
                  {{"B", "01", "01", "3", 5}});
    // The source row is passed by value and not stored first, so the count of 2 includes the
    // source's own item: A and B in the first three cases, C and E in the last. At 20 % the prices
    // are 60 / 0.80 = 75 and 30 / 0.80 = 37.5; C at 50 % gets 40 / 0.50 = 80.
    const struct
    {
        const char* why;
        PriceRow source;
        int written;
        std::string a, b, c, e;
    } cases[] = {
        {"average cost at 20 %", {"A", "", "01", "1", 20, 0}, 2, "20|75", "20|37.5", "none", "none"},
        {"calculated cost at 100 % gives no price", {"A", "", "01", "2", 100, 0}, 2, "100|0", "100|0", "none", "none"},
        {"a fixed price is the source's", {"A", "", "01", "3", 0, 99}, 2, "0|99", "0|99", "none", "none"},
        {"a warehouse's row reaches those costed per warehouse; no stock row, no cost",
         {"C", "01", "01", "1", 50, 0},
         2,
         "0|99",
         "0|99",
         "50|80",
         "50|0"},
    };
    // The cases must run in this order on the same tables: the "0|99" expected of A and B in the
    // last case is what the fixed-price case left, which proves the per-warehouse copy does not
    // touch them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ItemPriceRuns::CopyPricesToSiblings(ts.connection(), QStringLiteral("10"), c.source, kMarch),
                  c.written);
        EXPECT_EQ(price("TBLINVLP", "A", ""), c.a);
        EXPECT_EQ(price("TBLINVLP", "B", ""), c.b);
        EXPECT_EQ(price("TBLINVLP", "C", "01"), c.c);
        EXPECT_EQ(price("TBLINVLP", "E", "01"), c.e);
    }
    EXPECT_EQ(price("TBLINVLP", "B", "01"), "0|5") << "the per-warehouse row of B is left alone";
    EXPECT_EQ(price("TBLINVLP", "Z", ""), "none") << "another parent's item is no sibling";
    EXPECT_EQ(price("TBLINVLP", "1099", ""), "none") << "a group takes no prices";
}

TEST_F(ItemPriceRunsTest, MonthCopyReplicatesTheFirstRowOfEachSiblingIntoLaterMonths)
{
    // C's row for warehouse 02 goes in before the one for 01, so the first row is not the one with
    // the lowest warehouse code. A also has January figures, to show that months before the source
    // are not overwritten.
    ts.insertRows(QStringLiteral("TBLINVLP"),
                  {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "MARGEN03", "VLRVTA03", "MARGEN01", "VLRVTA01"},
                  {{"A", "", "01", "1", 25, 100, 9, 9},
                   {"C", "02", "01", "1", 30, 60, 0, 0},
                   {"C", "01", "01", "1", 40, 70, 0, 0},
                   {"Z", "", "01", "1", 50, 50, 0, 0}});

    // December: nothing after it.
    EXPECT_EQ(ItemPriceRuns::ReplicateIntoLaterMonths(ts.connection(), QStringLiteral("10"), QStringLiteral("01"), 12,
                                                      QStringLiteral("ANA")),
              0);
    EXPECT_EQ(price("TBLINVLP", "A", "", 12), "0|0");

    // B and E have no row of the list and are skipped.
    EXPECT_EQ(ItemPriceRuns::ReplicateIntoLaterMonths(ts.connection(), QStringLiteral("10"), QStringLiteral("01"),
                                                      kMarch, QStringLiteral("ANA")),
              2);
    // The count of 2 is of siblings, A and C, not of months written. April, July and December
    // stand for the range from the month after the source to the end of the year.
    for (int m : {4, 7, 12})
        EXPECT_EQ(price("TBLINVLP", "A", "", m), "25|100") << m;
    EXPECT_EQ(price("TBLINVLP", "A", "", 1), "9|9") << "earlier months stay";
    EXPECT_EQ(price("TBLINVLP", "A", "", 2), "0|0");
    // Only the first row of a sibling's list, whichever its warehouse.
    EXPECT_EQ(price("TBLINVLP", "C", "02", 12), "30|60");
    EXPECT_EQ(price("TBLINVLP", "C", "01", 12), "0|0");
    EXPECT_EQ(price("TBLINVLP", "Z", "", 12), "0|0");
    // USER is a reserved word in standard SQL, hence the quotes around the column name.
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT \"user\" FROM TBLINVLP WHERE CDGOINV = 'A'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ANA");
}

TEST_F(ItemPriceRunsTest, FixedPriceMarginsFollowTheMonthCostAndMarkPricesBelowItWithMinusOne)
{
    // A is a fixed price (base 3) and B is priced from its cost (base 1), so only A counts. B's
    // May price of 10 lies below its cost of 30, so its margin would turn to -1 if the run took it
    // by mistake.
    ts.insertRows(QStringLiteral("TBLINVLP"),
                  {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "VLRVTA03", "VLRVTA05", "MARGEN05", "VLRVTA06", "MARGEN06"},
                  {{"A", "", "01", "3", 120, 50, 0, 0, 7}, {"B", "", "01", "1", 120, 10, 3, 0, 0}});
    EXPECT_EQ(ItemPriceRuns::RefreshFixedPriceMargins(ts.connection(), kMarch), 1);
    // A's March average cost is 60.
    EXPECT_EQ(price("TBLINVLP", "A", "", 3), "50|120");
    // March gives (120 - 60) / 120 = 50 %. May has no cost of its own in the tables, and its price
    // of 50 is held against March's 60, hence -1.
    EXPECT_EQ(price("TBLINVLP", "A", "", 5), "-1|50");
    EXPECT_EQ(price("TBLINVLP", "A", "", 6), "7|0") << "no price, the margin stays";
    EXPECT_EQ(price("TBLINVLP", "B", "", 5), "3|10") << "a row priced from the cost is left alone";
}

TEST_F(ItemPriceRunsTest, TwinIsPricedFromTheConsignmentCostAndGoesWithItsRow)
{
    ts.insertRows(QStringLiteral("TBLINLPC"), {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "VLRVTA03"},
                  {{"B", "", "01", "1", 77}});
    // The 999 in each source row must never reach the twin. A gets 50 / 0.50 = 100, then 70 / 0.70
    // = 100 on the same row, where only the margin shows the second posting; C gets 20 / 0.50 =
    // 40.
    const struct
    {
        const char* why;
        PriceRow row;
        std::string twin;
    } cases[] = {
        {"company-wide, the consignment account's average cost", {"A", "", "01", "1", 50, 999}, "50|100"},
        {"company-wide, calculated cost", {"A", "", "01", "2", 30, 999}, "30|100"},
        {"a warehouse's consigned stock", {"C", "01", "01", "1", 50, 999}, "50|40"},
        {"a fixed price keeps the twin's own", {"B", "", "01", "3", 12, 999}, "12|77"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ItemPriceRuns::PostConsignmentPriceRow(ts.connection(), c.row, kMarch, QStringLiteral("ANA"));
        // The temporary byte arrays live until the end of the full expression, so the pointers
        // stay valid while price() copies them.
        EXPECT_EQ(price("TBLINLPC", c.row.item.toLatin1().constData(), c.row.warehouse.toLatin1().constData()), c.twin);
    }
    // B's twin began with base 1, so the 3 shows that the base is copied from the row even though
    // the price of 77 is kept.
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT BASE, \"user\" FROM TBLINLPC WHERE CDGOINV = 'B'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(QString(q.value(0).toString() + QLatin1Char('|') + q.value(1).toString()), "3|ANA");

    // Item, warehouse and list together pick the row to delete. A's twin must survive with the
    // values of its second posting.
    ItemPriceRuns::DeleteConsignmentPriceRow(ts.connection(), QStringLiteral("C"), QStringLiteral("01"),
                                             QStringLiteral("01"));
    EXPECT_EQ(price("TBLINLPC", "C", "01"), "none");
    EXPECT_EQ(price("TBLINLPC", "A", ""), "30|100");
}

} // namespace item_price_runs_test
