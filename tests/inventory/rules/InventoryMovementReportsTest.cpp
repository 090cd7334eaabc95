// The figures of the monthly movements and balances and of the processed
// movements, read from real tables: the opening balance by start day and by
// warehouse, the running balance with lines that count both ways, which items
// and lines are listed, and the columns and counts of each document kind.
#include "inventory/rules/InventoryMovementReports.h"

#include "platform/data/Store.h"
#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace inventory_movement_reports_test {

using namespace zav;
using namespace zav::InventoryMovements;
using zav::test::companyTables;
using zav::test::TempStore;

const QStringList kLineFields{"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "CBTEMVK", "ORITMVK", "BODEMVI",
                              "BODDMVI", "CANEMVI", "VRDBMVK", "CANSMVI", "VRCRMVK", "DESCMVK", "BENEMVK"};

// Every query of the figures runs on both engines.
class InventoryMovementReportsTest : public test::StoreEngineTest
{
protected:
    // Made once the engine is known to be there.
    std::unique_ptr<TempStore> ts;

    // Warehouses 01 and 02 with their own accounts; group 01 holds the
    // account of the items costed globally. LOCAL is costed per warehouse
    // (10 units worth 1,000 in 01 and 5 worth 500 in 02 at March's start),
    // GLOBAL once for the company (20 worth 2,000; 4 worth 400 in 01), QUIET
    // has stock but no line in March.
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        ts = std::make_unique<TempStore>(
            engine(), companyTables({"TBLPARWH", "TBLPARIN", "TBLARTRP", "TBLINVHB", "TBLINVHI", "TBLKONTR"}));
        ts->insertRows("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"},
                      {{"01", "PRINCIPAL", "143501"}, {"02", "NORTE", "143502"}});
        ts->insertRows("TBLPARIN", {"CDGOPAR", "CTAINVF"}, {{"01", "143505"}});
        ts->insertRows("TBLARTRP", {"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR"},
                      {{"GRUPO", "GRUPO", "", "G", false, "01"},
                       {"LOCAL", "TORNILLO", "R-1", "D", false, "01"},
                       {"GLOBAL", "ARANDELA", "R-2", "D", true, "01"},
                       {"QUIET", "BUJE", "", "D", false, "01"}});
        ts->insertRows("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU03", "SANV03"},
                      {{"LOCAL", "01", 10.0, 1000.0},
                       {"LOCAL", "02", 5.0, 500.0},
                       {"GLOBAL", "01", 4.0, 400.0},
                       {"QUIET", "01", 3.0, 300.0}});
        ts->insertRows("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU03", "SANV03"}, {{"143505", "GLOBAL", 20.0, 2000.0}});
        ts->insertRows("TBLKONTR", kLineFields,
                      {line("143501", "LOCAL", 2, "11", "01", "", 2, 200, 0, 0),
                       line("143501", "LOCAL", 5, "15", "", "01", 0, 0, 3, 300),
                       line("143502", "LOCAL", 6, "41", "02", "", 1, 100, 0, 0),
                       line("143501", "LOCAL", 7, "11", "01", "", 4, 480, 0, 0),
                       // Another account's line of the item is not its stock.
                       line("613505", "LOCAL", 7, "46", "01", "", 0, 999, 9, 0),
                       line("143505", "GLOBAL", 5, "11", "01", "", 1, 100, 0, 0)});
    }

    static QVariantList line(const char* account, const char* item, int day, const char* origin, const char* in,
                             const char* out, double qIn, double vIn, double qOut, double vOut)
    {
        return {account, item,   QDate(2024, 3, day), "EI", QStringLiteral("%1").arg(day, 6, 10, QLatin1Char('0')),
                origin,  in,     out,                 qIn,  vIn,
                qOut,    vOut,   "DESCRIPCION",       ""};
    }

    QList<ItemMovements> run(int fromDay, const QString& warehouse)
    {
        MonthlyParams p;
        p.from = QDate(2024, 3, fromDay);
        p.to = QDate(2024, 3, 31);
        p.warehouse = warehouse;
        return MonthlyMovements(ts->connection(), p);
    }
};

