// The order figures rebuilt from the documents on a small year 2024: the
// units on order of each item and warehouse from pending customer-order and
// purchase-order lines, and the month columns of customer-order lines reset
// and replayed from the invoices and remissions that dispatched them; both
// in ranges, a failure leaving whole ranges that a second run completes.
#include "purchasing/rules/OrderQuantities.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/RemissionRulesFixture.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <stdexcept>

namespace order_quantities_test {

using namespace zav;
using namespace zav::OrderQuantities;
using test::companyTables;

namespace {

const QDate kPeriodStart(2024, 1, 1);

class OrderQuantitiesTest : public ::testing::Test
{
protected:
    OrderQuantitiesTest()
    {
        // Stock rows: A1 and B2 in warehouse 01, C3 in 01 with stale figures.
        ts.insertRows(QStringLiteral("TBLINVHB"), {"CDGOINV", "BDGAMIN", "PEDIDO05", "ORDEN07"},
                      {{"A1", "01", 0.0, 0.0}, {"B2", "01", 0.0, 0.0}, {"C3", "01", 99.0, 77.0}});
        ts.insertRows(QStringLiteral("TBLPDCCB"), {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC"},
                      {{"000001", "C1", QDate(2024, 2, 1), QDate(2024, 3, 15)},
                       {"000002", "C1", QDate(2024, 4, 2), QVariant()},
                       {"000003", "C1", QDate(2023, 12, 1), QDate(2023, 12, 20)},
                       // A warehouse without stock row adds nothing anywhere.
                       {"000004", "C1", QDate(2024, 2, 1), QDate(2024, 3, 1)}});
        ts.insertRows(QStringLiteral("TBLPDCIT"), {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "BODSPDC", "CAPDPDC",
                                                   "CADSPDC", "VUNIPDC", "ULUSPDC"},
                      {{"000001", "C1", "A1", "0", "01", 10.0, 4.0, 5.0, "U"},
                       {"000001", "C1", "A1", "1", "01", 3.0, 0.0, 5.0, "U"},
                       {"000002", "C1", "A1", "0", "01", 2.0, 0.0, 5.0, "U"},
                       {"000003", "C1", "A1", "0", "01", 50.0, 0.0, 5.0, "U"},
                       {"000004", "C1", "B2", "0", "09", 8.0, 0.0, 5.0, "U"}});
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      {"NUMEOCP", "CDGOINV", "SEQUOCP", "BODEGENT", "CAPDOCP", "CADSOCP", "FLLEOCP"},
                      {{"000100", "B2", "1", "01", 20.0, 20.0, QDate(2024, 5, 1)},
                       {"000101", "B2", "1", "01", 20.0, 5.0, QDate(2024, 6, 10)},
                       {"000102", "B2", "1", "01", 1.0, 0.0, QDate(2025, 1, 10)}});
    }

    double value(const QString& sql, const QVariantList& values = {})
    {
        double v = 0;
        ts.store()->executeRows(sql, values, [&](const QSqlQuery& q) { v = q.value(0).toDouble(); });
        return v;
    }
    // The twelve months of a column of a stock row, as "m:v" where not 0.
    QString months(const QString& stem, const QString& item)
    {
        QStringList out;
        for (int m = 1; m <= 12; ++m) {
            const QString column = stem + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            const double v =
                value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM TBLINVHB WHERE CDGOINV = ?"), {item});
            if (v != 0)
                out << QString::number(m) + u':' + QString::number(v);
        }
        return out.join(u' ');
    }

    test::TempStore ts{companyTables({"TBLINVHB", "TBLPDCCB", "TBLPDCIT", "TBLOCPIT", "TBLKONTR"})};
};

} // namespace

TEST_F(OrderQuantitiesTest, TheUnitsOnOrderAreRebuiltFromThePendingLinesDueInTheYear)
{
    const Outcome outcome = RebuildUnitsOnOrder(ts.connection(), 2024);
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, kFinished);
    // A1: 6 + 3 pending from March, 2 from April (the order without
    // required date takes its order date); last year's order adds nothing.
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("A1")),
              QStringLiteral("3:9 4:11 5:11 6:11 7:11 8:11 9:11 10:11 11:11 12:11"));
    QString required;
    ts.store()->executeRows(QStringLiteral("SELECT FLLEPDC FROM TBLPDCCB WHERE NUMEPDC = '000002'"), {},
                            [&](const QSqlQuery& q) { required = q.value(0).toString(); });
    EXPECT_TRUE(required.startsWith(QStringLiteral("2024-04-02"))) << required.toStdString();
    // B2: the received line adds nothing, next year's nothing, 15 from June.
    EXPECT_EQ(months(QStringLiteral("ORDEN"), QStringLiteral("B2")),
              QStringLiteral("6:15 7:15 8:15 9:15 10:15 11:15 12:15"));
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("B2")), QString());
    // An untouched row ends at 0; no stock row was added.
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("C3")) + months(QStringLiteral("ORDEN"), "C3"),
              QString());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB")), 3.0);

    // A second run gives the same figures.
    ASSERT_TRUE(RebuildUnitsOnOrder(ts.connection(), 2024).done);
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("A1")),
              QStringLiteral("3:9 4:11 5:11 6:11 7:11 8:11 9:11 10:11 11:11 12:11"));
    EXPECT_EQ(months(QStringLiteral("ORDEN"), QStringLiteral("B2")),
              QStringLiteral("6:15 7:15 8:15 9:15 10:15 11:15 12:15"));
}

