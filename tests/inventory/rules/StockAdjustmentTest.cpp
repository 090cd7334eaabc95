// Stock adjustment lines on a small company-year: warehouse 01 holds ten
// units worth 1,000 of an item costed per warehouse and of one costed once
// for the company. Signed quantities and values are stored as issues where
// they leave stock, and each of the four kinds posts its own columns.
#include "inventory/rules/StockAdjustment.h"

#include "TwoItemStock.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace stock_adjustment_test {

using namespace zav;
using test::companyTables;

namespace {

// Saves stock adjustment lines on a small prepared store and checks which signed amounts are
// accepted, which columns a line posts, and whether deleting it brings the tables back. A test
// builds a line with typed(), gives it to SaveLine with the shared header table and reads the
// result with SQL. Deleting a single line takes the line SaveLine returned, not the typed one,
// because saving turns signs into issue and credit columns. A snapshot taken at the start is
// compared with one taken after a reversal or refusal.
class StockAdjustmentTest : public test::TwoItemStockTest
{
protected:
    StockAdjustmentTest()
        : TwoItemStockTest(QStringLiteral("18"),
                           {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3"},
                            {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3"},
                            {kOffsetAccount, "AJUSTES", "D", "0"}},
                           {{kWarehouseAccount}, {kGroupAccount}, {kOffsetAccount}})
    {
        adjustment = std::make_unique<StockAdjustment>(*document);
    }

    // Puts the warehouse on the receiving side and both signed amounts in the incoming fields,
    // even when stock leaves. SaveLine sorts them out: typed(-3, -300) is stored as 3 units issued
    // from warehouse 01 with a credit of 300.
    StockLine typed(double quantity, double value, const QString& item = QStringLiteral("LOCAL"))
    {
        StockLine l = lineOf(item, QStringLiteral("AJUSTE"));
        l.receiving = QStringLiteral("01");
        l.quantityIn = quantity;
        l.debit = value;
        return l;
    }

    std::unique_ptr<StockAdjustment> adjustment;
};

// The check judges what would remain, not the typed amounts alone. On ten units worth 1,000, (0,
// -2000) leaves 10 units at -1,000 and is refused for opposite signs, while (-11, -1100) leaves -1
// unit at -100, whose signs agree, and passes. Without a stock row the typed amounts are
// themselves the remainder.
TEST(StockAdjustmentBalance, DecisionTable)
{
    const AdjustmentStock none;
    const AdjustmentStock tenWorth1000{true, 10, 1000, 1000};
    struct Case
    {
        double q, v;
        AdjustmentStock stock;
        QString expected;
    };
    const Case cases[] = {
        {0, 0, tenWorth1000, kAdjustmentZeroMessage},
        {0, 0, none, kAdjustmentZeroMessage},
        {0, -1000, tenWorth1000, kAdjustmentNoValueMessage},
        {0, -2000, tenWorth1000, kAdjustmentOppositeSignsMessage},
        {-11, 500, tenWorth1000, kAdjustmentOppositeSignsMessage},
        {-10, -1000, tenWorth1000, {}},
        {-11, -1100, tenWorth1000, {}}, // the stock check refuses it later
        {0, 500, tenWorth1000, {}},
        {5, 0, tenWorth1000, {}},
        {-3, -300, tenWorth1000, {}},
        {0, 500, none, kAdjustmentNoUnitsMessage},
        {5, 0, none, kAdjustmentNoValueMessage},
        {5, -500, none, kAdjustmentOppositeSignsMessage},
        {-5, 500, none, kAdjustmentOppositeSignsMessage},
        {5, 500, none, {}},
        {-5, -500, none, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateAdjustmentBalance(c.q, c.v, c.stock), c.expected)
            << c.q << " / " << c.v << (c.stock.found ? " on a stock row" : " without stock row");
}

// The cases share one store, so the snapshot check at the end of a case also proves that the next
// one starts from ten units worth 1,000.
TEST_F(StockAdjustmentTest, EachKindPostsItsColumnsAndIsReversedByThem)
{
    const QString before = everything();
    struct Case
    {
        const char* what;
        double q, v;
        QString stored; // CANEMVI, CANSMVI, BODEMVI, BODDMVI, VRDBMVK, VRCRMVK
        QString posted; // MDBU03, MCRU03, MDBV03, MCRV03, SANU04, SANV04, SANU12, SALDOU, SALDOV, CLOSEU
    };
    // In "out, debit", -3 units with +100 become 3 issued units and a debit of 100, so the balance
    // moves to 7 units worth 1,100. CLOSEU changes only in "out, credit", where units and value
    // both leave.
    const Case cases[] = {
        {"in, debit", 2, 300, "2|0|01||300|0", "2|0|300|0|12|1300|12|12|1300|0"},
        {"in, credit", 2, -100, "2|0|01||0|100", "2|0|0|100|12|900|12|12|900|0"},
        {"out, debit", -3, 100, "0|3||01|100|0", "0|3|100|0|7|1100|7|7|1100|0"},
        {"out, credit", -3, -300, "0|3||01|0|300", "0|3|0|300|7|700|7|7|700|-3"},
        {"revaluation", 0, 500, "0|0|01||500|0", "0|0|500|0|10|1500|10|10|1500|0"},
    };
    const QString columns = QStringLiteral(
        "SELECT MDBU03, MCRU03, MDBV03, MCRV03, SANU04, SANV04, SANU12, SALDOU, SALDOV, CLOSEU FROM %1 WHERE "
        "CDGOINV = 'LOCAL'");
    for (const Case& c : cases) {
        const StockLine stored = adjustment->SaveLine(*headers, typed(c.q, c.v), kOffsetAccount, context);
        // No line number is needed in these queries: the previous case deleted its lines, so one
        // item line and one offset line exist.
        EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, CANSMVI, BODEMVI, BODDMVI, VRDBMVK, VRCRMVK FROM TBLKONTR "
                                     "WHERE CDGOINT = 'LOCAL'")),
                  c.stored)
            << c.what;
        EXPECT_EQ(row(columns.arg(QStringLiteral("TBLINVHB"))), c.posted) << c.what;
        EXPECT_EQ(row(columns.arg(QStringLiteral("TBLINVHI"))), c.posted) << c.what;
        EXPECT_EQ(row(QStringLiteral("SELECT VRDBMVK, VRCRMVK FROM TBLKONTR WHERE CDGOINT = ''")),
                  row(QStringLiteral("SELECT VRCRMVK, VRDBMVK FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")))
            << c.what << ": the offset line swaps debit and credit";
        adjustment->DeleteLine(*headers, stored, context);
        // The cost a line taking both out leaves is written, not undone.
        const bool both = c.q < 0 && c.v < 0;
        // The 100 is the line's own unit cost, 300 over 3 units.
        EXPECT_EQ(row(QStringLiteral("SELECT CLOSE FROM TBLINVHB WHERE CDGOINV = 'LOCAL'")),
                  both ? QStringLiteral("100") : QStringLiteral("0"))
            << c.what;
        // Deletion keeps CLOSE, so it is reset by hand; otherwise the snapshot would differ after
        // "out, credit".
        ts.store()->execute(QStringLiteral("UPDATE TBLINVHB SET CLOSE = 0"));
        ts.store()->execute(QStringLiteral("UPDATE TBLINVHI SET CLOSE = 0"));
        EXPECT_EQ(everything(), before) << c.what;
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Mixes three kinds in one document, so the reversal cannot treat its lines alike. The stock goes
// from 10 units worth 1,000 to 7 and 700, then 9 and 1,000, then 9 and 900, which keeps each line
// acceptable when it is saved.
TEST_F(StockAdjustmentTest, AWholeDocumentIsReversedLineByLineByItsKind)
{
    const QString before = everything();
    adjustment->SaveLine(*headers, typed(-3, -300), kOffsetAccount, context);
    adjustment->SaveLine(*headers, typed(2, 300), kOffsetAccount, context);
    adjustment->SaveLine(*headers, typed(0, -100), kOffsetAccount, context);
    // Item lines are counted here, not their offset lines.
    EXPECT_EQ(adjustment->DeleteAllLines(*headers, context).size(), 3);
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHB SET CLOSE = 0"));
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHI SET CLOSE = 0"));
    // The header totals are zeroed together with CLOSE, so the comparison below does not depend on
    // them.
    ts.store()->execute(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 0, SUCRDCT = 0"));
    EXPECT_EQ(everything().toStdString(), before.toStdString());
}

// Covers two stages of refusal. The first and last lines have signs that the balance check accepts
// and are stopped by the stock check; the two between them already fail on the balance.
TEST_F(StockAdjustmentTest, RefusedLinesWriteNothing)
{
    const QString before = everything();
    struct Case
    {
        StockLine line;
        QString message;
    };
    StockLine elsewhere = typed(-1, -100);
    elsewhere.receiving = QStringLiteral("02");
    const Case cases[] = {
        {typed(-11, -1100), kAdjustmentAboveStockMessage},
        {typed(0, -2000), kAdjustmentOppositeSignsMessage},
        {typed(0, 0), kAdjustmentZeroMessage},
        {elsewhere, kAdjustmentNoStockMessage},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        EXPECT_EQ(test::Refusal([&] { adjustment->SaveLine(*headers, c.line, kOffsetAccount, context); }), QStringList{c.message});
        EXPECT_EQ(everything(), before) << c.message.toStdString();
    }
}

// A proposal prices the signed quantity at the company-wide average and keeps its sign: 1,500 over
// 15 units is 100, so -4 units give -400.
TEST_F(StockAdjustmentTest, ValueProposalsOfAnItemCostedGlobally)
{
    // Fifteen units worth 1,500 over both warehouses.
    EXPECT_EQ(adjustment->TotalUnits(QStringLiteral("GLOBAL"), context), 15);
    EXPECT_EQ(adjustment->TotalValue(QStringLiteral("GLOBAL"), context), 1500);
    EXPECT_DOUBLE_EQ(adjustment->ProposeGlobalValue(QStringLiteral("GLOBAL"), -15, context), -1500);
    EXPECT_DOUBLE_EQ(adjustment->ProposeGlobalValue(QStringLiteral("GLOBAL"), 15, context), 1500);
    EXPECT_DOUBLE_EQ(adjustment->ProposeGlobalValue(QStringLiteral("GLOBAL"), -4, context), -400);
    // A bound item never reaches the statement as text.
    EXPECT_EQ(adjustment->TotalUnits(QStringLiteral("X' OR '1'='1"), context), 0);

    // With an odd total the whole stock still leaves exactly its value.
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHI SET SANV04 = 1000 WHERE CDGOINV = 'GLOBAL'"));
    // The average is now 66.666..., and rounding it to cents first would give 66.67 x 15 =
    // 1,000.05, so the comparison is exact.
    const double all = adjustment->ProposeGlobalValue(QStringLiteral("GLOBAL"), -15, context);
    EXPECT_EQ(all, -1000);
    const StockLine stored =
        adjustment->SaveLine(*headers, typed(-10, -1000 * 10 / 15.0, "GLOBAL"), kOffsetAccount, context);
    // The saved line stands on the group's inventory account, yet its units still leave the row of
    // warehouse 01.
    EXPECT_EQ(stored.account, kGroupAccount);
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03 FROM TBLINVHB WHERE CDGOINV = 'GLOBAL' AND BDGAMIN = '01'")),
              QStringLiteral("10"));
}

// The four costs of the added row differ, so the expected figure tells which column was read: 88
// is the cost of the month after March, and 55 is CLOSE, used in December, which has no next
// month.
TEST_F(StockAdjustmentTest, StockPaneCostOfAnItemCostedGlobally)
{
    // A second account row, sorted before the group's and outside the
    // groups' inventory accounts, carries its own costs: the fallback
    // reads the first account row, the sums only the groups' rows.
    ts.insertRows(QStringLiteral("TBLINVHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("VUCS03"),
                   QStringLiteral("VUCS04"), QStringLiteral("VUCS12"), QStringLiteral("CLOSE")},
                  {{"14350001", "GLOBAL", 77.0, 88.0, 66.0, 55.0}});
    // Two rows of 5 units worth 1,000 average 100, or 1,000 for ten units. In the third case 10
    // units and -10 add up to zero, so the average is passed over for 88. In the second the pane's
    // value is the cost itself, not ten times it.
    const struct
    {
        const char* name;
        const char* month;
        double unitsPerWarehouse; // closing units of each of its two warehouse rows
        double value;             // closing value of its group's account row
        double cost;
        double paneValue; // for a row of ten units
    } cases[] = {
        {"units and value: their average", "03", 5, 1000, 100, 1000},
        {"no units, a value: the summed month costs of the groups' rows", "03", 0, 1500, 100, 100},
        {"units and value summing to nothing: the first account row's next cost", "03", 5, -10, 88, 880},
        {"nothing at all: the same", "03", 0, 0, 88, 880},
        {"nothing in December: the closing cost", "12", 0, 0, 55, 550},
    };
    for (const auto& c : cases) {
        // The balance after March stands in the opening columns of April, the one after December
        // in the SALDO columns, so a case fills the pair its month reads.
        const QString units = c.month == QLatin1String("12") ? QStringLiteral("SALDOU") : QStringLiteral("SANU04");
        const QString value = c.month == QLatin1String("12") ? QStringLiteral("SALDOV") : QStringLiteral("SANV04");
        ts.store()->execute(
            QStringLiteral("UPDATE TBLINVHB SET %1 = %2 WHERE CDGOINV = 'GLOBAL'").arg(units).arg(c.unitsPerWarehouse));
        ts.store()->execute(QStringLiteral("UPDATE TBLINVHI SET %1 = %2 WHERE CDGOINV = 'GLOBAL' AND CDGOCTA = '%3'")
                                .arg(value)
                                .arg(c.value)
                                .arg(kGroupAccount));
        context.month = QString::fromLatin1(c.month);
        const StockAdjustment::PaneCost pane = adjustment->GlobalPaneCost(QStringLiteral("GLOBAL"), 10, context);
        EXPECT_DOUBLE_EQ(pane.cost, c.cost) << c.name;
        EXPECT_DOUBLE_EQ(pane.value, c.paneValue) << c.name;
        // The balance check values the warehouse row as the pane does.
        const AdjustmentStock row = adjustment->StockOf(QStringLiteral("GLOBAL"), QStringLiteral("01"), context);
        EXPECT_DOUBLE_EQ(row.value, adjustment->GlobalPaneCost(QStringLiteral("GLOBAL"), row.units, context).value)
            << c.name;
    }
}

} // namespace

} // namespace stock_adjustment_test
