// Receiving an order's pending lines, in March 2024: supplier P1 with order
// 100012 (item A1: line 1 with 10 units pending at 250, 10 % discount and
// 19 % VAT, line 2 with 5 pending; due into warehouse 01), order 100013 in
// the foreign currency, and a received order 100014; item A1 has 10 units
// worth 1,000 in warehouse 01. The search, the grid and its keys, the
// checks of "Aceptar", and the receipt line a row becomes.
#include "purchasing/rules/ReceiptOrderLines.h"

#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace receipt_order_lines_test {

using namespace zav;
using namespace zav::ReceiptOrderLines;
using test::companyTables;

namespace {

const QChar kDot = QLatin1Char('.');

// Google Test builds a new fixture for every test, so the constructor below seeds a fresh store
// each time and no test sees rows another one changed.
class ReceiptOrderLinesTest : public ::testing::Test
{
protected:
    ReceiptOrderLinesTest()
    {
        ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA"},
                      {{"14350101", "INVENTARIO", "D", "3"}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {"CDGOWHS", "CDGOCTA"}, {{"01", "14350101"}, {"02", "14350101"}});
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN"},
                      {{"A1", "TORNILLO", "D", false}});
        // Warehouse 02 starts at -2 units worth 0. Receiving 2 there brings the units to exactly 0
        // while the value does not stay at 0, which is the state the last case of
        // AcceptRefusesInOrder needs.
        ts.insertRows(QStringLiteral("TBLINVHB"), {"CDGOINV", "BDGAMIN", "SANU04", "SANV04", "SALDOU", "SALDOV"},
                      {{"A1", "01", 10.0, 1000.0, 10.0, 1000.0}, {"A1", "02", -2.0, 0.0, -2.0, 0.0}});
        ts.insertRows(QStringLiteral("TBLOCPCB"), {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP"},
                      {{"100012", "P1", QDate(2024, 3, 1), "P"},
                       {"100013", "P1", QDate(2024, 3, 2), "D"},
                       {"100014", "P1", QDate(2024, 3, 3), "P"}});
        // Order 100014 shows 3 units against 3 and a balance of 0, so it has nothing pending,
        // while the two lines of 100012 let the search show whether it repeats an order.
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP",
                       "PIVAOCP", "BODEGENT", "SANU04", "SALDOU"},
                      {{"100012", "P1", "A1", "1", 10.0, 0.0, 250.0, 10.0, 19.0, "01", 10.0, 10.0},
                       {"100012", "P1", "A1", "2", 5.0, 0.0, 100.0, 0.0, 0.0, "01", 5.0, 5.0},
                       {"100013", "P1", "A1", "1", 3.0, 0.0, 10.0, 0.0, 0.0, "01", 3.0, 3.0},
                       {"100014", "P1", "A1", "1", 3.0, 3.0, 10.0, 0.0, 0.0, "01", 0.0, 0.0}});
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("ANA");
        document = std::make_unique<StockDocument>(&ts.connection());
    }

    test::ScriptedDialogs dialogs;
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLKONHI", "TBLKONTH", "TBLCLICB", "TBLINVCB",
                                      "TBLINVHB", "TBLINVHI", "TBLPARWH", "TBLPARIN", "TBLOCPCB", "TBLOCPIT"})};
    PostingContext context;
    // Built on the address of the store's connection and declared after ts, so it is destroyed
    // before the store. Moving it above ts would reverse that.
    std::unique_ptr<StockDocument> document;
};

} // namespace

TEST_F(ReceiptOrderLinesTest, EachPendingLineOffersItsOrderAndAForeignOrderGoesToTheImports)
{
    const QList<PendingOrder> pending = PendingOrders(ts.connection(), QStringLiteral("P1"));
    QStringList offered;
    // Number and currency go into one string per order, so a single comparison checks the
    // contents, the sequence and the absence of duplicates.
    for (const PendingOrder& p : pending)
        offered << p.order + QLatin1Char('/') + p.currency;
    // Order 100012 once, however many lines it has pending; the received
    // order 100014 not at all.
    EXPECT_EQ(offered, QStringList({"100012/P", "100013/D"}));
    EXPECT_TRUE(PendingOrders(ts.connection(), QStringLiteral("P2")).isEmpty());
    // An empty text means the order may be chosen. Order 100013 is in D while P is passed in, so
    // it is refused, and the same order passes once the last argument is true.
    EXPECT_EQ(ChosenOrderError(pending.at(0), QStringLiteral("P"), false), QString());
    EXPECT_EQ(ChosenOrderError(pending.at(1), QStringLiteral("P"), false), kForeignOrderMessage);
    EXPECT_EQ(ChosenOrderError(pending.at(1), QStringLiteral("P"), true), QString());
}

