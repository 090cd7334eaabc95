// The figures of the receivables reports on a small stored company: the
// customer selection, the statement with interest, the ageing, the customers
// overdue N days and the account extract.
#include "partners/rules/ReceivablesReports.h"

#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace receivables_reports_test {

using namespace zav;

namespace {

// Each test gets a fresh store holding one salesman and three customers, adds the documents or
// ledger rows it needs, and passes the store's connection to a report function together with a
// customer selection. The document, all and only helpers keep those steps short. The documents'
// dates and balance columns decide what a report should pick up, so a changed date or column here
// usually changes the expected figures too.
class ReceivablesReportsTest : public ::testing::Test
{
protected:
    ReceivablesReportsTest()
    {
        ts.insertRows(QStringLiteral("TBLRPVCB"), {QStringLiteral("CDGORPV"), QStringLiteral("NOMBRPV")},
                      {{"01", "PEDRO VENDEDOR"}});
        // The three customers differ on purpose: A1 has two telephones, B2 one and C3 none. C3
        // also names salesman 02, who has no row in TBLRPVCB, and the tests still expect C3 in the
        // statement and the ageing.
        ts.insertRows(QStringLiteral("TBLCLICB"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), QStringLiteral("ZONAMCL"),
                       QStringLiteral("VENDMCL"), QStringLiteral("CDGOCTA"), QStringLiteral("PHPBCLI"),
                       QStringLiteral("PHEXCLI")},
                      {{"A1", "ALFA", "01", "01", "130505", "111", "22"},
                       {"B2", "BETA", "02", "01", "130510", "333", ""},
                       {"C3", "GAMA", "01", "02", "130505", "", ""}});
    }
    // A document of a customer with its balance in the given column.
    void document(const char* customer, const char* number, const QDate& due, const QDate& date, const char* column,
                  double balance, const char* account = "130505")
    {
        // Only the named balance column is filled, so a report that reads another month's column
        // doesn't find the amount. The account is the document's own and defaults to 130505 even
        // for B2, whose customer record says 130510.
        ts.insertRows(QStringLiteral("TBLCLIFC"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("NUDOMFC"),
                       QStringLiteral("VCTOMFC"), QStringLiteral("FCHCMFC"), QStringLiteral("CODKMFC"),
                       QLatin1String(column)},
                      {{customer, "FV", number, due, date, account, balance}});
    }
    // With nothing chosen the builder gives an empty expression, which limits nothing.
    CustomerSelection all() const { return BuildCustomerSelection({}).selection; }
    CustomerSelection only(const QString& code) const
    {
        CustomerSelectionChoices c;
        // Both ends get the same code because a range with only one end is refused.
        c.codeFrom = c.codeTo = code;
        return BuildCustomerSelection(c).selection;
    }

    // The member initializer runs before the constructor body, which already inserts rows into
    // this store. TBLCLIHI, TBLKONCB and TBLKONTR start empty and are filled only by the extract
    // tests.
    test::TempStore ts{test::companyTables({"TBLCLICB", "TBLCLIFC", "TBLCLIHI", "TBLKONCB", "TBLKONTR", "TBLRPVCB"})};
};

} // namespace