TEST_P(InventoryMovementReportsTest, OpeningBalanceByStartDayAndWarehouse)
{
    const struct
    {
        int fromDay;
        const char* warehouse;
        double quantity, value; // LOCAL's opening
        int lines;
        double closingQuantity, closingValue;
    } cases[] = {
        // The month's opening of warehouse 01.
        {1, "01", 10, 1000, 3, 13, 1380},
        // Plus the entry of the 2nd, before the start day.
        {5, "01", 12, 1200, 2, 13, 1380},
        // Every warehouse: no row without warehouse, so the sum of the rows.
        {1, "", 15, 1500, 4, 18, 1880},
        // Plus the 2nd and the 5th (the start day is the 6th).
        {6, "", 14, 1400, 2, 18, 1880},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from day " << c.fromDay << " warehouse '" << c.warehouse << "'");
        const QList<ItemMovements> items = run(c.fromDay, QString::fromLatin1(c.warehouse));
        QStringList codes;
        for (const ItemMovements& m : items)
            codes << m.code;
        // QUIET has stock but no line: left out; GLOBAL's one line is on the 5th.
        EXPECT_EQ(codes, (c.fromDay <= 5 ? QStringList{"GLOBAL", "LOCAL"} : QStringList{"LOCAL"}));
        ASSERT_FALSE(items.isEmpty());
        const ItemMovements& local = items.last();
        EXPECT_DOUBLE_EQ(local.openingQuantity, c.quantity);
        EXPECT_DOUBLE_EQ(local.openingValue, c.value);
        EXPECT_EQ(local.lines.size(), c.lines);
        EXPECT_DOUBLE_EQ(local.closingQuantity, c.closingQuantity);
        EXPECT_DOUBLE_EQ(local.closingValue, c.closingValue);
        EXPECT_DOUBLE_EQ(local.lines.last().balanceQuantity, c.closingQuantity);
    }

    // A row without warehouse, when there is one, is the opening of all.
    ts->insertRows("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU03", "SANV03"}, {{"LOCAL", "", 7.0, 770.0}});
    const QList<ItemMovements> items = run(1, {});
    ASSERT_EQ(items.size(), 2);
    EXPECT_DOUBLE_EQ(items[1].openingQuantity, 7);
    EXPECT_DOUBLE_EQ(items[1].openingValue, 770);
}

TEST_P(InventoryMovementReportsTest, BothWaysLineEntersAndLeavesLeavingTheBalance)
{
    const QList<ItemMovements> items = run(1, {});
    ASSERT_EQ(items.size(), 2);
    const ItemMovements& local = items[1];
    ASSERT_EQ(local.lines.size(), 4);
    const MovementLine& exit = local.lines[1];
    EXPECT_EQ(exit.date, QDate(2024, 3, 5));
    EXPECT_EQ(exit.warehouse, "01") << "the leaving warehouse when none enters";
    EXPECT_TRUE(exit.showsQuantityOut && exit.showsUnitOut && !exit.showsQuantityIn);
    EXPECT_DOUBLE_EQ(exit.unitOut, 100);
    EXPECT_DOUBLE_EQ(exit.balanceQuantity, 14);
    EXPECT_DOUBLE_EQ(exit.balanceValue, 1400);

    const MovementLine& both = local.lines[2];
    EXPECT_EQ(both.origin, "41");
    EXPECT_TRUE(both.showsQuantityIn && both.showsValueIn && both.showsQuantityOut && both.showsValueOut);
    EXPECT_DOUBLE_EQ(both.countedQuantityIn, 1);
    EXPECT_DOUBLE_EQ(both.countedQuantityOut, 1);
    EXPECT_DOUBLE_EQ(both.countedValueOut, 100);
    EXPECT_FALSE(both.showsUnitOut) << "nothing left on the exit side";
    EXPECT_DOUBLE_EQ(both.balanceQuantity, exit.balanceQuantity);
    EXPECT_DOUBLE_EQ(both.balanceValue, exit.balanceValue);
    EXPECT_TRUE(both.showsBalanceUnit);
    EXPECT_DOUBLE_EQ(both.balanceUnit, 100);

    // The footer sums the lines as stored.
    EXPECT_DOUBLE_EQ(local.sumQuantityIn, 7);
    EXPECT_DOUBLE_EQ(local.sumValueIn, 780);
    EXPECT_DOUBLE_EQ(local.sumQuantityOut, 3);
    EXPECT_DOUBLE_EQ(local.sumValueOut, 300);
}

