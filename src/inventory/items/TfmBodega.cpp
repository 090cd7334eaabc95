/*
 * Builds the warehouse form and checks its records before they are stored. The constructor lays
 * out the edits, account rows and grid columns, and FormCreate then labels the fields, hooks the
 * account changes and opens the account lists. Two checks run while the user types and only warn:
 * a reserved code on leaving the code edit, and an account that another warehouse uses. The check
 * in tblMaestroBeforePost is the one that stops a save. Whether the physical-inventory account can
 * be changed is settled as an insert or edit begins, before the user reaches the field.
 */
#include "inventory/items/TfmBodega.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "inventory/items/TrptBodegas.h"
#include "inventory/rules/AccountRoles.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

using AccountRoles::Role;

} // namespace

TfmBodega::TfmBodega(QWidget* owner)
    : InventoryAccountsMaster(owner, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"), QStringLiteral("CDGOWHS"),
                              QStringLiteral("NOMBWHS"))
{
    setObjectName(QStringLiteral("fmBodega"));
    setWindowTitle(QStringLiteral("Actualización Bodegas"));
    resize(720, 640);
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // The accounts are only looked up from here, so the form cannot change the chart of accounts
    // by way of this table.
    tblCuentas->setReadOnly(true);
    edtLocalizacion = MasterFormKit::AddEdit(headerForm(), QStringLiteral("Localización"), dtsMaestro,
                                             QStringLiteral("LOCALWHS"), QStringLiteral("edtLocalizacion"));
    const SideAccount side[] = {{"CDGOCTA", "Cta. Inventario Físico"},
                                {"CTAINVC", "Cta. Mcía en Consignación"},
                                {"CTAINRC", "Cta. Mcía. Recibida en Consig."},
                                {"CTACMO", "Cta. Impuesto Consumo"}};
    addAccounts(side, tblCuentas);
    InventoryAccountRows::AcceptDigitsOnly(ctaInvFisico.edit);
    InventoryAccountRows::AcceptDigitsOnly(ctaImpConsumo.edit);
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOWHS"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBWHS"), QStringLiteral("NOMBRE")),
                            MasterFormKit::Column(QStringLiteral("LOCALWHS"), QStringLiteral("LOCALIZACION"))});
    InventoryAccountRows::OnLeave(edtCodigo, [this] { codeLeft(); });
}

void TfmBodega::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOWHS", "CODIGO"}, {"NOMBWHS", "NOMBRE"}, {"LOCALWHS", "LOCALIZACION"}};
    for (auto [name, label] : labels)
        tblMaestro->fieldByName(QLatin1String(name))->setDisplayLabel(QString::fromUtf8(label));
    // The role is worked out from the name of the changed field: CDGOCTA gives Physical, CTAINVC
    // gives ConsignmentGiven, and whatever else arrives here is taken as ConsignmentReceived. A
    // further account field with a role of its own needs its own branch before that last case.
    describeAccounts(InventoryAccountRows::kKindLabels, [this](data::Field& changed) {
        const Role role = changed.fieldName() == QLatin1String("CDGOCTA")   ? Role::Physical
                          : changed.fieldName() == QLatin1String("CTAINVC") ? Role::ConsignmentGiven
                                                                            : Role::ConsignmentReceived;
        accountChanged(int(role), changed);
    });
    openAccountLists();
    UpdateControlStates();
}

// Warns as soon as an account is entered but leaves the value in place, so the user may go on. The
// role travels as an int and is cast back to Role here.
void TfmBodega::accountChanged(int role, data::Field& field)
{
    // Field changes outside an insert or edit are not the user's typing and get no warning;
    // without dmGlobal there is no connection to ask.
    if (!tblMaestro->isEditing() || !dmGlobal)
        return;
    // The warehouse's own code goes along so that its own record is not taken for another user of
    // the account.
    if (AccountRoles::UsedByOtherWarehouse(*dmGlobal->AdsLocal(), Role(role), field.asString(),
                                           tblMaestro->fieldByName(QStringLiteral("CDGOWHS"))->asString()))
        Dialogs::warning(AccountRoles::kWarehouseAccountInUseMessage);
}

// Looks at the code only during an insert, so leaving the edit on a stored warehouse never warns.
// The focus goes back to the code, but nothing is cancelled.
void TfmBodega::codeLeft()
{
    if (tblMaestro->state() != data::DatasetState::Insert || !AccountRoles::IsReservedWarehouseCode(edtCodigo->text()))
        return;
    Dialogs::warning(AccountRoles::kReservedWarehouseMessage);
    edtCodigo->setFocus();
}

void TfmBodega::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // tblMaestroBeforeEdit may have left the account locked for the warehouse edited before. The
    // flag belongs to the field, not to the record, so a new warehouse has to unlock it.
    tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setReadOnly(false);
}

void TfmBodega::tblMaestroNewRecord(data::Dataset& dataset)
{
    InventoryAccountsMaster::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
}

// The base handler has to run first: the account's lock is copied from the read-only state the
// code field has at that point.
void TfmBodega::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // A warehouse other tables refer to keeps its code, and its stock stays
    // on the physical account it was posted to.
    tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setReadOnly(tblMaestro->fieldByName(QStringLiteral("CDGOWHS"))->readOnly());
}

void TfmBodega::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    if (!dmGlobal)
        return;
    // The reserved code is refused here too: a save reached without leaving
    // the code edit would otherwise store a warehouse counted as consigned
    // stock.
    const QString refusal = AccountRoles::CheckWarehouseBeforeSave(*dmGlobal->AdsLocal(), dataset);
    if (refusal.isEmpty())
        return;
    Dialogs::warning(refusal);
    // The refusal is recognised by its text, so CheckWarehouseBeforeSave and this test must go on
    // using the same constant. Other refusals leave the focus where it was.
    if (refusal == AccountRoles::kReservedWarehouseMessage)
        edtCodigo->setFocus();
    // Returning here would let the post continue; the exception is what keeps the record from
    // being stored. The user has already been told why.
    throw data::OperationAborted();
}

void TfmBodega::tbtImprimirClick()
{
    TrptBodegas::Print();
}

} // namespace zav