TEST_F(ReceivablesReportsTest, SelectionRefusesHalfRangesAndMissingClassesAndBindsEveryValue)
{
    // The choices are filled by position: first code, last code, class, zone code and name,
    // salesman code and name, account. Class 0 asks for neither, 1 for a zone and 2 for a
    // salesman, so a new member in the middle of CustomerSelectionChoices would shift these
    // values.
    const struct
    {
        const char* what;
        CustomerSelectionChoices choices;
        // An empty text means the choices are accepted; otherwise it is the exact message for the
        // user.
        const char* refusal;
        const char* expression;
    } cases[] = {
        {"nothing chosen", {}, "", ""},
        {"initial only", {"A1", "", 0, {}, {}, {}, {}, {}}, "Debe Seleccionar Cliente Final", ""},
        {"final only", {"", "B2", 0, {}, {}, {}, {}, {}}, "Debe Seleccionar Cliente Inicial", ""},
        {"zone without zone", {{}, {}, 1, {}, {}, {}, {}, {}}, "Debe Seleccionar la Zona", ""},
        {"salesman without salesman", {{}, {}, 2, {}, {}, {}, {}, {}}, "Debe Seleccionar el Rep. de Ventas", ""},
        {"range, zone and account",
         {"A1", "C3", 1, "01", "NORTE", {}, {}, "130505"},
         "",
         "CDGOCLI >= :codigoIni AND CDGOCLI <= :codigoFin AND ZONAMCL = :clase AND CDGOCTA = :cuenta"},
        {"salesman", {{}, {}, 2, {}, {}, "01", "PEDRO", {}}, "", "VENDMCL = :clase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refusal and expression are checked together, so a refused choice must also leave the
        // expression empty. An accepted one shows parameter names such as :clase where the codes
        // would stand.
        const CustomerSelectionResult r = BuildCustomerSelection(c.choices);
        EXPECT_EQ(r.refusal.toStdString(), c.refusal);
        EXPECT_EQ(r.selection.expression.toStdString(), c.expression);
    }
    // The caption shows the name, not the code, and the colon is spaced differently for zones and
    // salesmen, so both texts are compared literally.
    EXPECT_EQ(BuildCustomerSelection({{}, {}, 1, "01", "NORTE", {}, {}, {}}).selection.caption, "Zona: NORTE");
    EXPECT_EQ(BuildCustomerSelection({{}, {}, 2, {}, {}, "01", "PEDRO", {}}).selection.caption, "Vendedor :PEDRO");
}

TEST_F(ReceivablesReportsTest, CodeWithQuotePercentOrStarSelectsExactlyThatCustomerInEveryReport)
{
    const QDate cut(2024, 3, 31);
    // A quote would end an SQL string literal early, while % and * are common wildcards. All three
    // codes are stored before the first report runs, so each query also has the other two
    // customers to leave out.
    for (const char* code : {"O'B", "5%", "X*"}) {
        SCOPED_TRACE(code);
        ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                      {{code, "RARO"}});
        document(code, "000001", QDate(2024, 3, 1), QDate(2024, 3, 1), "SAN04", 10);
    }
    // A1 owes the same amount in the same column, so a selection that fell back to everyone would
    // return more than one customer.
    document("A1", "000009", QDate(2024, 3, 1), QDate(2024, 3, 1), "SAN04", 10);
    for (const char* code : {"O'B", "5%", "X*"}) {
        SCOPED_TRACE(code);
        const CustomerSelection s = only(QString::fromLatin1(code));
        const auto statement = CustomerStatement(ts.connection(), s, 0, cut);
        ASSERT_EQ(statement.size(), 1);
        EXPECT_EQ(statement[0].customer.code, QString::fromLatin1(code));
        const AgeingReport ageing = ReceivablesAgeing(ts.connection(), s, QStringLiteral("CDGOCLI"), {}, cut, {});
        ASSERT_EQ(ageing.customers.size(), 1);
        EXPECT_EQ(ageing.customers[0].customer.code, QString::fromLatin1(code));
        // Due 1 March and cut on 31 March, the document is well past the 10 days asked for. The
        // last date, in March, makes the report read SAN04, where the balance was stored.
        const OverdueReport overdue = CustomersOverdue(ts.connection(), s, 10, cut, QDate(2024, 3, 1));
        ASSERT_EQ(overdue.customers.size(), 1);
        EXPECT_EQ(overdue.customers[0].customer.code, QString::fromLatin1(code));
    }
}

