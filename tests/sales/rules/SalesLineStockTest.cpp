// One sales line out of stock and back: the cost it takes by the item's
// costing, the month columns it moves in March, November, December and the
// closing period, the units customer orders still expect, and two lines of
// one item each brought back at its own cost.
#include "sales/rules/SalesLineStock.h"

#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "sales/rules/SalesDocument.h"
#include "sales/rules/SalesRulesFixture.h"

#include <gtest/gtest.h>

namespace sales_line_stock_test {

using namespace zav;
using test::SalesRulesFixture;
using test::TestInvoice;

class SalesLineStockTest : public SalesRulesFixture
{
protected:
    SalesLineStockTest()
    {
        for (const char* name : {"TBLINVHI", "TBLINVHB", "TBLINVCB", "TBLPDCCB"}) {
            owned.push_back(std::make_unique<data::Table>(&connection()));
            owned.back()->setTableName(QString::fromLatin1(name));
            if (QLatin1String(name) == QLatin1String("TBLPDCCB"))
                owned.back()->setIndexName(QStringLiteral("NUMEPDC"));
            owned.back()->open();
        }
        tables = {owned[0].get(), owned[1].get(), owned[2].get(), owned[3].get()};
        // At the end of November only 2 units of A worth 300 remain.
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLINVHB")) +
                QStringLiteral(" SET SANU12 = 2, SANV12 = 300, VUCOSTO11 = 150 WHERE CDGOINV = 'A'"));
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLINVHI")) +
                QStringLiteral(" SET SANU12 = 2, SANV12 = 300, VUCS11 = 150 WHERE CDGOINV = 'A'"));
        add(QStringLiteral("TBLPDCCB"), {{"NUMEPDC", "200001"},
                                         {"CDGOCLI", "C1"},
                                         {"FLLEPDC", QDate(2023, 3, 15)},
                                         {"FNTEDCT", "21"}});
    }
    SalesStockLine saleOf(const QString& item, double quantity, double unitCost)
    {
        SalesStockLine l;
        l.source = QStringLiteral("FV");
        l.prefix = QStringLiteral("03");
        l.number = QStringLiteral("100001");
        l.item = item;
        l.warehouse = QStringLiteral("01");
        l.quantity = quantity;
        l.value = quantity * 1000;
        l.unitCost = unitCost;
        l.globalCost = item == QLatin1String("G");
        l.inventoryAccount = l.globalCost ? QStringLiteral("143505") : QStringLiteral("143501");
        return l;
    }
    double stockColumn(const QString& table, const QString& item, const QString& column)
    {
        return amount(QStringLiteral("SELECT %1 FROM %2 WHERE CDGOINV = ?").arg(column, table), {item});
    }

    std::vector<std::unique_ptr<data::Table>> owned;
    SalesStockTables tables;
    StockDocument stock{&connection()};
};

TEST_F(SalesLineStockTest, ALineLeavesAtItsCostAndComesBackInEachMonth)
{
    const struct
    {
        const char* item;
        const char* month;
        double unitCost;
        double cost;         // what mode 1 takes for 2 units
        const char* closing; // the units column after the month
        double closingAfter;
        double averageAfter; // the month's average unit cost once the line is back
    } cases[] = {
        {"A", "03", 100, 200, "SANU04", 8, 100},
        // The last 2 units of November take their whole value; back in
        // stock, November's cost is theirs.
        {"A", "11", 150, 300, "SANU12", 0, 150},
        {"A", "12", 100, 200, "SALDOU", 8, 100},
        {"G", "03", 250, 500, "SANU04", 2, 250},
        {"G", "12", 250, 500, "SALDOU", 2, 250},
        // The closing period reads the year's end and moves no stock.
        {"A", "13", 100, 200, "SALDOU", 10, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.month);
        PostingContext ctx = context;
        ctx.month = QString::fromLatin1(c.month);
        const QString item = QString::fromLatin1(c.item);
        const QString table = item == QLatin1String("G") ? QStringLiteral("TBLINVHI") : QStringLiteral("TBLINVHB");
        const std::string before = snapshot({"TBLINVHB", "TBLINVHI"});
        const SalesStockLine sale = saleOf(item, 2, c.unitCost);

        EXPECT_EQ(SalesLineCost(tables, sale, ctx), c.cost);
        EXPECT_EQ(PostSalesLineStock(stock, tables, 1, sale, ctx), c.cost);
        EXPECT_EQ(stockColumn(table, item, QString::fromLatin1(c.closing)), c.closingAfter);
        const QString mm = QString::fromLatin1(c.month);
        if (ctx.month != QLatin1String("13")) {
            EXPECT_EQ(stockColumn(table, item, QStringLiteral("MCRU") + mm), 2);
            EXPECT_EQ(stockColumn(table, item, QStringLiteral("MCRV") + mm), c.cost);
            EXPECT_EQ(stockColumn(table, item, QStringLiteral("UNDVEN") + mm), 2);
            EXPECT_EQ(stockColumn(table, item, QStringLiteral("VLRVEN") + mm), 2000);
            EXPECT_EQ(stockColumn(table, item, QStringLiteral("UNDVEN")), 2);
            EXPECT_EQ(stockColumn(table, item, QStringLiteral("VLRVEN")), 2000);
        } else {
            EXPECT_EQ(snapshot({"TBLINVHB", "TBLINVHI"}), before);
        }
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVCB"), item, QStringLiteral("UVHIMIN3")), 2);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVCB"), item, QStringLiteral("CSHIMIN3")), c.cost);

        // No journal row of the line: it comes back at quantity x unit cost.
        EXPECT_EQ(PostSalesLineStock(stock, tables, 2, sale, ctx), c.cost);
        const QString costColumn = (item == QLatin1String("G") ? QStringLiteral("VUCS") : QStringLiteral("VUCOSTO")) +
                                   (ctx.month == QLatin1String("13") ? QStringLiteral("12") : mm);
        EXPECT_EQ(stockColumn(table, item, costColumn), c.averageAfter);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVCB"), item, QStringLiteral("UVHIMIN3")), 0);
        EXPECT_EQ(snapshot({"TBLINVHB", "TBLINVHI"}), before);
    }
}

