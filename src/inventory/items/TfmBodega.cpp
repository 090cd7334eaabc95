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
using InventoryAccountRows::Family;
using InventoryAccountRows::kFamilies;
using InventoryAccountRows::kKindLabels;

data::Field* warehouseField(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

} // namespace

TfmBodega::TfmBodega(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmBodega"));
    setWindowTitle(QStringLiteral("Actualización Bodegas"));
    resize(720, 640);
    tblMaestro->setTableName(QStringLiteral("TBLPARWH"));
    tblMaestro->setIndexName(QStringLiteral("CDGOWHS"));
    tblMaestro->setTag(1);

    tblCtaInventario =
        makeTable(QStringLiteral("tblCtaInventario"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtaInventario->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QString(kInterfaceInventory)}});
    tblCtaDetalle = makeTable(QStringLiteral("tblCtaDetalle"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtaDetalle->setFilter(QStringLiteral("TIPOCTA = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    for (data::Table* t : {tblCtaInventario, tblCtaDetalle, tblCuentas}) {
        t->setReadOnly(true);
        t->setFiltered(t != tblCuentas);
    }

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* page = new QVBoxLayout(tbsDatos);
    auto* form = new QFormLayout;
    page->addLayout(form);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOWHS"), QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtNombre =
        AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBWHS"), QStringLiteral("edtNombre"));
    edtLocalizacion = AddEdit(form, QStringLiteral("Localización"), dtsMaestro, QStringLiteral("LOCALWHS"),
                              QStringLiteral("edtLocalizacion"));
    using InventoryAccountRows::Add;
    ctaInvFisico = Add(form, QString::fromUtf8("Cta. Inventario Físico"), dtsMaestro, QStringLiteral("CDGOCTA"),
                       QStringLiteral("edtCtaInvFisico"), QStringLiteral("btnCtaInvFisico"));
    ctaMciaConsig = Add(form, QString::fromUtf8("Cta. Mcía en Consignación"), dtsMaestro, QStringLiteral("CTAINVC"),
                        QStringLiteral("edtCtaMciaConsig"), QStringLiteral("btnCtaMciaConsig"));
    ctaMciaRecibida =
        Add(form, QString::fromUtf8("Cta. Mcía. Recibida en Consig."), dtsMaestro, QStringLiteral("CTAINRC"),
            QStringLiteral("edtCtaMciaRecibida"), QStringLiteral("btnCtaMciaRecibida"));
    ctaImpConsumo = Add(form, QStringLiteral("Cta. Impuesto Consumo"), dtsMaestro, QStringLiteral("CTACMO"),
                        QStringLiteral("edtCtaImpConsumo"), QStringLiteral("btnCtaImpConsumo"));
    InventoryAccountRows::AcceptDigitsOnly(ctaInvFisico.edit);
    InventoryAccountRows::AcceptDigitsOnly(ctaImpConsumo.edit);

    ctaFamilias = InventoryAccountRows::AddFamilies(page, tbsDatos, dtsMaestro);
    page->addStretch(1);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOWHS"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBWHS"), QStringLiteral("NOMBRE")),
                            MasterFormKit::Column(QStringLiteral("LOCALWHS"), QStringLiteral("LOCALIZACION"))});

    QList<std::pair<InventoryAccountRows::AccountRow, data::Table*>> searches = {
        {ctaInvFisico, tblCtaInventario},
        {ctaMciaConsig, tblCtaInventario},
        {ctaMciaRecibida, tblCtaInventario},
        {ctaImpConsumo, tblCtaDetalle},
    };
    for (const InventoryAccountRows::AccountRow& row : ctaFamilias)
        searches.append({row, tblCuentas});
    InventoryAccountRows::ConnectSearches(this, searches, [this](data::Table* accounts, const QString& field) {
        runCommand([this, accounts, field] { pick(accounts, field); });
    });
    InventoryAccountRows::OnLeave(edtCodigo, [this] { codeLeft(); });
}

QList<InventoryAccountRows::AccountRow> TfmBodega::allAccountRows() const
{
    return QList<InventoryAccountRows::AccountRow>{ctaInvFisico, ctaMciaConsig, ctaMciaRecibida, ctaImpConsumo} +
           ctaFamilias;
}

