// The columns an open document's balance is read on: the picker reads the
// session month's, the panes and reports a cut-off date's; and the columns
// of a report's period, for the working month or the year to date, always
// names of the whitelist.
#include "frame/posting/OpenDocumentColumns.h"

#include <QDate>

#include <QStringList>
#include <gtest/gtest.h>

namespace open_document_columns_test {

using namespace zav;

// The balance after a month is the opening of the next: month 9 reads SAN10. Month 12 has no next
// opening and reads SALDO, and 13, the closing period, reads CLOSE.
TEST(OpenDocumentColumns, BalanceAfterAMonthIsTheNextOpeningThenSaldoThenClose)
{
    const struct
    {
        int month;
        const char* column;
    } cases[] = {{1, "SAN02"}, {9, "SAN10"}, {11, "SAN12"}, {12, "SALDO"}, {13, "CLOSE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(BalanceColumnForMonth(c.month).toStdString(), c.column);
    }
}

TEST(OpenDocumentColumns, OpeningOfAMonthIsItsOwnSanColumn)
{
    EXPECT_EQ(OpeningColumnForMonth(1).toStdString(), "SAN01");
    EXPECT_EQ(OpeningColumnForMonth(12).toStdString(), "SAN12");
}

// Checks that the same month rules hold for other column stems, such as units, and not just for
// the default money ones.
TEST(OpenDocumentColumns, AMonthsFiveColumnsOnMoneyAndOnOtherStems)
{
    // The stems replace the default SAN, MDB, MCR, SALDO and CLOSE, which an empty initializer in
    // the cases below leaves in place.
    HistoryColumnStems units;
    units.opening = QStringLiteral("SANU");
    units.debit = QStringLiteral("ENTU");
    units.credit = QStringLiteral("SALU");
    units.balance = QStringLiteral("SALDOU");
    units.closing = QStringLiteral("CLOSEU");
    const struct
    {
        // In month 13 the movement columns are the debit or credit stem followed by the closing
        // stem, so ENTU and CLOSEU give ENTUCLOSEU, and the opening is the year's balance, since
        // no month column precedes it.
        int month;
        HistoryColumnStems stems;
        const char* columns; // opening debit credit balance closing
    } cases[] = {
        {1, {}, "SAN01 MDB01 MCR01 SALDO SAN02"},         {11, {}, "SAN11 MDB11 MCR11 SALDO SAN12"},
        {12, {}, "SAN12 MDB12 MCR12 SALDO SALDO"},        {13, {}, "SALDO MDBCLOSE MCRCLOSE SALDO CLOSE"},
        {3, units, "SANU03 ENTU03 SALU03 SALDOU SANU04"}, {13, units, "SALDOU ENTUCLOSEU SALUCLOSEU SALDOU CLOSEU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const HistoryMonthColumns m = HistoryColumnsForMonth(c.month, c.stems);
        // Joined into one string so that a failure shows the five names together.
        EXPECT_EQ(QStringList({m.opening, m.debit, m.credit, m.balance, m.closing}).join(u' ').toStdString(),
                  c.columns);
        // The opening and closing agree with the single-column routines.
        if (c.month <= 12 && c.stems.opening == QLatin1String("SAN")) {
            EXPECT_EQ(m.opening, OpeningColumnForMonth(c.month));
            EXPECT_EQ(m.closing, BalanceColumnForMonth(c.month));
        }
    }
}

namespace {

// A session of 2024 in the month (13: the closing period), its fiscal year
// starting in firstMonth.
PostingContext sessionIn(int month, int firstMonth = 1)
{
    // Builds the context by hand instead of from gParams, so these tests need neither a session
    // nor a store.
    PostingContext c;
    c.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    c.firstMonth = firstMonth;
    // Month 13 is no calendar month and would make an invalid date, so the closing period is the
    // single day 31 December.
    c.periodStart = month == 13 ? QDate(2024, 12, 31) : QDate(2024, month, 1);
    // The first of the next month less one day gives the month's last day, leap years included:
    // February 2024 ends on the 29th.
    c.periodEnd = month == 13 ? QDate(2024, 12, 31) : QDate(2024, month, 1).addMonths(1).addDays(-1);
    c.cutOffDate = c.periodEnd;
    return c;
}

// Writes the columns as opening, closing, debits and credits; an empty list leaves nothing between
// its bars.
std::string describe(const PeriodColumns& c)
{
    const QString text = c.opening + QLatin1Char(' ') + c.closing + QStringLiteral(" | ") + c.debits.join(u',') +
                         QStringLiteral(" | ") + c.credits.join(u',');
    return text.toStdString();
}

} // namespace

// Year to date moves the opening back to the fiscal year's first month and lists the movement
// columns from there: June in a year from April opens at SAN04, closes at SAN07 and moves through
// 04, 05 and 06. The closing period ignores the span and reads its own columns either way.
TEST(PeriodColumns, AReportsPeriodReadsItsOpeningClosingAndMonthColumns)
{
    const struct
    {
        const char* name;
        int month, firstMonth;
        PeriodSpan span;
        const char* columns; // opening closing | debits | credits
    } cases[] = {
        {"January, month only", 1, 1, PeriodSpan::WorkingPeriod, "SAN01 SAN02 | MDB01 | MCR01"},
        {"November ends at December's opening", 11, 1, PeriodSpan::WorkingPeriod, "SAN11 SAN12 | MDB11 | MCR11"},
        {"December ends at the year's balance", 12, 1, PeriodSpan::WorkingPeriod, "SAN12 SALDO | MDB12 | MCR12"},
        {"closing period", 13, 1, PeriodSpan::WorkingPeriod, "SALDO CLOSE | MDBCLOSE | MCRCLOSE"},
        {"March accumulated", 3, 1, PeriodSpan::YearToDate, "SAN01 SAN04 | MDB01,MDB02,MDB03 | MCR01,MCR02,MCR03"},
        {"December accumulated", 12, 1, PeriodSpan::YearToDate,
         "SAN01 SALDO | MDB01,MDB02,MDB03,MDB04,MDB05,MDB06,MDB07,MDB08,MDB09,MDB10,MDB11,MDB12 | "
         "MCR01,MCR02,MCR03,MCR04,MCR05,MCR06,MCR07,MCR08,MCR09,MCR10,MCR11,MCR12"},
        {"closing period accumulated", 13, 1, PeriodSpan::YearToDate, "SALDO CLOSE | MDBCLOSE | MCRCLOSE"},
        {"a year from April, June accumulated", 6, 4, PeriodSpan::YearToDate,
         "SAN04 SAN07 | MDB04,MDB05,MDB06 | MCR04,MCR05,MCR06"},
        {"a year from April, June alone", 6, 4, PeriodSpan::WorkingPeriod, "SAN06 SAN07 | MDB06 | MCR06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodColumns columns = PeriodColumnsFor(sessionIn(c.month, c.firstMonth), c.span);
        EXPECT_EQ(describe(columns), c.columns);
        EXPECT_EQ(columns.closingPeriod, c.month == 13);
        // Whatever the span, the names produced must pass the whitelist, so the two cannot drift
        // apart unnoticed.
        for (const QString& name : QStringList{columns.opening, columns.closing} + columns.debits + columns.credits)
            EXPECT_TRUE(IsHistoryColumn(name)) << name.toStdString();
    }
    // A cut-off in a later month than the working month's start widens the
    // period; one before it leaves no month to move.
    EXPECT_EQ(describe(PeriodColumnsForMonths(2, 4)), "SAN02 SAN05 | MDB02,MDB03,MDB04 | MCR02,MCR03,MCR04");
    // From 5 to 4 is an empty range: the opening of May and the balance after April are both
    // SAN05, so the period shows no change.
    EXPECT_EQ(describe(PeriodColumnsForMonths(5, 4)), "SAN05 SAN05 |  | ");
}

TEST(PeriodColumns, TheWhitelistHoldsTheFortyMoneyColumnsAndNothingElse)
{
    const QStringList& names = HistoryColumnWhitelist();
    // Twelve months of SAN, MDB and MCR make 36; SALDO, CLOSE, MDBCLOSE and MCRCLOSE make 40. A
    // column added to the list must be counted here too.
    EXPECT_EQ(names.size(), 40);
    EXPECT_EQ(names.first(), "SAN01");
    EXPECT_EQ(names.last(), "MCRCLOSE");
    for (const char* name : {"SAN01", "MCR12", "SALDO", "CLOSE", "MDBCLOSE"})
        EXPECT_TRUE(IsHistoryColumn(QString::fromLatin1(name))) << name;
    // The match is exact: months outside 01 to 12, lower case, a real column that is not a money
    // column, and a valid name with text after it all fail.
    for (const char* name : {"SAN13", "SAN00", "san01", "CDGOCTA", "SALDO; DELETE FROM TBLKONHI", ""})
        EXPECT_FALSE(IsHistoryColumn(QString::fromLatin1(name))) << name;
}

} // namespace open_document_columns_test
