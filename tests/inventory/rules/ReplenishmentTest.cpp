// The replenishment arithmetic (averages, quantity to order and packs,
// orders to cancel, units to sell off) and the figures the replenishment
// window and the reorder, rotation and excess reports read from real stock
// histories.
#include "inventory/rules/Replenishment.h"
#include "inventory/rules/ReplenishmentFigures.h"

#include "inventory/rules/ItemListTable.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace replenishment_test {

using namespace zav;
using namespace zav::Replenishment;
using zav::test::companyTables;
using zav::test::TempStore;

// Checks the replenishment arithmetic with plain function calls and worked figures, then through
// the reorder, rotation and excess results read from one small seeded store. The rule test needs
// no tables, while the fixture tests share a March 2024 session and the same three stock items, so
// changing one seeded row can shift the expected values of several tests. Both parts use kStart
// and kEnd, which are 30 days apart; with the 90 days added for an old item they give the
// four-month span behind many of the averages.
const QDate kStart(2024, 3, 1);
const QDate kEnd(2024, 3, 31);

TEST(ReplenishmentRules, TableOfCases)
{
    // Averages.
    const struct
    {
        // The three functions count time differently. MonthlyConsumption turns the days since
        // opening into months: 10 days are a third of a month, so 30 units become 90.
        // ReportMonthlyConsumption adds its first two arguments and counts the opening day as
        // well: 10 units over 11 days x 30 = 27.27, raised to 28. DailyConsumption divides by the
        // days up to the end, 20 / 8 = 2.5. An item opened on the period end therefore has no day
        // in the first and third, but one day in the report.
        const char* why;
        double actual, expected;
    } averages[] = {
        {"window: opened 10 days before the end, 30 units over 10/30 months",
         MonthlyConsumption(30, kStart, kEnd, kEnd.addDays(-10)), 90},
        {"window: an old item, over (30 + 90) / 30 = 4 months", MonthlyConsumption(30, kStart, kEnd, QDate(2020, 1, 1)),
         7.5},
        {"window: no opening date counts as an old item", MonthlyConsumption(30, kStart, kEnd, QDate()), 7.5},
        {"window: opened on the period end, no month left", MonthlyConsumption(30, kStart, kEnd, kEnd), 0},
        {"window: opened after the period end", MonthlyConsumption(30, kStart, kEnd, kEnd.addDays(5)), 0},
        {"report: capped at day 31 + 90 = 121 days", ReportMonthlyConsumption(100, 21, kEnd, QDate(2020, 1, 1)), 30},
        {"report: the cap follows the period end's day (29 + 90)",
         ReportMonthlyConsumption(119, 0, QDate(2024, 2, 29), QDate(2020, 1, 1)), 30},
        {"report: opened 10 days before the end, 11 days, rounded up",
         ReportMonthlyConsumption(0, 10, kEnd, kEnd.addDays(-10)), 28},
        {"report: opened on the period end is one day", ReportMonthlyConsumption(0, 1, kEnd, kEnd), 30},
        {"report: opened the day after the end, no day left", ReportMonthlyConsumption(5, 1, kEnd, kEnd.addDays(1)), 0},
        {"one warehouse: opened before the start, the month itself", DailyConsumption(7, kStart, kEnd, kStart, 2), 7},
        {"one warehouse: opened after the start, per whole day",
         DailyConsumption(20, kStart, kEnd, kEnd.addDays(-8), 2), 2.5},
        {"one warehouse: opened on the period end, no day left", DailyConsumption(20, kStart, kEnd, kEnd, 2), 0},
    };
    for (const auto& c : averages)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.why;

    // Quantity to order and packs.
    const struct
    {
        // The quantity is held at zero when stock exceeds the need, as in 5 - 100. The packs
        // figure is in units, not in packs: 25 holds two whole packs of 12, hence 24, and an order
        // of 0 is raised to one pack. The quantity itself is not rounded to packs.
        const char* why;
        double minimum, stock;
        int packSize;
        double quantity;
        std::optional<int> packs;
    } orders[] = {
        {"25 with 12 per pack: two whole packs", 25, 0, 12, 25, 24},
        {"nothing to order still proposes one pack", 5, 100, 12, 0, 12},
        {"no pack size leaves the packs empty", 25, 0, 0, 25, std::nullopt},
        {"a shortage passed in is ordered", 10, -4, 0, 14, std::nullopt},
    };
    for (const auto& c : orders) {
        // The zeros stand for lead days, monthly consumption, units on order and units customers
        // wait for, so these cases vary just the minimum, the stock and the pack size.
        const OrderQuantity q = QuantityToOrder(c.minimum, 0, 0, c.stock, 0, 0, c.packSize);
        EXPECT_DOUBLE_EQ(q.quantity, c.quantity) << c.why;
        EXPECT_EQ(q.packs, c.packs) << c.why;
    }
    // Lead demand over 15 days of 60 a month, plus what customers wait for,
    // less what is on order: 10 + 30 - (5 + 8 - 3) = 30.
    EXPECT_DOUBLE_EQ(QuantityToOrder(10, 15, 60, 5, 8, 3, 0).quantity, 30);

    // Orders to cancel and units to sell off.
    const struct
    {
        const char* why;
        // A negative balance is surplus. Orders are cancelled first, up to the smaller of the
        // surplus and the units on order, and the rest is to be sold off: -50 with 30 on order
        // cancels 30 and leaves 20. The last two cases put the same item through two balance
        // functions that yield -115 and -85, so after cancelling 20 they leave 95 and 65. The two
        // functions are not interchangeable.
        double balance, onOrder, cancel, sellOff;
    } excesses[] = {
        {"X = -50 with 30 on order", -50, 30, 30, 20},
        {"X = -50 with 80 on order", -50, 80, 50, 0},
        {"an item that needs stock has nothing to cancel", 12, 30, 0, 0},
        {"one warehouse: 100 units, 20 ordered, 10 promised, minimum 5", OneWarehouseNeedBalance(5, 0, 100, 20, 10), 20,
         20, 95},
        {"all warehouses: the same item", NeedBalance(5, 0, 100, 20, 10), 20, 20, 65},
    };
    for (const auto& c : excesses) {
        const Excess e = ExcessOf(c.balance, c.onOrder);
        EXPECT_DOUBLE_EQ(e.ordersToCancel, c.cancel) << c.why;
        EXPECT_DOUBLE_EQ(e.toSellOff, c.sellOff) << c.why;
    }

    // The month columns, the closing period reading December's.
    const struct
    {
        // The units at the end of a month are read from the opening of the next one, so 03 reads
        // SANU04. December has no following opening column, so it reads the balance SALDOU.
        const char* month;
        const char* mm;
        const char* units;
    } months[] = {{"03", "03", "SANU04"}, {"11", "11", "SANU12"}, {"12", "12", "SALDOU"}, {"13", "12", "SALDOU"}};
    for (const auto& c : months) {
        const MonthColumns m = ColumnsOf(QString::fromLatin1(c.month));
        EXPECT_EQ(m.month, QString::fromLatin1(c.mm)) << c.month;
        EXPECT_EQ(m.currentUnits, QString::fromLatin1(c.units)) << c.month;
    }
}

