/*
 * Checks the stock adjustment calculator and its helper rules against figures that can be worked
 * out by hand. Most tests write items, stock and movement lines to the company's tables, run the
 * calculation and compare rows, exits, documents and account totals. One test fills a result by
 * hand to try the capping alone, and the last two cover refusals for a closing period and for
 * months or years already run. Costs and factors are round numbers, so each expected value follows
 * from units times unit cost times percentage.
 */
#include "ledger/rules/InventoryAdjustmentFixture.h"

#include <QDir>

namespace zav::test::inventory_adjustment_test {
namespace {

using InventoryAdjustment = InventoryAdjustmentFixture;

// Per-warehouse items of cost 10 and factor 2: the adjustment of the units
// kept and of the units that left.
TEST_F(InventoryAdjustment, StockAdjustmentSplitsBetweenUnitsKeptAndExits)
{
    // The inputs are units at the start of February and March and the units that left. The last
    // three fields are expected values: the adjustment of the units kept, the adjustment per unit
    // and the adjustment of the exits.
    struct Case
    {
        const char* item;
        double february;
        double march;
        double exits;
        double ajuste;
        double ajusteUni;
        double tajuste;
    };
    // Each unit gains 10 x 2% = 0.2. A keeps 70 units, so 14 stays in stock and 6 follows the 30
    // that left. C's exits are limited to the 100 units held and get 20, not 130 x 0.2 = 26.
    const Case cases[] = {
        {"A-EXITS", 100, 100, 30, 14, 0.2, 6},
        {"B-NO-EXITS", 100, 100, 0, 20, 0.2, 0},
        // More left than was held: the whole adjustment goes to the exits.
        {"C-OVERSOLD", 100, 100, 130, 0, 0.2, 20},
        // Negative stock is below its (zero) exits: no adjustment at all.
        {"D-NEGATIVE", 5, -10, 0, 0, 0, 0},
    };
    // The cases share one calculation, so the totals further down add up over them.
    for (const Case& c : cases) {
        const QString item = QString::fromLatin1(c.item);
        addItem(item);
        // The value is March units times the cost of 10, which makes it -100 for the negative
        // case.
        addStock(item, QStringLiteral("01"), c.february, c.march, c.march * 10, 10);
        // B and D get no movement line at all, rather than a line of zero units.
        if (c.exits > 0) {
            Line exit;
            exit.item = item;
            exit.out = c.exits;
            exit.credit = c.exits * 10;
            addLine(exit);
        }
    }
    // No units at the start of February: the row is not taken, even with
    // stock in March.
    addItem(QStringLiteral("E-NEW"));
    addStock(QStringLiteral("E-NEW"), QStringLiteral("01"), 0, 50, 500, 10);

    const InventoryAdjustmentResult result = calculate();
    // Five items were added; the count shows that E-NEW alone was dropped and that the negative
    // stock still has a row.
    ASSERT_EQ(result.rows.size(), 4);
    EXPECT_EQ(rowOf(result, QStringLiteral("E-NEW")), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const InventoryAdjustmentRow* row = rowOf(result, QString::fromLatin1(c.item));
        ASSERT_NE(row, nullptr);
        EXPECT_DOUBLE_EQ(row->adjustment, c.ajuste);
        EXPECT_DOUBLE_EQ(row->unitAdjustment, c.ajusteUni);
        EXPECT_DOUBLE_EQ(row->exitAdjustment, c.tajuste);
        EXPECT_DOUBLE_EQ(row->unitCost, 10);
        // Only the part for the units kept raises the stock value: A goes from 1000 to 1014, while
        // C stays at 1000.
        EXPECT_DOUBLE_EQ(row->newValue, c.march * 10 + c.ajuste);
        EXPECT_DOUBLE_EQ(row->exits, c.exits);
        // An ordinary item takes the warehouse's account 1440, not the group's 1435.
        EXPECT_EQ(row->account, QStringLiteral("1440"));
        EXPECT_EQ(row->counterAccount, QStringLiteral("4705"));
        // The exit accounts are filled in only for a row with exits. The item is taxed by default,
        // hence 6140.
        EXPECT_EQ(row->exitDebitAccount, c.exits > 0 ? QStringLiteral("6140") : QString());
        EXPECT_EQ(row->exitCreditAccount, c.exits > 0 ? QStringLiteral("4705") : QString());
    }
    // A gives 14 and B gives 20; C and D add nothing here. The exits total is A's 6 and C's 20.
    EXPECT_DOUBLE_EQ(result.totalAdjustment(), 14 + 20);
    EXPECT_DOUBLE_EQ(result.totalExitAdjustment(), 6 + 20);
    EXPECT_TRUE(result.accountsComplete);

    // The accounts summary: the stock debit and the exits' cost of sales
    // against the counter account, balanced.
    EXPECT_DOUBLE_EQ(result.totalDebit(), result.totalCredit());
    EXPECT_DOUBLE_EQ(result.totalDebit(), 34 + 26);
    // The summary holds one line per account, so the exits of A and C meet in 6140 as 6 + 20 = 26.
    const auto cost = std::find_if(result.accounts.begin(), result.accounts.end(),
                                   [](const InventoryAccountTotal& a) { return a.account == QStringLiteral("6140"); });
    // Stops the test before the end iterator would be dereferenced.
    ASSERT_NE(cost, result.accounts.end());
    EXPECT_DOUBLE_EQ(cost->debit, 26);
    EXPECT_EQ(cost->name, QStringLiteral("COSTO BODEGA GRAVADO"));
}

// Mixes lines that count with lines that each break one condition, so that the totals show which
// were taken.
TEST_F(InventoryAdjustment, OnlyRealEntriesAndExitsOfTheWarehouseInThePeriodCount)
{
    addItem(QStringLiteral("ITEM"));
    addStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 100, 1000, 10);
    // Builds a line of the item with its credit at cost 10. Entries start from out = 0 and set
    // their own units and debit.
    const auto line = [](const char* origin, const char* source, const char* warehouse, QDate date, double out) {
        Line l;
        l.item = QStringLiteral("ITEM");
        l.origin = QString::fromLatin1(origin);
        l.source = QString::fromLatin1(source);
        l.warehouse = QString::fromLatin1(warehouse);
        l.date = date;
        l.out = out;
        l.credit = out * 10;
        return l;
    };
    const QDate march(2006, 3, 15);
    // Counted: a sale and an entry, and a line whose other warehouse is ours.
    addLine(line("04", "FV", "01", march, 30));
    // Dated on the last day of the period, as the received line is on the first: both ends belong
    // to it.
    Line entry = line("03", "EN", "01", QDate(2006, 3, 31), 0);
    entry.in = 8;
    entry.debit = 80;
    addLine(entry);
    // The line belongs to warehouse "02" and counts here only because of its target warehouse.
    Line received = line("04", "FV", "02", QDate(2006, 3, 1), 2);
    received.targetWarehouse = QStringLiteral("01");
    addLine(received);
    // Left out: transfers, stock adjustments, transformations, source "AJ",
    // another warehouse, outside the period.
    addLine(line("10", "FV", "01", march, 1));
    addLine(line("18", "FV", "01", march, 1));
    addLine(line("17", "FV", "01", march, 1));
    addLine(line("04", "AJ", "01", march, 1));
    addLine(line("04", "FV", "02", march, 1));
    // The days just before and just after the period.
    addLine(line("04", "FV", "01", QDate(2006, 2, 28), 1));
    addLine(line("04", "FV", "01", QDate(2006, 4, 1), 1));

