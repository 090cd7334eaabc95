// The item analysis figures on a small company: which order lines the
// pending and filled tabs list, the month columns of a session month, this
// year's sales of a fiscal year that is not the computer's, the global
// average cost of an item and its pending order totals.
#include "inventory/rules/ItemAnalysis.h"

#include "frame/core/Parametros.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace zav::item_analysis_test {
namespace {

using namespace ItemAnalysis;
using test::companyTables;

// Every test gets its own fixture object and so its own temporary store; rows inserted by one test
// are not seen by another.
class ItemAnalysisTest : public ::testing::Test
{
protected:
    // The keys of the item's lines a filter keeps, in index order.
    QStringList linesKept(const char* table, const char* index, const char* key, const QString& filter,
                          const QString& item)
    {
        std::unique_ptr<data::Table> lines = ts.openTable(QLatin1String(table), QLatin1String(index));
        // The filter is set while the table is closed and the range once it is open again. The
        // range, with the same key at both ends, keeps the one item; the filter then decides by
        // the line's quantities.
        lines->close();
        lines->setFilter(filter);
        lines->setFiltered(true);
        lines->open();
        lines->setRange({item}, {item});
        return test::columnValues(*lines, QLatin1String(key));
    }

    test::TempStore ts{companyTables({"TBLPDCIT", "TBLOCPIT", "TBLFACIT", "TBLINVCB", "TBLPARIN", "TBLINVHI"})};
};

TEST_F(ItemAnalysisTest, OrderLinesArePendingOrFilledByTheirQuantities)
{
    // Purchase orders: ordered, received. Customer orders: ordered, dispatched.
    ts.insertRows(QStringLiteral("TBLOCPIT"),
                  {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOINV"), QStringLiteral("CDGOPRV"),
                   QStringLiteral("CAPDOCP"), QStringLiteral("CADSOCP")},
                  {{"000001", "IT1", "P1", 10.0, 4.0},
                   {"000002", "IT1", "P1", 5.0, 5.0},
                   {"000003", "IT1", "P1", 5.0, 7.0},
                   {"000004", "IT1", "P1", 3.0, 0.0},
                   {"000005", "IT2", "P1", 9.0, 1.0}});
    // 10 against 4 is pending, 5 against 5 and 5 against 8 are filled; the line of IT2 would be
    // pending too, but the item range leaves it out.
    ts.insertRows(QStringLiteral("TBLPDCIT"),
                  {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("CDGOINV"),
                   QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC")},
                  {{"100001", "C1", "IT1", 10.0, 4.0},
                   {"100002", "C1", "IT1", 5.0, 5.0},
                   {"100003", "C1", "IT1", 5.0, 8.0},
                   {"100004", "C1", "IT2", 5.0, 0.0}});

    const QString item = QStringLiteral("IT1");
    // A purchase line received beyond its quantity is in neither tab.
    EXPECT_EQ(linesKept("TBLOCPIT", "INVEORD", "NUMEOCP", PendingPurchaseOrderFilter(), item),
              (QStringList{QStringLiteral("000001"), QStringLiteral("000004")}));
    // Filled means exactly received: 000002 with 5 of 5 is in, 000003 with 7 of 5 is not. The
    // customer order filter differs, so the two cannot be merged.
    EXPECT_EQ(linesKept("TBLOCPIT", "INVEORD", "NUMEOCP", FilledPurchaseOrderFilter(), item),
              QStringList{QStringLiteral("000002")});
    // A customer line dispatched beyond its quantity is filled.
    EXPECT_EQ(linesKept("TBLPDCIT", "INVEPED", "NUMEPDC", PendingCustomerOrderFilter(), item),
              QStringList{QStringLiteral("100001")});
    EXPECT_EQ(linesKept("TBLPDCIT", "INVEPED", "NUMEPDC", FilledCustomerOrderFilter(), item),
              (QStringList{QStringLiteral("100002"), QStringLiteral("100003")}));

    // The totals take the whole ordered quantity of each pending line.
    ts.insertRows(QStringLiteral("TBLPDCIT"),
                  {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("CDGOINV"),
                   QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC"), QStringLiteral("VLR_BRUTO")},
                  {{"100005", "C2", "IT1", 2.0, 1.0, 300.0}, {"100006", "C2", "IT1", 1.0, 1.0, 999.0}});
    // Pending lines are 100001 with 10 units and 100005 with 2, hence 12; the undelivered rest
    // would be 6 + 1 = 7. 100006 is fully dispatched, so its 999 stays out, and 100001 was
    // inserted without a gross value, so only the 300 is left.
    const PendingOrderTotals totals = PendingCustomerOrders(ts.connection(), item);
    EXPECT_DOUBLE_EQ(totals.quantity, 12.0);
    EXPECT_DOUBLE_EQ(totals.value, 300.0);
    // An item without order lines gives zero totals, not an error.
    const PendingOrderTotals none = PendingCustomerOrders(ts.connection(), QStringLiteral("NADA"));
    EXPECT_DOUBLE_EQ(none.quantity, 0.0);
    EXPECT_DOUBLE_EQ(none.value, 0.0);
}

TEST_F(ItemAnalysisTest, MonthColumnsFollowTheSessionMonth)
{
    // A month opens at its own numbered column and its current balance is the next month's
    // opening: month 5 goes from SANU05 to SANU06. Month 12 has no next column and takes SALDOU
    // and SALDOV. Units sold and both costs use the month's own number.
    const struct
    {
        int month;
        const char *sold, *opening, *currentUnits, *openingValue, *currentValue, *cost, *average;
    } cases[] = {
        {5, "UNDVEN05", "SANU05", "SANU06", "SANV05", "SANV06", "VUCOSTO05", "VUCS05"},
        {11, "UNDVEN11", "SANU11", "SANU12", "SANV11", "SANV12", "VUCOSTO11", "VUCS11"},
        {12, "UNDVEN12", "SANU12", "SALDOU", "SANV12", "SALDOV", "VUCOSTO12", "VUCS12"},
        // The closing period: December's figures, its closing balances.
        {13, "UNDVEN12", "SANU12", "CLOSEU", "SALDOV", "CLOSE", "VUCOSTO12", "VUCS12"},
    };
    for (const auto& c : cases) {
        // Names the month in a failure message, since all the rows share the same expectations.
        SCOPED_TRACE(c.month);
        const MonthColumns columns = ColumnsForMonth(c.month);
        EXPECT_EQ(columns.stock.unitsSold, QLatin1String(c.sold));
        EXPECT_EQ(columns.stock.openingUnits, QLatin1String(c.opening));
        EXPECT_EQ(columns.stock.currentUnits, QLatin1String(c.currentUnits));
        EXPECT_EQ(columns.stock.openingValue, QLatin1String(c.openingValue));
        EXPECT_EQ(columns.stock.currentValue, QLatin1String(c.currentValue));
        // Two different costs for the same month: VUCOSTO columns belong to the warehouse rows,
        // VUCS columns to the item-account rows.
        EXPECT_EQ(columns.warehouseCost, QLatin1String(c.cost));
        EXPECT_EQ(columns.averageCost, QLatin1String(c.average));
    }
    // The session keeps its month as text: a leading zero is accepted, and 13 comes back as 13,
    // not cut down to December.
    Parametros params;
    params.Month = QStringLiteral("13");
    EXPECT_EQ(SessionMonth(params), 13);
    params.Month = QStringLiteral("04");
    EXPECT_EQ(SessionMonth(params), 4);
}

TEST_F(ItemAnalysisTest, CurrentYearSalesRunFromJanuaryOfTheSessionYear)
{
    // A session in May 2019, whatever the computer's date.
    Parametros params;
    params.Year = QStringLiteral("2019");
    params.Month = QStringLiteral("05");
    params.PeriodStart = QDate(2019, 5, 1);
    params.PeriodEnd = QDate(2019, 5, 31);
    const Period period = CurrentYearSalesPeriod(params);
    // The start is 1 January although the session's own period starts on 1 May; the end is the end
    // of that period.
    EXPECT_EQ(period.from, QDate(2019, 1, 1));
    EXPECT_EQ(period.to, QDate(2019, 5, 31));

    // The row dated in the computer's year would add 100 units if the period were taken from
    // today's date.
    const QDate today = QDate::currentDate();
    ts.insertRows(QStringLiteral("TBLFACIT"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("FECHFAC"), QStringLiteral("CANSFAC"),
                   QStringLiteral("COSTFAC"), QStringLiteral("VTVTFAC")},
                  {{"IT1", QDate(2018, 12, 31), 100.0, 1.0, 1000.0},
                   {"IT1", QDate(2019, 1, 1), 2.0, 30.0, 100.0},
                   {"IT1", QDate(2019, 5, 31), 3.0, 40.0, 250.0},
                   {"IT1", QDate(2019, 6, 1), 100.0, 1.0, 1000.0},
                   {"IT1", QDate(today.year(), 1, 2), 100.0, 1.0, 1000.0},
                   {"IT2", QDate(2019, 3, 1), 100.0, 1.0, 1000.0}});
    // Both ends are included. The rows of 1 January and 31 May count, while those of 31 December
    // 2018 and 1 June, one day outside, would each add 100 units.
    const Sales sales = ItemSales(ts.connection(), QStringLiteral("IT1"), period.from, period.to);
    EXPECT_DOUBLE_EQ(sales.units, 5.0);
    EXPECT_DOUBLE_EQ(sales.value, 350.0);
    // COSTFAC is a cost per unit and has to be multiplied by the quantity: 60 + 120 = 180. VTVTFAC
    // is already the value of the line and is just added up, 100 + 250.
    EXPECT_DOUBLE_EQ(sales.cost, 2 * 30.0 + 3 * 40.0);

    // An end before the start sums nothing.
    const Sales empty = ItemSales(ts.connection(), QStringLiteral("IT1"), QDate(2019, 6, 1), QDate(2019, 5, 31));
    // Swapping the two dates would take in the rows of 31 May and 1 June and give 103 units.
    EXPECT_DOUBLE_EQ(empty.units, 0.0);
    EXPECT_DOUBLE_EQ(empty.value, 0.0);
    EXPECT_DOUBLE_EQ(empty.cost, 0.0);
}

TEST_F(ItemAnalysisTest, GlobalAverageCostIsReadOnTheGroupsInventoryAccount)
{
    // The cost is found by going from the item to its group and from the group to its account. G9,
    // used by IT3 below, is left out here, so that path breaks off at the group.
    ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                  {{"G1", "143501"}, {"G2", "143511"}});
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("CDGOPAR"), QStringLiteral("TPCSMIN")},
                  {{"IT1", "G1", true}, {"IT2", "G2", true}, {"IT3", "G9", true}});
    // IT2's only row is on another account than its group's.
    ts.insertRows(
        QStringLiteral("TBLINVHI"),
        {QStringLiteral("CDGOINV"), QStringLiteral("CDGOCTA"), QStringLiteral("VUCS05"), QStringLiteral("VUCS12")},
        {{"IT1", "143501", 12.5, 14.0}, {"IT1", "143511", 99.0, 99.0}, {"IT2", "143501", 77.0, 77.0}});
    // The three zeros come from different gaps: IT2 has no row on its group's account, IT3's group
    // does not exist, and NADA is not in the catalogue. IT1 also has a row on 143511, whose 99
    // must not be taken for the 12.5 on its own group's account.
    const struct
    {
        const char* item;
        const char* column;
        double cost;
    } cases[] = {{"IT1", "VUCS05", 12.5},
                 {"IT1", "VUCS12", 14.0},
                 {"IT2", "VUCS05", 0.0},
                 {"IT3", "VUCS05", 0.0},
                 {"NADA", "VUCS05", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_DOUBLE_EQ(GlobalAverageCost(ts.connection(), QLatin1String(c.item), QLatin1String(c.column)), c.cost);
    }
}

} // namespace
} // namespace zav::item_analysis_test