TEST_F(ReceivablesReportsTest, StatementSplitsDueAndOverdueAndChargesInterestOnDebitsOnly)
{
    const QDate cut(2024, 3, 31);
    document("A1", "000001", cut, QDate(2024, 3, 1), "SAN04", 100);                // due on the cut-off
    // Commercial days count each month as 30: one month from 29 February gives 30, and 31 less 29
    // adds 2. The calendar would give 31, so the case tells the two apart.
    document("A1", "000002", QDate(2024, 2, 29), QDate(2024, 2, 1), "SAN04", 300); // 32 commercial days
    // A credit keeps its sign in the overdue column and earns no interest, although it is 60 days
    // late.
    document("A1", "000003", QDate(2024, 1, 31), QDate(2024, 1, 1), "SAN04", -50); // overdue credit
    // Issued on 2 April, it is left off the paper statement but kept in the text one, which is why
    // the two balances differ.
    document("A1", "000004", QDate(2024, 4, 30), QDate(2024, 4, 2), "SAN04", 70);  // dated after the cut-off
    document("B2", "000005", QDate(2024, 3, 1), QDate(2024, 3, 1), "SAN04", 0);    // only zero balances
    // The 90 stands in SAN03, which a March cut-off does not read, so B2 still counts as having
    // only zero balances.
    document("B2", "000006", QDate(2024, 3, 1), QDate(2024, 3, 1), "SAN03", 90);

    // The 2 is a percentage per 30 days: 300 for 32 days gives 32 / 30 * 300 * 2 / 100 = 6.4.
    const QList<StatementCustomer> s = CustomerStatement(ts.connection(), all(), 2, cut);
    ASSERT_EQ(s.size(), 1) << "a customer with only zero balances does not print";
    const StatementCustomer& c = s[0];
    ASSERT_EQ(c.lines.size(), 4);
    EXPECT_EQ(c.customer.telephones, "111 22");
    const struct
    {
        int days;
        double current, overdue, interest;
        bool onPaper;
    } expected[] = {{0, 100, 0, 0, true},
                    {32, 0, 300, 32 / 30.0 * 300 * 2 / 100, true},
                    {60, 0, -50, 0, true},
                    {0, 70, 0, 0, false}};
    // Lines are compared by position, so they must come back in the order of the document numbers.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.lines[i].days, expected[i].days);
        EXPECT_DOUBLE_EQ(c.lines[i].current, expected[i].current);
        EXPECT_DOUBLE_EQ(c.lines[i].overdue, expected[i].overdue);
        EXPECT_DOUBLE_EQ(c.lines[i].interest, expected[i].interest);
        EXPECT_EQ(c.lines[i].onPaper, expected[i].onPaper);
    }
    // 100 + 300 - 50; the document dated in April is not in it.
    EXPECT_DOUBLE_EQ(c.paper.balance, 350);
    // The average is a plain one over the three paper lines, not weighted by amount: 92 / 3, about
    // 30.67 days. The line due on the cut-off counts with 0 and the credit with its 60.
    EXPECT_DOUBLE_EQ(c.paper.averageDays, (0 + 32 + 60) / 3.0);
    EXPECT_DOUBLE_EQ(c.text.balance, 420) << "the text twin lists every document";

    // SANnn holds the balance at the start of month nn, so a cut-off reads the following month's
    // column. December has no following month and takes the final balance instead.
    EXPECT_EQ(StatementBalanceColumn(QDate(2024, 12, 31)), "SALDO");
    EXPECT_EQ(StatementBalanceColumn(QDate(2024, 11, 30)), "SAN12");
    document("C3", "000007", QDate(2024, 12, 1), QDate(2024, 12, 1), "SALDO", 40);
    const auto december = CustomerStatement(ts.connection(), only(QStringLiteral("C3")), 0, QDate(2024, 12, 31));
    ASSERT_EQ(december.size(), 1) << "December reads SALDO";
    EXPECT_DOUBLE_EQ(december[0].paper.balance, 40);
}