    const InventoryAdjustmentResult result = calculate();
    const InventoryAdjustmentRow* row = rowOf(result, QStringLiteral("ITEM"));
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->entries, 8);
    EXPECT_DOUBLE_EQ(row->entryValue, 80);
    // 30 + 2. Each left-out line carries one unit, so counting one by mistake would give 33 or
    // more.
    EXPECT_DOUBLE_EQ(row->exits, 32);
    EXPECT_DOUBLE_EQ(row->exitValue, 320);
    // 100 units less the 32 that left are adjusted. The 8 units that came in during the month take
    // no part.
    EXPECT_DOUBLE_EQ(row->adjustment, 68 * 0.2);

    // Lines are grouped by kind of document, not by voucher: the two sales have different dates
    // but make one entry of 32 units.
    ASSERT_EQ(result.documents.size(), 2);
    EXPECT_EQ(result.documents[0].origin, QStringLiteral("04"));
    EXPECT_EQ(result.documents[0].name, QStringLiteral("FACTURA DE VENTA"));
    EXPECT_DOUBLE_EQ(result.documents[0].exits, 32);
    // The sales come ahead of the entries, although "03" sorts before "04".
    EXPECT_EQ(result.documents[1].origin, QStringLiteral("03"));
    EXPECT_DOUBLE_EQ(result.totalEntryValue(), 80);
    EXPECT_DOUBLE_EQ(result.totalExitValue(), 320);
}

