/*
 * Ties class names to functions that build the administration windows and their listings, so that
 * a window can be asked for by text instead of by type. RegisterAdminWindows hands the registries
 * one template instance for each class. The six windows built through createChecked must also pass
 * their own Create() before they are handed out, while the two built through createPlain are
 * returned as constructed.
 */
#include "frame/AdminWindows.h"

#include "frame/ReportRegistry.h"
#include "frame/TfmCambio.h"
#include "frame/TfmCierreMes.h"
#include "frame/TfmDatosGral.h"
#include "frame/TfmDepartamento.h"
#include "frame/TfmEmpresas.h"
#include "frame/TfmGrupos.h"
#include "frame/TfmPassword.h"
#include "frame/TfmUsuarios.h"
#include "frame/TrptEmpresas.h"
#include "frame/TrptTablasBasicas.h"
#include "frame/TrptTasaCambio.h"
#include "frame/WindowRegistry.h"

namespace zav {

namespace {

// A window whose tables would not open was already explained to the user;
// it is not handed out.
template <class T> QWidget* createChecked(QWidget* owner)
{
    auto* form = new T(owner);
    if (!form->Create()) {
        // Deleted at once because the caller gets only nullptr and could not free the form itself.
        delete form;
        return nullptr;
    }
    return form;
}

template <class T> QWidget* createPlain(QWidget* owner)
{
    return new T(owner);
}

// The report's name, the second argument, is not used: the template argument alone decides which
// report is built.
template<class T>
TfmMaestroReporte* createReport(QObject* owner, const QString&)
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
