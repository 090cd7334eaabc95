// The figures of the ledger books on the fixture company, on both engines:
// an account of a level summed over every sub-account below it, the trial
// balance of the month, accumulated and of the closing period with its
// classification, zero suppression and totals, the ledger book's lines and
// the lines it leaves out; nothing read from another year or company.
#include "frame/core/ZavUtils.h"
#include "ledger_reports/rules/LedgerBook.h"
#include "ledger_reports/rules/LevelSums.h"
#include "ledger_reports/rules/TrialBalance.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace ledger_report_figures_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

class LedgerReportFigures : public test::LedgerReportEngineTest
{
protected:
    // "account opening debit credit | left right ×4" of each line.
    static QStringList lines(const TrialBalanceFigures& figures)
    {
        QStringList out;
        for (const TrialBalanceLine& l : figures.lines) {
            QStringList cells{l.account, QString::number(l.opening), QString::number(l.pairs[0].left),
                              QString::number(l.pairs[0].right)};
            for (int p = 1; p < kTrialBalancePairs; ++p)
                cells << QString::number(l.pairs[p].left) + QLatin1Char('/') + QString::number(l.pairs[p].right);
            out << cells.join(u' ');
        }
        return out;
    }
};

} // namespace

TEST_P(LedgerReportFigures, ALevelAccountSumsEverySubAccountBeginningWithItsCodeAndNoOther)
{
    data::Transaction undo(*company->year().store());
    test::VoucherLedger rows(&company->year());
    // A fourth-level account under 1105, and codes with the characters a
    // pattern would read: "1*" holds only the codes that really begin so.
    rows.add("TBLKONHI", {{"CDGOCTA", "110505"}, {"MDB03", 7.0}});
    rows.add("TBLKONHI", {{"CDGOCTA", "1*05"}, {"MDB03", 3.0}});
    rows.add("TBLKONHI", {{"CDGOCTA", "1%05"}, {"MDB03", 5.0}});
    const QHash<QString, QList<double>> sums =
        SumOverSubAccounts(company->year(), {"1", "11", "1105", "1*", "1%", "2", "7", "14"},
                           {{"MDB03"}, {"MDB01", "MDB02", "MDB03"}, {"SAN01"}}, 2);
    const struct
    {
        const char* account;
        double march, toMarch, opening;
    } cases[] = {
        {"1", 500 + 7 + 3 + 5, 1500 + 7 + 3 + 5, 100}, // 1105, 1305, 110505 and the odd codes
        {"11", 7, 1007, 100},                          // 1105 and 110505
        {"1105", 7, 1007, 100},
        {"1*", 3, 3, 0},
        {"1%", 5, 5, 0},
        {"2", 0, 0, 0},
        {"7", 0, 0, 0},  // no account below it
        {"14", 0, 0, 0}, // 1435 has no history row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const QList<double> s = sums.value(QString::fromLatin1(c.account));
        ASSERT_EQ(s.size(), 3);
        EXPECT_DOUBLE_EQ(s[0], c.march);
        EXPECT_DOUBLE_EQ(s[1], c.toMarch);
        EXPECT_DOUBLE_EQ(s[2], c.opening);
    }
    // A column outside the whitelist never reaches the statement.
    EXPECT_THROW(SumOverSubAccounts(company->year(), {"1"}, {{"CDGOCTA"}}, 2), std::invalid_argument);
    EXPECT_THROW(SumOverSubAccounts(company->year(), {"1"}, {{"SAN01) FROM TBLKONHI; --"}}, 2), std::invalid_argument);
}