void TfmBodega::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOWHS", "CODIGO"},
        {"NOMBWHS", "NOMBRE"},
        {"LOCALWHS", "LOCALIZACION"},
        {"CDGOCTA", "Cta. Inventario Físico"},
        {"CTAINVC", "Cta. Mcía en Consignación"},
        {"CTAINRC", "Cta. Mcía. Recibida en Consig."},
        {"CTACMO", "Cta. Impuesto Consumo"},
    };
    for (auto [name, label] : labels)
        warehouseField(*tblMaestro, name)->setDisplayLabel(QString::fromUtf8(label));
    for (const Family& family : kFamilies)
        for (int k = 0; k < 3; ++k)
            warehouseField(*tblMaestro, family.fields[k])->setDisplayLabel(QString::fromUtf8(kKindLabels[k]));
    // Every account but the consumption tax's is required, and a typed one
    // must be found where its search looks.
    for (const InventoryAccountRows::AccountRow& row : allAccountRows()) {
        data::Field* f = tblMaestro->fieldByName(row.edit->dataField());
        if (f->fieldName() == QLatin1String("CTACMO"))
            continue;
        f->setConstraintErrorMessage(QStringLiteral("R"));
        const bool stock = f->fieldName() == QLatin1String("CDGOCTA") || f->fieldName() == QLatin1String("CTAINVC") ||
                           f->fieldName() == QLatin1String("CTAINRC");
        f->setLookupDataSet(stock ? tblCtaInventario : tblCuentas);
        f->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    }
    for (const char* name : {"CDGOWHS", "NOMBWHS"})
        warehouseField(*tblMaestro, name)->setConstraintErrorMessage(QStringLiteral("R"));
    const std::pair<const char*, Role> watched[] = {
        {"CDGOCTA", Role::Physical}, {"CTAINVC", Role::ConsignmentGiven}, {"CTAINRC", Role::ConsignmentReceived}};
    for (auto [name, role] : watched) {
        const int r = int(role);
        warehouseField(*tblMaestro, name)->onChange = [this, r](data::Field& f) { accountChanged(r, f); };
    }
    for (data::Table* t : {tblCtaInventario, tblCtaDetalle, tblCuentas})
        OpenTableOrAbort(*t);
    UpdateControlStates();
}

void TfmBodega::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    if (!ctaInvFisico.button)
        return;
    const bool editing = tblMaestro->active() && tblMaestro->isEditing();
    for (const InventoryAccountRows::AccountRow& row : allAccountRows()) {
        data::Field* f = tblMaestro->active() ? tblMaestro->fieldByName(row.edit->dataField()) : nullptr;
        row.button->setVisible(editing && f && !f->readOnly());
    }
}

void TfmBodega::accountChanged(int role, data::Field& field)
{
    if (!tblMaestro->isEditing() || !dmGlobal)
        return;
    if (AccountRoles::UsedByOtherWarehouse(*dmGlobal->AdsLocal(), Role(role), field.asString(),
                                           warehouseField(*tblMaestro, "CDGOWHS")->asString()))
        Dialogs::warning(AccountRoles::kWarehouseAccountInUseMessage);
}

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
    warehouseField(*tblMaestro, "CDGOCTA")->setReadOnly(false);
}

void TfmBodega::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    warehouseField(dataset, "USER")->setAsString(gParams.UserName);
    edtCodigo->setFocus();
}

void TfmBodega::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // A warehouse other tables refer to keeps its code, and its stock stays
    // on the physical account it was posted to.
    warehouseField(*tblMaestro, "CDGOCTA")->setReadOnly(warehouseField(*tblMaestro, "CDGOWHS")->readOnly());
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
    if (refusal == AccountRoles::kReservedWarehouseMessage)
        edtCodigo->setFocus();
    throw data::OperationAborted();
}

void TfmBodega::pick(data::Table* accounts, const QString& field)
{
    if (!tblMaestro->isEditing())
        return;
    accounts->refresh();
    MasterFormKit::PickAccountInto(*accounts, *tblMaestro, field);
}

void TfmBodega::tbtImprimirClick()
{
    TrptBodegas::Print();
}

} // namespace zav