// Two groups under a top group: HERRAMIENTAS with ALICATE (plenty, costed
// globally, with pending orders) and BROCA (short in one warehouse, costed
// per warehouse, in two), PINTURAS with VINILO (nothing at all).
class ReplenishmentFigures : public ::testing::Test
{
protected:
    ReplenishmentFigures()
    {
        // The month decides which columns the figures are read from. The rows below fill SANU04
        // and the columns ending in 03, so a session in another month would not see them.
        session.month = QStringLiteral("03");
        session.periodStart = kStart;
        session.periodEnd = kEnd;
        session.valueDecimals = 2;
        session.quantityDecimals = 2;
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN", "QMINMIN", "UXEPMIN", "TPCSMIN", "CDGOPAR",
                       "CAOPDMIN", "CASPDMIN", "FEAPMIN", "UVHIMIN1", "UVHIMIN2", "PROVMIN"},
                      {{"G0", "FERRETERIA", "G", "", 0, 0, false, "", 0, 0, QVariant(), 0, 0, ""},
                       {"G1", "HERRAMIENTAS", "G", "G0", 0, 0, false, "", 0, 0, QVariant(), 0, 0, ""},
                       {"D1", "ALICATE", "D", "G1", 5, 12, true, "01", 20, 10, QDate(2020, 1, 1), 0, 0, "P1"},
                       {"D2", "BROCA", "D", "G1", 10, 0, false, "01", 0, 0, QDate(2020, 1, 1), 0, 0, "P2"},
                       {"G2", "PINTURAS", "G", "G0", 0, 0, false, "", 0, 0, QVariant(), 0, 0, ""},
                       {"D3", "VINILO", "D", "G2", 0, 0, false, "01", 0, 0, QDate(2020, 1, 1), 0, 0, ""}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {"CDGOPAR", "CTAINVF"}, {{"01", "143501"}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {"CDGOWHS", "NOMBWHS"}, {{"01", "PRINCIPAL"}, {"02", "NORTE"}});
        // D1 costs 3 in warehouse 01 here but 2 in the account's row of TBLINVHI, which lets the
        // tests tell the cost a report used. D2 is 6 short in warehouse 01 and holds 2 in
        // warehouse 02, and its sales of 3 in the month and 9 in the year are all in warehouse 01.
        ts.insertRows(
            QStringLiteral("TBLINVHB"),
            {"CDGOINV", "BDGAMIN", "SANU04", "VUCOSTO03", "UNDVEN03", "UNDCMP03", "UNDVEN", "ORDEN03", "PEDIDO03"},
            {{"D1", "01", 100, 3, 0, 0, 0, 0, 0},
             {"D2", "01", -6, 4, 3, 0, 9, 2, 0},
             {"D2", "02", 2, 5, 0, 0, 0, 0, 0}});
        ts.insertRows(QStringLiteral("TBLINVHI"), {"CDGOCTA", "CDGOINV", "SANU04", "VUCS03"},
                      {{"143501", "D1", 100, 2}});
        // The first order has its 20 units still open, with a value of 40. The second is served in
        // full, 5 of 5, so its value of 10 must stay out of the pending figures.
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      {"NUMEOCP", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "SANU04", "SANV04"},
                      {{"000001", "D1", "1", 20, 0, 20, 40}, {"000002", "D1", "1", 5, 5, 5, 10}});
        ts.insertRows(QStringLiteral("TBLPDCIT"),
                      {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "CADSPDC", "SANU04", "SANV04"},
                      {{"000001", "C1", "D1", "0", 10, 0, 10, 30}});
    }

    Session session;
    TempStore ts{companyTables(
        {"TBLINVCB", "TBLARTRP", "TBLPARIN", "TBLPARWH", "TBLINVHB", "TBLINVHI", "TBLOCPIT", "TBLPDCIT"})};
};

