// The customer document listings on the invoicing fixture of March 2024,
// on both engines:
// every customer or one, orders with their header totals, invoices summed
// from their lines, an invoice made from two remissions under each, a
// half-invoiced remission line in the remissions to invoice, a return's
// concepts, and a period without documents.
#include "sales_reports/rules/CustomerDocumentListings.h"

#include "sales_reports/rules/InvoicingFixture.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace customer_document_listings_test {

using namespace zav;
using namespace zav::CustomerDocumentListings;

namespace {

QString n(double v)
{
    return QString::number(v == 0 ? 0.0 : v, 'f', 2);
}

// Each customer, document and line of a listing as one line of text.
QStringList shown(const Listing& listing)
{
    QStringList out;
    for (const Customer& c : listing.customers) {
        out << c.code + u' ' + c.name + u' ' + n(c.total);
        for (const Document& d : c.documents) {
            QString head = QStringLiteral(" ") + d.number + u' ' + d.date.toString(QStringLiteral("dd")) + u' ' +
                           d.salesman + u' ' + d.zone + u' ' + n(d.total);
            if (d.gross != 0)
                head += QStringLiteral(" bruto ") + n(d.gross);
            if (d.concepts != 0)
                head += QStringLiteral(" conceptos ") + n(d.concepts);
            for (const InvoiceRef& i : d.invoices)
                head += QStringLiteral(" fac ") + i.invoice();
            out << head;
            for (const Line& l : d.lines)
                out << QStringLiteral("  ") + l.item + u' ' + l.description + u' ' + n(l.quantity) + u'@' +
                           n(l.unitPrice) + u' ' + n(l.discountPercent) + u'/' + n(l.vatPercent) + u' ' + n(l.total);
        }
    }
    out << QStringLiteral("TOTAL ") + n(listing.total);
    return out;
}

} // namespace

class CustomerDocumentListingsTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        store = std::make_unique<test::TempStore>(engine(), test::invoicingTables());
        test::fillInvoicing(*store);
    }
    Selection march(const char* customer = "") const
    {
        return {QDate(2024, 3, 1), QDate(2024, 3, 31), QString::fromLatin1(customer)};
    }
    std::unique_ptr<test::TempStore> store;
};

TEST_P(CustomerDocumentListingsTest, OrdersAndInvoicesGroupByCustomerAndDocument)
{
    EXPECT_EQ(shown(CustomerOrders(store->connection(), march())),
              (QStringList{"C1 CLIENTE UNO 1090.00", " 000101 02 V1 01 1090.00 bruto 1000.00",
                           "  A1 TORNILLO 10.00@100.00 10.00/19.00 1090.00", "C2 CLIENTE DOS 400.00",
                           " 000102 09 V2 02 250.00 bruto 250.00", "  C3 TUERCA 5.00@10.00 0.00/19.00 50.00",
                           "  D4 LIBRO 2.00@100.00 0.00/0.00 200.00", " 000104 20 V2 02 150.00 bruto 150.00",
                           "  B2 ARROZ 3.00@50.00 0.00/0.00 150.00", "TOTAL 1490.00"}));
    // One customer: only its documents, still under it.
    EXPECT_EQ(shown(CustomerOrders(store->connection(), march("C1"))),
              (QStringList{"C1 CLIENTE UNO 1090.00", " 000101 02 V1 01 1090.00 bruto 1000.00",
                           "  A1 TORNILLO 10.00@100.00 10.00/19.00 1090.00", "TOTAL 1090.00"}));
    EXPECT_EQ(
        shown(Invoices(store->connection(), march("C2"))),
        (QStringList{"C2 CLIENTE DOS 111.90", " F1-01-000002 10 V2 Z2 11.90", "  C3 TUERCA 1.00@10.00 0.00/19.00 11.90",
                     " F1-01-000005 15 V2 Z2 100.00", "  D4 LIBRO 1.00@100.00 0.00/0.00 100.00", "TOTAL 111.90"}));
    EXPECT_DOUBLE_EQ(Invoices(store->connection(), march()).total, 1344.9);
}