TEST_F(OrderQuantitiesTest, AFailureInARangeLeavesTheRangesBeforeItWholeAndASecondRunCompletes)
{
    Options options;
    options.rangeSize = 1; // A1, B2, C3: three ranges
    options.beforeCommit = [](int range) {
        if (range == 1)
            throw std::runtime_error("fallo");
    };
    const Outcome stopped = RebuildUnitsOnOrder(ts.connection(), 2024, options);
    EXPECT_FALSE(stopped.done);
    EXPECT_EQ(stopped.ranges, 1);
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("A1")).left(3), QStringLiteral("3:9"));
    EXPECT_EQ(months(QStringLiteral("ORDEN"), QStringLiteral("B2")), QString());
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("C3")), QStringLiteral("5:99"));

    options.beforeCommit = {};
    int told = 0;
    options.progress = [&](int done, int total) {
        told = done;
        EXPECT_EQ(total, 3);
    };
    const Outcome completed = RebuildUnitsOnOrder(ts.connection(), 2024, options);
    EXPECT_TRUE(completed.done);
    EXPECT_EQ(told, 3);
    EXPECT_EQ(months(QStringLiteral("ORDEN"), QStringLiteral("B2")),
              QStringLiteral("6:15 7:15 8:15 9:15 10:15 11:15 12:15"));
    EXPECT_EQ(months(QStringLiteral("PEDIDO"), QStringLiteral("C3")), QString());
}

class OrderLineBalancesTest : public OrderQuantitiesTest
{
protected:
    OrderLineBalancesTest()
    {
        ts.insertRows(QStringLiteral("TBLPDCCB"), {"NUMEPDC", "CDGOCLI", "FECHPDC"},
                      {{"000010", "C2", QDate(2024, 4, 5)}, {"000011", "C2", QDate(2024, 4, 6)}});
        // 000010: a line of 10 at 5 ordered in April, a second and a
        // third line of the same item, a consignment line; stale figures
        // everywhere.
        ts.insertRows(QStringLiteral("TBLPDCIT"),
                      {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "CADSPDC", "VUNIPDC", "ULUSPDC",
                       "SANU03", "MCRU07", "SALDOU"},
                      {{"000010", "C2", "A1", "0", 10.0, 9.0, 5.0, "U", 0.0, 3.0, 1.0},
                       {"000010", "C2", "A1", "1", 4.0, 0.0, 2.0, "U", 0.0, 0.0, 4.0},
                       {"000010", "C2", "A1", "2", 3.0, 0.0, 1.0, "U", 0.0, 0.0, 0.0},
                       {"000011", "C2", "B2", "0", 7.0, 7.0, 1.0, "CONSIGNADO", 0.0, 7.0, 0.0}});
        // order, item, sequence, date, units out, credit, origin
        const QList<QVariantList> moves{
            {"000010", "A1", "0", QDate(2024, 5, 3), 4.0, 20.0, "46"}, // an invoice of the first line
            {"000010", "A1", "1", QDate(2024, 6, 1), 1.0, 2.0, "30"},  // a remission of the second
            {"000010", "A1", "1", QDate(2024, 6, 2), 1.0, 2.0, "47"},  // a return to a supplier: not replayed
            {"000010", "A1", "1", QDate(2024, 7, 1), 1.0, 2.0, "30"},  // and another in July
            {"000010", "A1", "0", QDate(2024, 5, 3), 0.0, 0.0, "46"},  // its consumption-tax line
            {"000010", "A1", "2", QDate(2024, 5, 9), 1.0, 1.0, "30"},  // a third line: in May
            {"000010", "A1", "2", QDate(), 1.0, 1.0, "46"},            // and undated: in the totals, in no month
            {"000011", "B2", "0", QDate(2024, 5, 3), 7.0, 7.0, "46"}}; // consignment: untouched
        QList<QVariantList> rows;
        for (const QVariantList& m : moves)
            rows.append({m[0], m[1], m[2], m[3], m[4], m[5], m[6], "F1"});
        ts.insertRows(QStringLiteral("TBLKONTR"),
                      {"NPEDMVI", "CDGOINT", "NUCJMVK", "FECHMVK", "CANSMVI", "VRCRMVK", "ORITMVK", "FNTEMVK"}, rows);
    }

