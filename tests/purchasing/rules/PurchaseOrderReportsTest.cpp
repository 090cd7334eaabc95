// The figures of the purchase-order reports on a small year, session month
// March, "today" 10 April 2024: pending and overdue lines by supplier and by
// group item (a line due today carries no mark; received and over-received
// lines never show; the pending value is net of the line's discount), stock
// from the month after the session's or from the
// year-end balance, a supplier code holding a quote selecting exactly its
// rows, and each supplier's items with their average cost and sales.
#include "purchasing/rules/PurchaseOrderReports.h"

#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace purchase_order_reports_test {

using namespace zav;
using namespace zav::PurchaseOrderReports;
using test::companyTables;

namespace {

const QDate kToday(2024, 4, 10);

class PurchaseOrderReportsTest : public ::testing::Test
{
protected:
    PurchaseOrderReportsTest()
    {
        ts.insertRows(QStringLiteral("TBLPRVCB"), {"CDGOPRV", "NOMBPRV", "PHPBMPR"},
                      {{"P'1", "PROVEEDOR COMILLA", "3101"}, {"P2", "PROVEEDOR DOS", ""}, {"P3", "SIN NADA", ""}});
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN", "PROVMIN", "TPCSMIN", "CDGOPAR", "CAOPDMIN"},
                      {{"G0", "FERRETERIA", "G", "", "", false, "", 0.0},
                       {"G1", "TORNILLERIA", "G", "G0", "", false, "", 0.0},
                       {"G9", "SIN PADRE", "G", "XX", "", false, "", 0.0},
                       {"A1", "TORNILLO", "D", "G1", "P'1", false, "01", 2.0},
                       {"B2", "TUERCA", "D", "G1", "P2", true, "01", 0.0}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {"CDGOPAR", "CTAINVF"}, {{"01", "143501"}});
        ts.insertRows(QStringLiteral("TBLOCPCB"), {"NUMEOCP", "CDGOPRV", "FECHOCP", "FLLEOCP"},
                      {{"000100", "P'1", QDate(2024, 3, 1), QDate(2024, 4, 9)},
                       {"000101", "P2", QDate(2024, 3, 2), QDate(2024, 4, 20)}});
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP", "FLLEOCP"},
                      {{"000100", "P'1", "A1", "1", 10.0, 4.0, 2.5, 0.0, kToday},
                       {"000100", "P'1", "B2", "2", 5.0, 5.0, 1.0, 0.0, QDate(2024, 4, 1)},
                       {"000101", "P2", "B2", "1", 8.0, 0.0, 3.0, 10.0, QDate(2024, 4, 7)},
                       {"000101", "P2", "A1", "2", 3.0, 5.0, 1.0, 0.0, QDate(2024, 4, 1)}});
        ts.insertRows(QStringLiteral("TBLINVHB"), {"CDGOINV", "BDGAMIN", "SANU04", "SANV04", "SALDOU"},
                      {{"A1", "01", 7.0, 70.0, 9.0}, {"A1", "02", 1.0, 14.0, 0.0}, {"B2", "01", 2.0, 8.0, 5.0}});
        ts.insertRows(QStringLiteral("TBLINVHI"), {"CDGOINV", "CDGOCTA", "VUCS03", "UNDVEN03", "UNDVEN"},
                      {{"A1", "143501", 99.0, 3.0, 12.0}, {"B2", "149999", 1.0, 0.0, 0.0},
                       {"B2", "143501", 6.5, 1.0, 4.0}});
    }

    static QString shown(const QList<OrderLine>& lines)
    {
        QStringList out;
        for (const OrderLine& l : lines)
            out << l.order + u' ' + l.item + u' ' + l.due.toString(QStringLiteral("dd")) + (l.late ? u'*' : u'-') +
                       u' ' + QString::number(l.pendingValue()) + u' ' + QString::number(l.stock);
        return out.join(QStringLiteral(" | "));
    }

    test::TempStore ts{
        companyTables({"TBLPRVCB", "TBLINVCB", "TBLPARIN", "TBLOCPCB", "TBLOCPIT", "TBLINVHB", "TBLINVHI"})};
};

} // namespace

