// The consigned-stock figures on real tables: which consignment lines the
// listings keep, the groups they head, the sale value of what is still out,
// and the grouped summaries, which must sum alike on both engines.
#include "inventory/rules/ConsignedStockReports.h"

#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace consigned_stock_reports_test {

using namespace zav;
using namespace zav::ConsignedStock;
using zav::test::companyTables;
using zav::test::TempStore;

// The order lines under test go into TBLPDCIT and TBLOCPIT. The other three tables supply the
// customer, supplier and item names that the listings and summaries are expected to show.
const QString kTables = companyTables({"TBLPDCIT", "TBLOCPIT", "TBLCLICB", "TBLPRVCB", "TBLINVCB"});
// The order of these columns must match the values returned by the line lambda in
// insertConsignments, because rows are filled by position. Swapping two names here would load
// valid-looking but wrong figures.
const QStringList kCustomerLine{"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "FNTEDCT", "PREFDCT",
                                "CBTEDCT", "FECHDCT", "VUNIPDC", "SANU04",  "SANV04",  "ULUSPDC",
                                "CDGOCTA", "BODSPDC", "SALDOU",  "SALDOV"};
// Also positional: the supplier rows below list their values in this order. CAPDOCP and CADSOCP
// are the pair whose difference marks a line as not fully received, as with 5 against 3 in order
// 000102.
const QStringList kSupplierLine{"NUMEOCP", "CDGOPRV", "CDGOINV", "FNTEDCT", "CBTEDCT", "FECHDCT", "CAPDOCP",
                                "CADSOCP", "SANU04",  "SANV04",  "SALDOU",  "SALDOV",  "BODROCP"};

// In March (the session month 3 reads SANU04 and SANV04):
// O'BRIEN holds 4 units of A at 2,500 worth 6,000 at cost and one more of A
// and one of B in warehouse 02; ZETA 2 units of A; SALDADO only a settled
// line; JUAN's line is an ordinary order line (marked by its user, not
// "CONSIGNADO"). Lines settled, dated outside March or of no document are
// never listed.
void insertConsignments(TempStore& ts)
{
    // O'BRIEN2 begins with the whole of O'BRIEN, so a selection that matched by prefix would
    // return both. The quote in the code also exercises how the queries pass their values.
    ts.insertRows("TBLCLICB", {"CDGOCLI", "NOMBCLI"},
                  {{"O'BRIEN", "O'BRIEN LTDA"}, {"O'BRIEN2", "OTRO O'BRIEN"}, {"SALDADO", "CLIENTE SALDADO"},
                   {"ZETA", "ZETA SA"}, {"JUAN", "JUAN PEREZ"}});
    ts.insertRows("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN"}, {{"A", "ARTICULO A", "D"}, {"B", "ARTICULO B", "D"}});
    // Builds one TBLPDCIT row. The order number doubles as the document number, and units and
    // value are written twice, to the SANU04/SANV04 pair and to SALDOU/SALDOV, so a line has the
    // same balance after March and at the year's end.
    const auto line = [](const char* order, const char* customer, const char* item, const char* source, int month,
                         int day, double price, double units, double value, const char* user, const char* warehouse) {
        return QVariantList{order,
                            customer,
                            item,
                            "0",
                            source,
                            "",
                            order,
                            QDate(2024, month, day),
                            price,
                            units,
                            value,
                            user,
                            "143502",
                            warehouse,
                            units,
                            value};
    };
    // Each left-out line fails one condition: 000004 and 000008 have no units, 000005 is dated in
    // February and 000006 has an empty source. The last two still hold 3 units each, which the
    // listing drops but the summaries count.
    ts.insertRows("TBLPDCIT", kCustomerLine,
                  {line("000001", "O'BRIEN", "A", "CS", 3, 10, 2500, 4, 6000, "CONSIGNADO", "01"),
                   line("000002", "O'BRIEN", "A", "CS", 3, 12, 2500, 1, 1500, "CONSIGNADO", "01"),
                   line("000003", "O'BRIEN", "B", "CS", 3, 11, 200, 1, 100, "CONSIGNADO", "02"),
                   line("000004", "O'BRIEN", "B", "CS", 3, 11, 200, 0, 0, "CONSIGNADO", "01"),
                   line("000005", "O'BRIEN", "B", "CS", 2, 1, 200, 3, 300, "CONSIGNADO", "01"),
                   line("000006", "O'BRIEN", "B", "", 3, 11, 200, 3, 300, "CONSIGNADO", "01"),
                   line("000007", "O'BRIEN2", "B", "CS", 3, 11, 200, 5, 500, "CONSIGNADO", "01"),
                   line("000008", "SALDADO", "A", "CS", 3, 11, 200, 0, 0, "CONSIGNADO", "01"),
                   line("000009", "ZETA", "A", "CS", 3, 15, 2000, 2, 3000, "CONSIGNADO", "01"),
                   line("000010", "JUAN", "A", "CS", 3, 15, 2000, 7, 700, "JUAN", "01")});

    ts.insertRows("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}, {"P2", "PROVEEDOR DOS"}});
    ts.insertRows(
        "TBLOCPIT", kSupplierLine,
        {// Received in full, with units: listed.
         {"000101", "P1", "A", "RC", "000101", QDate(2024, 3, 5), 5.0, 5.0, 5.0, 500.0, 5.0, 500.0, "01"},
         // Not fully received; no units at the year's end.
         {"000102", "P1", "B", "RC", "000102", QDate(2024, 3, 5), 5.0, 3.0, 3.0, 300.0, 3.0, 300.0, "01"},
         {"000103", "P1", "B", "RC", "000103", QDate(2024, 3, 5), 2.0, 2.0, 2.0, 200.0, 0.0, 0.0, "01"},
         // January: outside March, listed without dates.
         {"000104", "P2", "B", "RC", "000104", QDate(2024, 1, 5), 4.0, 4.0, 4.0, 440.0, 4.0, 440.0, "02"}});
}

