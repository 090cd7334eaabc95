#include "sales_reports/SalesReportWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "sales_reports/reports/TfmFacEstad.h"
#include "sales_reports/reports/TfmFacReports.h"
#include "sales_reports/dispatch/TfmDespacho.h"
#include "sales_reports/dispatch/TfmTransportador.h"

namespace zav {

void RegisterSalesReportWindows()
{
    RegisterForm<TfmFacReports>(QStringLiteral("TfmFacReports"));
    RegisterForm<TfmFacEstad>(QStringLiteral("TfmFacEstad"));
    RegisterForm<TfmTransportador>(QStringLiteral("TfmTransportador"));
    RegisterForm<TfmDespacho>(QStringLiteral("TfmDespacho"));
}

} // namespace zav
