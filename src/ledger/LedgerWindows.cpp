#include "ledger/LedgerWindows.h"

#include "frame/menu/WindowRegistry.h"
#include "ledger/TFmPlantilla.h"
#include "ledger/TfmActEconomica.h"
#include "ledger/TfmAuxiliares.h"
#include "ledger/TfmCCosto.h"
#include "ledger/TfmDctosValidos.h"
#include "ledger/TfmNotaContab.h"
#include "ledger/TfmNotaContabPrint.h"
#include "ledger/TfmParIva.h"
#include "ledger/TfmParIva1.h"
#include "ledger/TfmPuc.h"
#include "ledger/TfmRetef.h"
#include "ledger/TfmTerceros.h"

namespace zav {

namespace {

// A master window whose creation failed (its table would not open, already
// told) is not handed out.
template <class T> QWidget* createMaster(QWidget* owner)
{
    auto* form = new T(owner);
    if (!form->Create()) {
        delete form;
        return nullptr;
    }
    return form;
}

} // namespace

void RegisterLedgerWindows()
{
    RegisterWindowClass(QStringLiteral("TfmPuc"), createMaster<TfmPuc>);
    RegisterWindowClass(QStringLiteral("TfmTerceros"), createMaster<TfmTerceros>);
    RegisterWindowClass(QStringLiteral("TfmCCosto"), createMaster<TfmCCosto>);
    RegisterWindowClass(QStringLiteral("TfmAuxiliares"), createMaster<TfmAuxiliares>);
    RegisterWindowClass(QStringLiteral("TfmRetef"), createMaster<TfmRetef>);
    RegisterWindowClass(QStringLiteral("TfmActEconomica"), createMaster<TfmActEconomica>);
    RegisterWindowClass(QStringLiteral("TfmParIva"), createMaster<TfmParIva>);
    RegisterWindowClass(QStringLiteral("TfmParIva1"), createMaster<TfmParIva1>);
    RegisterWindowClass(QStringLiteral("TfmDctosValidos"), createMaster<TfmDctosValidos>);
    RegisterWindowClass(QStringLiteral("TfmNotaContab"), createMaster<TfmNotaContab>);
    RegisterWindowClass(QStringLiteral("TfmNotaContabPrint"), createMaster<TfmNotaContabPrint>);
    RegisterWindowClass(QStringLiteral("TFmPlantilla"), createMaster<TFmPlantilla>);
}

} // namespace zav