TEST_P(CustomerDocumentListingsTest, AnInvoiceWhoseSaveNeverPostedItIsNotListedAsBilled)
{
    // An invoice of C2 made from the third remission, its lines stored and
    // its confirmed save never completed: no voucher header.
    store->insertRows(QStringLiteral("TBLFACCB"),
                      {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "SUBTFAC",
                       "NUMREMI"},
                      {{"F1", "01", "000006", QDate(2024, 3, 18), "C2", "V2", "Z2", 300.0, "RM01000003"}});
    store->insertRows(QStringLiteral("TBLFACIT"),
                      {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGOINV", "DESCFAC", "CANSFAC",
                       "VUVTFAC", "VTVTFAC"},
                      {{"F1", "01", "000006", QDate(2024, 3, 18), "C2", "D4", "LIBRO", 3.0, 100.0, 300.0}});
    EXPECT_DOUBLE_EQ(Invoices(store->connection(), march()).total, 1344.9);
    EXPECT_EQ(shown(Invoices(store->connection(), march("C2"))).last(), QStringLiteral("TOTAL 111.90"));
    EXPECT_EQ(shown(Remissions(store->connection(), march("C2"))).value(1), QStringLiteral(" RM-01-000003 08 V2 Z2 10.00"));
    // Posted, it is billed.
    store->insertRows(QStringLiteral("TBLKONDC"), {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT"},
                      {{"F1", "01", "000006", QDate(2024, 3, 18)}});
    EXPECT_EQ(shown(Invoices(store->connection(), march("C2"))).last(), QStringLiteral("TOTAL 411.90"));
    EXPECT_EQ(shown(Remissions(store->connection(), march("C2"))).value(1),
              QStringLiteral(" RM-01-000003 08 V2 Z2 10.00 fac F1-01-000006"));
}

TEST_P(CustomerDocumentListingsTest, RemissionsListTheirInvoicesAndThePendingOnlyWhatIsLeft)
{
    // F1-01-000001 names the first remission in its header and the second
    // in a line: it lists under both.
    EXPECT_EQ(shown(Remissions(store->connection(), march())),
              (QStringList{"C1 CLIENTE UNO 700.00", " RM-01-000001 03 V1 Z1 300.00 fac F1-01-000001",
                           "  A1 TORNILLO 2.00@100.00 0.00/19.00 200.00", "  B2 ARROZ 2.00@50.00 0.00/0.00 100.00",
                           " RM-01-000002 04 V1 Z1 400.00 fac F1-01-000001", "  B2 ARROZ 4.00@100.00 0.00/0.00 400.00",
                           "C2 CLIENTE DOS 10.00", " RM-01-000003 08 V2 Z2 10.00",
                           "  C3 TUERCA 1.00@10.00 0.00/19.00 10.00", "TOTAL 710.00"}));
    // The invoiced line and the wholly invoiced remission are left out; the
    // half-invoiced line shows its pending half.
    EXPECT_EQ(shown(PendingRemissions(store->connection(), march())),
              (QStringList{"C1 CLIENTE UNO 50.00", " RM-01-000001 03 V1 Z1 50.00",
                           "  B2 ARROZ 1.00@50.00 0.00/0.00 50.00", "C2 CLIENTE DOS 10.00",
                           " RM-01-000003 08 V2 Z2 10.00", "  C3 TUERCA 1.00@10.00 0.00/19.00 10.00", "TOTAL 60.00"}));
}

TEST_P(CustomerDocumentListingsTest, ReturnsSubtractDebitConceptsAndEmptyPeriodsListNothing)
{
    const Listing returns = Returns(store->connection(), march());
    EXPECT_EQ(shown(returns), (QStringList{"C1 CLIENTE UNO 238.00", " DV-01-000001 20 V1 Z1 238.00 conceptos -70.00",
                                           "  A1 TORNILLO 2.00@100.00 0.00/19.00 238.00", "TOTAL 238.00"}));
    EXPECT_DOUBLE_EQ(returns.customers[0].documents[0].lines[0].vat, 38);
    const Selection may{QDate(2024, 5, 1), QDate(2024, 5, 31), {}};
    for (const auto& read : {CustomerOrders, Remissions, Invoices, Returns, PendingRemissions})
        EXPECT_EQ(shown(read(store->connection(), may)), QStringList{"TOTAL 0.00"});
}

ZAV_INSTANTIATE_ENGINE_SUITE(CustomerDocumentListingsTest);

} // namespace customer_document_listings_test
