// The analyses of the voucher lines by account and third party, and by
// account and cost centre, on the fixture company on both engines: the
// balance columns of a date range and of a period (December, the whole
// year, the closing period, February of a leap year and of a common one),
// the lines by account and third party with their balances and sums, a
// third party missing from the master left out, ranges bound; the cost
// centres of each account with their opening balance and lines, empty
// account edits taking every account ("9105" too), a centre with nothing
// printing no footer.
#include "frame/posting/QueryPeriod.h"
#include "ledger_reports/rules/AccountAnalyses.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace account_analyses_test {

using namespace zav;

namespace {

// Runs the account analyses on the company's year with a few rows added, and compares each whole
// result, flattened to one text by shown(), with the expected text; a row too many, a wrong sum or
// a changed order all fail. The choice of balance columns is tested apart, as it needs dates and
// no company. The engine tests open a transaction before they add rows and never commit it, so the
// additions are not meant to outlast the test.
class AccountAnalyses : public test::LedgerReportEngineTest
{
protected:
    // Each line added goes into the same voucher, NC-09-000009, whatever its date. No balance row
    // is written with it, so it changes the debits and credits of an analysis but not its opening
    // or closing columns.
    void line(const char* account, const char* nit, const char* centre, const QDate& date, double debit,
              double credit)
    {
        test::VoucherLedger(&company->year())
            .add("TBLKONTR", {{"FNTEMVK", "NC"},
                              {"PREFMVK", "09"},
                              {"CBTEMVK", "000009"},
                              {"FECHMVK", date},
                              {"CDGOCTA", account},
                              {"NITBMVK", nit},
                              {"BENEMVK", "SEGUN LINEA"},
                              {"CDGOCCTO", centre},
                              {"DESCMVK", "AGREGADA"},
                              {"VRDBMVK", debit},
                              {"VRCRMVK", credit}});
    }
    // Writes an account as "5105 GASTOS: party name opening>closing [voucher debit/credit]
    // debits/credits". Parties are parted by "; ", accounts by "|", and the sums of the whole
    // follow " = ", so an analysis that finds nothing reads " = 0/0". A party without a name
    // leaves two spaces in a row.
    static std::string shown(const AccountPartyFigures& f)
    {
        QStringList out;
        for (const AccountPartyLines& a : f.accounts) {
            QStringList parties;
            for (const PartyLines& p : a.parties) {
                QStringList lines;
                for (const AnalysisLine& l : p.lines)
                    lines << l.voucher() + u' ' + QString::number(l.debit) + u'/' + QString::number(l.credit);
                parties << p.party + u' ' + p.name + u' ' + QString::number(p.opening) + u'>' +
                               QString::number(p.closing) + QStringLiteral(" [") + lines.join(QStringLiteral(", ")) +
                               u']';
            }
            out << a.account + u' ' + a.name + QStringLiteral(": ") + parties.join(QStringLiteral("; ")) + u' ' +
                       QString::number(a.debits) + u'/' + QString::number(a.credits);
        }
        return QString(out.join(u'|') + QStringLiteral(" = ") + QString::number(f.debits) + u'/' +
                QString::number(f.credits))
            .toStdString();
    }
    // Writes a centre as opening+debits-credits=new balance, then its number of lines: "001
    // 400+200-0=600 1". "sin pie" marks a centre whose footer is not printed, and the account's
    // own new balance ends its part.
    static std::string shown(const CostCentreAnalysis& f)
    {
        QStringList out;
        for (const AccountCentreLines& a : f.accounts) {
            QStringList centres;
            for (const CentreLines& c : a.centres)
                centres << c.centre + u' ' + QString::number(c.opening) + u'+' + QString::number(c.debits) + u'-' +
                               QString::number(c.credits) + u'=' + QString::number(c.newBalance()) +
                               (c.printsFooter() ? QString() : QStringLiteral(" sin pie")) + u' ' +
                               QString::number(c.lines.size());
            out << a.account + QStringLiteral(": ") + centres.join(QStringLiteral("; ")) + QStringLiteral(" = ") +
                       QString::number(a.newBalance());
        }
        return out.join(u'|').toStdString();
    }
};

} // namespace

