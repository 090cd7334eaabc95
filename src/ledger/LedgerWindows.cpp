#include "ledger/LedgerWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "ledger/vouchers/TFmPlantilla.h"
#include "ledger/yearend/TFrmApi.h"
#include "ledger/masters/TfmActEconomica.h"
#include "ledger/yearend/TfmAjusteXInflacion.h"
#include "ledger/yearend/TfmAsientosCierre.h"
#include "ledger/masters/TfmAuxiliares.h"
#include "ledger/masters/TfmCCosto.h"
#include "ledger/masters/TfmDctosValidos.h"
#include "ledger/yearend/TfmHistAjusteInf.h"
#include "ledger/opening/TfmInvDadaConsig.h"
#include "ledger/opening/TfmInvRecibidaConsig.h"
#include "ledger/yearend/TfmNotaAsientoCie.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "ledger/vouchers/TfmNotaContabPrint.h"
#include "ledger/masters/TfmParIva.h"
#include "ledger/masters/TfmParIva1.h"
#include "ledger/masters/TfmPuc.h"
#include "ledger/masters/TfmRetef.h"
#include "ledger/opening/TfmSaldosIni.h"
#include "ledger/masters/TfmTerceros.h"
#include "ledger/yearend/TfmTrasladar.h"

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
