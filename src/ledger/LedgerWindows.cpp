#include "ledger/LedgerWindows.h"

#include "frame/menu/WindowRegistry.h"
#include "ledger/TFmPlantilla.h"
#include "ledger/TFrmApi.h"
#include "ledger/TfmActEconomica.h"
#include "ledger/TfmAjusteXInflacion.h"
#include "ledger/TfmAsientosCierre.h"
#include "ledger/TfmAuxiliares.h"
#include "ledger/TfmCCosto.h"
#include "ledger/TfmDctosValidos.h"
#include "ledger/TfmHistAjusteInf.h"
#include "ledger/TfmInvDadaConsig.h"
#include "ledger/TfmInvRecibidaConsig.h"
#include "ledger/TfmNotaAsientoCie.h"
#include "ledger/TfmNotaContab.h"
#include "ledger/TfmNotaContabPrint.h"
#include "ledger/TfmParIva.h"
#include "ledger/TfmParIva1.h"
#include "ledger/TfmPuc.h"
#include "ledger/TfmRetef.h"
#include "ledger/TfmSaldosIni.h"
#include "ledger/TfmTerceros.h"
#include "ledger/TfmTrasladar.h"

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
    RegisterWindowClass(QStringLiteral("TfmAsientosCierre"), createMaster<TfmAsientosCierre>);
    RegisterWindowClass(QStringLiteral("TfmNotaAsientoCie"), createMaster<TfmNotaAsientoCie>);
    RegisterWindowClass(QStringLiteral("TfmTrasladar"), createMaster<TfmTrasladar>);
    RegisterWindowClass(QStringLiteral("TfmSaldosIni"), createMaster<TfmSaldosIni>);
    RegisterWindowClass(QStringLiteral("TfmInvRecibidaConsig"), createMaster<TfmInvRecibidaConsig>);
    RegisterWindowClass(QStringLiteral("TfmInvDadaConsig"), createMaster<TfmInvDadaConsig>);
    RegisterWindowClass(QStringLiteral("TfmAjusteXInflacion"), createMaster<TfmAjusteXInflacion>);
    RegisterWindowClass(QStringLiteral("TfmHistAjusteInf"), createMaster<TfmHistAjusteInf>);
    RegisterWindowClass(QStringLiteral("TFrmApi"), createMaster<TFrmApi>);
}

} // namespace zav
