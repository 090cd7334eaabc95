// The further sales listings on the invoicing fixture: the price list of
// March and of the closing period by each narrowing and order, the items
// without movement with their stock, the cash sales and the export
// invoices.
#include "sales_reports/rules/SalesListings.h"
#include "sales_reports/rules/OrderForms.h"

#include "sales_reports/rules/InvoicingFixture.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace sales_listings_test {

using namespace zav;
using namespace zav::SalesListings;

namespace {

// Flattens each price row to one string, so a whole listing is compared at once, its order
// included. A1 in warehouse 02 at 125 reads "01 A1 02 125".
QStringList shown(const QList<PriceRow>& rows)
{
    QStringList out;
    for (const PriceRow& r : rows)
        out << r.list + u' ' + r.item + u' ' + r.warehouseShown() + u' ' + QString::number(r.price);
    return out;
}

// Sets the month and nothing else, so each case below adds just the narrowing or order it checks.
PriceRequest prices(const char* month)
{
    PriceRequest r;
    r.month = QString::fromLatin1(month);
    return r;
}

} // namespace

class SalesListingsTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        // A skip raised in the base SetUp returns from that function only; without this check the
        // store would still be built for a skipped engine.
        if (IsSkipped())
            return;
        store = std::make_unique<test::TempStore>(engine(), test::invoicingTables());
        test::fillInvoicing(*store);
    }
    // Stays null when the test is skipped. gtest makes a new fixture object per test, so rows are
    // not shared between tests.
    std::unique_ptr<test::TempStore> store;
};

