#include "sales_reports/SalesReportWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "sales_reports/reports/TfmFacReports.h"

namespace zav {

void RegisterSalesReportWindows()
{
    RegisterForm<TfmFacReports>(QStringLiteral("TfmFacReports"));
}

} // namespace zav
