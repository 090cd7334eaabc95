#include "frame/posting/PostingContext.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"

namespace zav {

bool PostingContext::inClosingPeriod() const
{
    return month == kClosingPeriod;
}

PostingContext SessionPostingContext()
{
    PostingContext context;
    context.month = gParams.Month;
    context.user = gParams.UserName;
    context.valueDecimals = gParams.ValueDecimals;
    context.quantityDecimals = gParams.QuantityDecimals;
    context.companyCode = gParams.CompanyCode;
    context.year = gParams.Year;
    context.firstMonth = gParams.FirstMonth;
    context.periodStart = gParams.PeriodStart;
    context.periodEnd = gParams.PeriodEnd;
    context.cutOffDate = gParams.CutOffDate;
    return context;
}

} // namespace zav
