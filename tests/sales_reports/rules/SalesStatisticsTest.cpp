// The sales statistics on their fixture: the union of sales and return
// rows (returns negated with their value apart, unknown salesmen and other
// months left out, the foreign invoice converted), each option's order and
// ranges, the day figures at the cut-off date, and the sums of the combined
// layouts.
#include "sales_reports/rules/SalesStatistics.h"

#include "sales_reports/rules/SalesStatisticsFixture.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace sales_statistics_test {

using namespace zav;
using namespace zav::SalesStatistics;

namespace {

// The cut-off lies inside the period on purpose of the day figures: two invoices and a return fall
// on the 20th, and other sales fall before it.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31), kCutOff(2024, 3, 20);

// Spells out a row with its derived figures, in the order quantity, sale, net, cost, profit. The
// first A1 line gives "6 600 500 300 200": 600 less 100 of discount is 500, 6 units at 50 cost
// 300, and 200 is left.
QString rowText(const Row& r)
{
    return QString(r.type()) + u' ' + r.voucher() + u' ' + r.salesman + u' ' + r.customer + u' ' + r.item + u' ' +
           r.zone + u' ' + QString::number(r.quantity) + u' ' + QString::number(r.saleValue()) + u' ' +
           QString::number(r.net()) + u' ' + QString::number(r.cost()) + u' ' + QString::number(r.profit());
}

// The rows' keys only: type, salesman, customer, item.
QStringList keys(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << QString(r.type()) + u' ' + r.salesman + u' ' + r.customer + u' ' + r.item;
    return out;
}

// A request for the whole of March with no range and no zone; tests change only the fields they
// are about.
Request request(Option option)
{
    Request r;
    r.option = option;
    r.from = kFrom;
    r.to = kTo;
    return r;
}

} // namespace

class SalesStatisticsTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        // The base SetUp may skip the test, but that returns from the base function only, so the
        // store must not be built after it.
        if (IsSkipped())
            return;
        ts = std::make_unique<test::TempStore>(engine(), test::statisticsTables());
        test::fillStatistics(*ts);
    }
    // Null until SetUp has run unskipped. Each test has its own store, so rows a test inserts do
    // not reach the others.
    std::unique_ptr<test::TempStore> ts;
};

TEST_P(SalesStatisticsTest, TheUnionNegatesReturnsConvertsForeignSalesAndDropsUnknownSalesmen)
{
    const QList<Row> rows = Read(ts->connection(), request(Option::Salesman));
    QStringList shown;
    for (const Row& r : rows)
        shown << rowText(r);
    // Within a salesman the rows go by item, and A1's return follows its sales. The return has
    // quantity, sale and cost negated: -100 of net less -50 of cost is a profit of -50. The
    // foreign line is 10 x 3000 = 30000, while its cost of 20000 is already in local money and is
    // not multiplied.
    EXPECT_EQ(shown, (QStringList{"V F101000001 V1 C1 A1 Z1 6 600 500 300 200",
                                  "V F101000003 V1 C1 A1 Z1 2 200 200 100 100",
                                  "D DV01000001 V1 C1 A1 Z1 -1 -100 -100 -50 -50",
                                  "V F101000001 V1 C1 B2 Z1 4 400 400 240 160",
                                  "V F101000002 V2 C2 C3 Z2 1 30000 30000 20000 10000",
                                  "V F101000006 V3 C3 B2 Z2 1 100 100 60 40",
                                  "D DV01000002 V3 C3 C3 Z2 -2 -150 -150 -40 -110"}));
    ASSERT_EQ(rows.size(), 7);
    // A return keeps its value twice: negative in the sale figures, so plain sums come out net,
    // and positive here, so layouts can show it in a column of its own. Its gross sale is 0.
    EXPECT_EQ(rows[2].returned, 100.0);
    EXPECT_EQ(rows[2].returnsValue(), 100.0);
    EXPECT_EQ(rows[2].grossSale(), 0.0);
    EXPECT_EQ(rows[0].returned, 0.0);
    EXPECT_EQ(rows[4].trm, 3000.0);
    EXPECT_EQ(rows[0].salesmanName, u"VENDEDOR UNO");
    // A row's margin is a fraction, 200 / 500 = 0.4; the day figures and totals give percentages
    // instead.
    EXPECT_DOUBLE_EQ(rows[0].margin(), 0.4);
    EXPECT_EQ(rows[0].date, QDate(2024, 3, 5));
}

