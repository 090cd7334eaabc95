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
    return context;
}

} // namespace zav