TEST_P(SalesListingsTest, PriceListReadsTheMonthsColumnAndDecemberInTheClosingPeriod)
{
    // Month 13, the closing period, has no column of its own and reads December's, which is why
    // "cierre" below shows 150 for A1 where March shows 120.
    EXPECT_EQ(PriceColumn(QStringLiteral("03")), u"VLRVTA03");
    EXPECT_EQ(PriceColumn(QStringLiteral("13")), u"VLRVTA12");
    PriceRequest warehouse = prices("03");
    warehouse.warehouse = QStringLiteral("02");
    PriceRequest list = prices("03");
    list.list = QStringLiteral("02");
    PriceRequest range = prices("03");
    // The range is switched on by its own flag, and both ends belong to it: B2 and C3 are listed,
    // A1 is not.
    range.ranged = true;
    range.first = QStringLiteral("B2");
    range.last = QStringLiteral("C3");
    PriceRequest byName = prices("03");
    // Order by description instead of code: B2 (ARROZ) moves ahead of A1 (TORNILLO), while A1's
    // two warehouses keep their order.
    byName.alphabetical = true;
    const struct
    {
        const char* name;
        PriceRequest request;
        QStringList rows;
    } cases[] = {
        {"marzo", prices("03"), {"01 A1 01 120", "01 A1 02 125", "01 B2 Global 80", "02 C3 01 12"}},
        {"cierre", prices("13"), {"01 A1 01 150", "01 A1 02 155", "01 B2 Global 90", "02 C3 01 13"}},
        {"bodega", warehouse, {"01 A1 02 125"}},
        {"lista", list, {"02 C3 01 12"}},
        {"rango", range, {"01 B2 Global 80", "02 C3 01 12"}},
        {"alfabetico", byName, {"01 B2 Global 80", "01 A1 01 120", "01 A1 02 125", "02 C3 01 12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(PriceList(store->connection(), c.request)), c.rows);
    }
}

TEST_P(SalesListingsTest, ItemsWithoutMovementListTheirWarehousesStock)
{
    // Both dates are inside the period, so C3's movement on the 31st is enough to keep it off the
    // list.
    const QList<IdleItem> march = ItemsWithoutMovement(store->connection(), QDate(2024, 3, 1), QDate(2024, 3, 31));
    // A1 moved on the 10th and C3 on the last day; B2 only in April.
    ASSERT_EQ(march.size(), 2);
    EXPECT_EQ(march[0].item, u"B2");
    EXPECT_EQ(march[0].reference, u"R-B2");
    // Asserted before indexing: a failed size check ends the test instead of reading past the
    // list.
    ASSERT_EQ(march[0].stock.size(), 1);
    EXPECT_EQ(march[0].stock[0].warehouse, u"01");
    EXPECT_DOUBLE_EQ(march[0].stock[0].units, 7);
    // The value is for the whole stock, not per unit: 7 units come to 280, or 40 each.
    EXPECT_DOUBLE_EQ(march[0].stock[0].value(), 280);
    EXPECT_EQ(march[1].item, u"D4");
    // No movement at all: every item that is not a group.
    QStringList may;
    for (const IdleItem& i : ItemsWithoutMovement(store->connection(), QDate(2024, 5, 1), QDate(2024, 5, 31)))
        may << i.item;
    EXPECT_EQ(may, (QStringList{"A1", "B2", "C3", "D4"}));
}

TEST_P(SalesListingsTest, CashSalesAndExportInvoices)
{
    // The account code selects the sales: 110505 finds one invoice, 110510 none in the same dates.
    const QList<CashSale> cash =
        CashSales(store->connection(), QStringLiteral("110505"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_EQ(cash.size(), 1);
    EXPECT_EQ(cash[0].invoice(), u"F1-01-000001");
    // The cash received is the subtotal less the discount plus the tax: 1000 - 100 + 95 = 995.
    EXPECT_DOUBLE_EQ(cash[0].cash, 995);
    EXPECT_DOUBLE_EQ(cash[0].subtotal, 1000);
    EXPECT_DOUBLE_EQ(cash[0].discount, 100);
    EXPECT_DOUBLE_EQ(cash[0].vat, 95);
    EXPECT_TRUE(
        CashSales(store->connection(), QStringLiteral("110510"), QDate(2024, 3, 1), QDate(2024, 3, 31)).isEmpty());

    // Only the invoice with an export rate; the others (AFORO 0) never.
    const QList<ExportInvoice> exports = ExportInvoices(store->connection(), QDate(2024, 3, 1), QDate(2024, 4, 30), {});
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports[0].number, u"000002");
    EXPECT_DOUBLE_EQ(exports[0].rate, 3000);
    EXPECT_EQ(exports[0].due, QDate(2024, 4, 10));
    EXPECT_DOUBLE_EQ(exports[0].balance, 11.9);
    EXPECT_EQ(exports[0].nit, u"900200");
    // The last argument narrows by customer, and left empty, as above, it does not. C2 keeps the
    // one export invoice, C1 leaves nothing.
    EXPECT_EQ(ExportInvoices(store->connection(), QDate(2024, 3, 1), QDate(2024, 4, 30), QStringLiteral("C2")).size(),
              1);
    EXPECT_TRUE(
        ExportInvoices(store->connection(), QDate(2024, 3, 1), QDate(2024, 4, 30), QStringLiteral("C1")).isEmpty());
}

} // namespace sales_listings_test

namespace sales_listings_test {

TEST_P(SalesListingsTest, PreprintedOrdersByDatesCustomerOrNumbersMarkTheirSaleBox)
{
    using namespace zav::OrderForms;
    // Reduces an order to its number, the sale box it marks and its total, so one comparison
    // covers selection, order and box.
    const auto numbers = [](const QList<Order>& orders) {
        QStringList out;
        for (const Order& o : orders)
            out << o.number + (o.cash ? QStringLiteral(" contado ") : QStringLiteral(" credito ")) +
                       QString::number(o.total);
        return out;
    };
    // Selection by dates: order 000103 belongs to April and is missing from the result.
    Selection march;
    march.from = QDate(2024, 3, 1);
    march.to = QDate(2024, 3, 31);
    EXPECT_EQ(numbers(Orders(store->connection(), march)),
              (QStringList{"000101 contado 1090", "000102 credito 250", "000104 credito 150"}));
    // Keeps March's dates and adds the customer, which drops 000101.
    Selection one = march;
    one.customer = QStringLiteral("C2");
    EXPECT_EQ(numbers(Orders(store->connection(), one)), (QStringList{"000102 credito 250", "000104 credito 150"}));
    Selection range;
    // Selection by numbers, with no dates set: April's 000103 is now found, and both ends of the
    // range are included.
    range.byNumbers = true;
    range.first = QStringLiteral("000103");
    range.last = QStringLiteral("000104");
    const QList<Order> ranged = Orders(store->connection(), range);
    EXPECT_EQ(numbers(ranged), (QStringList{"000103 contado 500", "000104 credito 150"}));
    ASSERT_EQ(ranged[1].lines.size(), 1);
    EXPECT_EQ(ranged[1].lines[0].description, u"ARROZ");
    EXPECT_EQ(ranged[1].name, u"CLIENTE DOS");
    EXPECT_EQ(ranged[1].address, u"CALLE 2");
}

// TEST_P bodies run only for the parameters an instantiation supplies, so the suite needs this
// line for its tests to run at all.
ZAV_INSTANTIATE_ENGINE_SUITE(SalesListingsTest);

} // namespace sales_listings_test