    // The columns of a line that are not 0, as "COLUMN:v".
    QString line(const QString& order, const QString& sequence)
    {
        QStringList columns{QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC"), QStringLiteral("SALDOU"),
                            QStringLiteral("SALDOV")};
        for (const char* stem : {"SANU", "MDBU", "MCRU", "SANV", "MDBV", "MCRV"})
            for (int m = 1; m <= 12; ++m)
                columns << QLatin1String(stem) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        QStringList out;
        ts.store()->executeRows(QStringLiteral("SELECT ") + columns.join(u',') +
                                    QStringLiteral(" FROM TBLPDCIT WHERE NUMEPDC = ? AND SEQUPDC = ?"),
                                {order, sequence}, [&](const QSqlQuery& q) {
                                    for (int i = 0; i < columns.size(); ++i)
                                        if (q.value(i).toDouble() != 0)
                                            out << columns[i] + u':' + QString::number(q.value(i).toDouble());
                                });
        return out.join(u' ');
    }
};

TEST_F(OrderLineBalancesTest, EachLineIsResetAndReplayedFromItsOwnDispatches)
{
    const Outcome outcome = RebuildOrderLineBalances(ts.connection(), kPeriodStart);
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, kRecalculated);
    EXPECT_EQ(line(QStringLiteral("000010"), QStringLiteral("0")),
              QStringLiteral("CAPDPDC:10 CADSPDC:4 SALDOU:6 SALDOV:30 SANU05:10 SANU06:6 SANU07:6 SANU08:6 "
                             "SANU09:6 SANU10:6 SANU11:6 SANU12:6 MDBU04:10 MCRU05:4 SANV05:50 SANV06:30 SANV07:30 "
                             "SANV08:30 SANV09:30 SANV10:30 SANV11:30 SANV12:30 MDBV04:50 MCRV05:20"));
    // The second line of the item gets its own dispatches, one in each of
    // two months, not the return's.
    EXPECT_EQ(line(QStringLiteral("000010"), QStringLiteral("1")),
              QStringLiteral("CAPDPDC:4 CADSPDC:2 SALDOU:2 SALDOV:4 SANU05:4 SANU06:4 SANU07:3 SANU08:2 SANU09:2 "
                             "SANU10:2 SANU11:2 SANU12:2 MDBU04:4 MCRU06:1 MCRU07:1 SANV05:8 SANV06:8 SANV07:6 "
                             "SANV08:4 SANV09:4 SANV10:4 SANV11:4 SANV12:4 MDBV04:8 MCRV06:2 MCRV07:2"));
    // A dispatch without date counts in the third line's totals, in no month.
    EXPECT_EQ(line(QStringLiteral("000010"), QStringLiteral("2")),
              QStringLiteral("CAPDPDC:3 CADSPDC:2 SALDOU:1 SALDOV:1 SANU05:3 SANU06:2 SANU07:2 SANU08:2 SANU09:2 "
                             "SANU10:2 SANU11:2 SANU12:2 MDBU04:3 MCRU05:1 SANV05:3 SANV06:2 SANV07:2 SANV08:2 "
                             "SANV09:2 SANV10:2 SANV11:2 SANV12:2 MDBV04:3 MCRV05:1"));
    const QString consignment = line(QStringLiteral("000011"), QStringLiteral("0"));
    EXPECT_EQ(consignment, QStringLiteral("CAPDPDC:7 CADSPDC:7 MCRU07:7"));

    // Twice gives the same.
    const QString first = line(QStringLiteral("000010"), QStringLiteral("0"));
    ASSERT_TRUE(RebuildOrderLineBalances(ts.connection(), kPeriodStart).done);
    EXPECT_EQ(line(QStringLiteral("000010"), QStringLiteral("0")), first);
}