// The unit cost comes from the item's own history over all warehouses, and the accounts from the
// item group.
TEST_F(InventoryAdjustment, GlobalCostItemUsesOneUnitCostForAllItsWarehouses)
{
    addItem(QStringLiteral("GLOBAL"), true, QStringLiteral("E"));
    // The warehouses' own average costs differ and are not used.
    addStock(QStringLiteral("GLOBAL"), QStringLiteral("01"), 10, 30, 300, 7);
    addStock(QStringLiteral("GLOBAL"), QStringLiteral("02"), 10, 20, 200, 99);
    // 600 over 50 units gives the unit cost of 12. The 50 units are the 30 and 20 of the two
    // warehouses.
    add(companyYear, "TBLINVHI", {{"CDGOCTA", "1435"}, {"CDGOINV", "GLOBAL"}, {"SANU03", 50.0}, {"SANV03", 600.0}});
    Line exit;
    exit.item = QStringLiteral("GLOBAL");
    exit.warehouse = QStringLiteral("02");
    exit.out = 5;
    exit.credit = 60;
    addLine(exit);

    const InventoryAdjustmentResult result = calculate(10);
    ASSERT_EQ(result.rows.size(), 2);
    // Both rows carry the same cost, and the group's stock account 1435 instead of the warehouse's
    // 1440.
    for (const auto& row : result.rows) {
        SCOPED_TRACE(row.warehouse.toStdString());
        EXPECT_DOUBLE_EQ(row.unitCost, 12);
        EXPECT_TRUE(row.globalCost);
        EXPECT_EQ(row.account, QStringLiteral("1435"));
    }
    // At factor 10 a unit gains 1.2, so the 30 units here gain 36.
    EXPECT_DOUBLE_EQ(rowOf(result, QStringLiteral("GLOBAL"), QStringLiteral("01"))->adjustment, 30 * 12 * 0.1);
    const InventoryAdjustmentRow* second = rowOf(result, QStringLiteral("GLOBAL"), QStringLiteral("02"));
    // Exits count against their own warehouse: 20 - 5 = 15 units kept give 18, and the 5 that left
    // give 6.
    EXPECT_DOUBLE_EQ(second->adjustment, 15 * 12 * 0.1);
    EXPECT_DOUBLE_EQ(second->exitAdjustment, 5 * 1.2);
    // The exempt cost of sales of the group.
    EXPECT_EQ(second->exitDebitAccount, QStringLiteral("6136"));
    EXPECT_TRUE(result.accountsComplete);
}