TEST_F(ReplenishmentFigures, ReorderCountsTheShortageInTheReportOnly)
{
    // The minimum and the opening date are handed in here, while stock, sales and orders are read
    // from the tables under the item code D2.
    ReorderItemData broca;
    broca.minimum = 10;
    broca.opened = QDate(2020, 1, 1);
    const ReorderFigures window = WindowReorderFigures(*ts.store(), session, QStringLiteral("D2"), broca);
    const ReorderFigures report = ReportReorderFigures(*ts.store(), session, QStringLiteral("D2"), broca);
    // Stock -6 + 2 over its two warehouses, 3 sold, 2 on order.
    EXPECT_DOUBLE_EQ(window.sums.stock, -4);
    // The shown stock is cut off at 0 in both, while sums.stock keeps the real -4. Only the report
    // orders against that -4, and this makes the 4 units of difference between 8 and 12 below.
    EXPECT_DOUBLE_EQ(window.shownStock, 0);
    EXPECT_DOUBLE_EQ(report.shownStock, 0);
    EXPECT_DOUBLE_EQ(window.sums.onPurchaseOrder, 2);
    EXPECT_DOUBLE_EQ(window.monthly, 0.75);      // 3 over 4 months
    EXPECT_DOUBLE_EQ(report.monthly, 1);         // 3 over 121 days, rounded up
    EXPECT_DOUBLE_EQ(window.order.quantity, 8);  // 10 - (0 + 2)
    EXPECT_DOUBLE_EQ(report.order.quantity, 12); // 10 - (-4 + 2)

    const QList<ReorderGroup> groups = ReorderPoint(*ts.store(), session, CodeRange{});
    // The top group has no items of its own and still gets an entry, so the indexes below count
    // it.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].heading.code, QStringLiteral("G0"));
    EXPECT_TRUE(groups[0].items.isEmpty());
    const ReorderGroup& tools = groups[1];
    // G1 has a single ancestor, so slot 0 is filled and slot 1 stays empty.
    EXPECT_EQ(tools.heading.ancestorCode[0], QStringLiteral("G0"));
    EXPECT_EQ(tools.heading.ancestorName[0], QStringLiteral("FERRETERIA"));
    EXPECT_TRUE(tools.heading.ancestorCode[1].isEmpty());
    ASSERT_EQ(tools.items.size(), 2);
    // ALICATE needs nothing, so the group is not headed on paper, while
    // BROCA still needs an order.
    EXPECT_DOUBLE_EQ(tools.items[0].figures.order.quantity, 0);
    // The packs figure is 12 even though the quantity is 0, so it cannot tell whether an item
    // needs an order.
    EXPECT_EQ(tools.items[0].figures.order.packs, 12);
    // The result is false although the second item orders 12 units, so this flag does not mean
    // that the group has nothing to order.
    EXPECT_FALSE(tools.headedOnPaper());
    EXPECT_DOUBLE_EQ(tools.items[1].figures.order.quantity, 12);

    // A range of groups, bound as values.
    const QList<ReorderGroup> ranged =
        ReorderPoint(*ts.store(), session, CodeRange{true, QStringLiteral("G2"), QStringLiteral("G2")});
    // Both ends of a range are included, so giving the same code twice selects that one group.
    ASSERT_EQ(ranged.size(), 1);
    EXPECT_EQ(ranged[0].heading.code, QStringLiteral("G2"));
}

