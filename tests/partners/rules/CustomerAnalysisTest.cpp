// The figures of the customer panes on a small stored company: the period's
// columns, the ageing of one customer's documents, the opening balance over
// all its receivable accounts and the period's sales less returns.
#include "partners/rules/CustomerAnalysis.h"

#include "frame/core/Parametros.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace customer_analysis_test {

using namespace zav;

namespace {

// Checks pane figures against expected totals worked out by hand. The period test is pure date
// logic and needs no database; the others insert rows into the fixture's temporary store and pass
// its connection to the function under test. The ageing and opening balance calls take the balance
// column as text, in the same form the period test expects back. Rows of 999 or 9000 should stay
// out of the totals, so counting one by mistake gives a plainly wrong figure.
QString analysisDictionary()
{
    return test::companyTables({"TBLCLIFC", "TBLCLIHI", "TBLFACCB", "TBLDEVCB"});
}

// GoogleTest builds a new fixture object for each test, so rows inserted by one test cannot alter
// another's totals.
class CustomerAnalysisTest : public ::testing::Test
{
protected:
    test::TempStore ts{analysisDictionary()};
};

// Both date pairs get the same values, so these cases do not show which pair a rule reads.
Parametros periodOf(const QDate& start, const QDate& end)
{
    Parametros p;
    p.PeriodStart = p.CutStartDate = start;
    p.PeriodEnd = p.CutOffDate = end;
    return p;
}

} // namespace

// The opening column carries the month's number and the current column the next one: May gives
// SAN05 and SAN06. December has no following month column, so its current column is SALDO.
TEST(CustomerPanePeriod, CurrentColumnFollowsTheCutOffAndTheClosingPeriodReadsSaldo)
{
    const struct
    {
        const char* what;
        QDate start, end;
        const char* opening;
        const char* current;
    } cases[] = {
        {"May", QDate(2006, 5, 1), QDate(2006, 5, 31), "SAN05", "SAN06"},
        {"November cut-off", QDate(2006, 11, 1), QDate(2006, 11, 30), "SAN11", "SAN12"},
        {"December cut-off", QDate(2006, 12, 1), QDate(2006, 12, 31), "SAN12", "SALDO"},
        // The closing period's dates are both 31 December: never CLOSE,
        // which the picker reads for the closing month.
        {"closing period", QDate(2006, 12, 31), QDate(2006, 12, 31), "SAN12", "SALDO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The day passed in lies years after every case, so the reference day must fall back to
        // the period's end, and the result does not depend on the machine's clock.
        const CustomerPanePeriod period = CustomerPanePeriodOf(periodOf(c.start, c.end), QDate(2030, 1, 1));
        EXPECT_EQ(period.openingColumn.toStdString(), c.opening);
        EXPECT_EQ(period.currentColumn.toStdString(), c.current);
        EXPECT_EQ(period.referenceDay, c.end) << "a day after the period ages on its last day";
    }
    // The other side of that limit: a day inside the period is kept as it is, so 20 May stays 20
    // May.
    EXPECT_EQ(CustomerPanePeriodOf(periodOf(QDate(2006, 5, 1), QDate(2006, 5, 31)), QDate(2006, 5, 20)).referenceDay,
              QDate(2006, 5, 20));
}

TEST_F(CustomerAnalysisTest, DocumentsAgeOnTheGivenColumnByCommercialDaysOfTheirCustomerOnly)
{
    // The two balance columns hold different amounts for the same documents, so reading the wrong
    // one changes the total.
    const QStringList fields{QStringLiteral("CDGOCLI"), QStringLiteral("NUDOMFC"), QStringLiteral("VCTOMFC"),
                             QStringLiteral("SAN06"), QStringLiteral("SALDO")};
    // C10 begins with C1, so matching the customer code by prefix would add its 999.
    ts.insertRows(QStringLiteral("TBLCLIFC"), fields,
                  {{"C1", "000001", QDate(2006, 5, 31), 100.0, 1.0},
                   {"C1", "000002", QDate(2006, 5, 16), 50.0, 2.0},
                   {"C1", "000003", QDate(2006, 5, 15), 20.0, 3.0},
                   {"C1", "000004", QDate(2006, 1, 10), 7.0, 4.0},
                   {"C10", "000005", QDate(2006, 5, 16), 999.0, 999.0},
                   {"C2", "000006", QDate(2006, 5, 16), 999.0, 999.0}});
    const AgeingTotals may =
        AgeCustomerDocuments(ts.connection(), QStringLiteral("C1"), QStringLiteral("SAN06"), QDate(2006, 5, 31));
    EXPECT_DOUBLE_EQ(may.at(AgeingBucket::NotDue), 100) << "due on the reference day";
    // Documents due on 16 and 15 May fix the edge between two buckets: counted to 31 May they are
    // 15 and 16 days late, and day 15 still belongs to the lower one.
    EXPECT_DOUBLE_EQ(may.at(AgeingBucket::UpTo15), 50) << "15 days overdue";
    EXPECT_DOUBLE_EQ(may.at(AgeingBucket::UpTo30), 20) << "16 days overdue";
    EXPECT_DOUBLE_EQ(may.at(AgeingBucket::UpTo60), 0);
    EXPECT_DOUBLE_EQ(may.at(AgeingBucket::Over60), 7);
    // 100 + 50 + 20 + 0 + 7: no document is lost between buckets or counted twice.
    EXPECT_DOUBLE_EQ(may.total(), 177);

    const AgeingTotals year =
        AgeCustomerDocuments(ts.connection(), QStringLiteral("C1"), QStringLiteral("SALDO"), QDate(2006, 5, 31));
    // Same customer and day as before, but SALDO holds 1 + 2 + 3 + 4.
    EXPECT_DOUBLE_EQ(year.total(), 10);
    // A customer without documents totals zero.
    EXPECT_DOUBLE_EQ(
        AgeCustomerDocuments(ts.connection(), QStringLiteral("C9"), QStringLiteral("SALDO"), QDate(2006, 5, 31))
            .total(),
        0);
}

TEST_F(CustomerAnalysisTest, OpeningBalanceAddsEveryReceivableAccountOfTheCustomer)
{
    // C1 has two accounts, one with a negative balance. The sign is kept: 300 - 40 = 260.
    ts.insertRows(QStringLiteral("TBLCLIHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN05")},
                  {{"130505", "C1", 300.0}, {"133005", "C1", -40.0}, {"130505", "C2", 999.0}});
    EXPECT_DOUBLE_EQ(CustomerHistoryBalance(ts.connection(), QStringLiteral("C1"), QStringLiteral("SAN05")), 260);
    EXPECT_DOUBLE_EQ(CustomerHistoryBalance(ts.connection(), QStringLiteral("C9"), QStringLiteral("SAN05")), 0);
}