// Calls GlobalUnitCost directly, without a calculation before it.
TEST_F(InventoryAdjustment, GlobalCostWithoutUnitsOrHistoryIsZero)
{
    addItem(QStringLiteral("G1"), true);
    addItem(QStringLiteral("G2"), true);
    // G1 has a value but zero units, so dividing them must be avoided. G2 has no history row at
    // all.
    add(companyYear, "TBLINVHI", {{"CDGOCTA", "1435"}, {"CDGOINV", "G1"}, {"SANU03", 0.0}, {"SANV03", 600.0}});
    InventoryAdjustmentCalculator calculator(companyYear, request());
    EXPECT_DOUBLE_EQ(calculator.GlobalUnitCost(QStringLiteral("G1"), QStringLiteral("01")), 0);
    EXPECT_DOUBLE_EQ(calculator.GlobalUnitCost(QStringLiteral("G2"), QStringLiteral("01")), 0);
}

TEST_F(InventoryAdjustment, ConsignmentStockIsRestatedByItsValueOnTheGroupConsignmentAccount)
{
    addItem(QStringLiteral("CONS"));
    // Zero February units do not drop a consignment row, unlike an ordinary stock row.
    add(companyYear, "TBLINVMC",
        {{"CDGOINV", "CONS"}, {"BDGAMIN", "02"}, {"SANU03", 4.0}, {"SANV03", 400.0}, {"SANU02", 0.0}});
    // This row has a value but no units, and it does not reach the result, as the single row below
    // shows.
    add(companyYear, "TBLINVMC", {{"CDGOINV", "CONS"}, {"BDGAMIN", "01"}, {"SANV03", 100.0}});

    const InventoryAdjustmentResult result = calculate(5);
    ASSERT_EQ(result.rows.size(), 1);
    const InventoryAdjustmentRow& row = result.rows.first();
    EXPECT_TRUE(row.isConsignment());
    EXPECT_EQ(row.consignmentWarehouse, QStringLiteral("02"));
    EXPECT_EQ(row.name, QStringLiteral("ARTICULO CONS"));
    // 400 x 5% = 20, and spread over the 4 units this makes 5 each.
    EXPECT_DOUBLE_EQ(row.adjustment, 20);
    EXPECT_DOUBLE_EQ(row.unitAdjustment, 5);
    EXPECT_DOUBLE_EQ(row.newValue, 420);
    EXPECT_FALSE(row.globalCost);
    // The group's 1436 is used, even though warehouse "02" has a consignment account of its own,
    // 1441.
    EXPECT_EQ(row.account, QStringLiteral("1436"));
    EXPECT_EQ(row.counterAccount, QStringLiteral("4705"));
}

// accountsComplete is what tells the caller whether the result can be saved, so a missing account
// must clear it without stopping the calculation.
TEST_F(InventoryAdjustment, MissingAccountsLeaveTheCalculationWithoutSaving)
{
    // breakIt is the SQL statement that removes one account from an otherwise complete setup.
    struct Case
    {
        const char* what;
        const char* breakIt;
    };
    const Case cases[] = {
        {"no counter account", "UPDATE TBLAXINF SET CODCONT = '' WHERE CDGOCTA = '1440'"},
        {"no adjustment row for the stock account", "DELETE FROM TBLAXINF WHERE CDGOCTA = '1440'"},
        {"no cost of sales for the exits", "UPDATE TBLPARWH SET CTACVNG = ''"},
    };
    addItem(QStringLiteral("ITEM"));
    addStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 100, 1000, 10);
    Line exit;
    exit.item = QStringLiteral("ITEM");
    exit.out = 3;
    exit.credit = 30;
    addLine(exit);
    // Shows that the setup is complete to begin with, so a false below comes from the broken part.
    ASSERT_TRUE(calculate().accountsComplete);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case first, so that one thing at a time is missing.
        companyYear.store()->execute(QStringLiteral("UPDATE TBLPARWH SET CTACVNG = '6140'"));
        // The second case deletes this row. It has to be back before mark, which can only edit a
        // row it finds.
        if (companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF WHERE CDGOCTA = '1440'")) == 0)
            add(companyYear, "TBLAXINF", {{"CDGOCTA", "1440"}});
        // Also restores the counter account 4705, which the first case blanks.
        mark(QStringLiteral("1440"), QStringLiteral("1440"));
        companyYear.store()->execute(QString::fromLatin1(c.breakIt));
        const InventoryAdjustmentResult result = calculate();
        EXPECT_FALSE(result.accountsComplete);
        // The calculation itself still runs to the end.
        ASSERT_EQ(result.rows.size(), 1);
        // 100 - 3 = 97 units kept, at 0.2 each.
        EXPECT_DOUBLE_EQ(result.rows.first().adjustment, 97 * 0.2);
    }
}