TEST_F(ReceiptOrderLinesTest, TheGridProposesEveryPendingUnitAtTheOrderedValue)
{
    const QList<GridRow> rows = OrderGrid(ts.connection(), QStringLiteral("100012"), context, kDot);
    // An assertion that stops the test, because the next lines index rows 0 and 1.
    ASSERT_EQ(rows.size(), 2);
    // Received is proposed equal to pending, and the total is 10 x 250 = 2500: neither the 10 %
    // discount nor the 19 % VAT enters it.
    EXPECT_EQ(rows[0].join(QLatin1Char('|')), QStringLiteral("100012|A1|1|10|10|250|2500|10|19|01"));
    EXPECT_EQ(rows[1].join(QLatin1Char('|')), QStringLiteral("100012|A1|2|5|5|100|500|0|0|01"));
    // Titles and column constants are declared apart, and this keeps their counts equal when a
    // column is added.
    EXPECT_EQ(ColumnTitles().size(), int(ColumnCount));
}

TEST_F(ReceiptOrderLinesTest, KeysTheGridTakesAndRefuses)
{
    // Units pending 10 in column 3.
    const GridRow row{"100012", "A1", "1", "10", "1", "250", "250", "0", "19", "01"};
    struct Case
    {
        const char* name;
        int gridRow;
        int column;
        QChar key;
        bool replace;
        bool accepted;
        const char* cell;
        bool replaceAfter;
    };
    // Grid row 0 holds the titles, so the data row is row 1 here. The received cell starts at "1"
    // with 10 pending: a further 0 gives 10, which is still allowed, and a further 1 gives 11,
    // which is refused. The separator is appended even when the cell is marked for replacement,
    // and it leaves that mark set.
    const Case cases[] = {
        {"a digit appends", 1, Received, QLatin1Char('0'), false, true, "10", false},
        {"above the units pending", 1, Received, QLatin1Char('1'), false, false, "", false},
        {"a digit first replaces the cell", 1, Received, QLatin1Char('7'), true, true, "7", false},
        {"a letter", 1, UnitValue, QLatin1Char('a'), false, false, "", false},
        {"a blank", 1, UnitValue, QLatin1Char(' '), false, false, "", false},
        {"a symbol", 1, Discount, QLatin1Char('%'), false, false, "", false},
        {"a Latin-1 sign", 1, Vat, QChar(191), false, false, "", false},
        {"the decimal separator", 1, UnitValue, QLatin1Char('.'), false, true, "250.", false},
        {"the separator does not replace", 1, UnitValue, QLatin1Char('.'), true, true, "250.", true},
        {"backspace", 1, UnitValue, QLatin1Char('\b'), false, true, "25", false},
        {"the titles", 0, Received, QLatin1Char('1'), false, false, "", false},
        {"the total", 1, Total, QLatin1Char('1'), false, false, "", false},
        {"the warehouse", 1, Warehouse, QLatin1Char('1'), false, false, "", false},
        {"the pending units", 1, Pending, QLatin1Char('1'), false, false, "", false},
    };
    for (const Case& c : cases) {
        // TypeKey changes the flag through its argument, so it works on a copy and the table of
        // cases stays constant. Cell and flag are compared for accepted keys alone.
        bool replace = c.replace;
        const KeyOutcome out = TypeKey(row, c.gridRow, c.column, c.key, replace, kDot);
        EXPECT_EQ(out.accepted, c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(out.cell, QString::fromLatin1(c.cell)) << c.name;
            EXPECT_EQ(replace, c.replaceAfter) << c.name;
        }
    }

    // 12 typed where 10 are pending: the second digit is refused.
    GridRow typing = row;
    // With the mark set, 1 replaces the old cell and clears the mark. The 2 would then make 12,
    // above the 10 pending, so the cell keeps the 1.
    bool replace = true;
    for (QChar key : {QLatin1Char('1'), QLatin1Char('2')}) {
        const KeyOutcome out = TypeKey(typing, 1, Received, key, replace, kDot);
        if (out.accepted)
            typing[Received] = out.cell;
    }
    EXPECT_EQ(typing[Received], QStringLiteral("1"));
    typing[UnitValue] = QStringLiteral("2.5");
    // Editing a cell does not update the total by itself in this test; the recomputation does: 1
    // unit x 2.5 = 2.5.
    RecomputeTotal(typing, kDot);
    EXPECT_EQ(typing[Total], QStringLiteral("2.5"));
}

