// The ledger reports' rules that need no data: the classification of a
// trial balance line by its class, the balancing figures of a pair of
// columns and the summary built on them, the period captions, the folio
// runs and the query windows' periods.
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/FolioPages.h"
#include "ledger_reports/rules/LedgerBook.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "ledger_reports/rules/TrialBalance.h"
#include "support/LocaleFixture.h"

#include <gtest/gtest.h>

namespace ledger_report_rules_test {

using namespace zav;

namespace {

// Leaves out pair 0, the month's movements, because the classification fills only the pairs after
// it. A debit balance of 300 in class 1 reads "300/0 300/0 0/0".
std::string pairs(const TrialBalanceLine& l)
{
    QStringList cells;
    for (int p = 1; p < kTrialBalancePairs; ++p)
        cells << QString::number(l.pairs[p].left) + QLatin1Char('/') + QString::number(l.pairs[p].right);
    return cells.join(u' ').toStdString();
}

// Gives the month as two digits, so 3 becomes "03". Month 13, the closing period, starts and ends
// on the same day; other months start on the first of the month of their end date.
PostingContext sessionIn(int month, const QDate& end)
{
    PostingContext c;
    c.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    c.periodStart = month == 13 ? end : QDate(end.year(), end.month(), 1);
    c.periodEnd = c.cutOffDate = end;
    return c;
}

} // namespace

TEST(TrialBalanceRules, ClassDecidesWhereTheBalanceGoes)
{
    const struct
    {
        const char* accountClass;
        double net;
        // One text holds the three classified pairs. Classes 1 to 3 fill the second pair, classes
        // 4 to 7 the third, and 0, 8 and 9 fill none. A credit net loses its sign when it moves to
        // the right: -400 in class 2 becomes 0/400.
        const char* pairs; // deudor/acreedor activo/pasivo perdida/ganancia
    } cases[] = {
        {"1", 300, "300/0 300/0 0/0"},  {"2", -400, "0/400 0/400 0/0"}, {"3", 250.5, "250.5/0 250.5/0 0/0"},
        {"4", -500, "0/500 0/0 0/500"}, {"5", 200, "200/0 0/0 200/0"},  {"6", 10, "10/0 0/0 10/0"},
        {"7", -10, "0/10 0/0 0/10"},    {"0", 300, "0/0 0/0 0/0"},      {"8", 50, "0/0 0/0 0/0"},
        {"9", -50, "0/0 0/0 0/0"},      {" 1 ", 5, "5/0 5/0 0/0"}, // the class is trimmed
        {"1", 0, "0/0 0/0 0/0"},                                   // a net of zero is a credit balance of zero
        {"5", -0.0, "0/0 0/0 0/0"},                                // never a negative zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.accountClass) + " " + std::to_string(c.net));
        TrialBalanceLine line;
        ClassifyTrialBalanceLine(line, QString::fromLatin1(c.accountClass), c.net);
        EXPECT_EQ(pairs(line), c.pairs);
        // An equality check takes -0.0 and 0.0 for the same number, so the sign bit is read on its
        // own.
        EXPECT_FALSE(std::signbit(line.pair(TrialBalancePair::Balances).right));
    }
    // A blank class leaves the line as it was.
    TrialBalanceLine line;
    // Starts from 7 rather than zero, so that a line left alone can be told from a line that was
    // cleared.
    line.pair(TrialBalancePair::Balances) = {7, 0};
    ClassifyTrialBalanceLine(line, QStringLiteral("  "), 300);
    EXPECT_EQ(pairs(line), "7/0 0/0 0/0");
}

TEST(TrialBalanceRules, BalancingLineEvensEachPairOfColumns)
{
    // Debits 100 and credits 80: 0 under the debits, 20 under the credits,
    // 100 and 100 in the grand total.
    TrialBalanceLine a, b;
    a.account = "1";
    a.pair(TrialBalancePair::Movements) = {60, 80};
    b.account = "2";
    b.pair(TrialBalancePair::Movements) = {40, 0};
    // 0.1 + 0.2 is slightly more than 0.3 in binary, so the opening and the results pair bring a
    // difference in the last bit into the sums.
    a.opening = 0.1;
    b.opening = 0.2;
    a.pair(TrialBalancePair::Results) = {0.1, 0};
    b.pair(TrialBalancePair::Results) = {0.2, 0.3};
    const TrialBalanceTotals t = TrialBalanceTotalsOf({a, b}, 2);
    EXPECT_DOUBLE_EQ(t.sums[0].left, 100);
    EXPECT_DOUBLE_EQ(t.sums[0].right, 80);
    EXPECT_DOUBLE_EQ(t.balancing[0].left, 0);
    EXPECT_DOUBLE_EQ(t.balancing[0].right, 20);
    EXPECT_DOUBLE_EQ(t.grand[0].left, 100);
    EXPECT_DOUBLE_EQ(t.grand[0].right, 100);
    EXPECT_DOUBLE_EQ(t.opening, 0.3);
    // 0.1 + 0.2 against 0.3 is even, not a difference in the last bit.
    EXPECT_EQ(t.balancing[3].left, 0);
    // Compared exactly, since a tolerant comparison would not show that the residue was rounded
    // away.
    EXPECT_EQ(t.balancing[3].right, 0);
    EXPECT_FALSE(std::signbit(t.balancing[3].left));

    // The balancing figure goes to the smaller side and is not negative. With -10 against 5 the
    // left side needs 15, as -10 + 15 = 5.
    const struct
    {
        double left, right, balancingLeft, balancingRight;
    } cases[] = {{100, 80, 0, 20}, {80, 100, 20, 0}, {50, 50, 0, 0}, {0, 0, 0, 0}, {-10, 5, 15, 0}};
    for (const auto& c : cases) {
        const ColumnPair b = BalancingFigures({c.left, c.right});
        EXPECT_DOUBLE_EQ(b.left, c.balancingLeft) << c.left << "/" << c.right;
        EXPECT_DOUBLE_EQ(b.right, c.balancingRight) << c.left << "/" << c.right;
    }
}

TEST(LedgerCaptions, CutOffRangeAndSpelledDates)
{
    // The captions are compared as literal text, so the date pattern and separators are set here
    // instead of coming from the machine.
    test::LocaleFixture locale(
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    EXPECT_EQ(CutOffCaption(QDate(2024, 3, 31), false), "Fecha Corte 31/03/2024");
    EXPECT_EQ(CutOffCaption(QDate(2024, 12, 31), true), "Fecha Corte 31/12/2024 - Cierre");
    EXPECT_EQ(DateRangeCaption(QDate(2024, 3, 1), QDate(2024, 3, 31), false), "Del 01/03/2024 Al 31/03/2024");
    // The closing period is a range of a single day, the shape sessionIn gives to month 13, and
    // only the flag adds the ending.
    EXPECT_EQ(DateRangeCaption(QDate(2024, 12, 31), QDate(2024, 12, 31), true),
              "Del 31/12/2024 Al 31/12/2024 - Cierre");
    EXPECT_EQ(SpelledDate(QDate(2006, 3, 31)), "Marzo 31 de 2006");
    EXPECT_EQ(LedgerBookCutOffLine(sessionIn(3, QDate(2006, 3, 31)), false), "Fecha Corte Marzo 31 de 2006");
    EXPECT_EQ(LedgerBookCutOffLine(sessionIn(3, QDate(2006, 3, 31)), true), "FECHA CORTE Marzo 31 de 2006");
    EXPECT_EQ(LedgerBookCutOffLine(sessionIn(13, QDate(2006, 12, 31)), false),
              "Fecha Corte Diciembre 31 de 2006 - Cierre");
    // The second argument changes more than the capitals: for month 13 it also changes the ending
    // from "Cierre" to "Cambio".
    EXPECT_EQ(LedgerBookCutOffLine(sessionIn(13, QDate(2006, 12, 31)), true),
              "FECHA CORTE Diciembre 31 de 2006 - Cambio");
}

TEST(FolioPages, ARunNeedsATextAndAnOrderedRange)
{
    // The upper limit lies between the cases: 999999999 prints and 1000000000 is refused. Where
    // the text is blank the range is valid, so each refusal has one cause.
    const struct
    {
        const char* text;
        qint64 first, last;
        const char* refusal; // empty: it prints
        qint64 pages;
    } cases[] = {
        {"LIBRO MAYOR", 1, 1, "", 1},
        {"LIBRO MAYOR", 101, 150, "", 50},
        {"LIBRO DIARIO", 999999998, 999999999, "", 2},
        {"   ", 1, 5, "Debe Digitar el Texto para los folios", 5},
        {"", 1, 5, "Debe Digitar el Texto para los folios", 5},
        {"LIBRO", 0, 5, "Los folios van", 6},
        {"LIBRO", 1, 1000000000, "Los folios van", 1000000000},
        {"LIBRO", 10, 9, "Los folios van", 0},
    };
    for (const auto& c : cases) {
        const FolioRun run{QString::fromLatin1(c.text), c.first, c.last};
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
        const QString refusal = CheckFolioRun(run);
        // Only the start of a refusal is compared, which leaves the rest of its wording free to
        // change.
        if (*c.refusal)
            EXPECT_TRUE(refusal.startsWith(QString::fromLatin1(c.refusal))) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        // The count is last - first + 1 even for a refused run: 0 to 5 gives 6 and 10 to 9 gives
        // 0. A caller has to check the run before relying on its pages.
        EXPECT_EQ(run.pages(), c.pages);
    }
    EXPECT_EQ(FolioCaption(101), "FOLIO No 101");
    // A few thousand pages go without a question; one more is asked about.
    EXPECT_TRUE(FolioRunQuestion({QStringLiteral("DIARIO"), 1, kFolioPagesToConfirm}).isEmpty());
    // From 101 to 3101 there are 3001 folios, one above the limit of 3000. The expected text
    // spells these numbers out, so a change of kFolioPagesToConfirm has to be carried into it.
    EXPECT_EQ(FolioRunQuestion({QStringLiteral("DIARIO"), 101, 100 + kFolioPagesToConfirm + 1}),
              QStringLiteral("Va a generar 3001 folios, del 101 al 3101. ¿Desea continuar?"));
}

} // namespace ledger_report_rules_test