TEST_P(InventoryMovementReportsTest, GlobalItemOpensFromItsAccountAndBlanksValuesForOneWarehouse)
{
    const QList<ItemMovements> all = run(1, {});
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all[0].code, "GLOBAL");
    EXPECT_DOUBLE_EQ(all[0].openingQuantity, 20) << "the item-account history";
    EXPECT_FALSE(all[0].valuesBlank);

    const QList<ItemMovements> one = run(1, QStringLiteral("01"));
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(one[0].code, "GLOBAL");
    EXPECT_DOUBLE_EQ(one[0].openingQuantity, 4);
    EXPECT_DOUBLE_EQ(one[0].closingQuantity, 5);
    EXPECT_TRUE(one[0].valuesBlank);

    // Warehouse 02 holds no row of GLOBAL: left out there.
    const QList<ItemMovements> other = run(1, QStringLiteral("02"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other[0].code, "LOCAL");
    EXPECT_EQ(other[0].lines.size(), 1);
}

// Lines are stored as documents come, items interleaved and days out of
// order; an item code listed twice prints its lines under both entries.
TEST_P(InventoryMovementReportsTest, InterleavedLinesComeBackInOrderUnderEveryEntryOfTheirItem)
{
    ts->insertRows("TBLKONTR", kLineFields,
                   {line("143505", "GLOBAL", 3, "11", "01", "", 2, 200, 0, 0),
                    line("143501", "LOCAL", 1, "11", "01", "", 1, 100, 0, 0),
                    line("143505", "GLOBAL", 1, "15", "", "01", 0, 0, 1, 100)});
    ts->insertRows("TBLARTRP", {"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR"},
                   {{"LOCAL", "TORNILLO", "R-1", "D", false, "01"}});
    const QList<ItemMovements> items = run(1, {});
    const auto days = [](const ItemMovements& m) {
        QList<int> d;
        for (qsizetype i = 0; i < m.lines.size(); ++i)
            d << m.lines[i].date.day();
        return d;
    };
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].code, "GLOBAL");
    EXPECT_EQ(days(items[0]), (QList<int>{1, 3, 5}));
    EXPECT_DOUBLE_EQ(items[0].closingQuantity, 22);
    for (const int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].code, "LOCAL");
        EXPECT_EQ(days(items[i]), (QList<int>{1, 2, 5, 6, 7}));
        EXPECT_DOUBLE_EQ(items[i].openingQuantity, 15);
        EXPECT_DOUBLE_EQ(items[i].lines.first().balanceQuantity, 16);
        EXPECT_DOUBLE_EQ(items[i].closingQuantity, 19);
        EXPECT_DOUBLE_EQ(items[i].closingValue, 1980);
    }
}

TEST_P(InventoryMovementReportsTest, NoWarehouseAccountsListsNoItemCostedPerWarehouse)
{
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLPARWH SET CDGOCTA = ''"));
    const QList<ItemMovements> items = run(1, {});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].code, "GLOBAL");
}

TEST(InventoryMovementCaptions, PeriodCaptionAndMonthDay)
{
    EXPECT_EQ(PeriodCaption(QDate(2024, 3, 5), QDate(2024, 12, 31)),
              "Movimientos entre Marzo 5/2024 y Diciembre 31/2024");
    EXPECT_EQ(MesDia(QDate(2024, 3, 7)), "3-7");
    EXPECT_EQ(MesDia(QDate(2024, 11, 20)), "11-20");
}

