/*
 * Fills the window registry with the inventory's window classes, pairing each C++ type with the
 * text by which it is opened. No window is built here: RegisterForm stores a factory that makes
 * the form, and runs its Create() if it has one, when CreateWindowOfClass asks for it. The call
 * has to come before the first attempt to open one of these windows, which would otherwise get
 * nullptr.
 */
#include "inventory/InventoryWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "inventory/consignment/TfmDevConsignado.h"
#include "inventory/consignment/TfmDevMciaRC.h"
#include "inventory/consignment/TfmReciboMciaConsig.h"
#include "inventory/consignment/TfmSalidaConsignacion.h"
#include "inventory/documents/TfmAjusteExistencia.h"
#include "inventory/documents/TfmSalidaInv.h"
#include "inventory/documents/TfmTranformacion.h"
#include "inventory/documents/TfmTransformaFmla.h"
#include "inventory/documents/TfmTrasladoBodega.h"
#include "inventory/items/AttributeListForm.h"
#include "inventory/items/TfmAnalisisInv.h"
#include "inventory/items/TfmActualizaFmla.h"
#include "inventory/items/TfmArticulo.h"
#include "inventory/items/TfmBodega.h"
#include "inventory/items/TfmDepto.h"
#include "inventory/items/TfmInvconse.h"
#include "inventory/items/TfmParamInv.h"
#include "inventory/items/TfmUnidades.h"
#include "inventory/reports/TfmInvReports.h"
#include "inventory/serials/SerialBrowsers.h"
#include "inventory/serials/TFmConsSerial.h"
#include "inventory/stockanalysis/TfmAnalisInvRep.h"

namespace zav {

// A second call replaces the factories with equal ones and signals each class again. The order of
// the lines does not matter, as no name occurs twice.
void RegisterInventoryWindows()
{
    RegisterForm<TfmParamInv>(QStringLiteral("TfmParamInv"));
    RegisterForm<TfmBodega>(QStringLiteral("TfmBodega"));
    RegisterForm<TfmEmpaque>(QStringLiteral("TfmEmpaque"));
    // Names are matched with their case: this one starts with "TFm" and the one before it with
    // "Tfm", so asking for "TfmColor" finds nothing.
    RegisterForm<TFmColor>(QStringLiteral("TFmColor"));
    RegisterForm<TfmUnidades>(QStringLiteral("TfmUnidades"));
    RegisterForm<TFmMarcas>(QStringLiteral("TFmMarcas"));
    RegisterForm<TFmReferencia>(QStringLiteral("TFmReferencia"));
    RegisterForm<TfmInvconse>(QStringLiteral("TfmInvconse"));
    RegisterForm<TfmSalidaInv>(QStringLiteral("TfmSalidaInv"));
    RegisterForm<TfmDevolucionInv>(QStringLiteral("TfmDevolucionInv"));
    RegisterForm<TfmDepto>(QStringLiteral("TfmDepto"));
    RegisterForm<TfmArticulo>(QStringLiteral("TfmArticulo"));
    RegisterForm<TfmTranformacion>(QStringLiteral("TfmTranformacion"));
    RegisterForm<TfmActualizaFmla>(QStringLiteral("TfmActualizaFmla"));
    RegisterForm<TfmTransformaFmla>(QStringLiteral("TfmTransformaFmla"));
    RegisterForm<TfmAjusteExistencia>(QStringLiteral("TfmAjusteExistencia"));
    RegisterForm<TfmTrasladoBodega>(QStringLiteral("TfmTrasladoBodega"));
    RegisterForm<TfmSalidaConsignacion>(QStringLiteral("TfmSalidaConsignacion"));
    RegisterForm<TfmDevConsignado>(QStringLiteral("TfmDevConsignado"));
    RegisterForm<TfmReciboMciaConsig>(QStringLiteral("TfmReciboMciaConsig"));
    RegisterForm<TfmDevMciaRC>(QStringLiteral("TfmDevMciaRC"));
    RegisterForm<TFmConsSerial>(QStringLiteral("TFmConsSerial"));
    RegisterForm<TFmSerial>(QStringLiteral("TFmSerial"));
    RegisterForm<TFmSerialComp>(QStringLiteral("TFmSerialComp"));
    // The text, not the C++ type, is what WindowClassName reports for the window afterwards, so
    // changing it here also changes what IsMdiChildOpen and OpenMdiChild have to be given.
    RegisterForm<TfmAnalisisInv>(QStringLiteral("TfmAnalisisInv"));
    RegisterForm<TfmAnalisInvRep>(QStringLiteral("TfmAnalisInvRep"));
    RegisterForm<TfmInvReports>(QStringLiteral("TfmInvReports"));
}

} // namespace zav