TEST(AnalysisColumns, RangesAndPeriodsReadTheirOpeningAndClosingColumns)
{
    // Both functions open on the first date's month but close differently. For March to May the
    // date range closes on the month after its end, SAN06, while the period looks at March and
    // closes on SAN04. After December there is no further month column, so SALDO closes it.
    const struct
    {
        QDate from, to;
        const char* transactions; // by date range
        const char* period;       // by the first date's month
    } cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 5, 31), "SAN03>SAN06", "SAN03>SAN04"},
        {QDate(2024, 11, 1), QDate(2024, 12, 31), "SAN11>SALDO", "SAN11>SALDO"},
        {QDate(2024, 12, 1), QDate(2024, 12, 31), "SAN12>SALDO", "SAN12>SALDO"},
        {QDate(2024, 1, 1), QDate(2024, 11, 30), "SAN01>SAN12", "SAN01>SAN02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.to.toString(Qt::ISODate).toStdString());
        const AnalysisColumns t = TransactionsBalanceColumns(c.from, c.to);
        EXPECT_EQ(QString(t.opening + u'>' + t.closing).toStdString(), c.transactions);
        const AnalysisColumns p = AccountPartyBalanceColumns(c.from, c.to);
        EXPECT_EQ(QString(p.opening + u'>' + p.closing).toStdString(), c.period);
    }

    // The whole year is the exception to closing by the first month: it starts in January but
    // closes on SALDO, not SAN02, whereas January to November above gives SAN02. "Cierre" is the
    // single day of 31 December and so reads the same columns as December.
    const struct
    {
        const char* period;
        int year;
        QDate first, last;
        const char* columns;
    } periods[] = {
        {"Año Completo", 2024, QDate(2024, 1, 1), QDate(2024, 12, 31), "SAN01>SALDO"},
        {"Cierre", 2024, QDate(2024, 12, 31), QDate(2024, 12, 31), "SAN12>SALDO"},
        {"Febrero", 2024, QDate(2024, 2, 1), QDate(2024, 2, 29), "SAN02>SAN03"},
        {"Febrero", 2023, QDate(2023, 2, 1), QDate(2023, 2, 28), "SAN02>SAN03"},
        {"Abril", 2024, QDate(2024, 4, 1), QDate(2024, 4, 30), "SAN04>SAN05"},
        {"Diciembre", 2024, QDate(2024, 12, 1), QDate(2024, 12, 31), "SAN12>SALDO"},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(std::string(p.period) + "/" + std::to_string(p.year));
        const std::optional<QueryPeriod> dates = QueryPeriodOf(QString::fromUtf8(p.period), p.year);
        // Stops the test before the empty optional would be read below.
        ASSERT_TRUE(dates.has_value());
        EXPECT_EQ(dates->from, p.first);
        EXPECT_EQ(dates->to, p.last);
        const AnalysisColumns c = AccountPartyBalanceColumns(dates->from, dates->to);
        EXPECT_EQ(QString(c.opening + u'>' + c.closing).toStdString(), p.columns);
    }
}

TEST_P(AccountAnalyses, TransactionsByAccountAndThirdPartyWithTheirBalances)
{
    data::Transaction undo(*company->year().store());
    // A third party missing from the master is not listed.
    line("5105", "777", "", QDate(2024, 3, 2), 9, 0);
    // The 777 line added above would raise the debits of 5105 from 600 to 609 if it were listed.
    // Account 1105 does have a line in March, but none with a third party, so its result is empty.
    const struct
    {
        // An empty span sets no limit. Codes compare as text: "9" to "999999999" takes 900200300
        // and leaves out 800100200, which would fall inside if they were compared as numbers.
        CodeSpan accounts, parties;
        QDate from, to;
        const char* figures;
    } cases[] = {
        {{}, {}, QDate(2024, 1, 1), QDate(2024, 3, 31),
         "3105 CAPITAL: 800100200 TERCERO UNO 0>-1000 [NC-01-000001 0/1000] 0/1000|"
         "5105 GASTOS: 800100200 TERCERO UNO 0>200 [NC-03-000002 200/0]; "
         "900200300 TERCERO DOS 0>400 [NC-02-000001 400/0] 600/0 = 600/1000"},
        {{"5105", "5105"}, {"9", "999999999"}, QDate(2024, 1, 1), QDate(2024, 12, 31),
         "5105 GASTOS: 900200300 TERCERO DOS 0>400 [NC-02-000001 400/0] 400/0 = 400/0"},
        // March to May: the opening of March, the balance after May.
        {{"5105", "5105"}, {"800100200", "800100200"}, QDate(2024, 3, 1), QDate(2024, 5, 31),
         "5105 GASTOS: 800100200 TERCERO UNO 0>200 [NC-03-000002 200/0] 200/0 = 200/0"},
        // December reads SALDO: the closing voucher moves CLOSE only.
        {{"3105", "3105"}, {}, QDate(2024, 12, 1), QDate(2024, 12, 31),
         "3105 CAPITAL: 800100200 TERCERO UNO -1000>-1000 [CC-13-000001 0/150] 0/150 = 0/150"},
        {{"1105", "1105"}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31), " = 0/0"},
        {{"' OR 1=1 --", "' OR 1=1 --"}, {}, QDate(2024, 1, 1), QDate(2024, 12, 31), " = 0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figures);
        EXPECT_EQ(shown(AccountThirdPartyTransactions(company->year(), c.accounts, c.parties, c.from, c.to, 2)),
                  c.figures);
    }
}