TEST_F(ReplenishmentFigures, RotationInOneWarehouseAndInAll)
{
    // The fixture fills TBLINVCB but leaves the work table TBLARTRP empty, so the list is built
    // before the first rotation call. The reorder and excess tests run without this step.
    ItemList::BuildItemListTable(ts.connection());

    const QList<RotationItem> one = StockRotation(*ts.store(), session, QStringLiteral("01"), CodeRange{});
    ASSERT_EQ(one.size(), 3);
    const RotationLine& pliers = one[0].line;
    EXPECT_EQ(pliers.code, QStringLiteral("D1"));
    // Only the open purchase order counts; the served one does not.
    EXPECT_DOUBLE_EQ(pliers.purchaseOrders, 40);
    EXPECT_DOUBLE_EQ(pliers.customerOrders, 30);
    // The warehouse's cost, whatever the item's cost level: 100 x 3.
    EXPECT_DOUBLE_EQ(pliers.stockValue, 300);
    // X = 5 - 100 + 20 - 10 = -85: the 20 on order are cancelled.
    EXPECT_DOUBLE_EQ(pliers.ordersToCancel, 20);
    // This matches the 20 cancelled units at the warehouse's cost of 3, with a minus sign.
    EXPECT_DOUBLE_EQ(pliers.excessValue, -60);
    EXPECT_TRUE(one[0].warehouses.isEmpty());
    const RotationLine& drill = one[1].line;
    // D2 has 2 units on order in TBLINVHB but no line in TBLOCPIT, and the pending value is 0: it
    // comes from the order lines.
    EXPECT_DOUBLE_EQ(drill.purchaseOrders, 0);
    // Sales are valued at the warehouse's cost of 4: 3 units in the month give 12, and 9 units in
    // the year give 36.
    EXPECT_DOUBLE_EQ(drill.monthSalesCost, 12);
    EXPECT_DOUBLE_EQ(drill.yearSalesCost, 36);
    EXPECT_DOUBLE_EQ(drill.demandValue, 3); // 4 x 3 / 4 months
    EXPECT_DOUBLE_EQ(drill.excessValue, 0);

    const QList<RotationItem> all = StockRotation(*ts.store(), session, QString(), CodeRange{});
    ASSERT_EQ(all.size(), 3);
    // Costed globally: the account's row, 100 x 2, no warehouse lines.
    EXPECT_DOUBLE_EQ(all[0].line.stockValue, 200);
    // The same 20 cancelled units, now at the account's cost of 2.
    EXPECT_DOUBLE_EQ(all[0].line.excessValue, -40);
    EXPECT_TRUE(all[0].warehouses.isEmpty());
    // Costed per warehouse: only the pending values on its own line, then
    // one line per warehouse.
    EXPECT_DOUBLE_EQ(all[1].line.stockValue, 0);
    ASSERT_EQ(all[1].warehouses.size(), 2);
    EXPECT_EQ(all[1].warehouses[1].code, QStringLiteral("02"));
    EXPECT_EQ(all[1].warehouses[1].name, QStringLiteral("NORTE"));
    // Each warehouse uses its own cost: 2 x 5 = 10 in warehouse 02 and -6 x 4 = -24 in warehouse
    // 01. A shortage keeps its negative value here and is not cut off at 0.
    EXPECT_DOUBLE_EQ(all[1].warehouses[1].stockValue, 10);
    EXPECT_DOUBLE_EQ(all[1].warehouses[0].stockValue, -24);

    const QList<RotationItem> ranged =
        StockRotation(*ts.store(), session, QString(), CodeRange{true, QStringLiteral("D2"), QStringLiteral("D3")});
    ASSERT_EQ(ranged.size(), 2);
    EXPECT_EQ(ranged[0].line.code, QStringLiteral("D2"));
}

