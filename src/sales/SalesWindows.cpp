/*
 * Hands the window registry one entry for each sales form, pairing the form's class with the text
 * it is looked up by. A single call to RegisterSalesWindows does it all, and nothing is kept here
 * afterwards.
 */
#include "sales/SalesWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "sales/documents/TFmConsolPedido.h"
#include "sales/documents/TfmDevVentas.h"
#include "sales/documents/TfmFactCons.h"
#include "sales/documents/TfmFactInv.h"
#include "sales/documents/TfmFactRemision.h"
#include "sales/documents/TfmFactServ.h"
#include "sales/documents/TfmPedidoCli.h"
#include "sales/documents/TfmRemision.h"
#include "sales/masters/TfmImpuestoFA.h"
#include "sales/masters/TfmParamFA.h"
#include "sales/masters/TfmParamServ.h"
#include "sales/masters/TfmPlazos.h"
#include "sales/masters/TfmTBasVtas.h"
#include "sales/masters/TfmZonas.h"

namespace zav {

void RegisterSalesWindows()
{
    // The compiler does not compare the text with the class beside it, so the two have to be kept
    // equal by hand. A new window needs its include above and a line here.
    RegisterForm<TfmParamFA>(QStringLiteral("TfmParamFA"));
    RegisterForm<TfmImpuestoFA>(QStringLiteral("TfmImpuestoFA"));
    RegisterForm<TfmPlazos>(QStringLiteral("TfmPlazos"));
    RegisterForm<TfmZonas>(QStringLiteral("TfmZonas"));
    RegisterForm<TfmTBasVtas>(QStringLiteral("TfmTBasVtas"));
    RegisterForm<TfmRemision>(QStringLiteral("TfmRemision"));
    RegisterForm<TfmParamServ>(QStringLiteral("TfmParamServ"));
    RegisterForm<TfmFactInv>(QStringLiteral("TfmFactInv"));
    RegisterForm<TfmFactServ>(QStringLiteral("TfmFactServ"));
    RegisterForm<TfmFactRemision>(QStringLiteral("TfmFactRemision"));
    RegisterForm<TfmFactCons>(QStringLiteral("TfmFactCons"));
    RegisterForm<TfmPedidoCli>(QStringLiteral("TfmPedidoCli"));
    RegisterForm<TfmDevVentas>(QStringLiteral("TfmDevVentas"));
    // This class is spelled TFm with a capital F, and its text follows that.
    RegisterForm<TFmConsolPedido>(QStringLiteral("TFmConsolPedido"));
}

} // namespace zav
