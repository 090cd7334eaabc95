/*
 * Binds window classes to text names in the window registry, one call per class, so that code
 * holding just a name can reach the class without including its header. The class goes in as the
 * template argument and the name as a string. It creates no window itself; it has to run before
 * one of these names is looked up.
 */
#include "partners/PartnersWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "partners/suppliers/TfmAnalisisProv.h"
#include "partners/customers/TfmCliente.h"
#include "partners/customers/TfmAbDscto.h"
#include "partners/customers/TFrmAnalisisClientes.h"
#include "partners/vouchers/TfmComprobCC.h"
#include "partners/reports/TfmCxCReports.h"
#include "partners/reports/TfmCxPReports.h"
#include "partners/treasury/TfmBancos.h"
#include "partners/treasury/TfmFormaPago.h"
#include "partners/treasury/TfmImpuesto.h"
#include "partners/treasury/TfmImpuestoCE.h"
#include "partners/vouchers/TfmNotaCredCli.h"
#include "partners/vouchers/TfmNotaCredProv.h"
#include "partners/vouchers/TfmNotaDebCli.h"
#include "partners/vouchers/TfmNotaDebProv.h"
#include "partners/suppliers/TfmParamCompra.h"
#include "partners/suppliers/TfmProveedor.h"
#include "partners/treasury/TfmPrintCheque.h"
#include "partners/treasury/TfmRecCajaCli.h"
#include "partners/customers/TfmRepVentas.h"
#include "partners/customers/TfmCiudad.h"
#include "partners/customers/TfmLineaCre.h"
#include "partners/treasury/TfmRecCajaTer.h"
#include "partners/treasury/TfmRecPagoProv.h"
#include "partners/treasury/TfmRecPagoTer.h"
#include "partners/treasury/TfmConsigBanc.h"
#include "partners/treasury/TfmConsigBanc1.h"
#include "partners/treasury/TfmDevolCheque.h"
#include "partners/treasury/TfmNotaBancaria.h"
#include "partners/treasury/TfmPgoPosfGirado.h"
#include "partners/treasury/TfmTessReports.h"

namespace zav {

// Adding a window takes two steps: include its header above and add a line here. The compiler
// checks the class but not the string, so a mistyped name still builds and is registered under the
// wrong key. Each string here repeats its class name letter for letter, which keeps the two easy
// to compare.
void RegisterPartnersWindows()
{
    RegisterForm<TfmCxPReports>(QStringLiteral("TfmCxPReports"));
    RegisterForm<TfmFormaPago>(QStringLiteral("TfmFormaPago"));
    RegisterForm<TfmParamCompra>(QStringLiteral("TfmParamCompra"));
    RegisterForm<TfmCliente>(QStringLiteral("TfmCliente"));
    RegisterForm<TfmProveedor>(QStringLiteral("TfmProveedor"));
    RegisterForm<TfmAnalisisProv>(QStringLiteral("TfmAnalisisProv"));
    RegisterForm<TfmNotaDebCli>(QStringLiteral("TfmNotaDebCli"));
    RegisterForm<TfmNotaCredCli>(QStringLiteral("TfmNotaCredCli"));
    RegisterForm<TfmComprobCC>(QStringLiteral("TfmComprobCC"));
    RegisterForm<TfmNotaDebProv>(QStringLiteral("TfmNotaDebProv"));
    RegisterForm<TfmNotaCredProv>(QStringLiteral("TfmNotaCredProv"));
    RegisterForm<TfmImpuesto>(QStringLiteral("TfmImpuesto"));
    RegisterForm<TfmCxCReports>(QStringLiteral("TfmCxCReports"));
    RegisterForm<TfmRecCajaCli>(QStringLiteral("TfmRecCajaCli"));
    RegisterForm<TfmRecCajaTer>(QStringLiteral("TfmRecCajaTer"));
    // Has no header of its own name in the list above; the declaration comes in through one of the
    // other headers, so removing an include that looks unused can break this line.
    RegisterForm<TFmRecCajaPrint>(QStringLiteral("TFmRecCajaPrint"));
    RegisterForm<TfmRecPagoProv>(QStringLiteral("TfmRecPagoProv"));
    RegisterForm<TfmRecPagoTer>(QStringLiteral("TfmRecPagoTer"));
    RegisterForm<TfmImpuestoCE>(QStringLiteral("TfmImpuestoCE"));
    RegisterForm<TfmBancos>(QStringLiteral("TfmBancos"));
    RegisterForm<TfmTessReports>(QStringLiteral("TfmTessReports"));
    RegisterForm<TfmPrintCheque>(QStringLiteral("TfmPrintCheque"));
    RegisterForm<TfmRepVentas>(QStringLiteral("TfmRepVentas"));
    RegisterForm<TfmCiudad>(QStringLiteral("TfmCiudad"));
    RegisterForm<TfmLineaCre>(QStringLiteral("TfmLineaCre"));
    RegisterForm<TfmConsigBanc>(QStringLiteral("TfmConsigBanc"));
    // A class apart from the one registered just before; the names differ only in the final digit,
    // so take care when copying either.
    RegisterForm<TfmConsigBanc1>(QStringLiteral("TfmConsigBanc1"));
    RegisterForm<TfmDevolCheque>(QStringLiteral("TfmDevolCheque"));
    RegisterForm<TfmPgoPosfGirado>(QStringLiteral("TfmPgoPosfGirado"));
    RegisterForm<TfmNotaBancaria>(QStringLiteral("TfmNotaBancaria"));
    RegisterForm<TfmAbDscto>(QStringLiteral("TfmAbDscto"));
    // The prefix here is spelled TFrm, not Tfm as in most of the others, and the string keeps that
    // spelling.
    RegisterForm<TFrmAnalisisClientes>(QStringLiteral("TFrmAnalisisClientes"));
}

} // namespace zav