TEST_F(ReceivablesReportsTest, AgeingPutsEachBoundaryInItsRangeForBothBucketSets)
{
    const QDate at(2024, 6, 30);
    for (const AgeingBuckets& b : {AgeingBuckets{5, 10, 15}, AgeingBuckets{30, 60, 90}}) {
        SCOPED_TRACE(b.d1);
        // The limits belong to the lower range: with 5, 10 and 15, day 5 falls in column 1, day 6
        // in 2, day 15 in 3 and day 16 in 4. Zero and negative days share column 0, not yet due.
        const struct
        {
            int days, column;
        } cases[] = {{0, 0}, {-3, 0}, {b.d1, 1}, {b.d1 + 1, 2}, {b.d2, 2}, {b.d3, 3}, {b.d3 + 1, 4}};
        for (const auto& c : cases)
            EXPECT_EQ(b.columnFor(c.days), c.column) << c.days;
    }
    // There are four headings for five columns, as the not yet due column has none here. Each
    // range starts one day above the limit before it.
    EXPECT_EQ(AgeingBuckets({5, 10, 15}).headings(),
              QStringList({"1   A   5", "6   A   10", "11   A   15", "Más de 15"}));
    EXPECT_EQ(AgeingBuckets({30, 60, 90}).headings(),
              QStringList({"1   A   30", "31   A   60", "61   A   90", "Más de 90"}));

    // Due on the date, 5 and 6 days overdue (commercial days) for the first
    // customer; the second's balances cancel out; the third has one in
    // another account.
    document("A1", "000001", at, QDate(2024, 6, 1), "SAN07", 100);
    document("A1", "000002", QDate(2024, 6, 25), QDate(2024, 6, 1), "SAN07", 20);
    document("A1", "000003", QDate(2024, 6, 24), QDate(2024, 6, 1), "SAN07", 30);
    // It has a balance in the column read, but its date is after 30 June, so A1 keeps three lines
    // and the 999 reaches no total.
    document("A1", "000004", QDate(2024, 7, 5), QDate(2024, 7, 1), "SAN07", 999); // after the analysis date
    // Equal and opposite balances leave B2 at zero, so the whole customer is dropped, not only its
    // amount.
    document("B2", "000005", QDate(2024, 1, 1), QDate(2024, 1, 1), "SAN07", 80);
    document("B2", "000006", QDate(2024, 1, 1), QDate(2024, 1, 1), "SAN07", -80);
    // From 1 January to 30 June there are 179 commercial days, so the 60 goes to the last column.
    document("C3", "000007", QDate(2024, 1, 1), QDate(2024, 1, 1), "SAN07", 60, "130510");

    const AgeingReport r = ReceivablesAgeing(ts.connection(), all(), QStringLiteral("CDGOCLI"), {}, at, {5, 10, 15});
    ASSERT_EQ(r.customers.size(), 2) << "balances that cancel out neither print nor count";
    EXPECT_EQ(r.customers[0].customer.code, "A1");
    ASSERT_EQ(r.customers[0].lines.size(), 3);
    const AgeingSums& a = r.customers[0].totals;
    EXPECT_DOUBLE_EQ(a.amounts[0], 100) << "due on the analysis date is not yet due";
    EXPECT_DOUBLE_EQ(a.amounts[1], 20);
    EXPECT_DOUBLE_EQ(a.amounts[2], 30);
    // 100 + 20 + 30 from A1 and 60 from C3.
    EXPECT_DOUBLE_EQ(r.totals.balance, 210);
    EXPECT_DOUBLE_EQ(r.totals.amounts[4], 60);
    // Index -1 stands for the whole balance, while 0 to 4 name the ageing columns.
    EXPECT_DOUBLE_EQ(r.totals.percentOf(-1), 100);
    EXPECT_NEAR(r.totals.percentOf(0), 100 / 210.0 * 100, 1e-9);

    // The limit looks at the document's account, not the customer's: C3's record says 130505 and
    // B2's says 130510, yet only C3 has a document on 130510.
    const AgeingReport one =
        ReceivablesAgeing(ts.connection(), all(), QStringLiteral("NOMBCLI"), QStringLiteral("130510"), at, {});
    ASSERT_EQ(one.customers.size(), 1) << "the account limits the documents";
    EXPECT_EQ(one.customers[0].customer.code, "C3");
}

TEST_F(ReceivablesReportsTest, OverdueReportTakesNDaysOrMoreOnTheSessionMonthColumn)
{
    const QDate cut(2024, 5, 20);
    // The session's month is March: SAN04, whatever the cut-off's month.
    document("A1", "000001", QDate(2024, 5, 10), QDate(2024, 3, 1), "SAN04", 100); // 10 days
    document("A1", "000002", QDate(2024, 5, 30), QDate(2024, 3, 1), "SAN04", 40);  // not yet due
    document("B2", "000003", QDate(2024, 5, 11), QDate(2024, 3, 1), "SAN04", 70);  // 9 days
    // SAN06 is the column a May cut-off would read. The 500 therefore shows up if the report takes
    // the month from the cut-off instead of the session.
    document("C3", "000004", QDate(2024, 1, 1), QDate(2024, 1, 1), "SAN06", 500);  // other column

    // The limit is inclusive: A1's document is exactly 10 days overdue and qualifies, B2's at 9
    // does not.
    const OverdueReport r = CustomersOverdue(ts.connection(), all(), 10, cut, QDate(2024, 3, 1));
    ASSERT_EQ(r.customers.size(), 1) << "nine days overdue alone does not make its customer print";
    const OverdueCustomer& c = r.customers[0];
    EXPECT_EQ(c.customer.code, "A1");
    ASSERT_EQ(c.lines.size(), 2);
    EXPECT_TRUE(c.lines[0].prints());
    // The document not yet due stays in the list although it does not print, because the paper
    // totals still need its 40.
    EXPECT_FALSE(c.lines[1].prints());
    // 100 + 40: once a customer qualifies, the paper balance takes in its documents that do not
    // print.
    EXPECT_DOUBLE_EQ(c.paper.balance, 140);
    EXPECT_DOUBLE_EQ(c.paper.notDue, 40);
    EXPECT_DOUBLE_EQ(c.text.balance, 100) << "the text twin sums printed lines only";
    EXPECT_DOUBLE_EQ(r.text.overdue, 100);
    EXPECT_DOUBLE_EQ(r.text.percentOf(r.text.overdue), 100);
    // Empty sums give 0 instead of dividing by a zero balance.
    EXPECT_DOUBLE_EQ(OverdueSums{}.percentOf(0), 0);
}

