/*
 * Turns a month number into the names of the columns that hold its balances and movements, by
 * joining a stem and two digits. The names used again and again are built once, in function-level
 * statics. Report periods take theirs by position from one ordered list, so the order in which
 * that list is filled and the index arithmetic that reads it must change together. A posting
 * context is first reduced to a first and last month, then goes the same way.
 */
#include "frame/posting/OpenDocumentColumns.h"

#include "frame/core/DocumentCodes.h"

#include <QLatin1Char>
#include <QList>
#include <algorithm>

namespace zav {

QString BalanceColumnForMonth(int month)
{
    // The balance at the start of the next month is what is still open after
    // the month; December's is the year-end balance, and the closing
    // period's the balance after the closing entries.
    if (month >= kClosingMonth)
        return QStringLiteral("CLOSE");
    // Tested after the closing period, which would pass this test too.
    if (month >= 12)
        return QStringLiteral("SALDO");
    return QStringLiteral("SAN%1").arg(month + 1, 2, 10, QLatin1Char('0'));
}

// Expects 1..12: the closing period has no SAN column of its own and opens on SALDO.
QString OpeningColumnForMonth(int month)
{
    return QStringLiteral("SAN%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Returns a reference. For 0..13 it points into a list that lives as long as the program; for
// another month it points to a per-thread buffer that the thread's next such call overwrites, so
// copy that result before asking again.
const QString& MonthDigits(int month)
{
    static const QList<QString> digits = [] {
        QList<QString> d;
        for (int m = 0; m <= kClosingMonth; ++m)
            d << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        return d;
    }();
    if (month >= 0 && month <= kClosingMonth)
        return digits[month];
    static thread_local QString other;
    other = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return other;
}

namespace {

HistoryMonthColumns makeColumns(int month, const HistoryColumnStems& stems)
{
    // Here the closing stem serves as the suffix in place of month digits: MDB and CLOSE give
    // MDBCLOSE.
    if (month >= kClosingMonth)
        return {stems.balance, stems.debit + stems.closing, stems.credit + stems.closing, stems.balance, stems.closing};
    const QString& mm = MonthDigits(month);
    // Month 11 of the money stems closes on SAN12, month 12 on SALDO.
    return {stems.opening + mm, stems.debit + mm, stems.credit + mm, stems.balance,
            month >= 12 ? stems.balance : stems.opening + MonthDigits(month + 1)};
}

// Compares all five stems because sets may share some: the money and stock value stems both close
// on CLOSE and differ in the others.
bool sameStems(const HistoryColumnStems& a, const HistoryColumnStems& b)
{
    return a.opening == b.opening && a.debit == b.debit && a.credit == b.credit && a.balance == b.balance &&
           a.closing == b.closing;
}

} // namespace

HistoryMonthColumns HistoryColumnsForMonth(int month, const HistoryColumnStems& stems)
{
    // Every posting names the columns of every month it carries a balance
    // through, row after row: the names of the usual stems are made once.
    struct Made
    {
        HistoryColumnStems stems;
        QList<HistoryMonthColumns> months; // 1..13 at 0..12
    };
    static const QList<Made> made = [] {
        QList<Made> all;
        for (const HistoryColumnStems& stems : {HistoryColumnStems(), StockUnitStems(), StockValueStems()}) {
            Made m{stems, {}};
            for (int month = 1; month <= kClosingMonth; ++month)
                m.months << makeColumns(month, stems);
            all << m;
        }
        return all;
    }();
    // Months above 13 share the closing period's entry. A month below 1, or stems outside the
    // three prepared sets, falls through to names built for this call.
    if (month >= 1) {
        for (const Made& m : made) {
            if (sameStems(m.stems, stems))
                return m.months[std::min(month, kClosingMonth) - 1];
        }
    }
    return makeColumns(month, stems);
}

const HistoryColumnStems& StockUnitStems()
{
    static const HistoryColumnStems stems{QStringLiteral("SANU"), QStringLiteral("MDBU"), QStringLiteral("MCRU"),
                                          QStringLiteral("SALDOU"), QStringLiteral("CLOSEU")};
    return stems;
}

const HistoryColumnStems& StockValueStems()
{
    static const HistoryColumnStems stems{QStringLiteral("SANV"), QStringLiteral("MDBV"), QStringLiteral("MCRV"),
                                          QStringLiteral("SALDOV"), QStringLiteral("CLOSE")};
    return stems;
}

const QStringList& HistoryColumnWhitelist()
{
    // SANmm, MDBmm, MCRmm by month (index 3 * (m - 1) + 0, 1, 2), then the
    // four columns of the year's end and of the closing period.
    static const QStringList names = [] {
        const HistoryColumnStems stems;
        QStringList list;
        for (int m = 1; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            list << stems.opening + mm << stems.debit + mm << stems.credit + mm;
        }
        // These land at 36 to 39, after twelve months of three names; PeriodColumnsForMonths
        // relies on this order.
        list << stems.balance << stems.closing << stems.debit + stems.closing << stems.credit + stems.closing;
        return list;
    }();
    return names;
}

// An exact, case-sensitive match, so "san01" is refused.
bool IsHistoryColumn(const QString& name)
{
    return HistoryColumnWhitelist().contains(name);
}

PeriodColumns PeriodColumnsForMonths(int first, int last)
{
    // The debit of March is at 3 * (3 - 1) + 1 = 7, which holds MDB03.
    const QStringList& names = HistoryColumnWhitelist();
    // Positions in the whitelist, so no name is ever made up here.
    const auto monthColumn = [&names](int month, int part) { return names.at(3 * (month - 1) + part); };
    const qsizetype yearEnd = 36;
    PeriodColumns columns;
    // One bound in the closing period is enough: 1..13 reads the closing columns alone, without
    // the twelve months.
    if (first >= kClosingMonth || last >= kClosingMonth) {
        columns.closingPeriod = true;
        columns.opening = names.at(yearEnd);
        columns.closing = names.at(yearEnd + 1);
        columns.debits << names.at(yearEnd + 2);
        columns.credits << names.at(yearEnd + 3);
        return columns;
    }
    // Keeps the positions computed below inside the list, so a month 0 reads as January.
    first = std::clamp(first, 1, 12);
    last = std::clamp(last, 1, 12);
    columns.opening = monthColumn(first, 0);
    columns.closing = last >= 12 ? names.at(yearEnd) : monthColumn(last + 1, 0);
    // For 2..4 the period opens on SAN02, moves MDB02 to MDB04 and MCR02 to MCR04, and closes on
    // SAN05. With last before first both lists stay empty.
    for (int m = first; m <= last; ++m) {
        columns.debits << monthColumn(m, 1);
        columns.credits << monthColumn(m, 2);
    }
    return columns;
}

PeriodColumns PeriodColumnsFor(const PostingContext& context, PeriodSpan span)
{
    if (context.inClosingPeriod())
        return PeriodColumnsForMonths(kClosingMonth, kClosingMonth);
    // The working month as the context's dates give it, its code otherwise.
    const int working = context.periodStart.isValid() ? context.periodStart.month() : context.month.toInt();
    // Without a cut-off date the period's end decides the last month, and without that the working
    // month does.
    const QDate cutOff = context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd;
    const int last = cutOff.isValid() ? cutOff.month() : working;
    const int first = span == PeriodSpan::YearToDate ? context.firstMonth : working;
    return PeriodColumnsForMonths(first, last);
}

// With stem SANU, month 11 gives SANU12, while 12 and 13 both give the final column.
QString PendingColumnForMonth(const QString& stem, const QString& finalColumn, int month)
{
    if (month >= 12)
        return finalColumn;
    return stem + QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0'));
}

} // namespace zav