TEST_F(SalesLineStockTest, CustomerOrdersDueThisYearExpectFewerUnitsFromTheirMonth)
{
    const struct
    {
        const char* order;
        double january, march, december;
    } cases[] = {
        {"100007", 5, 2, 2}, // due in March 2024
        {"200001", 5, 5, 5}, // due in another year
        {"", 5, 5, 5},       // no order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        SalesStockLine sale = saleOf(QStringLiteral("A"), 3, 100);
        sale.order = QString::fromLatin1(c.order);
        PostSalesLineStock(stock, tables, 1, sale, context);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "PEDIDO01"), c.january);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "PEDIDO02"), c.january);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "PEDIDO03"), c.march);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "PEDIDO12"), c.december);
        PostSalesLineStock(stock, tables, 2, sale, context);
        EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "PEDIDO03"), 5);
    }
}

TEST_F(SalesLineStockTest, TwoLinesOfOneItemComeBackEachAtItsOwnCost)
{
    // 3 units at 120, then the 7 left: they take the 640 still in stock.
    TestInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(header(QStringLiteral("C2")));
    QVariantMap first = line("A", 3, 1000, 120);
    first[QStringLiteral("SEQUFAC")] = QStringLiteral("0");
    QVariantMap second = line("A", 7, 1000, 90);
    second[QStringLiteral("SEQUFAC")] = QStringLiteral("1");
    ASSERT_TRUE(invoice.SaveLine(first, context));
    ASSERT_TRUE(invoice.SaveLine(second, context));
    const std::string before = snapshot({"TBLINVHB", "TBLINVHI"});
    ASSERT_TRUE(invoice.PostDocument(SalesPostingSwitches::InventoryInvoice("02", invoice.params), context));
    EXPECT_EQ(amount("SELECT VRCRMVK FROM TBLKONTR WHERE CDGOINT = 'A' AND NUCJMVK = '0'"), 360);
    EXPECT_EQ(amount("SELECT VRCRMVK FROM TBLKONTR WHERE CDGOINT = 'A' AND NUCJMVK = '1'"), 640);
    EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "SANV04"), 0);

    // The second line alone first: its own 640 comes back, not the first's 360.
    SalesStockLine second7 = saleOf(QStringLiteral("A"), 7, 90);
    second7.sequence = QStringLiteral("1");
    second7.value = 7000;
    EXPECT_EQ(PostSalesLineStock(stock, tables, 2, second7, context), 640);
    EXPECT_EQ(stockColumn(QStringLiteral("TBLINVHB"), "A", "SANV04"), 640);
    SalesStockLine first3 = saleOf(QStringLiteral("A"), 3, 120);
    first3.sequence = QStringLiteral("0");
    first3.value = 3000;
    EXPECT_EQ(PostSalesLineStock(stock, tables, 2, first3, context), 360);
    EXPECT_EQ(snapshot({"TBLINVHB", "TBLINVHI"}), before);
}

} // namespace sales_line_stock_test