TEST_F(ReceivablesReportsTest, ExtractListsPeriodMovementsWithHistoryBalancesAndFlagsDisagreement)
{
    // The first two accounts have IFSECTA 1 and count as receivable. 110505 has 0, so its lines
    // must stay out of the extract.
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
                  {{"130505", "D", "1"}, {"130510", "D", "1"}, {"110505", "D", "0"}});
    ts.insertRows(
        QStringLiteral("TBLCLIHI"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN01"), QStringLiteral("SALDO")},
        {{"130505", "A1", 100.0, 150.0}, {"130510", "A1", 10.0, 10.0}, {"130505", "B2", 0.0, 30.0}});
    const QStringList f{QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"), QStringLiteral("FECHMVK"),
                        QStringLiteral("FNTEMVK"), QStringLiteral("CBTEMVK"), QStringLiteral("VRDBMVK"),
                        QStringLiteral("VRCRMVK")};
    // A1 has 80 of debits and 30 of credits inside the year. The two 999 lines must be left out,
    // one for its account and one for its 2023 date, and C3's only line falls in 2025.
    ts.insertRows(QStringLiteral("TBLKONTR"), f,
                  {{"130505", "A1", QDate(2024, 2, 1), "46", "000001", 80.0, 0.0},
                   {"130505", "A1", QDate(2024, 7, 1), "09", "000002", 0.0, 30.0},
                   {"110505", "A1", QDate(2024, 7, 1), "09", "000002", 999.0, 0.0},
                   {"130510", "A1", QDate(2023, 12, 31), "46", "000003", 999.0, 0.0},
                   {"130505", "B2", QDate(2024, 3, 1), "46", "000004", 20.0, 0.0},
                   {"130505", "C3", QDate(2025, 1, 1), "46", "000005", 20.0, 0.0}});
    EXPECT_EQ(ReceivableAccounts(ts.connection()), QStringList({"130505", "130510"}));
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    const QList<ExtractCustomer> e = CustomerExtract(ts.connection(), all(), from, to);
    ASSERT_EQ(e.size(), 2) << "a customer without movements has no page";
    EXPECT_DOUBLE_EQ(e[0].opening, 110) << "SAN01 over both receivable accounts";
    EXPECT_DOUBLE_EQ(e[0].closing, 160) << "SALDO";
    ASSERT_EQ(e[0].movements.size(), 2);
    EXPECT_EQ(MonthDay(e[0].movements[0].date), "02-01");
    // Opening plus debits less credits: 110 + 80 - 30 = 160, the same as the stored closing, so A1
    // needs no check.
    EXPECT_DOUBLE_EQ(e[0].computedClosing(), 160);
    EXPECT_FALSE(e[0].toCheck());
    EXPECT_TRUE(e[1].toCheck()) << "B2's history says 30, its movements 20";

    // A1 has a history balance of 10 on this account, but its only movement there is from 2023. A
    // balance alone does not make a page.
    const QList<ExtractCustomer> one = CustomerExtract(ts.connection(), all(), from, to, QStringLiteral("130510"));
    EXPECT_TRUE(one.isEmpty()) << "the account limits the movements";
    const QList<ExtractCustomer> limited =
        CustomerExtract(ts.connection(), only(QStringLiteral("A1")), from, to, QStringLiteral("130505"));
    ASSERT_EQ(limited.size(), 1);
    EXPECT_DOUBLE_EQ(limited[0].opening, 100) << "and the balances";
}

// The movement exists but the chart of accounts is empty. An empty account list must select
// nothing, not lift the account filter.
TEST_F(ReceivablesReportsTest, ExtractWithoutReceivableAccountsInTheChartIsEmpty)
{
    ts.insertRows(
        QStringLiteral("TBLKONTR"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"), QStringLiteral("FECHMVK"), QStringLiteral("VRDBMVK")},
        {{"130505", "A1", QDate(2024, 2, 1), 80.0}});
    EXPECT_TRUE(CustomerExtract(ts.connection(), all(), QDate(2024, 1, 1), QDate(2024, 12, 31)).isEmpty());
}

}  // namespace receivables_reports_test