TEST_P(SalesStatisticsTest, EachOptionOrdersAndNarrowsItsRows)
{
    // Builds March's request for an option and lets the given lambda change it, so a case can be
    // written inside the table's initialiser.
    const auto with = [](Option o, auto&& set) {
        Request r = request(o);
        set(r);
        return r;
    };
    const struct
    {
        const char* name;
        // The member hides the request() helper inside this struct only; the initialisers after it
        // still call the function.
        Request request;
        // The rows are compared in order. Under "vendedor-cliente" a customer's lines go by
        // voucher and not by item: B2 of invoice 000001 stands between the A1 of that invoice and
        // the A1 of 000003.
        QStringList rows;
    } cases[] = {
        {"por producto",
         request(Option::Item),
         {"V V1 C1 A1", "V V1 C1 A1", "D V1 C1 A1", "V V1 C1 B2", "V V3 C3 B2", "V V2 C2 C3", "D V3 C3 C3"}},
        {"por zona",
         request(Option::Zone),
         {"V V1 C1 A1", "V V1 C1 A1", "D V1 C1 A1", "V V1 C1 B2", "V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        {"vendedor-cliente",
         request(Option::SalesmanCustomer),
         {"V V1 C1 A1", "V V1 C1 B2", "V V1 C1 A1", "D V1 C1 A1", "V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        {"vendedor - zona, una zona", with(Option::SalesmanZone, [](Request& r) { r.zone = "Z2"; }),
         {"V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        // The item range narrows the returns too: A1's return goes with it.
        {"cliente - producto, items", with(Option::CustomerItem, [](Request& r) {
             // Both ends of the range are included, so B2 and C3 themselves are listed.
             r.itemFirst = "B2";
             r.itemLast = "C3";
         }),
         {"V V1 C1 B2", "V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        {"cliente - producto, un cliente", with(Option::CustomerItem, [](Request& r) {
             r.customerFirst = "C1";
             r.customerLast = "C1";
         }),
         {"V V1 C1 A1", "V V1 C1 A1", "D V1 C1 A1", "V V1 C1 B2"}},
        {"vendedor - producto, vendedores", with(Option::SalesmanItem, [](Request& r) {
             r.salesmanFirst = "V2";
             r.salesmanLast = "V3";
         }),
         {"V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        // Both ranges: only the lines inside both.
        {"vendedor-cliente-producto, ambos", with(Option::SalesmanCustomerItem, [](Request& r) {
             // Each range alone would let more through: V1 sells only to C1, outside the
             // customers, and C3's salesman V3 is outside the salesmen. That leaves V2's sale to
             // C2.
             r.salesmanFirst = "V1";
             r.salesmanLast = "V2";
             r.customerFirst = "C2";
             r.customerLast = "C3";
         }),
         {"V V2 C2 C3"}},
        // A range counts only where its option uses it.
        {"por cliente sin rangos", with(Option::Customer, [](Request& r) {
             r.salesmanFirst = r.salesmanLast = "V2";
             r.customerFirst = r.customerLast = "C2";
         }),
         {"V V1 C1 A1", "V V1 C1 A1", "D V1 C1 A1", "V V1 C1 B2", "V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        {"un solo extremo no es rango", with(Option::SalesmanItem, [](Request& r) { r.salesmanFirst = "V2"; }),
         {"V V1 C1 A1", "V V1 C1 A1", "D V1 C1 A1", "V V1 C1 B2", "V V2 C2 C3", "V V3 C3 B2", "D V3 C3 C3"}},
        {"abril", with(Option::Customer, [](Request& r) {
             // Invoice 000005 is the only one of April, so it also shows that the dates are taken
             // from the request.
             r.from = QDate(2024, 4, 1);
             r.to = QDate(2024, 4, 30);
         }),
         {"V V1 C1 A1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys(Read(ts->connection(), c.request)), c.rows);
    }
}

TEST_P(SalesStatisticsTest, DayFiguresNetTheDaysReturnsAndConvertForeignSales)
{
    const struct
    {
        DayKey key;
        const char* code;
        // The margin is a percentage of the net: 10000 / 30000 is 33.33, written as 100.0 / 3 to
        // keep its full precision.
        double net, profit, margin;
    } cases[] = {
        // V1: 200 sold less 100 returned; cost 100 less 50 returned.
        {DayKey::Salesman, "V1", 100, 50, 50},
        // At TRM 3000, as the period's figures.
        {DayKey::Salesman, "V2", 30000, 10000, 100.0 / 3},
        // Sales only on other days.
        {DayKey::Salesman, "V3", 0, 0, 0},
        {DayKey::Item, "A1", 100, 50, 50},
        {DayKey::Item, "B2", 0, 0, 0},
        {DayKey::Zone, "Z1", 100, 50, 50},
        {DayKey::Zone, "Z2", 30000, 10000, 100.0 / 3},
        // The customer's day: its sales only, net of cost and discount.
        {DayKey::Customer, "C1", 200, 100, 50},
        {DayKey::Customer, "C3", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A code without sales that day has no entry, and value() then gives a default Day. That
        // is how V3, B2 and C3 come out as zeros, margin included.
        const Day d = DayFigures(ts->connection(), c.key, kCutOff).value(QString::fromLatin1(c.code));
        EXPECT_DOUBLE_EQ(d.net, c.net);
        EXPECT_DOUBLE_EQ(d.profit, c.profit);
        EXPECT_DOUBLE_EQ(d.marginPercent(), c.margin);
    }
    // The unknown salesman's return of the 21st counts nowhere.
    EXPECT_TRUE(DayFigures(ts->connection(), DayKey::Salesman, QDate(2024, 3, 21)).isEmpty());

    // The same day figures must follow from the period's rows, as the combined layouts sum them.
    // Of Z1's rows those of 5 March add nothing at the cut-off, leaving 200 - 100 = 100 of net and
    // 100 - 50 = 50 of profit.
    const QList<Row> rows = Read(ts->connection(), request(Option::SalesmanZone));
    Day z1;
    for (const Row& r : rows)
        if (r.zone == u"Z1")
            z1.add(DayOfRow(r, kCutOff));
    EXPECT_DOUBLE_EQ(z1.net, 100);
    EXPECT_DOUBLE_EQ(z1.profit, 50);
}

// A day of discounted sales and a discounted return (25 March, C1, V1, Z1):
// B2 2 at 666.65 less 66.67, unit cost 200; 1 of them back at 333.33 less
// 33.33. Each key's day columns are the period's figures of that day alone:
// net of the discount, the margin on that net (the customer's day counts
// its sales only).
TEST_P(SalesStatisticsTest, TheDayFiguresAreThePeriodFiguresOfThatDayNetOfDiscounts)
{
    // No fixture voucher falls on the 25th, so the figures below come from the rows inserted here
    // alone.
    const QDate day(2024, 3, 25);
    ts->insertRows(QStringLiteral("TBLFACCB"),
                   {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "TRM"},
                   {{"F1", "01", "000007", day, "C1", "V1", "Z1", 0.0}});
    ts->insertRows(QStringLiteral("TBLFACIT"),
                   {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "CDGOINV", "CANSFAC",
                    "VTVTFAC", "VTDSFAC", "VTIVFAC", "COSTFAC"},
                   {{"F1", "01", "000007", day, "C1", "V1", "Z1", "B2", 2.0, 666.65, 66.67, 114.0, 200.0}});
    ts->insertRows(QStringLiteral("TBLDEVCB"), {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA"},
                   {{"DV", "01", "000004", day, "C1", "V1", "Z1"}});
    ts->insertRows(QStringLiteral("TBLDEVIT"),
                   {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA", "CDGOINV", "CANTIDAD",
                    "VTVTDEV", "VTDSDEV", "VTIVDEV", "COSTO"},
                   {{"DV", "01", "000004", day, "C1", "V1", "Z1", "B2", 1.0, 333.33, 33.33, 57.0, 200.0}});
    Request that = request(Option::Salesman);
    // A period of one day, both ends included, to set against the day figures.
    that.from = that.to = day;
    const QList<Row> rows = Read(ts->connection(), that);
    ASSERT_EQ(rows.size(), 2);
    const struct
    {
        DayKey key;
        // A plain function pointer is enough because the lambdas capture nothing; each picks the
        // field that its day key groups by.
        QString (*of)(const Row&);
        const char* code;
    } keys[] = {
        {DayKey::Salesman, [](const Row& r) { return r.salesman; }, "V1"},
        {DayKey::Item, [](const Row& r) { return r.item; }, "B2"},
        {DayKey::Zone, [](const Row& r) { return r.zone; }, "Z1"},
        {DayKey::Customer, [](const Row& r) { return r.customer; }, "C1"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.code);
        // Started afresh for each key, so one key's sums do not run into the next.
        Totals period;
        // The customer key leaves the return out to match its day figures: C1 expects a net of
        // 599.98, where the other keys expect 299.98.
        for (const Row& r : rows)
            if (k.of(r) == QLatin1String(k.code) && (k.key != DayKey::Customer || !r.isReturn))
                period.add(r);
        const Day d = DayFigures(ts->connection(), k.key, day).value(QString::fromLatin1(k.code));
        // Amounts such as 666.65 have no exact binary form and the two sides may add them in a
        // different way, hence a tolerance instead of equality.
        EXPECT_NEAR(d.net, period.net, 1e-9);
        EXPECT_NEAR(d.profit, period.profit, 1e-9);
        EXPECT_NEAR(d.marginPercent(), period.marginPercent(), 1e-9);
    }
    // The item's day: 599.98 sold less 300 back, 400 of cost less 200.
    const Day b2 = DayFigures(ts->connection(), DayKey::Item, day).value(QStringLiteral("B2"));
    EXPECT_NEAR(b2.net, 299.98, 1e-9);
    EXPECT_NEAR(b2.profit, 99.98, 1e-9);
    EXPECT_NEAR(b2.marginPercent(), 99.98 / 299.98 * 100, 1e-9);
}

TEST_P(SalesStatisticsTest, TotalsOfACustomerWhoseReturnsExceedItsSales)
{
    const QList<Row> rows = Read(ts->connection(), request(Option::CustomerItem));
    // Four overlapping sums filled in one pass; a row can count in several of them.
    Totals c3, c3c3, v1, all;
    for (const Row& r : rows) {
        all.add(r);
        if (r.customer == u"C3") {
            c3.add(r);
            // C3 is both a customer code and an item code, so this inner test is what separates
            // the customer's whole total from that of the single item.
            if (r.item == u"C3")
                c3c3.add(r);
        }
        if (r.salesman == u"V1")
            v1.add(r);
    }
    // Customer C3: 100 sold, 150 returned.
    EXPECT_DOUBLE_EQ(c3.grossSale, 100);
    EXPECT_DOUBLE_EQ(c3.returns, 150);
    EXPECT_DOUBLE_EQ(c3.net, -50);
    // The sale earns 100 - 60 = 40 and the return takes back 150 - 40 = 110, which makes -70.
    EXPECT_DOUBLE_EQ(c3.profit, -70);
    // Loss over negative net: -70 / -50 gives a positive 140, so the sign of the margin alone does
    // not tell a gain from a loss.
    EXPECT_DOUBLE_EQ(c3.marginPercent(), 140);
    // Item C3 of C3: returns only.
    EXPECT_DOUBLE_EQ(c3c3.grossSale, 0);
    EXPECT_DOUBLE_EQ(c3c3.returns, 150);
    EXPECT_DOUBLE_EQ(c3c3.net, -150);
    EXPECT_DOUBLE_EQ(c3c3.quantity, -2);
    // Salesman V1 over the period.
    EXPECT_DOUBLE_EQ(v1.quantity, 11);
    EXPECT_DOUBLE_EQ(v1.sale, 1100);
    EXPECT_DOUBLE_EQ(v1.grossSale, 1200);
    EXPECT_DOUBLE_EQ(v1.discount, 100);
    EXPECT_DOUBLE_EQ(v1.net, 1000);
    // 300 + 240 + 100 of cost sold, less 50 for the unit returned.
    EXPECT_DOUBLE_EQ(v1.cost, 590);
    EXPECT_DOUBLE_EQ(v1.profit, 410);
    EXPECT_DOUBLE_EQ(v1.marginPercent(), 41);
    // V1's 1000, V2's 30000 and V3's -50.
    EXPECT_DOUBLE_EQ(all.net, 30950);
    // With no net there is nothing to divide by, and the margin is 0.
    EXPECT_EQ(Totals{}.marginPercent(), 0.0);
    // The name lookups are keyed by code. C3 again stands for an item in one and a customer in
    // another, so each must read its own table.
    EXPECT_EQ(ZoneNames(ts->connection()).value("Z2"), u"SUR");
    EXPECT_EQ(ItemNames(ts->connection()).value("C3"), u"TUERCA");
    EXPECT_EQ(CustomerNames(ts->connection()).value("C3"), u"CLIENTE TRES");
    EXPECT_EQ(SalesmanNames(ts->connection()).value("V3"), u"VENDEDOR TRES");
}

// Without an instantiation the TEST_P bodies above would have no parameters to run with.
ZAV_INSTANTIATE_ENGINE_SUITE(SalesStatisticsTest);

} // namespace sales_statistics_test
