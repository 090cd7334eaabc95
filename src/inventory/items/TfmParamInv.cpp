#include "inventory/items/TfmParamInv.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "inventory/items/TFfctasNoexist.h"
#include "inventory/items/TRptParamInv.h"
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

using InventoryAccountRows::Family;
using InventoryAccountRows::kFamilies;
using InventoryAccountRows::kKindLabels;

// The labels the required-field message uses; the sales family's own.
constexpr const char* kSalesLabels[] = {"Cta. Gravados", "Cta. Excentos", "Cta Excluidos"};

data::Field* groupField(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

bool isStockAccount(const QString& field)
{
    return field == QLatin1String("CTAINVF") || field == QLatin1String("CTAINVC") || field == QLatin1String("CTAINRC");
}

} // namespace

TfmParamInv::TfmParamInv(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmParamInv"));
    setWindowTitle(QString::fromUtf8("Parámetros de Inventario"));
    resize(720, 620);
    tblMaestro->setTableName(QStringLiteral("TBLPARIN"));
    tblMaestro->setIndexName(QStringLiteral("CDGOPAR"));
    tblMaestro->setTag(1);

    tblCtaInventario =
        makeTable(QStringLiteral("tblCtaInventario"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtaInventario->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QString(kInterfaceInventory)}});
    tblCtaDetalle = makeTable(QStringLiteral("tblCtaDetalle"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtaDetalle->setFilter(QStringLiteral("TIPOCTA = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    tblCtaSinInterfase =
        makeTable(QStringLiteral("tblCtaSinInterfase"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtaSinInterfase->setFilter(QStringLiteral("IFSECTA = :interfase"),
                                  {{QStringLiteral("interfase"), QString(kInterfaceNone)}});
    for (data::Table* t : {tblCtaInventario, tblCtaDetalle, tblCtaSinInterfase}) {
        t->setReadOnly(true);
        t->setFiltered(true);
    }

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* page = new QVBoxLayout(tbsDatos);
    auto* form = new QFormLayout;
    page->addLayout(form);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QString::fromUtf8("Código"), dtsMaestro, QStringLiteral("CDGOPAR"), QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtNombre =
        AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBPAR"), QStringLiteral("edtNombre"));
    using InventoryAccountRows::Add;
    ctaInvFisico = Add(form, QString::fromUtf8("Cta. Inventario Físico"), dtsMaestro, QStringLiteral("CTAINVF"),
                       QStringLiteral("edtCtaInvFisico"), QStringLiteral("btnCtaInvFisico"));
    ctaMciaConsig = Add(form, QString::fromUtf8("Cta. Mcía. en Consignación"), dtsMaestro, QStringLiteral("CTAINVC"),
                        QStringLiteral("edtCtaMciaConsig"), QStringLiteral("btnCtaMciaConsig"));
    ctaMciaRecibida =
        Add(form, QString::fromUtf8("Cta. Mcía Recibida en Consig"), dtsMaestro, QStringLiteral("CTAINRC"),
            QStringLiteral("edtCtaMciaRecibida"), QStringLiteral("btnCtaMciaRecibida"));
    ctaImpConsumo = Add(form, QStringLiteral("Cta. Impuesto al Consumo"), dtsMaestro, QStringLiteral("CTACMO"),
                        QStringLiteral("edtCtaImpConsumo"), QStringLiteral("btnCtaImpConsumo"));

    ctaFamilias = InventoryAccountRows::AddFamilies(
        page, tbsDatos, dtsMaestro, [this](const InventoryAccountRows::AccountRow& row, int family) {
            // Summary sales, discount and return accounts stand for one
            // account per sales zone.
            if (family < 3) {
                ui::DBEdit* edit = row.edit;
                InventoryAccountRows::OnLeave(edit, [this, edit] { runCommand([this, edit] { zoneCheck(edit); }); });
            }
        });
    page->addStretch(1);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPAR"), QString::fromUtf8("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBPAR"), QStringLiteral("Nombre"))});

    QList<std::pair<InventoryAccountRows::AccountRow, data::Table*>> searches = {
        {ctaInvFisico, tblCtaInventario},
        {ctaMciaConsig, tblCtaInventario},
        {ctaMciaRecibida, tblCtaInventario},
        {ctaImpConsumo, tblCtaDetalle},
    };
    for (const InventoryAccountRows::AccountRow& row : ctaFamilias)
        searches.append({row, tblCtaSinInterfase});
    InventoryAccountRows::ConnectSearches(this, searches, [this](data::Table* accounts, const QString& field) {
        runCommand([this, accounts, field] { pick(accounts, field); });
    });
}

QList<InventoryAccountRows::AccountRow> TfmParamInv::allAccountRows() const
{
    return QList<InventoryAccountRows::AccountRow>{ctaInvFisico, ctaMciaConsig, ctaMciaRecibida, ctaImpConsumo} +
           ctaFamilias;
}

void TfmParamInv::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOPAR", "Código"},
        {"NOMBPAR", "Nombre"},
        {"CTAINVF", "Cta. Inventario Físico"},
        {"CTAINVC", "Cta. Mcía. en Consignación"},
        {"CTAINRC", "Cta. Mcía Recibida en Consig"},
        {"CTACMO", "Cta. Impuesto al Consumo"},
    };
    for (auto [name, label] : labels)
        groupField(*tblMaestro, name)->setDisplayLabel(QString::fromUtf8(label));
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k)
            groupField(*tblMaestro, kFamilies[f].fields[k])
                ->setDisplayLabel(QString::fromUtf8(f == 0 ? kSalesLabels[k] : kKindLabels[k]));
    for (const InventoryAccountRows::AccountRow& row : allAccountRows()) {
        data::Field* f = tblMaestro->fieldByName(row.edit->dataField());
        if (f->fieldName() == QLatin1String("CTACMO"))
            continue;
        f->setConstraintErrorMessage(QStringLiteral("R"));
        f->setLookupDataSet(isStockAccount(f->fieldName()) ? tblCtaInventario : tblCtaSinInterfase);
        f->setLookupKeyFields(QStringLiteral("CDGOCTA"));
        if (isStockAccount(f->fieldName()))
            f->onChange = [this](data::Field& changed) { accountChanged(changed); };
    }
    for (const char* name : {"CDGOPAR", "NOMBPAR"})
        groupField(*tblMaestro, name)->setConstraintErrorMessage(QStringLiteral("R"));
    for (data::Table* t : {tblCtaInventario, tblCtaDetalle, tblCtaSinInterfase})
        OpenTableOrAbort(*t);
    UpdateControlStates();
}

void TfmParamInv::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    if (!ctaInvFisico.button)
        return;
    const bool editing = tblMaestro->active() && tblMaestro->isEditing();
    for (const InventoryAccountRows::AccountRow& row : allAccountRows())
        row.button->setVisible(editing);
}

void TfmParamInv::accountChanged(data::Field& field)
{
    if (!tblMaestro->isEditing() || !dmGlobal)
        return;
    if (AccountRoles::UsedByOtherGroup(*dmGlobal->AdsLocal(), field.asString(),
                                       groupField(*tblMaestro, "CDGOPAR")->asString(), m_previousCode))
        Dialogs::warning(AccountRoles::kGroupAccountInUseMessage);
}

void TfmParamInv::zoneCheck(ui::DBEdit* edit)
{
    if (!tblMaestro->isEditing() || !dmGlobal)
        return;
    const AccountRoles::ZoneCheck check = AccountRoles::MissingZoneAccounts(*dmGlobal->AdsLocal(), edit->text());
    if (!check.summary)
        return;
    for (const QString& message : check.messages)
        Dialogs::showMessage(message);
    TFfctasNoexist& list = MissingAccountsList();
    list.AddAccounts(check.missing);
    if (list.isEmpty())
        return;
    if (Dialogs::message(MsgIcon::Question, AccountRoles::kMissingZoneAccountsQuestion, Yes | No,
                         QStringLiteral("Confirmar")) != Yes)
        return;
    tblMaestro->fieldByName(edit->dataField())->setAsString(QString());
    edit->setFocus();
    list.ShowList();
}

void TfmParamInv::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    m_previousCode.clear();
}

void TfmParamInv::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    edtCodigo->setFocus();
}

void TfmParamInv::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    m_previousCode = groupField(dataset, "CDGOPAR")->asString();
}

void TfmParamInv::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    if (dmGlobal) {
        const QString refusal = AccountRoles::CheckGroupBeforeSave(*dmGlobal->AdsLocal(), dataset, m_previousCode);
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            throw data::OperationAborted();
        }
    }
    groupField(dataset, "USER")->setAsString(gParams.UserName);
}

void TfmParamInv::pick(data::Table* accounts, const QString& field)
{
    if (!tblMaestro->isEditing())
        return;
    accounts->refresh();
    MasterFormKit::PickAccountInto(*accounts, *tblMaestro, field);
}

void TfmParamInv::tbtImprimirClick()
{
    TRptParamInv::Print(tblMaestro->indexName());
}

} // namespace zav