// A line wrong in one figure only, whichever, is found and written again
// (the ordered units are what the line is rebuilt from, and the months
// before its order month are kept as they are: neither is a figure here).
TEST_F(OrderLineBalancesTest, ALineWrongInOneFigureOnlyIsRebuilt)
{
    ASSERT_TRUE(RebuildOrderLineBalances(ts.connection(), kPeriodStart).done);
    // Dispatched in one month; in several months.
    for (const QString sequence : {QStringLiteral("0"), QStringLiteral("1")}) {
        const QString right = line(QStringLiteral("000010"), sequence);
        for (const char* column : {"CADSPDC", "SALDOU", "SALDOV", "MDBU04", "MDBV04", "SANU05", "SANU08", "SANV06",
                                   "MCRU07", "MCRV06"}) {
            ts.store()->executeUpdate(QStringLiteral("UPDATE TBLPDCIT SET %1 = 99 WHERE NUMEPDC = ? AND SEQUPDC = ?")
                                          .arg(QLatin1String(column)),
                                      {QStringLiteral("000010"), sequence});
            ASSERT_TRUE(RebuildOrderLineBalances(ts.connection(), kPeriodStart).done);
            EXPECT_EQ(line(QStringLiteral("000010"), sequence), right) << column;
        }
    }
}

TEST_F(OrderLineBalancesTest, AFailureLeavesWholeOrdersAndASecondRunCompletes)
{
    Options options;
    options.rangeSize = 1;
    // Orders after January 1st: 000001, 000002, 000004, 000010, 000011.
    options.beforeCommit = [](int range) {
        if (range == 3)
            throw std::runtime_error("fallo");
    };
    const QString stale = line(QStringLiteral("000010"), QStringLiteral("0"));
    EXPECT_FALSE(RebuildOrderLineBalances(ts.connection(), kPeriodStart, options).done);
    EXPECT_EQ(line(QStringLiteral("000010"), QStringLiteral("0")), stale);
    options.beforeCommit = {};
    EXPECT_TRUE(RebuildOrderLineBalances(ts.connection(), kPeriodStart, options).done);
    EXPECT_TRUE(line(QStringLiteral("000010"), QStringLiteral("0")).startsWith(QStringLiteral("CAPDPDC:10 CADSPDC:4")));
}

// Orders, remissions and invoices posted through their own rules on the
// remissions' company (March 2024): the figures the documents kept are
// those the two rebuilds give back.
class RebuiltAsKeptTest : public test::RemissionRulesFixture
{
protected:
    RebuiltAsKeptTest()
    {
        ts.createTables(companyTables({"TBLOCPIT"}));
        // The company's own orders and units on order were laid without
        // their documents: the year starts with none.
        clear(QStringLiteral("TBLPDCCB"));
        clear(QStringLiteral("TBLPDCIT"));
        QStringList none;
        for (int m = 1; m <= 12; ++m)
            none << QStringLiteral("PEDIDO%1 = 0").arg(m, 2, 10, QLatin1Char('0'));
        execute(QStringLiteral("UPDATE ") + ts.store()->schema(QStringLiteral("TBLINVHB"))->physical +
                QStringLiteral(" SET ") + none.join(QStringLiteral(", ")));
    }
    void clear(const QString& table) { execute(QStringLiteral("DELETE FROM ") + ts.store()->schema(table)->physical); }

    QString order(const QDate& due, const CustomerOrder::LineInput& first,
                  const QList<CustomerOrder::LineInput>& more = {})
    {
        const QVariantMap header{{"CDGOCLI", "C1"},        {"FECHPDC", QDate(2024, 3, 5)}, {"FLLEPDC", due},
                                 {"ZONAPDC", "02"},        {"CDGORPV", "V1"},              {"CDGOLIN", "01"}};
        QString number;
        data::UnitOfWork::run(*ts.store(), [&] {
            number = CustomerOrder::CreateOrder(connection(), header, {}, 1, first, context);
            for (const CustomerOrder::LineInput& line : more)
                CustomerOrder::SaveNewLine(connection(), number, line, context);
        });
        return number;
    }
    static CustomerOrder::LineInput orderLine(const QString& item, const QString& warehouse, double quantity)
    {
        return {item, warehouse, quantity, 400, 0, 19};
    }
    std::unique_ptr<RemissionDocument> postedRemission(const QString& orderNumber, const QList<QVariantMap>& lines,
                                                       const QString& number)
    {
        auto r = std::make_unique<RemissionDocument>(&connection());
        r->NewRemission(remissionHeader(orderNumber, QStringLiteral("RX"), number));
        for (const QVariantMap& line : lines) {
            const SalesOutcome saved = r->SaveLine(line, context);
            EXPECT_TRUE(saved) << saved.messages.join('|').toStdString();
        }
        const SalesOutcome posted = r->PostRemission(context);
        EXPECT_TRUE(posted) << posted.messages.join('|').toStdString();
        return r;
    }
    static QVariantMap invoiceLine(const QString& item, const QString& sequence, double quantity, double price,
                                   double cost)
    {
        QVariantMap l = line(item, quantity, price, cost);
        l[QStringLiteral("SEQUFAC")] = sequence;
        return l;
    }