// The calculator is reused, so anything not cleared between runs would show up as doubled lists or
// totals.
TEST_F(InventoryAdjustment, ASecondCalculationGivesTheSameListsAsTheFirst)
{
    addItem(QStringLiteral("ITEM"));
    addStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 100, 1000, 10);
    Line exit;
    exit.item = QStringLiteral("ITEM");
    exit.out = 30;
    exit.credit = 300;
    addLine(exit);
    // Detailed exits are switched on so that their list is covered as well.
    InventoryAdjustmentCalculator calculator(companyYear, request(2, true));
    ASSERT_TRUE(calculator.Calculate().done);
    // A copy, because the second run changes the calculator's own result.
    const InventoryAdjustmentResult first = calculator.result();
    ASSERT_TRUE(calculator.Calculate().done);
    const InventoryAdjustmentResult& second = calculator.result();
    ASSERT_EQ(second.rows.size(), first.rows.size());
    EXPECT_EQ(second.documents.size(), first.documents.size());
    EXPECT_EQ(second.accounts.size(), first.accounts.size());
    EXPECT_EQ(second.detailedExits.size(), 1);
    EXPECT_DOUBLE_EQ(second.totalAdjustment(), first.totalAdjustment());
    EXPECT_DOUBLE_EQ(second.totalDebit(), first.totalDebit());
    // One exit of 300; a list carried over from the first run would make it 600.
    EXPECT_DOUBLE_EQ(second.totalExitValue(), 300);
    // 30 units at 0.2, again counted once.
    EXPECT_DOUBLE_EQ(second.totalDetailedAdjustment(), 6);
}

