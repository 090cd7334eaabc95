/*
 * Ties the class names of the sales report, dispatch and fiscal windows to their form types in one
 * call, so that a menu command can open a window knowing only its name. The call has to run before
 * the first such command, since opening by name depends on the name being registered.
 */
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
#include "sales_reports/fiscal/TfmApiKVO.h"
#include "sales_reports/fiscal/TfmFactConsKVO.h"
#include "sales_reports/fiscal/TfmFactInvKVO.h"
#include "sales_reports/fiscal/TfmFactRemisionKVO.h"
#include "sales_reports/fiscal/TfmFactServKVO.h"
#include "sales_reports/fiscal/TfmParamKVO.h"
#include "sales_reports/fiscal/TfmUpdKVO.h"

namespace zav {

void RegisterSalesReportWindows()
{
    // The text and the template argument are written separately and the compiler does not compare
    // them, so a renamed class needs both changed and the menu's command kept in step.
    // TFmConciliacion is spelled with a capital F in both, unlike its neighbours.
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
    RegisterForm<TfmApiKVO>(QStringLiteral("TfmApiKVO"));
    RegisterForm<TfmParamKVO>(QStringLiteral("TfmParamKVO"));
    RegisterForm<TfmUpdKVO>(QStringLiteral("TfmUpdKVO"));
    RegisterForm<TfmFactInvKVO>(QStringLiteral("TfmFactInvKVO"));
    RegisterForm<TfmFactRemisionKVO>(QStringLiteral("TfmFactRemisionKVO"));
    RegisterForm<TfmFactServKVO>(QStringLiteral("TfmFactServKVO"));
    RegisterForm<TfmFactConsKVO>(QStringLiteral("TfmFactConsKVO"));
}

} // namespace zav
