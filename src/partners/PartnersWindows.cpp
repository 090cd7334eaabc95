#include "partners/PartnersWindows.h"

#include "frame/menu/WindowRegistry.h"
#include "partners/TfmAnalisisProv.h"
#include "partners/TfmCliente.h"
#include "partners/TfmComprobCC.h"
#include "partners/TfmCxCReports.h"
#include "partners/TfmCxPReports.h"
#include "partners/TfmFormaPago.h"
#include "partners/TfmImpuesto.h"
#include "partners/TfmImpuestoCE.h"
#include "partners/TfmNotaCredCli.h"
#include "partners/TfmNotaCredProv.h"
#include "partners/TfmNotaDebCli.h"
#include "partners/TfmNotaDebProv.h"
#include "partners/TfmParamCompra.h"
#include "partners/TfmProveedor.h"
#include "partners/TfmRecCajaCli.h"

namespace zav {

void RegisterPartnersWindows()
{
    RegisterWindowClass(QStringLiteral("TfmCxPReports"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmCxPReports(owner);
        if (!form->Open()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmFormaPago"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmFormaPago(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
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
    RegisterWindowClass(QStringLiteral("TfmProveedor"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmProveedor(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmAnalisisProv"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmAnalisisProv(owner);
        if (!form->Open()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmNotaDebCli"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmNotaDebCli(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmNotaCredCli"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmNotaCredCli(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmComprobCC"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmComprobCC(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmNotaDebProv"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmNotaDebProv(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmNotaCredProv"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmNotaCredProv(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmImpuesto"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmImpuesto(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmCxCReports"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmCxCReports(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmRecCajaCli"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmRecCajaCli(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
    RegisterWindowClass(QStringLiteral("TfmImpuestoCE"), [](QWidget* owner) -> QWidget* {
        auto* form = new TfmImpuestoCE(owner);
        if (!form->Create()) {
            delete form;
            return nullptr;
        }
        return form;
    });
}

} // namespace zav