TEST_F(CustomerAnalysisTest, PeriodSalesAreInvoicesLessReturnsWithinThePeriod)
{
    // Invoices dated on the first and last day of May both count; the one of 1 June does not.
    ts.insertRows(QStringLiteral("TBLFACCB"),
                  {QStringLiteral("FNTEFAC"), QStringLiteral("CBTEFAC"), QStringLiteral("CDGOCLI"),
                   QStringLiteral("FECHFAC"), QStringLiteral("SUBTFAC"), QStringLiteral("COSTFAC")},
                  {{"46", "000001", "C1", QDate(2006, 5, 1), 1000.0, 600.0},
                   {"46", "000002", "C1", QDate(2006, 5, 31), 500.0, 200.0},
                   {"46", "000003", "C1", QDate(2006, 6, 1), 9000.0, 9000.0},
                   {"46", "000004", "C2", QDate(2006, 5, 10), 9000.0, 9000.0}});
    // C3 has a return but no invoice in May, which makes its figures negative.
    ts.insertRows(QStringLiteral("TBLDEVCB"),
                  {QStringLiteral("FUENTE"), QStringLiteral("CBNTE"), QStringLiteral("CDGOCLI"),
                   QStringLiteral("FECHA"), QStringLiteral("SUBTOTAL"), QStringLiteral("COSTO")},
                  {{"43", "000001", "C1", QDate(2006, 5, 20), 100.0, 60.0},
                   {"43", "000002", "C1", QDate(2006, 4, 30), 9000.0, 9000.0},
                   {"43", "000003", "C3", QDate(2006, 5, 20), 80.0, 50.0}});
    const struct
    {
        const char* customer;
        int invoices;
        double sales, cost;
    } cases[] = {{"C1", 2, 1400, 740}, {"C3", 0, -80, -50}, {"C9", 0, 0, 0}};
    // For C1, sales are 1000 + 500 - 100 = 1400 and cost is 600 + 200 - 60 = 740. Its invoice
    // count stays at 2, since a return lowers the amounts but not the count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        const CustomerPeriodSales s = CustomerSalesInPeriod(ts.connection(), QString::fromLatin1(c.customer),
                                                            QDate(2006, 5, 1), QDate(2006, 5, 31));
        EXPECT_EQ(s.invoices, c.invoices);
        EXPECT_DOUBLE_EQ(s.sales, c.sales);
        EXPECT_DOUBLE_EQ(s.cost, c.cost);
    }
}

}  // namespace customer_analysis_test