// One transformation voucher: material M (stock 100, cost 10, so 0.2 of
// adjustment per unit at factor 2) comes back as surplus, is consumed, and
// the finished good F, which has a formula, takes what is left; a second
// voucher starts its running amount again.
TEST_F(InventoryAdjustment, TransformationsCarryAdjustmentFromMaterialsToTheFinishedGood)
{
    addItem(QStringLiteral("M"));
    addItem(QStringLiteral("F"));
    addStock(QStringLiteral("M"), QStringLiteral("01"), 100, 100, 1000, 10);
    // F costs 50, so its own adjustment per unit differs from M's 0.2 and the two cannot be
    // confused.
    addStock(QStringLiteral("F"), QStringLiteral("01"), 10, 10, 500, 50);
    // This formula row is what makes F a finished good; M has none.
    add(companyYear, "TBLINVFM", {{"CDGOINV", "F"}, {"CDGFINV", "M"}, {"CANFMIN", 2.0}});
    // Origin "17" makes these transformation lines. Amounts are units x 10 on the side that
    // matches the movement.
    const auto line = [](const char* item, const char* number, const char* account, double in, double out) {
        Line l;
        l.item = QString::fromLatin1(item);
        l.number = QString::fromLatin1(number);
        l.account = QString::fromLatin1(account);
        l.source = QStringLiteral("TR");
        l.origin = QStringLiteral("17");
        l.in = in;
        l.out = out;
        l.debit = in * 10;
        l.credit = out * 10;
        return l;
    };
    // The three lines of voucher 000001 follow the course of a transformation: 6 units of M come
    // back, 4 are consumed and one F is made.
    addLine(line("M", "000001", "1401", 6, 0));
    addLine(line("M", "000001", "1402", 0, 4));
    addLine(line("F", "000001", "1403", 1, 0));
    addLine(line("M", "000002", "1401", 0, 5));

    const InventoryAdjustmentResult result = calculate();
    struct Expected
    {
        const char* item;
        const QString& operation;
        double units;
        double total;
    };
    // In voucher 000001 the surplus gives -6 x 0.2 = -1.2 and the consumption 4 x 0.2 = 0.8, so F
    // takes the remaining -0.4. In voucher 000002 the 5 units take just 0.4, the adjustment of 2
    // units, which is what the 6 returned leave after the 4 consumed.
    const Expected expected[] = {
        {"M", kTransformSurplus, 6, -1.2},
        {"M", kTransformRawMaterial, 4, 0.8},
        {"F", kTransformFinished, 1, -0.4},
        {"M", kTransformRawMaterial, 5, 0.4},
    };
    // The loop reads four entries by index, so a shorter list must stop the test here.
    ASSERT_EQ(result.transformations.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const InventoryTransformation& t = result.transformations[i];
        EXPECT_EQ(t.item, QString::fromLatin1(expected[i].item));
        EXPECT_EQ(t.operation, expected[i].operation);
        EXPECT_DOUBLE_EQ(t.units, expected[i].units);
        // Sums of multiples of 0.2 are not exact in binary, hence a tolerance.
        EXPECT_NEAR(t.totalAdjustment, expected[i].total, 1e-9);
    }
    // The finished good's own adjustment per unit: 500 x 2% over 10 units.
    EXPECT_DOUBLE_EQ(result.transformations[2].unitAdjustment, 1);
    // What F took from the materials is carried to its stock row as an exits adjustment, negative
    // sign included.
    EXPECT_NEAR(rowOf(result, QStringLiteral("F"))->exitAdjustment, -0.4, 1e-9);
    // None of M's returned units is left over: 6 came back, and the second voucher used up the
    // last 2.
    EXPECT_DOUBLE_EQ(rowOf(result, QStringLiteral("M"))->transformUnits, 0);
    // Transformation lines are no entries or exits of the period.
    EXPECT_DOUBLE_EQ(rowOf(result, QStringLiteral("M"))->exits, 0);
    // F took an exits adjustment without exits of its own, so it has no
    // exits accounts: saving stays off rather than write lines without one.
    EXPECT_FALSE(result.accountsComplete);
}

