// The rows of the three transport reports on one small fixture: differences
// only for matched lines whose billed freight differs, by delivery date and
// carrier; insurance by the dispatch date; undispatched invoices leaving out
// those collected by the customer, delivered or dispatched, or without value.
#include "sales_reports/rules/TransportReports.h"

#include "support/LedgerFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace transport_reports_test {

using namespace zav;
namespace TR = zav::TransportReports;

namespace {

// The constructor fills the tables, so a test starts with the rows below already in place. Almost
// each row fails exactly one condition of one report; changing a value here moves the counts and
// sums expected further down.
class TransportReportsTest : public ::testing::Test
{
protected:
    TransportReportsTest()
    {
        // Dispatch 100001 left on 5 March and arrived on the 6th, 100002 left on 2 April and
        // arrived on the 3rd. Both dates of a dispatch fall in the same month, so March takes in
        // the first and leaves out the second whichever date a report goes by.
        ts.insertRows(QStringLiteral("TBLDESPCB"), {QStringLiteral("DESPACHO"), QStringLiteral("FECHDES"), QStringLiteral("FLLEFAC")},
                      {{"100001", QDate(2024, 3, 5), QDate(2024, 3, 6)}, {"100002", QDate(2024, 4, 2), QDate(2024, 4, 3)}});
        // For carrier A in March only 000010 counts as a difference, 1000 - 900 = 100. 000011 was
        // billed at its freight, 000012 has no carrier invoice, 000013 belongs to carrier B and
        // 000014 travels with the April dispatch, though its 600 and 100 differ too.
        ts.insertRows(QStringLiteral("TBLDESPIT"),
                      {QStringLiteral("DESPACHO"), QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"),
                       QStringLiteral("CBTEFAC"), QStringLiteral("CDGOTRA"), QStringLiteral("FACTURA"),
                       QStringLiteral("FLETE"), QStringLiteral("VLRCOBRADO"), QStringLiteral("SEGURO"),
                       QStringLiteral("NOTA")},
                      {{"100001", "FV", "00", "000010", "A", "000077", 1000.0, 900.0, 50.0, "Guías Robadas"},
                       {"100001", "FV", "00", "000011", "A", "000077", 500.0, 500.0, 20.0, ""},
                       {"100001", "FV", "00", "000012", "A", "", 300.0, 0.0, 10.0, ""},
                       {"100001", "FV", "00", "000013", "B", "000078", 800.0, 700.0, 30.0, ""},
                       {"100002", "FV", "00", "000014", "A", "000079", 600.0, 100.0, 40.0, ""}});
        // 000020 and 000021 are the two that must come out as undispatched; the second has null in
        // both marks, which has to count like not collected and not delivered. 000010 has a
        // dispatch line, 000022 has DELIVERY "0", 000023 is worth nothing and 000024 is of April.
        ts.insertRows(QStringLiteral("TBLFACCB"),
                      {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                       QStringLiteral("CDGOCLI"), QStringLiteral("FECHFAC"), QStringLiteral("SUBTFAC"),
                       QStringLiteral("DELIVERY"), QStringLiteral("FMENPDC")},
                      {{"FV", "00", "000010", "C1", QDate(2024, 3, 1), 20000.0, "1", "1"},
                       {"FV", "00", "000020", "C1", QDate(2024, 3, 2), 5000.0, "1", "0"},
                       {"FV", "00", "000021", "C2", QDate(2024, 3, 3), 6000.0, QVariant(), QVariant()},
                       {"FV", "00", "000022", "C2", QDate(2024, 3, 3), 7000.0, "0", "0"},
                       {"FV", "00", "000023", "C2", QDate(2024, 3, 3), 0.0, "1", "0"},
                       {"FV", "00", "000024", "C2", QDate(2024, 4, 3), 9000.0, "1", "0"}});
        // C2 gets no row on purpose of the data: its invoice 000021 must be listed even though no
        // customer name can be found.
        ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                      {{"C1", "CLIENTE UNO"}});
    }

    // Built before the constructor body runs, so the four tables exist when the rows are inserted.
    test::TempStore ts{test::companyTables({"TBLDESPCB", "TBLDESPIT", "TBLFACCB", "TBLCLICB"})};
    const QDate march1{2024, 3, 1};
    const QDate march31{2024, 3, 31};
};

} // namespace

TEST_F(TransportReportsTest, TheThreeReportsListTheirRows)
{
    auto& c = ts.connection();
    const QList<TR::DifferenceRow> differences = TR::CarrierDifferences(c, QStringLiteral("A"), march1, march31);
    // An assertion that stops the test, because first() below needs a row to read.
    ASSERT_EQ(differences.size(), 1) << "same freight, unmatched, another carrier and April left out";
    EXPECT_EQ(differences.first().invoice.number, QStringLiteral("000010"));
    EXPECT_EQ(differences.first().carrierInvoice, QStringLiteral("000077"));
    EXPECT_DOUBLE_EQ(differences.first().difference, 100);
    EXPECT_EQ(differences.first().note, QString::fromUtf8("Guías Robadas"));

    const QList<TR::InsuranceRow> insurance = TR::DispatchInsurance(c, march1, march31);
    // The four lines of dispatch 100001 count, although only 000010 of them has a row in TBLFACCB:
    // a line without its invoice must not drop out.
    ASSERT_EQ(insurance.size(), 4) << "the April dispatch left out";
    double total = 0;
    for (const TR::InsuranceRow& r : insurance)
        total += r.insurance;
    // 50 + 20 + 10 + 30 = 110; the 40 of the April line would make it 150.
    EXPECT_DOUBLE_EQ(total, 110);
    // Looked up by number, so the test does not depend on the order of the insurance rows.
    const auto invoiced = std::find_if(insurance.begin(), insurance.end(), [](const TR::InsuranceRow& r) {
        return r.invoice.number == QLatin1String("000010");
    });
    ASSERT_NE(invoiced, insurance.end());
    EXPECT_EQ(invoiced->customerName, QStringLiteral("CLIENTE UNO"));
    EXPECT_DOUBLE_EQ(invoiced->value, 20000);
    // The day the dispatch left, not 6 March, when it arrived.
    EXPECT_EQ(invoiced->dispatched, QDate(2024, 3, 5));

    QStringList undispatched;
    for (const TR::UndispatchedRow& r : TR::UndispatchedInvoices(c, march1, march31))
        undispatched << r.invoice.number;
    // Lists are compared element by element, so the order by number is checked as well.
    EXPECT_EQ(undispatched, (QStringList{QStringLiteral("000020"), QStringLiteral("000021")}))
        << "dispatched, collected, without value and April left out; blank marks are no marks";
}

} // namespace transport_reports_test
