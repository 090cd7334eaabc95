// The consolidated inventory, the stock by warehouse and the physical count
// sheet read from real tables on both engines: the month's columns, the cost
// and value of items costed per warehouse and globally, which lines print.
#include "inventory/rules/InventoryStockFigures.h"

#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace inventory_stock_figures_test {

using namespace zav;
using namespace zav::InventoryStock;
using zav::test::companyTables;
using zav::test::TempStore;

// Balances are read one column ahead of the month and costs in the month's own column: month 1
// gives SANU02 but VUCOSTO01. Month 11 is the last with a following column, so from 12 on the
// closing balance takes its place.
TEST(InventoryStockColumns, MonthsReadTheNextOpeningOrTheClosingBalance)
{
    const struct
    {
        int month;
        const char *quantity, *value, *accountCost, *warehouseCost;
    } cases[] = {
        {1, "SANU02", "SANV02", "VUCS01", "VUCOSTO01"},
        {11, "SANU12", "SANV12", "VUCS11", "VUCOSTO11"},
        {12, "SALDOU", "SALDOV", "VUCS12", "VUCOSTO12"},
        // The closing period costs at December's.
        {13, "SALDOU", "SALDOV", "VUCS12", "VUCOSTO12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantityColumn(c.month), c.quantity);
        EXPECT_EQ(ValueColumn(c.month), c.value);
        EXPECT_EQ(ItemAccountCostColumn(c.month), c.accountCost);
        EXPECT_EQ(WarehouseCostColumn(c.month), c.warehouseCost);
    }
}

// Each TEST_P below runs once for every engine the suite is instantiated with, on a fresh store
// filled by SetUp.
class InventoryStockFiguresTest : public test::StoreEngineTest
{
protected:
    // Stays null until SetUp knows that the engine is not skipped.
    std::unique_ptr<TempStore> ts;

    // Month 3: quantities in SANU04/SANV04, costs in VUCOSTO03/VUCS03.
    // LOCAL is costed per warehouse (01: 2 units at 100; 02: 8 at 300), GLOBAL
    // once for the company (account 143505: 10 units worth 1,500 at 150; 3
    // of them in 01, 7 in 02), VALUE holds a value without quantity, EMPTY
    // nothing, GRUPO is a group item.
    void SetUp() override
    {
        // The base goes first because a skip raised there returns only from the base; without the
        // IsSkipped check this SetUp would go on and open a store for a skipped engine.
        StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        ts = std::make_unique<TempStore>(
            engine(), companyTables({"TBLPARIN", "TBLINVCB", "TBLARTRP", "TBLINVHB", "TBLINVHI", "TBLINVMC"}));
        // Group 01 leads to 143505, the account of the TBLINVHI row below; the items carry that
        // group in CDGOPAR.
        ts->insertRows("TBLPARIN", {"CDGOPAR", "CTAINVF"}, {{"01", "143505"}});
        const QStringList work{"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "UDALMIN", "LOCAMIN"};
        const QList<QVariantList> items{{"GRUPO", "GRUPO", "", "G", false, "01", "", ""},
                                        {"LOCAL", "TORNILLO", "R-1", "D", false, "01", "UN", "A1"},
                                        {"GLOBAL", "ARANDELA", "R-2", "D", true, "01", "CJ", "B2"},
                                        {"VALUE", "CLAVO", "", "D", false, "01", "UN", ""},
                                        {"EMPTY", "BUJE", "", "D", false, "01", "UN", ""}};
        // The work table and the catalogue get the same five items, so neither holds an item that
        // the other lacks.
        ts->insertRows("TBLARTRP", work, items);
        ts->insertRows("TBLINVCB", work, items);
        const QStringList stock{"CDGOINV", "BDGAMIN", "SANU04", "SANV04", "VUCOSTO03", "SALDOU", "SALDOV"};
        // GLOBAL's rows have quantities but no value or cost, so a value reported for it has to
        // come from TBLINVHI.
        ts->insertRows("TBLINVHB", stock,
                       {{"LOCAL", "01", 2.0, 200.0, 100.0, 1.0, 1.0},
                        {"LOCAL", "02", 8.0, 2400.0, 300.0, 1.0, 1.0},
                        {"GLOBAL", "01", 3.0, 0.0, 0.0, 0.0, 0.0},
                        {"GLOBAL", "02", 7.0, 0.0, 0.0, 0.0, 0.0},
                        {"VALUE", "01", 0.0, 50.0, 0.0, 0.0, 0.0},
                        {"EMPTY", "01", 0.0, 0.0, 0.0, 0.0, 0.0},
                        // A row without warehouse is no warehouse's stock.
                        {"LOCAL", "", 5.0, 500.0, 0.0, 0.0, 0.0}});
        // 10 x 150.333 is 1503.33 and not the stored 1500, which lets a test tell the value read
        // from this row from one worked out as quantity x cost.
        ts->insertRows("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU04", "SANV04", "VUCS03"},
                       {{"143505", "GLOBAL", 10.0, 1500.0, 150.333}});
    }

    // An empty warehouse asks for all of them, and lines come in code order. The item range and
    // the kind keep the defaults of Params.
    Params params(const QString& warehouse = {}, int month = 3) const
    {
        Params p;
        p.month = month;
        p.warehouse = warehouse;
        p.byDescription = false;
        return p;
    }

    // The pointer goes into c.lines, so it is good only while that Consolidated lives: on a
    // temporary result it may be compared with nullptr but not read.
    static const ConsolidatedLine* find(const Consolidated& c, const QString& code)
    {
        for (const ConsolidatedLine& l : c.lines)
            if (l.code == code)
                return &l;
        return nullptr;
    }
};

TEST_P(InventoryStockFiguresTest, ConsolidatedCostsAndValuesPerKindOfItem)
{
    // Leaves LOCAL with 2 + 8 = 10 units worth 200 + 2400 = 2600, without the 5 units of the blank
    // row.
    ts->store()->executeUpdate(QStringLiteral("DELETE FROM TBLINVHB WHERE BDGAMIN = ''"));
    const Consolidated all = ConsolidatedInventory(ts->connection(), params(), false);
    const ConsolidatedLine* local = find(all, "LOCAL");
    ASSERT_NE(local, nullptr);
    EXPECT_DOUBLE_EQ(local->quantity, 10);
    EXPECT_DOUBLE_EQ(local->cost, 200) << "the plain average of 100 and 300, whatever the quantities";
    EXPECT_DOUBLE_EQ(local->value, 2600);
    const ConsolidatedLine* global = find(all, "GLOBAL");
    ASSERT_NE(global, nullptr);
    EXPECT_DOUBLE_EQ(global->quantity, 10);
    EXPECT_DOUBLE_EQ(global->cost, 150.333);
    EXPECT_DOUBLE_EQ(global->value, 1500) << "the item-account value";
    EXPECT_EQ(global->description, "ARANDELA");
    EXPECT_EQ(find(all, "EMPTY"), nullptr);
    EXPECT_EQ(find(all, "GRUPO"), nullptr);
    ASSERT_NE(find(all, "VALUE"), nullptr) << "a value without quantity prints with Items Sin Existencias Si";
    // 10 + 10 + 0 units, and 2600 + 1500 + 50 in value: VALUE's 50 counts although it has no
    // units.
    EXPECT_DOUBLE_EQ(all.quantity, 20);
    EXPECT_DOUBLE_EQ(all.value, 4150);

    EXPECT_EQ(find(ConsolidatedInventory(ts->connection(), params(), true), "VALUE"), nullptr)
        << "Items Sin Existencias No hides it";

    // One warehouse: a global item's value is quantity x cost, to 2 decimals.
    const Consolidated one = ConsolidatedInventory(ts->connection(), params("02"), false);
    global = find(one, "GLOBAL");
    ASSERT_NE(global, nullptr);
    EXPECT_DOUBLE_EQ(global->quantity, 7);
    // 7 x 150.333 = 1052.331 before rounding.
    EXPECT_DOUBLE_EQ(global->value, 1052.33);
    local = find(one, "LOCAL");
    ASSERT_NE(local, nullptr);
    EXPECT_DOUBLE_EQ(local->cost, 300);
    EXPECT_DOUBLE_EQ(local->value, 2400);
}

TEST_P(InventoryStockFiguresTest, ConsolidatedReadsTheClosingBalanceFromDecember)
{
    const Consolidated c = ConsolidatedInventory(ts->connection(), params({}, 12), false);
    const ConsolidatedLine* local = find(c, "LOCAL");
    ASSERT_NE(local, nullptr);
    // 1 + 1 from the two warehouses; the blank row is still there, but its closing figures are 0.
    EXPECT_DOUBLE_EQ(local->quantity, 2) << "SALDOU of its rows";
    EXPECT_DOUBLE_EQ(local->value, 2);
    EXPECT_EQ(ConsolidatedInventory(ts->connection(), params({}, 13), false).lines.size(), c.lines.size());
}

TEST_P(InventoryStockFiguresTest, ConsignedRowWithoutCostTakesTheCurrentCost)
{
    ts->insertRows(
        "TBLINVMC", {"CDGOINV", "BDGAMIN", "SANU04", "SANV04", "VUCOSTO03"},
        {{"LOCAL", "02", 1.0, 290.0, 0.0}, {"LOCAL", "01", 1.0, 90.0, 90.0}, {"GLOBAL", "01", 2.0, 300.0, 0.0}});
    Params p = params();
    // With kind 1 the values come from the TBLINVMC rows, and TBLINVHB only lends the cost that a
    // row lacks.
    p.kind = 1;
    const Consolidated c = ConsolidatedInventory(ts->connection(), p, false);
    const ConsolidatedLine* local = find(c, "LOCAL");
    ASSERT_NE(local, nullptr);
    // (300 + 90) / 2 = 195. Taking the row's own 290 for one unit as its cost would give 190
    // instead.
    EXPECT_DOUBLE_EQ(local->cost, 195) << "own stock's cost in warehouse 02 (300) averaged with 90";
    EXPECT_DOUBLE_EQ(local->value, 380);
    const ConsolidatedLine* global = find(c, "GLOBAL");
    ASSERT_NE(global, nullptr);
    // Rounded to two decimals here, while the same cost keeps its third decimal in the own-stock
    // figures above.
    EXPECT_DOUBLE_EQ(global->cost, 150.33) << "the item-account cost";
}

TEST_P(InventoryStockFiguresTest, StockByWarehouseSkipsEmptyAndBlankRowsAndValuesGlobalItemsAtCost)
{
    const StockByWarehouse s = StockPerWarehouse(ts->connection(), params());
    QStringList codes;
    for (const WarehouseItem& i : s.items)
        codes << i.code;
    // EMPTY drops out because its only row is all zeros; VALUE stays on its 50 of value alone.
    EXPECT_EQ(codes, (QStringList{"GLOBAL", "LOCAL", "VALUE"}));
    const WarehouseItem& global = s.items[0];
    ASSERT_EQ(global.rows.size(), 2);
    // Not rounded, unlike the consolidated value of one warehouse: 3 x 150.333 = 450.999.
    EXPECT_DOUBLE_EQ(global.rows[0].value, 3 * 150.333);
    EXPECT_DOUBLE_EQ(global.rows[1].value, 7 * 150.333);
    const WarehouseItem& local = s.items[1];
    ASSERT_EQ(local.rows.size(), 2) << "the row without warehouse is skipped";
    EXPECT_DOUBLE_EQ(local.quantity, 10);
    EXPECT_DOUBLE_EQ(local.value, 2600);
    // 3 + 7 for GLOBAL and 2 + 8 for LOCAL; the 5 units without warehouse are not in the total
    // either.
    EXPECT_DOUBLE_EQ(s.quantity, 20);

    const StockByWarehouse one = StockPerWarehouse(ts->connection(), params("02"));
    // VALUE has stock in warehouse 01 only, so GLOBAL and LOCAL remain.
    ASSERT_EQ(one.items.size(), 2);
    EXPECT_DOUBLE_EQ(one.value, 7 * 150.333 + 2400);

    // A zero item-account balance gives no cost.
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLINVHI SET SANU04 = 0"));
    // Item 0 is still GLOBAL, since its warehouse rows keep their 3 and 7 units. VUCS03 still
    // holds 150.333, but it does not count once the account's quantity is 0.
    EXPECT_DOUBLE_EQ(StockPerWarehouse(ts->connection(), params()).items[0].value, 0);
}

TEST_P(InventoryStockFiguresTest, CountSheetListsTheRangeWithOrWithoutZeroBalances)
{
    Params p = params("01");
    const QList<CountLine> all = PhysicalCount(ts->connection(), p, true);
    QStringList codes;
    for (const CountLine& l : all)
        codes << l.code;
    EXPECT_EQ(codes, (QStringList{"EMPTY", "GLOBAL", "GRUPO", "LOCAL", "VALUE"})) << "every work-table item";
    EXPECT_FALSE(all[2].bookQuantity.has_value()) << "no stock row for the group";
    // A row with a zero balance gives 0 and a missing row gives no value at all, so the optional
    // must be tested before it is read.
    ASSERT_TRUE(all[0].bookQuantity.has_value());
    EXPECT_DOUBLE_EQ(*all[0].bookQuantity, 0);
    EXPECT_EQ(all[1].unit, "CJ");
    EXPECT_EQ(all[1].location, "B2");

    // Both ends belong to the range. GRUPO lies between them by code, but has no stock row and so
    // drops out when zero balances are left out.
    p.items = {true, "GLOBAL", "LOCAL"};
    const QList<CountLine> booked = PhysicalCount(ts->connection(), p, false);
    ASSERT_EQ(booked.size(), 2);
    EXPECT_EQ(booked[0].code, "GLOBAL");
    EXPECT_DOUBLE_EQ(*booked[0].bookQuantity, 3);
    EXPECT_EQ(booked[1].code, "LOCAL");
    EXPECT_DOUBLE_EQ(*booked[1].bookQuantity, 2);

    p.byDescription = true;
    p.items = {};
    const QList<CountLine> alpha = PhysicalCount(ts->connection(), p, false);
    // With the range cleared, VALUE is still missing: for the count sheet a value without units is
    // a zero balance.
    ASSERT_EQ(alpha.size(), 2);
    EXPECT_EQ(alpha[0].description, "ARANDELA");
}

// TEST_P bodies run only through an instantiation; without this line just the plain column test at
// the top would run.
ZAV_INSTANTIATE_ENGINE_SUITE(InventoryStockFiguresTest);

} // namespace inventory_stock_figures_test