// Detailed exits give one entry per document, where the stock row gives one sum per item and
// warehouse.
TEST_F(InventoryAdjustment, DetailedExitsTakeTheDocumentsDataAndAreCappedAtTheOpeningUnits)
{
    addItem(QStringLiteral("ITEM"));
    addStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 100, 1000, 10);
    Line first;
    first.item = QStringLiteral("ITEM");
    first.number = QStringLiteral("000010");
    first.date = QDate(2006, 3, 5);
    first.out = 60;
    first.credit = 600;
    addLine(first);
    // Other lines of the same document give its analysis code and cost
    // centre: the last non-empty ones.
    Line other = first;
    // Without an item or units the line is no exit. It shares only the document's identity, which
    // is how its codes are found.
    other.item = QString();
    other.out = 0;
    other.credit = 0;
    other.account = QStringLiteral("4135");
    other.analysis = QStringLiteral("ANA-1");
    other.costCentre = QStringLiteral("C01");
    addLine(other);
    // The second line replaces the analysis code, but its empty cost centre leaves C01 in force.
    other.analysis = QStringLiteral("ANA-2");
    other.costCentre = QString();
    addLine(other);
    // Copied from first, not from other, so it brings the item back and carries no codes.
    Line second = first;
    second.number = QStringLiteral("000011");
    second.date = QDate(2006, 3, 20);
    second.out = 70;
    second.credit = 700;
    addLine(second);

    InventoryAdjustmentResult result = calculate(2, true);
    ASSERT_EQ(result.detailedExits.size(), 2);
    const InventoryExitDetail& a = result.detailedExits[0];
    EXPECT_EQ(a.number, QStringLiteral("000010"));
    EXPECT_EQ(a.date, QDate(2006, 3, 5));
    EXPECT_EQ(a.analysisCode, QStringLiteral("ANA-2"));
    EXPECT_EQ(a.costCentre, QStringLiteral("C01"));
    EXPECT_EQ(a.warehouse, QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(a.units, 60);
    // 60 units at 0.2.
    EXPECT_DOUBLE_EQ(a.totalAdjustment, 12);
    EXPECT_DOUBLE_EQ(a.unitAdjustment, 0.2);
    EXPECT_EQ(a.debitAccount, QStringLiteral("6140"));
    // A detailed exit credits the stock account itself, while the exits of a stock row are
    // credited to the counter account 4705.
    EXPECT_EQ(a.creditAccount, QStringLiteral("1440"));
    // 130 units left but only 100 were held: the second exit is cut to 40.
    EXPECT_DOUBLE_EQ(result.detailedExits[1].units, 40);
    // The adjustment follows the reduced units: 40 x 0.2 = 8, not 70 x 0.2 = 14.
    EXPECT_DOUBLE_EQ(result.detailedExits[1].totalAdjustment, 8);
    EXPECT_DOUBLE_EQ(result.totalDetailedAdjustment(), 20);

    // Compares, per item, the exits adjustment of the stock rows with the sum of the detailed
    // exits.
    const QList<InventoryExitAudit> audit = ShowExitsAudit(result);
    ASSERT_EQ(audit.size(), 1);
    EXPECT_DOUBLE_EQ(audit[0].generalValue, 20);
    EXPECT_DOUBLE_EQ(audit[0].detailedValue, 20);
    // The general side reports the units that really left, the detailed side the capped ones. The
    // difference is one of values, so it is 0 although the units are 30 apart.
    EXPECT_DOUBLE_EQ(audit[0].generalUnits, 130);
    EXPECT_DOUBLE_EQ(audit[0].detailedUnits, 100);
    EXPECT_DOUBLE_EQ(audit[0].difference, 0);
}

// Works on a result filled by hand, with no tables involved, to try the cap across warehouses and
// interleaved items.
TEST_F(InventoryAdjustment, CapDetailedExitsCountsEachItemOnItsOwn)
{
    // Item A holds 10 + 5 = 15 units over two warehouses, and B holds 3. The cap applies to the
    // item's sum, not to a warehouse.
    InventoryAdjustmentResult result;
    InventoryAdjustmentRow a;
    a.item = QStringLiteral("A");
    a.units = 10;
    InventoryAdjustmentRow a2 = a;
    a2.warehouse = QStringLiteral("02");
    a2.units = 5;
    InventoryAdjustmentRow b;
    b.item = QStringLiteral("B");
    b.units = 3;
    result.rows = {a, a2, b};
    const auto exit = [](const char* item, double units) {
        InventoryExitDetail e;
        e.item = QString::fromLatin1(item);
        e.units = units;
        e.unitAdjustment = 2;
        // A wrong amount on purpose: it must be replaced by units x unit adjustment, even for an
        // exit whose units are not cut.
        e.totalAdjustment = 999;
        return e;
    };
    // A's 15 units go 8, then 7 of the next 8, then none for the last one. B's 4 are cut to 3, and
    // its negative exit becomes 0.
    result.detailedExits = {exit("A", 8), exit("B", 4), exit("A", 8), exit("A", 1), exit("B", -1)};
    CapDetailedExits(result);
    // Exits cut to nothing stay in the list with zeros, so positions still match the input.
    const double expected[] = {8, 3, 7, 0, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(result.detailedExits[i].units, expected[i]);
        EXPECT_DOUBLE_EQ(result.detailedExits[i].totalAdjustment, expected[i] * 2);
    }
    // The capping leaves the opening units in the rows as they were.
    EXPECT_DOUBLE_EQ(ItemOpeningUnits(result, QStringLiteral("A")), 15);
}