TEST_F(ReplenishmentFigures, ExcessInOneWarehouseAndInAll)
{
    const QList<ExcessGroup> one = ExcessStock(*ts.store(), session, QStringLiteral("01"), CodeRange{});
    ASSERT_EQ(one.size(), 3);
    const ExcessItem& pliers = one[1].items[0];
    // The balance in one warehouse is -115, so the 20 on order are cancelled and 95 units remain.
    EXPECT_DOUBLE_EQ(pliers.line.excess.ordersToCancel, 20);
    EXPECT_DOUBLE_EQ(pliers.line.excess.toSellOff, 95);
    // Costed globally: the account's unit cost on the warehouse's units.
    EXPECT_DOUBLE_EQ(pliers.line.sellOffValue, 190);
    EXPECT_DOUBLE_EQ(pliers.line.stockValue, 200);
    EXPECT_TRUE(one[1].sellsOff());
    EXPECT_FALSE(one[2].sellsOff());

    const QList<ExcessGroup> all = ExcessStock(*ts.store(), session, QString(), CodeRange{});
    ASSERT_EQ(all.size(), 3);
    // Over all warehouses the balance is 5 - 100 + 20 - 10 = -85. Cancelling 20 leaves 65, worth
    // 130 at the account's cost of 2.
    EXPECT_DOUBLE_EQ(all[1].items[0].line.excess.toSellOff, 65);
    EXPECT_DOUBLE_EQ(all[1].items[0].line.sellOffValue, 130);
    // Costed per warehouse: nothing on its own line; warehouse 02 holds 2
    // units it does not need: g = 10 - 2 = 8, nothing to sell off there.
    const ExcessItem& drill = all[1].items[1];
    EXPECT_DOUBLE_EQ(drill.line.excess.toSellOff, 0);
    ASSERT_EQ(drill.warehouses.size(), 2);
    EXPECT_EQ(drill.warehouses[0].name, QStringLiteral("PRINCIPAL"));
    // The 3 units sold in warehouse 01 over the four-month span of an old item: 3 / 4 = 0.75.
    EXPECT_DOUBLE_EQ(drill.warehouses[0].monthly, 0.75);
    EXPECT_FALSE(drill.sellsOff());
    // G2 holds just VINILO, which has no stock row, so the group has nothing to sell off.
    EXPECT_FALSE(all[2].sellsOff());
}

} // namespace replenishment_test
