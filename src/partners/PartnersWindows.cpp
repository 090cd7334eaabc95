#include "partners/PartnersWindows.h"

#include "frame/menu/WindowRegistry.h"
#include "partners/TfmCliente.h"
#include "partners/TfmParamCompra.h"

namespace zav {

void RegisterPartnersWindows()
{
    RegisterWindowClass(QStringLiteral("TfmParamCompra"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmParamCompra(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmCliente"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmCliente(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
}

} // namespace zav