class ConsignedStockReportsTest : public ::testing::Test
{
protected:
    // Members are initialised before the constructor body runs, so ts already has its tables when
    // the rows go in. Every test gets a fresh store.
    ConsignedStockReportsTest() { insertConsignments(ts); }
    TempStore ts{kTables};
    const QDate from{2024, 3, 1}, to{2024, 3, 31};
};

// The balance after month m is kept in the column numbered m + 1, so 3 reads 04 and 11 reads 12.
// Months 12 and 13 both fall through to the year-end columns.
TEST_F(ConsignedStockReportsTest, MonthColumnsAfterTheSessionMonth)
{
    EXPECT_EQ(UnitsColumn(3), "SANU04");
    EXPECT_EQ(ValueColumn(11), "SANV12");
    EXPECT_EQ(UnitsColumn(12), "SALDOU");
    EXPECT_EQ(ValueColumn(13), "SALDOV");
}

TEST_F(ConsignedStockReportsTest, CustomerListingKeepsLinesStillOutAndGroupsOnlyWithLines)
{
    // The empty selection takes in all customers, so only the units, date and document conditions
    // decide what is listed.
    const Listing listing = CustomerListing(ts.connection(), 3, {}, from, to);
    QStringList seen;
    for (const ListingGroup& g : listing.groups) {
        QStringList orders;
        for (const ListingLine& l : g.lines)
            orders << l.order;
        seen << g.code + QLatin1Char(':') + orders.join(u',');
    }
    // JUAN is expected here although its line is not marked CONSIGNADO: the listing does not look
    // at the user, while the warehouse summary below does. Groups come in code order, which the
    // index used next relies on.
    EXPECT_EQ(seen, (QStringList{"JUAN:000010", "O'BRIEN:000001,000002,000003", "O'BRIEN2:000007", "ZETA:000009"}))
        << "settled, February and no-document lines left out; SALDADO heads no group";
    ASSERT_GE(listing.groups.size(), 2);
    const ListingGroup& obrien = listing.groups[1];
    EXPECT_EQ(obrien.name, "O'BRIEN LTDA");
    const ListingLine& first = obrien.lines[0];
    EXPECT_EQ(first.itemName, "ARTICULO A");
    EXPECT_DOUBLE_EQ(first.value, 6000) << "the cost of what is out";
    EXPECT_DOUBLE_EQ(first.saleValue, 10000) << "4 units at 2,500";
    // Cost of the three lines kept: 6,000 + 1,500 + 100.
    EXPECT_DOUBLE_EQ(obrien.value, 7600);
    // Units times unit price, summed over the same lines: 4 x 2,500 + 1 x 2,500 + 1 x 200 =
    // 12,700.
    EXPECT_DOUBLE_EQ(obrien.saleValue, 12700);
    EXPECT_DOUBLE_EQ(listing.value, 7600 + 700 + 500 + 3000);

    // A code holding a quote is selected exactly, not as a prefix.
    const Listing one = CustomerListing(ts.connection(), 3, {true, "O'BRIEN", "O'BRIEN"}, from, to);
    ASSERT_EQ(one.groups.size(), 1);
    EXPECT_EQ(one.groups[0].code, "O'BRIEN");

    // Of the lines for item B, only 000003 and 000007 have units, a document and a March date, so
    // the group holds two lines from different customers and is named after the item.
    const Listing byItem = ItemListing(ts.connection(), 3, {true, "B", "B"}, from, to);
    ASSERT_EQ(byItem.groups.size(), 1);
    EXPECT_EQ(byItem.groups[0].name, "ARTICULO B");
    EXPECT_EQ(byItem.groups[0].lines.size(), 2);
}

