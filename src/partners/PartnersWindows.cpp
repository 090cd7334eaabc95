#include "partners/PartnersWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "partners/suppliers/TfmAnalisisProv.h"
#include "partners/customers/TfmCliente.h"
#include "partners/vouchers/TfmComprobCC.h"
#include "partners/reports/TfmCxCReports.h"
#include "partners/reports/TfmCxPReports.h"
#include "partners/treasury/TfmFormaPago.h"
#include "partners/treasury/TfmImpuesto.h"
#include "partners/treasury/TfmImpuestoCE.h"
#include "partners/vouchers/TfmNotaCredCli.h"
#include "partners/vouchers/TfmNotaCredProv.h"
#include "partners/vouchers/TfmNotaDebCli.h"
#include "partners/vouchers/TfmNotaDebProv.h"
#include "partners/suppliers/TfmParamCompra.h"
#include "partners/suppliers/TfmProveedor.h"
#include "partners/treasury/TfmRecCajaCli.h"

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