TEST_P(LedgerReportFigures, TrialBalanceOfTheMonthAccumulatedAndOfTheClosingPeriod)
{
    const struct
    {
        const char* name;
        int month;
        bool accumulated, suppress;
        QStringList lines; // account opening debit credit deudor/acreedor activo/pasivo perdida/ganancia
    } cases[] = {
        {"March alone",
         3,
         false,
         false,
         {"1 1100 500 200 300/0 300/0 0/0", "2 -400 0 0 0/0 0/0 0/0", "3 -1100 0 0 0/0 0/0 0/0",
          "4 0 0 500 0/500 0/0 0/500", "5 400 200 0 200/0 0/0 200/0", "8 0 0 0 0/0 0/0 0/0", "9 0 0 0 0/0 0/0 0/0"}},
        {"March alone, zero accounts left out",
         3,
         false,
         true,
         {"1 1100 500 200 300/0 300/0 0/0", "2 -400 0 0 0/0 0/0 0/0", "3 -1100 0 0 0/0 0/0 0/0",
          "4 0 0 500 0/500 0/0 0/500", "5 400 200 0 200/0 0/0 200/0"}},
        {"March accumulated",
         3,
         true,
         true,
         {"1 100 1500 200 1400/0 1400/0 0/0", "2 0 0 400 0/400 0/400 0/0", "3 -100 0 1000 0/1100 0/1100 0/0",
          "4 0 0 500 0/500 0/0 0/500", "5 0 600 0 600/0 0/0 600/0"}},
        // Memorandum accounts show their figures and classify nothing.
        // Memorandum accounts show their figures and classify nothing.
        {"December alone",
         12,
         false,
         true,
         {"1 1250 0 0 0/0 0/0 0/0", "3 -1100 0 0 0/0 0/0 0/0", "4 -750 0 0 0/0 0/0 0/0", "5 600 0 0 0/0 0/0 0/0",
          "8 0 50 0 0/0 0/0 0/0", "9 0 0 50 0/0 0/0 0/0"}},
        {"closing period",
         13,
         true,
         true,
         {"1 1250 0 0 1250/0 1250/0 0/0", "3 -1100 0 150 0/1250 0/1250 0/0", "4 -750 750 0 0/0 0/0 0/0",
          "5 600 150 750 0/0 0/0 0/0", "8 50 0 0 0/0 0/0 0/0", "9 -50 0 0 0/0 0/0 0/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrialBalanceOptions options;
        options.level = 1;
        options.accumulated = c.accumulated;
        options.suppressZeros = c.suppress;
        const TrialBalanceFigures figures =
            TrialBalance(company->year(), LedgerReportCompany::context(c.month), options);
        QStringList expected = c.lines;
        expected.sort();
        QStringList got = lines(figures);
        got.sort();
        EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        // Every pair of columns closes equal.
        for (int p = 0; p < kTrialBalancePairs; ++p)
            EXPECT_DOUBLE_EQ(figures.totals.grand[p].left, figures.totals.grand[p].right) << p;
    }
    // The accumulated March closes with its balancing figures.
    TrialBalanceOptions accumulated;
    accumulated.accumulated = true;
    const TrialBalanceTotals t = TrialBalance(company->year(), LedgerReportCompany::context(3), accumulated).totals;
    EXPECT_DOUBLE_EQ(t.opening, 0);
    EXPECT_DOUBLE_EQ(t.sums[0].left, 2100);
    EXPECT_DOUBLE_EQ(t.sums[0].right, 2100);
    EXPECT_DOUBLE_EQ(t.balancing[2].left, 100); // assets 1400 under liabilities 1500
    EXPECT_DOUBLE_EQ(t.balancing[2].right, 0);
    EXPECT_DOUBLE_EQ(t.balancing[3].left, 0); // losses 600 over gains 500
    EXPECT_DOUBLE_EQ(t.balancing[3].right, 100);
    EXPECT_DOUBLE_EQ(t.grand[2].left, 1500);
    EXPECT_DOUBLE_EQ(t.grand[3].right, 600);
}

TEST_P(LedgerReportFigures, LedgerBookPrintsTheAccountsWithFiguresAndReadsOnlyItsOwnYear)
{
    const struct
    {
        const char* name;
        int month, level;
        const char* lines; // account opening debit credit closing
        const char* totals;
    } cases[] = {
        {"March, detail accounts", 3, 3,
         "1105 1100 0 200 900|1305 0 500 0 500|2205 -400 0 0 -400|3105 -1100 0 0 -1100|4135 0 0 500 -500|"
         "5105 400 200 0 600",
         "0 700 700 0"},
        {"December, level 2", 12, 2,
         "11 1050 0 0 1050|13 200 0 0 200|31 -1100 0 0 -1100|41 -750 0 0 -750|51 600 0 0 600|"
         "81 0 50 0 50|91 0 0 50 -50",
         "0 50 50 0"},
        {"closing period", 13, 1,
         "1 1250 0 0 1250|3 -1100 0 150 -1250|4 -750 750 0 0|5 600 150 750 0|8 50 0 0 50|9 -50 0 0 -50", "0 900 900 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LedgerBookFigures book = LedgerBook(company->year(), LedgerReportCompany::context(c.month), c.level);
        QStringList got;
        for (const LedgerBookLine& l : book.lines)
            got << QStringList{l.account, QString::number(l.opening), QString::number(l.debit),
                               QString::number(l.credit), QString::number(l.closing)}
                       .join(u' ');
        EXPECT_EQ(got.join(u'|').toStdString(), c.lines);
        const LedgerBookLine& t = book.totals;
        EXPECT_EQ(QStringList({QString::number(t.opening), QString::number(t.debit), QString::number(t.credit),
                               QString::number(t.closing)})
                      .join(u' ')
                      .toStdString(),
                  c.totals);
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(LedgerReportFigures);

} // namespace ledger_report_figures_test