// Closing balances come from the history columns and are not worked out from the lines: 3105
// closes the year at -1000 although its lines credit 1150, and 777 stays at 0 with a debit of 9.
TEST_P(AccountAnalyses, AnalysisByAccountAndThirdPartyOfAPeriod)
{
    data::Transaction undo(*company->year().store());
    line("5105", "777", "", QDate(2024, 3, 2), 9, 0);
    // With no third party this line is left out, so the debits of 5105 are 9 + 200 + 400 = 609 and
    // not 614.
    line("5105", "", "", QDate(2024, 3, 3), 5, 0);
    const QueryPeriod year = *QueryPeriodOf(kWholeYearPeriod, 2024);
    // Every line with a third party, the missing one too, named as the line
    // names it.
    EXPECT_EQ(shown(AccountThirdPartyAnalysis(company->year(), {}, {}, year.from, year.to, 2)),
              "3105 CAPITAL: 800100200  0>-1000 [NC-01-000001 0/1000, CC-13-000001 0/150] 0/1150|"
              "5105 GASTOS: 777 SEGUN LINEA 0>0 [NC-09-000009 9/0]; 800100200  0>200 [NC-03-000002 200/0]; "
              "900200300  0>400 [NC-02-000001 400/0] 609/0 = 609/1150");
    const QueryPeriod march = *QueryPeriodOf(QStringLiteral("Marzo"), 2024);
    EXPECT_EQ(shown(AccountThirdPartyAnalysis(company->year(), "5105", "800100200", march.from, march.to, 2)),
              "5105 GASTOS: 800100200  0>200 [NC-03-000002 200/0] 200/0 = 200/0");
    // The closing period spans 31 December alone, so of the two lines of 3105 the closing
    // voucher's is left.
    const QueryPeriod closing = *QueryPeriodOf(QStringLiteral("Cierre"), 2024);
    EXPECT_EQ(shown(AccountThirdPartyAnalysis(company->year(), "3105", {}, closing.from, closing.to, 2)),
              "3105 CAPITAL: 800100200  -1000>-1000 [CC-13-000001 0/150] 0/150 = 0/150");
}

TEST_P(AccountAnalyses, CostCentresOfEachAccountWithTheirOpeningBalanceAndLines)
{
    data::Transaction undo(*company->year().store());
    test::VoucherLedger ledger(&company->year());
    ledger.add("TBLCTOCB", {{"CDGOCCTO", "002"}, {"NOMBCCTO", "VENTAS"}});
    // A longer code beginning with 9, and a centre with nothing at all.
    ledger.add("TBLCTOHI", {{"CDGOCTA", "9105"}, {"CDGOCTO", "002"}, {"SAN03", 70.0}});
    // This history row without amounts is what brings centre 002 under 5105, with zero figures and
    // no footer.
    ledger.add("TBLCTOHI", {{"CDGOCTA", "5105"}, {"CDGOCTO", "002"}});
    line("9105", "", "002", QDate(2024, 3, 9), 0, 20);
    // A line with neither debit nor credit is not listed: centre 001 still counts one line.
    line("5105", "", "001", QDate(2024, 3, 10), 0, 0);

    // The new balance is the opening column of March plus debits less credits, as 70 + 0 - 20 = 50
    // for 9105. An empty upper end keeps 9105 in the range from 5105. Asking for centre 001 alone
    // drops 9105 altogether, since it has nothing but 002.
    const struct
    {
        CodeSpan accounts, centres;
        const char* figures;
    } cases[] = {
        {{}, {}, "5105: 001 400+200-0=600 1; 002 0+0-0=0 sin pie 0 = 600|9105: 002 70+0-20=50 1 = 50"},
        {{"5105", ""}, {}, "5105: 001 400+200-0=600 1; 002 0+0-0=0 sin pie 0 = 600|9105: 002 70+0-20=50 1 = 50"},
        {{"9", "9999"}, {}, "9105: 002 70+0-20=50 1 = 50"},
        {{}, {"001", "001"}, "5105: 001 400+200-0=600 1 = 600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figures);
        EXPECT_EQ(shown(AccountCostCentreAnalysis(company->year(), c.accounts, c.centres, QDate(2024, 3, 1),
                                                  QDate(2024, 3, 31), 2)),
                  c.figures);
    }
}

// Gives the TEST_P cases above the engines they run on; the column test is a plain TEST and does
// not depend on it.
ZAV_INSTANTIATE_ENGINE_SUITE(AccountAnalyses);

} // namespace account_analyses_test
