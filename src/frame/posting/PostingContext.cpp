/*
 * Builds the posting context from the session's parameters and answers questions about its working
 * month.
 */
#include "frame/posting/PostingContext.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"

#include <algorithm>

namespace zav {

bool PostingContext::inClosingPeriod() const
{
    return month == kClosingPeriod;
}

QDate DateInSessionMonth(const QDate& date, const PostingContext& context)
{
    const int month = context.month.toInt();
    // Month "13" comes this way, and so does text that is no number, since toInt gives 0.
    if (month < 1 || month > 12)
        return context.periodEnd.isValid() ? context.periodEnd : date;
    const int year = context.periodStart.isValid() ? context.periodStart.year() : date.year();
    if (date.isValid() && date.month() == month && date.year() == year)
        return date;
    // An invalid date becomes the first of the month; otherwise the day is cut to the month's
    // length, so 31 January moved to February 2023 gives the 28th.
    const int day = date.isValid() ? date.day() : 1;
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// The values are copied, so a later change of the session's parameters does not reach a context
// already handed out.
PostingContext SessionPostingContext()
{
    PostingContext context;
    context.month = gParams.Month;
    context.user = gParams.UserName;
    context.valueDecimals = gParams.ValueDecimals;
    context.quantityDecimals = gParams.QuantityDecimals;
    context.primaryCurrency = gParams.PrimaryCurrencyCode;
    context.foreignDecimals = gParams.ForeignDecimals;
    context.companyCode = gParams.CompanyCode;
    context.year = gParams.Year;
    context.firstMonth = gParams.FirstMonth;
    context.periodStart = gParams.PeriodStart;
    context.periodEnd = gParams.PeriodEnd;
    context.cutOffDate = gParams.CutOffDate;
    return context;
}

} // namespace zav