TEST_F(ReceiptOrderLinesTest, AcceptRefusesInOrder)
{
    const GridRow good{"100012", "A1", "1", "10", "4", "250", "1000", "10", "19", "01"};
    struct Case
    {
        const char* name;
        std::function<void(QList<GridRow>&)> change;
        const char* message;
        int row;
        int column;
        bool error;
    };
    // Rows are counted from 0 in these refusals, unlike the grid row given to TypeKey. Where a
    // case spoils the second row, the first stays valid, so the refusal has to point at row 1 and
    // at the spoiled cell. The last case is the one reported as an error: 2 units into warehouse
    // 02 meet its -2 and leave 0 units carrying a value.
    const Case cases[] = {
        {"every quantity 0", [](QList<GridRow>& r) { r[0][Received] = "0"; r[1][Received] = ""; },
         "Bodega no Existe", 0, Warehouse, false},
        {"no warehouse", [](QList<GridRow>& r) { r[1][Warehouse] = ""; }, "Bodega no Existe", 1, Warehouse, false},
        {"a warehouse there is not", [](QList<GridRow>& r) { r[1][Warehouse] = "77"; }, "Bodega no Existe", 1,
         Warehouse, false},
        {"no unit value", [](QList<GridRow>& r) { r[1][UnitValue] = ""; }, " Debe digitar el valor unitario", 1,
         UnitValue, false},
        {"a unit value that is no number", [](QList<GridRow>& r) { r[1][UnitValue] = "1.2.3"; }, "Número Incorrecto",
         1, UnitValue, false},
        {"a unit value of 0", [](QList<GridRow>& r) { r[1][UnitValue] = "0"; }, "El valor debe ser mayor que cero", 1,
         UnitValue, false},
        {"units back to 0 with a value", [](QList<GridRow>& r) { r[1][Warehouse] = "02"; r[1][Received] = "2"; },
         "No puede dejar las existencias en cero y el costo en un valor diferente de cero", 1, Received, true},
    };
    for (const Case& c : cases) {
        // CheckGrid may write into the rows, so each case starts from two new copies of the valid
        // row.
        QList<GridRow> rows{good, good};
        c.change(rows);
        const std::optional<Refusal> refusal = CheckGrid(*document, rows, context, kDot);
        // Stops here when there is no refusal, since the following lines dereference it.
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(refusal->row, c.row) << c.name;
        EXPECT_EQ(refusal->column, c.column) << c.name;
        EXPECT_EQ(refusal->error, c.error) << c.name;
    }

    // A row that receives nothing needs nothing; the empty cells read 0.
    QList<GridRow> rows{good, {"100012", "A1", "2", "5", "", "", "", "", "", ""}};
    EXPECT_FALSE(CheckGrid(*document, rows, context, kDot).has_value());
    // Received, total, discount and VAT were filled with 0 by the check, while the unit value and
    // the warehouse stay empty.
    EXPECT_EQ(rows[1].join(QLatin1Char('|')), QStringLiteral("100012|A1|2|5|0||0|0|0|"));
    // 4 units at 250 with 10 %: one line of 1,000 gross, the save takes the
    // discount off.
    const QList<GridLine> lines = LinesOfGrid(rows, 2, kDot);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].order, QStringLiteral("100012"));
    EXPECT_EQ(lines[0].sequence, QStringLiteral("1"));
    EXPECT_EQ(lines[0].units, 4);
    EXPECT_EQ(lines[0].value, 1000);
    EXPECT_EQ(lines[0].discountPercent, 10);
    EXPECT_EQ(lines[0].vatPercent, 19);
    EXPECT_EQ(lines[0].warehouse, QStringLiteral("01"));
    // 1,000 less 10 % is 900, the net amount at two decimals.
    EXPECT_EQ(GoodsReceiptPosting::NetOfDiscount(lines[0].value, lines[0].discountPercent, 2), 900);
}

} // namespace receipt_order_lines_test
