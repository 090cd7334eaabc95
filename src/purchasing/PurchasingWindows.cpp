/*
 * Gives the window registry the form classes of the purchasing module, each paired with its class
 * name as text. A new purchasing window needs its header included above and its own line in the
 * function.
 */
#include "purchasing/PurchasingWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "purchasing/documents/TFmOrdenPedido.h"
#include "purchasing/documents/TfmDevolProv.h"
#include "purchasing/documents/TfmEntradaOrdc.h"
#include "purchasing/documents/TfmOrdenCompra.h"
#include "purchasing/imports/TfmConceliq.h"
#include "purchasing/imports/TfmliqImp.h"
#include "purchasing/masters/TfmImpuestoOrdc.h"
#include "purchasing/masters/TfmParamOrdc.h"
#include "purchasing/reports/TfmOrdcReports.h"

namespace zav {

void RegisterPurchasingWindows()
{
    // The compiler does not compare the text with the class, so a renamed class needs both
    // changed. Capitals differ between names: TfmOrdenCompra, TFmOrdenPedido, TfmliqImp.
    RegisterForm<TfmParamOrdc>(QStringLiteral("TfmParamOrdc"));
    RegisterForm<TfmConceliq>(QStringLiteral("TfmConceliq"));
    RegisterForm<TfmImpuestoOrdc>(QStringLiteral("TfmImpuestoOrdc"));
    RegisterForm<TfmOrdenCompra>(QStringLiteral("TfmOrdenCompra"));
    RegisterForm<TfmEntradaOrdc>(QStringLiteral("TfmEntradaOrdc"));
    RegisterForm<TfmliqImp>(QStringLiteral("TfmliqImp"));
    RegisterForm<TfmDevolProv>(QStringLiteral("TfmDevolProv"));
    RegisterForm<TFmOrdenPedido>(QStringLiteral("TFmOrdenPedido"));
    RegisterForm<TfmOrdcReports>(QStringLiteral("TfmOrdcReports"));
}

} // namespace zav