TEST_P(InventoryMovementReportsTest, ProcessedMovementsByOriginWithTheirColumnsAndCounts)
{
    QVariantList february = line("143501", "A", 1, "11", "01", "", 1, 1, 0, 0);
    february[2] = QDate(2024, 2, 29);
    ts->insertRows("TBLKONTR", kLineFields,
                  {february, line("143501", "B", 8, "10", "02", "01", 2, 0, 0, 0),
                   line("143501", "A", 8, "10", "01", "02", 0, 0, 2, 0),
                   line("143501", "A", 9, "18", "01", "", 0, 0, 1, 50),
                   // Journal lines and lines without quantity are no stock movement.
                   line("143501", "A", 9, "12", "01", "", 5, 500, 0, 0),
                   line("143501", "A", 9, "15", "01", "", 0, 700, 0, 0)});
    const QList<ProcessedGroup> groups =
        ProcessedMovements(ts->connection(), QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {});
    QStringList seen;
    for (const ProcessedGroup& g : groups)
        seen << g.origin.origin + QLatin1Char(':') + QString::number(g.lines.size());
    // The both-ways origin "41" is none of the fourteen; February is outside.
    EXPECT_EQ(seen, (QStringList{"10:2", "11:3", "15:1", "18:1", "46:1"}));
    ASSERT_EQ(groups.size(), 5);

    const ProcessedGroup& transfers = groups[0];
    EXPECT_EQ(transfers.origin.name, "TRASLADOS ENTRE BODEGAS");
    EXPECT_EQ(transfers.lines[0].item, "A") << "by item within the origin";
    EXPECT_EQ(transfers.lines[0].monthDay, "3-8");
    EXPECT_TRUE(transfers.columns.transfer);
    EXPECT_DOUBLE_EQ(transfers.sumEntering, 2);
    EXPECT_DOUBLE_EQ(transfers.sumLeaving, 2);

    const ProcessedGroup& purchases = groups[1];
    EXPECT_EQ(purchases.origin.totalCaption, "TOTAL ENTRADAS");
    EXPECT_DOUBLE_EQ(purchases.sumEntering, 7);
    EXPECT_DOUBLE_EQ(purchases.sumDebit, 780);
    EXPECT_EQ(groups[3].origin.quantityCaption, "CANTIDAD AJUSTADA");

    // Ranges narrow by item and by account, bound as given.
    EXPECT_TRUE(ProcessedMovements(ts->connection(), QDate(2024, 3, 1), QDate(2024, 3, 31), {true, "B", "B"},
                                   {true, "143502", "143599"})
                    .isEmpty());
    const QList<ProcessedGroup> onlyB = ProcessedMovements(ts->connection(), QDate(2024, 3, 1), QDate(2024, 3, 31),
                                                           {true, "B", "B"}, {true, "143501", "143501"});
    ASSERT_EQ(onlyB.size(), 1);
    EXPECT_EQ(onlyB[0].lines.size(), 1);
}

TEST(InventoryMovementCaptions, ColumnSetsPerOriginGroup)
{
    using Shown = std::array<bool, LineColumnCount>;
    // BODEMVI, BODDMVI, NPEDMVI, CANEMVI, CANSMVI, PVTAMVI, PDSCMVI, PIVAMVI, CDCPMVI
    const struct
    {
        const char* origin;
        const char* titles; // the shown titles
        Shown lines;
    } cases[] = {
        {"10", "BE|CANT E|BS|CANT S", {1, 1, 0, 1, 1, 0, 0, 0, 0}},
        {"27", "BOD|ORDEN|CANT|VLR UNIT|DSCTO|IVA|PROVEEDOR", {1, 0, 1, 1, 0, 1, 1, 1, 1}},
        {"28", "BOD|PEDIDO|CANT|VLR UNIT|DSCTO|IVA|CLIENTE", {0, 1, 1, 0, 1, 1, 1, 1, 1}},
        {"17", "BOD|CANT E|CANT S", {1, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"46", "BOD|PEDIDO|CANT|VLR UNIT|DSCTO|IVA|CLIENTE", {1, 0, 1, 0, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        const ColumnSet set = ColumnsForOrigin(QString::fromLatin1(c.origin));
        QStringList titles;
        for (size_t i = 0; i < 7; ++i)
            if (set.titleShown[i])
                titles << set.titles[i];
        EXPECT_EQ(titles.join(u'|'), QString::fromLatin1(c.titles));
        EXPECT_EQ(set.lineShown, c.lines);
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(InventoryMovementReportsTest);

} // namespace inventory_movement_reports_test
