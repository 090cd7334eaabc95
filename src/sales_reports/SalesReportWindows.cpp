#include "sales_reports/SalesReportWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "sales_reports/dispatch/TfmTransportador.h"

namespace zav {

void RegisterSalesReportWindows()
{
    RegisterForm<TfmTransportador>(QStringLiteral("TfmTransportador"));
}

} // namespace zav