// The refusal comes back as an outcome with a message, for the caller to show.
TEST_F(InventoryAdjustment, TheClosingPeriodIsRefused)
{
    addItem(QStringLiteral("ITEM"));
    addStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 100, 1000, 10);
    // Only the month is changed; the dates still cover March, so the refusal rests on the month.
    InventoryAdjustmentRequest r = request();
    r.month = QStringLiteral("13");
    InventoryAdjustmentCalculator calculator(companyYear, r);
    const AdjustmentOutcome refused = calculator.Calculate();
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, kInventoryClosingPeriodMessage);
    // The item has stock that would give a row, so an empty list shows that nothing was
    // calculated.
    EXPECT_TRUE(calculator.result().rows.isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// The control rows in the global store decide whether a month or year may still be adjusted. The
// kind "I" stands for a stock run.
TEST_F(InventoryAdjustment, AMonthOrYearWithARunIsRefused)
{
    // Writes a control row for the fixture's company. The period is the year followed by the
    // month, as in "200603".
    const auto control = [&](const char* kind, const char* period, const char* voucher) {
        add(global.connection(), "ZAVAJUIN",
            {{"CODI_EMPRE", companyCode}, {"CONSEC", "0001"}, {"TIPO", kind}, {"PERIODO", period}, {"DCTO", voucher}});
    };
    // An accounts run of March does not count for the stock.
    control("M", "200603", "000007");
    // Receives the voucher of the run that stands in the way and stays empty when there is none.
    QString voucher;
    EXPECT_TRUE(InventoryMonthNotAdjusted(global.connection(), gParams.CompanyCode, QStringLiteral("2006"),
                                          QStringLiteral("03"), &voucher)
                    .done);
    EXPECT_TRUE(voucher.isEmpty());
    control("I", "200603", "000008");
    // The same question as before now fails, because the added row is of kind "I" for this month.
    const AdjustmentOutcome march = InventoryMonthNotAdjusted(global.connection(), gParams.CompanyCode,
                                                              QStringLiteral("2006"), QStringLiteral("03"), &voucher);
    EXPECT_FALSE(march.done);
    EXPECT_EQ(voucher, QStringLiteral("000008"));
    // The message names the month in Spanish. The accented letter is why the text is read as
    // UTF-8.
    EXPECT_EQ(march.message, QString::fromUtf8("El proceso ya fué ejecutado para el mes de Marzo"));
    EXPECT_TRUE(InventoryMonthNotAdjusted(global.connection(), gParams.CompanyCode, QStringLiteral("2006"),
                                          QStringLiteral("04"))
                    .done);

    // The run in March alone is enough to refuse the whole of 2006.
    EXPECT_FALSE(InventoryYearNotAdjusted(global.connection(), gParams.CompanyCode, QStringLiteral("2006")).done);
    // A year without runs needs its folder.
    const AdjustmentOutcome noFolder =
        InventoryYearNotAdjusted(global.connection(), gParams.CompanyCode, QStringLiteral("2007"));
    EXPECT_FALSE(noFolder.done);
    // The expected text is built with the same helpers as the rule, because the path depends on
    // where the temporary store lies.
    EXPECT_EQ(noFolder.message, MissingFolderMessage(AdjustmentYearFolder(global.connection(), gParams.CompanyCode,
                                                                          QStringLiteral("2007"))));
    // Creates the folder for 2007, after which the same question is answered with yes.
    addYear(2007);
    EXPECT_TRUE(InventoryYearNotAdjusted(global.connection(), gParams.CompanyCode, QStringLiteral("2007")).done);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "the rules show nothing themselves";
}

} // namespace
} // namespace zav::test
