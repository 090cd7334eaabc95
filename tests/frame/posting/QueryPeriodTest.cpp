// The period of the ledger query windows: the session's four history
// columns, the chooser's names from the fiscal year's first month, and the
// date range of each choice (February of every leap year has its 29th).
#include "frame/posting/QueryPeriod.h"

#include "frame/posting/PostingContext.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace query_period_test {

using namespace zav;

namespace {

// Pads the month to two digits, so 1 becomes "01" and 13 stays "13". The period end and the
// cut-off date are both set to the given end.
PostingContext sessionIn(int month, const QDate& end)
{
    PostingContext c;
    c.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    // Month 13 is no calendar month: its period starts and ends on the closing day itself. Other
    // months start on day 1 of the end date's month.
    c.periodStart = month == 13 ? end : QDate(end.year(), end.month(), 1);
    c.periodEnd = c.cutOffDate = end;
    return c;
}

} // namespace

TEST(QueryPeriod, SessionColumnsAndTheChoosersDateRanges)
{
    // Columns are listed as opening, closing, debit, credit. A month closes in the next month's
    // opening column, so November reads SAN11 to SAN12. December has no next month and closes in
    // SALDO, which in turn opens month 13.
    const struct
    {
        int month;
        const char* columns;
    } sessions[] = {{1, "SAN01 SAN02 MDB01 MCR01"},
                    {11, "SAN11 SAN12 MDB11 MCR11"},
                    {12, "SAN12 SALDO MDB12 MCR12"},
                    {13, "SALDO CLOSE MDBCLOSE MCRCLOSE"}};
    for (const auto& s : sessions) {
        // One month on and one day back gives the last day: 1 November, 1 December, 30 November.
        // QDate has no month 13, so the close gets its date directly.
        const QDate end = s.month == 13 ? QDate(2024, 12, 31) : QDate(2024, s.month, 1).addMonths(1).addDays(-1);
        const QueryPeriodColumns c = SessionQueryColumns(sessionIn(s.month, end));
        EXPECT_EQ(QStringList({c.opening, c.closing, c.debit, c.credit}).join(u' ').toStdString(), s.columns)
            << s.month;
    }

    // April to December is nine names, and the close and the full year make eleven, with December
    // at index 8.
    const QStringList fromApril = QueryPeriodNames(4);
    EXPECT_EQ(fromApril.first(), "Abril");
    EXPECT_EQ(fromApril.size(), 11);
    EXPECT_EQ(fromApril.mid(8).join(u',').toStdString(), "Diciembre,Cierre,Año Completo");
    // A first month of 0 falls back to January.
    EXPECT_EQ(QueryPeriodNames(0).first(), "Enero");

    // Period 0 stands for the whole year and 13 for the close, a range of one day. The year 2100
    // is divisible by 100 but not by 400, so its February ends on the 28th.
    const struct
    {
        const char* name;
        int year;
        int period;
        QDate from, to;
    } choices[] = {
        {"Febrero", 2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"Febrero", 2023, 2, QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {"Febrero", 2044, 2, QDate(2044, 2, 1), QDate(2044, 2, 29)}, // a leap year past 2040 too
        {"Febrero", 2100, 2, QDate(2100, 2, 1), QDate(2100, 2, 28)},
        {"Abril", 2024, 4, QDate(2024, 4, 1), QDate(2024, 4, 30)},
        {"Diciembre", 2024, 12, QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {"Cierre", 2024, 13, QDate(2024, 12, 31), QDate(2024, 12, 31)},
        {"Año Completo", 2024, 0, QDate(2024, 1, 1), QDate(2024, 12, 31)},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.year));
        const std::optional<QueryPeriod> p = QueryPeriodOf(QString::fromUtf8(c.name), c.year);
        // Stops here on an unknown name, because the checks below dereference the optional.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->period, c.period);
        EXPECT_EQ(p->from, c.from);
        EXPECT_EQ(p->to, c.to);
    }
    EXPECT_FALSE(QueryPeriodOf(QStringLiteral("Trece"), 2024).has_value());
}

} // namespace query_period_test