TEST_F(PurchaseOrderReportsTest, PendingAndOverdueLinesBySupplier)
{
    const struct
    {
        bool overdue;
        CodeRange range;
        const char* expected;
    } cases[] = {
        // A line due today carries no mark; received lines never show; 8 x 3
        // less 10 % is pending 21,6.
        {false, {}, "P'1: 000100 A1 10- 15 8 / P2: 000101 B2 07* 21.6 2"},
        // The order's expected arrival decides, and is the line's date.
        {true, {}, "P'1: 000100 A1 09- 15 8"},
        // A code holding a quote selects exactly its rows.
        {false, {true, "P'1", "P'1"}, "P'1: 000100 A1 10- 15 8"},
        {false, {true, "P3", "P9"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        QStringList out;
        for (const SupplierOrders& s : OrdersBySupplier(ts.connection(), c.range, c.overdue, kToday, "03"))
            out << s.code + QStringLiteral(": ") + shown(s.lines);
        EXPECT_EQ(out.join(QStringLiteral(" / ")), QString::fromUtf8(c.expected));
    }
}

TEST_F(PurchaseOrderReportsTest, PendingAndOverdueLinesByGroupItemWithTheirAncestors)
{
    const QList<GroupOrders> pending = OrdersByItem(ts.connection(), {}, false, kToday, "03");
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].code, QStringLiteral("G1"));
    EXPECT_EQ(pending[0].ancestorCode[0] + u'/' + pending[0].ancestorName[0], QStringLiteral("G0/FERRETERIA"));
    EXPECT_TRUE(pending[0].ancestorCode[1].isEmpty());
    EXPECT_EQ(shown(pending[0].lines), QStringLiteral("000100 A1 10- 15 8 | 000101 B2 07* 21.6 2"));
    // Overdue by item: the line's own date before today.
    const QList<GroupOrders> overdue = OrdersByItem(ts.connection(), {true, "G1", "G1"}, true, kToday, "03");
    ASSERT_EQ(overdue.size(), 1);
    EXPECT_EQ(shown(overdue[0].lines), QStringLiteral("000101 B2 07- 21.6 2"));
    EXPECT_TRUE(OrdersByItem(ts.connection(), {true, "G9", "G9"}, false, kToday, "03").isEmpty());
}

TEST_F(PurchaseOrderReportsTest, StockIsReadFromTheNextMonthOrTheYearEndBalance)
{
    EXPECT_EQ(StockUnitsField("03"), QStringLiteral("SANU04"));
    EXPECT_EQ(StockUnitsField("11"), QStringLiteral("SANU12"));
    for (const char* month : {"12", "13"}) {
        EXPECT_EQ(StockUnitsField(month), QStringLiteral("SALDOU"));
        EXPECT_EQ(StockValueField(month), QStringLiteral("SALDOV"));
        EXPECT_EQ(StockUnits(ts.connection(), QStringLiteral("A1"), StockUnitsField(month)), 9.0);
    }
    EXPECT_EQ(StockUnits(ts.connection(), QStringLiteral("ZZ"), QStringLiteral("SALDOU")), 0.0);
}

TEST_F(PurchaseOrderReportsTest, EachSuppliersItemsWithTheirCostAndSales)
{
    QStringList out;
    for (const SupplierItems& s : ItemsBySupplier(ts.connection(), {}, "03"))
        for (const SupplierItem& i : s.items)
            out << s.code + u' ' + i.code + u' ' + QString::number(i.stock) + u' ' + QString::number(i.averageCost) +
                       u' ' + QString::number(i.stockValue()) + u' ' + QString::number(i.soldMonth) + u'/' +
                       QString::number(i.soldYear);
    // A1 by its warehouses: 84 / 8; B2 by its group's account.
    EXPECT_EQ(out, QStringList({"P'1 A1 8 10.5 84 3/12", "P2 B2 2 6.5 13 1/4"}));
}

} // namespace purchase_order_reports_test