TEST_F(ConsignedStockReportsTest, SupplierListingKeepsReceivedLinesWithUnitsAndWithoutDatesEveryDate)
{
    const Listing march = SupplierListing(ts.connection(), 3, {}, from, to);
    // P2's only line is from January, so P2 heads no group in March.
    ASSERT_EQ(march.groups.size(), 1);
    EXPECT_EQ(march.groups[0].name, "PROVEEDOR UNO");
    ASSERT_EQ(march.groups[0].lines.size(), 1) << "not fully received, or no units at the year's end: left out";
    // The unit cost is derived from the balance: 500 over 5 units.
    EXPECT_DOUBLE_EQ(march.groups[0].lines[0].unitCost, 100);

    // Null dates switch the date condition off, which brings in P2's January line. The two
    // rejected P1 lines stay out, so the total is 500 + 440 = 940.
    const Listing undated = SupplierListing(ts.connection(), 3, {}, {}, {});
    ASSERT_EQ(undated.groups.size(), 2);
    EXPECT_EQ(undated.groups[1].code, "P2");
    EXPECT_DOUBLE_EQ(undated.value, 940);
}

// The test body runs once per store engine. It opens its own store because the engine is a test
// parameter, which the fixture above does not take.
class ConsignedSummaries : public test::StoreEngineTest
{
};

TEST_P(ConsignedSummaries, GroupedSumsByWarehouseCustomerAndItem)
{
    TempStore ts(engine(), kTables);
    insertConsignments(ts);
    // Flattens lines to warehouse/group/code=units/value so that one comparison covers content and
    // order. The multi-argument form of arg substitutes in a single pass, so text inside a value
    // is not taken for a placeholder.
    const auto shown = [](const QList<SummaryLine>& lines) {
        QStringList texts;
        for (const SummaryLine& l : lines)
            texts << QStringLiteral("%1/%2/%3=%4/%5")
                         .arg(l.warehouse, l.group, l.code, QString::number(l.units), QString::number(l.value));
        return texts;
    };
    // The empty warehouse and selection mean all of them. O'BRIEN's 6 units of B in warehouse 01
    // are 3 from the February line and 3 from the line without a source, since this summary
    // applies neither condition.
    EXPECT_EQ(shown(CustomerWarehouseSummary(ts.connection(), 3, {}, {}, false)),
              (QStringList{"01/O'BRIEN/A=5/7500", "01/O'BRIEN/B=6/600", "01/O'BRIEN2/B=5/500", "01/ZETA/A=2/3000",
                           "02/O'BRIEN/B=1/100"}))
        << "JUAN's line is no consignment issue";
    // The last argument swaps the grouping: item first, then customer. The same five sums must
    // come back, only rearranged.
    EXPECT_EQ(shown(CustomerWarehouseSummary(ts.connection(), 3, {}, {}, true)),
              (QStringList{"01/A/O'BRIEN=5/7500", "01/A/ZETA=2/3000", "01/B/O'BRIEN=6/600", "01/B/O'BRIEN2=5/500",
                           "02/B/O'BRIEN=1/100"}));
    EXPECT_EQ(shown(CustomerWarehouseSummary(ts.connection(), 3, "02", {true, "O'BRIEN", "O'BRIEN"}, false)),
              (QStringList{"02/O'BRIEN/B=1/100"}));
    const QList<SummaryLine> named = CustomerWarehouseSummary(ts.connection(), 3, "02", {}, false);
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].groupName, "O'BRIEN LTDA");
    EXPECT_EQ(named[0].name, "ARTICULO B");

    // The supplier summary applies the same receipt and year-end conditions as the listing but no
    // dates, so P2's January line counts.
    EXPECT_EQ(shown(SupplierWarehouseSummary(ts.connection(), 3, {}, {})),
              (QStringList{"01/P1/A=5/500", "02/P2/B=4/440"}));

    // Warehouses are merged here: O'BRIEN's B is 3 + 3 from warehouse 01 and 1 from 02, making 7,
    // and the customer's value is 7,500 + 700 = 8,200. The item lines carry no warehouse, hence
    // the empty text before the first slash. JUAN is counted too, unlike in the warehouse summary.
    const QList<ConsolidatedCustomer> consolidated = ConsolidatedByCustomer(ts.connection(), 3, {});
    QStringList customers;
    for (const ConsolidatedCustomer& c : consolidated)
        customers << c.code + QLatin1Char('=') + QString::number(c.value) + QLatin1Char(':') +
                         shown(c.items).join(u',');
    EXPECT_EQ(customers, (QStringList{"JUAN=700:/JUAN/A=7/700", "O'BRIEN=8200:/O'BRIEN/A=5/7500,/O'BRIEN/B=7/700",
                                      "O'BRIEN2=500:/O'BRIEN2/B=5/500", "ZETA=3000:/ZETA/A=2/3000"}))
        << "every marked line with units, whatever its document or date";
}

// A TEST_P body runs only through an instantiation, so the summary test depends on this line to
// run at all.
ZAV_INSTANTIATE_ENGINE_SUITE(ConsignedSummaries);

} // namespace consigned_stock_reports_test
