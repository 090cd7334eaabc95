/*
 * Registers the administration forms and their three listings under their class names. Forms go
 * through RegisterForm, which gets the type as a template argument, while reports go through
 * RegisterReportClass with a createReport instance as the function that builds them.
 */
#include "frame/admin/AdminWindows.h"

#include "frame/admin/TfmCambio.h"
#include "frame/admin/TfmCierreMes.h"
#include "frame/admin/TfmDatosGral.h"
#include "frame/admin/TfmDepartamento.h"
#include "frame/admin/TfmEmpresas.h"
#include "frame/admin/TfmGrupos.h"
#include "frame/admin/TfmPassword.h"
#include "frame/admin/TfmUsuarios.h"
#include "frame/admin/TrptEmpresas.h"
#include "frame/admin/TrptTablasBasicas.h"
#include "frame/admin/TrptTasaCambio.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/prints/ReportRegistry.h"

namespace zav {

namespace {

// Gives the reports' different constructors one common signature. The unnamed text argument is
// ignored, so one instance always builds the same report.
template <class T> TfmMaestroReporte* createReport(QObject* owner, const QString&)
{
    return new T(owner);
}

} // namespace

void RegisterAdminWindows()
{
    // The type and the text are written separately and the compiler does not compare them, so a
    // renamed class needs both changed, along with whatever asks for it by the old text.
    RegisterForm<TfmEmpresas>(QStringLiteral("TfmEmpresas"));
    RegisterForm<TfmUsuarios>(QStringLiteral("TfmUsuarios"));
    RegisterForm<TfmGrupos>(QStringLiteral("TfmGrupos"));
    RegisterForm<TfmDepartamento>(QStringLiteral("TfmDepartamento"));
    RegisterForm<TfmCierreMes>(QStringLiteral("TfmCierreMes"));
    RegisterForm<TfmCambio>(QStringLiteral("TfmCambio"));
    RegisterForm<TfmPassword>(QStringLiteral("TfmPassword"));
    RegisterForm<TfmDatosGral>(QStringLiteral("TfmDatosGral"));
    RegisterReportClass(QStringLiteral("TrptEmpresas"), createReport<TrptEmpresas>);
    RegisterReportClass(QStringLiteral("TrptTasaCambio"), createReport<TrptTasaCambio>);
    RegisterReportClass(QStringLiteral("TrptTablasBasicas"), createReport<TrptTablasBasicas>);
}

} // namespace zav