    // Every unit figure of the order lines and the units on order of every
    // stock row, as text.
    QString kept()
    {
        QStringList columns{QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC"), QStringLiteral("SALDOU")};
        for (const char* stem : {"SANU", "MDBU", "MCRU"})
            for (int m = 1; m <= 12; ++m)
                columns << QLatin1String(stem) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        QStringList out;
        const auto rows = [&](const QString& sql, int keys, const QStringList& names) {
            ts.store()->executeRows(sql, {}, [&](const QSqlQuery& q) {
                QStringList cells;
                for (int i = 0; i < keys; ++i)
                    cells << q.value(i).toString().trimmed();
                for (int i = 0; i < names.size(); ++i)
                    if (q.value(keys + i).toDouble() != 0)
                        cells << names[i] + u':' + QString::number(q.value(keys + i).toDouble());
                out << cells.join(u' ');
            });
        };
        rows(QStringLiteral("SELECT NUMEPDC, CDGOINV, SEQUPDC, ") + columns.join(u',') +
                 QStringLiteral(" FROM TBLPDCIT ORDER BY NUMEPDC, CDGOINV, SEQUPDC"),
             3, columns);
        QStringList onOrder;
        for (int m = 1; m <= 12; ++m)
            onOrder << QStringLiteral("PEDIDO%1").arg(m, 2, 10, QLatin1Char('0'));
        rows(QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + onOrder.join(u',') +
                 QStringLiteral(" FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN"),
             2, onOrder);
        return out.join(u'\n');
    }
};

TEST_F(RebuiltAsKeptTest, AfterOrdersRemissionsInvoicesAndDeletionsTheRebuiltUnitsAreThoseTheDocumentsKept)
{
    // Two lines of A and one of G due in March; A from warehouse 02 due in
    // April; an order deleted whole.
    const QString first = order(QDate(2024, 3, 20), orderLine("A", "01", 6),
                                {orderLine("G", "01", 3), orderLine("A", "01", 2)});
    const QString april = order(QDate(2024, 4, 10), orderLine("A", "02", 4));
    const QString dropped = order(QDate(2024, 3, 25), orderLine("G", "01", 1));
    data::UnitOfWork::run(*ts.store(), [&] { CustomerOrder::DeleteOrder(connection(), dropped, context); });

    // A partial remission of the first line, an invoice of it and of G.
    postedRemission(first, {remissionLine("A", "01", 2, 400, "0")}, QStringLiteral("1"));
    InventoryInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    QVariantMap head = header();
    head[QStringLiteral("PEDIPDC")] = first;
    invoice.NewDocument(head);
    for (const QVariantMap& l : {invoiceLine("A", "0", 3, 400, 100), invoiceLine("G", "0", 3, 1000, 250)}) {
        const SalesOutcome saved = invoice.SaveInvoiceLine(l, context);
        ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
    }
    const SalesOutcome posted = invoice.PostInvoice(context);
    ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    // The second line of A and the April order remitted, the latter deleted.
    postedRemission(first, {remissionLine("A", "01", 1, 400, "1")}, QStringLiteral("2"));
    auto deleted = postedRemission(april, {remissionLine("A", "02", 3, 400, "0")}, QStringLiteral("3"));
    const SalesOutcome gone = deleted->Delete(context);
    ASSERT_TRUE(gone) << gone.messages.join('|').toStdString();

    const QString documents = kept();
    // What the documents left: A 0 has 1 of 6 pending, A 1 1 of 2, G none;
    // the April order all 4.
    EXPECT_TRUE(documents.contains(first + QStringLiteral(" A 0 CAPDPDC:6 CADSPDC:5 SALDOU:1"))) << documents.toStdString();
    EXPECT_TRUE(documents.contains(april + QStringLiteral(" A 0 CAPDPDC:4 SALDOU:4"))) << documents.toStdString();
    EXPECT_TRUE(documents.contains(QStringLiteral("A 01 PEDIDO03:2"))) << documents.toStdString();
    ASSERT_TRUE(RebuildUnitsOnOrder(ts.connection(), 2024).done);
    ASSERT_TRUE(RebuildOrderLineBalances(ts.connection(), QDate(2024, 1, 1)).done);
    EXPECT_EQ(kept().toStdString(), documents.toStdString());
}

} // namespace order_quantities_test
