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

// A window whose tables would not open was already explained to the user;
// it is not handed out.
template <class T> QWidget* createChecked(QWidget* owner)
{
    auto* form = new T(owner);
    if (!form->Create()) {
        delete form;
        return nullptr;
    }
    return form;
}

template <class T> QWidget* createPlain(QWidget* owner)
{
    return new T(owner);
}

template <class T> TfmMaestroReporte* createReport(QObject* owner, const QString&)
{
    return new T(owner);
}

} // namespace

void RegisterAdminWindows()
{
    RegisterWindowClass(QStringLiteral("TfmEmpresas"), createChecked<TfmEmpresas>);
    RegisterWindowClass(QStringLiteral("TfmUsuarios"), createChecked<TfmUsuarios>);
    RegisterWindowClass(QStringLiteral("TfmGrupos"), createChecked<TfmGrupos>);
    RegisterWindowClass(QStringLiteral("TfmDepartamento"), createChecked<TfmDepartamento>);
    RegisterWindowClass(QStringLiteral("TfmCierreMes"), createChecked<TfmCierreMes>);
    RegisterWindowClass(QStringLiteral("TfmCambio"), createChecked<TfmCambio>);
    RegisterWindowClass(QStringLiteral("TfmPassword"), createPlain<TfmPassword>);
    RegisterWindowClass(QStringLiteral("TfmDatosGral"), createPlain<TfmDatosGral>);
    RegisterReportClass(QStringLiteral("TrptEmpresas"), createReport<TrptEmpresas>);
    RegisterReportClass(QStringLiteral("TrptTasaCambio"), createReport<TrptTasaCambio>);
    RegisterReportClass(QStringLiteral("TrptTablasBasicas"), createReport<TrptTablasBasicas>);
}

} // namespace zav
