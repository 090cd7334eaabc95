/*
 * Maps the period names a query offers to month numbers and date ranges, and the working period to
 * its columns.
 */
#include "frame/posting/QueryPeriod.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"

namespace zav {

QueryPeriodColumns SessionQueryColumns(const PostingContext& context)
{
    const PeriodColumns c = PeriodColumnsFor(context, PeriodSpan::WorkingPeriod);
    // value(0) gives an empty name when the list is empty, as when the cut-off month comes before
    // the working month.
    return {c.opening, c.closing, c.debits.value(0), c.credits.value(0)};
}

QStringList QueryPeriodNames(int firstMonth)
{
    if (firstMonth < 1 || firstMonth > 12)
        firstMonth = 1;
    // A first month of 4 skips three names.
    QStringList names = MonthNames.mid(firstMonth - 1);
    names << kWholeYearPeriod;
    return names;
}

std::optional<QueryPeriod> QueryPeriodOf(const QString& name, int year)
{
    if (name == kWholeYearPeriod)
        return QueryPeriod{0, QDate(year, 1, 1), QDate(year, 12, 31)};
    // An unknown name has index -1, hence period 0, and yields no period.
    const int period = int(MonthNames.indexOf(name)) + 1;
    if (period < 1)
        return std::nullopt;
    if (period == kClosingMonth)
        return QueryPeriod{period, QDate(year, 12, 31), QDate(year, 12, 31)};
    // Every leap year's February has its 29th, whatever the century.
    return QueryPeriod{period, QDate(year, period, 1), LastDayOfMonth(year, period)};
}

} // namespace zav
