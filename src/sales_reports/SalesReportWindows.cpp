#include "sales_reports/SalesReportWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "sales_reports/reports/TfmFacEstad.h"
#include "sales_reports/reports/TfmFacReports.h"
#include "sales_reports/dispatch/TfmDespacho.h"
#include "sales_reports/dispatch/TfmTransportador.h"
#include "sales_reports/dispatch/TfmGuia.h"
#include "sales_reports/dispatch/TfmParTran.h"
#include "sales_reports/dispatch/TfmPrintGuia.h"
#include "sales_reports/dispatch/TFmConciliacion.h"
#include "sales_reports/dispatch/TfmTransReport.h"
#include "sales_reports/dispatch/TfmEntDirecta.h"

namespace zav {

void RegisterSalesReportWindows()
{
    RegisterForm<TfmFacReports>(QStringLiteral("TfmFacReports"));
    RegisterForm<TfmFacEstad>(QStringLiteral("TfmFacEstad"));
    RegisterForm<TfmTransportador>(QStringLiteral("TfmTransportador"));
    RegisterForm<TfmDespacho>(QStringLiteral("TfmDespacho"));
    RegisterForm<TfmGuia>(QStringLiteral("TfmGuia"));
    RegisterForm<TfmParTran>(QStringLiteral("TfmParTran"));
    RegisterForm<TfmPrintGuia>(QStringLiteral("TfmPrintGuia"));
    RegisterForm<TFmConciliacion>(QStringLiteral("TFmConciliacion"));
    RegisterForm<TfmTransReport>(QStringLiteral("TfmTransReport"));
    RegisterForm<TfmEntDirecta>(QStringLiteral("TfmEntDirecta"));
}

} // namespace zav
