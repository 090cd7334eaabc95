/*
 * Maintains the inventory groups of TBLPARIN and checks their accounts at three moments. While an
 * account is being changed, another group's use of it brings a warning; on leaving a sales,
 * discount or return account, its zone accounts are looked for; before the save,
 * CheckGroupBeforeSave may refuse the record. The first and the last of these rely on
 * m_previousCode, which the before-insert and before-edit handlers set when the change begins.
 */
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

// The labels the required-field message uses; the sales family's own.
constexpr const char* kSalesLabels[] = {"Cta. Gravados", "Cta. Excentos", "Cta Excluidos"};

} // namespace

TfmParamInv::TfmParamInv(QWidget* owner)
    : InventoryAccountsMaster(owner, QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"), QStringLiteral("CDGOPAR"),
                              QStringLiteral("NOMBPAR"))
{
    setObjectName(QStringLiteral("fmParamInv"));
    setWindowTitle(QString::fromUtf8("Parámetros de Inventario"));
    resize(720, 620);
    tblCtaSinInterfase =
        makeTable(QStringLiteral("tblCtaSinInterfase"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // The lookup is narrowed to accounts whose IFSECTA equals kInterfaceNone, the value bound to
    // the parameter.
    tblCtaSinInterfase->setFilter(QStringLiteral("IFSECTA = :interfase"),
                                  {{QStringLiteral("interfase"), QString(kInterfaceNone)}});
    tblCtaSinInterfase->setReadOnly(true);
    tblCtaSinInterfase->setFiltered(true);
    const SideAccount side[] = {{"CTAINVF", "Cta. Inventario Físico"},
                                {"CTAINVC", "Cta. Mcía. en Consignación"},
                                {"CTAINRC", "Cta. Mcía Recibida en Consig"},
                                {"CTACMO", "Cta. Impuesto al Consumo"}};
    addAccounts(side, tblCtaSinInterfase, [this](const InventoryAccountRows::AccountRow& row, int family) {
        // Summary sales, discount and return accounts stand for one account
        // per sales zone.
        if (family < 3) {
            // The pointer is copied out of row, because the leave handler runs long after this
            // reference has ended. Families 0, 1 and 2 get the handler; family 3, cost of sales,
            // does not.
            ui::DBEdit* edit = row.edit;
            InventoryAccountRows::OnLeave(edit, [this, edit] { runCommand([this, edit] { zoneCheck(edit); }); });
        }
    });
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPAR"), QString::fromUtf8("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBPAR"), QStringLiteral("Nombre"))});
}

void TfmParamInv::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    tblMaestro->fieldByName(QStringLiteral("CDGOPAR"))->setDisplayLabel(QString::fromUtf8("Código"));
    tblMaestro->fieldByName(QStringLiteral("NOMBPAR"))->setDisplayLabel(QStringLiteral("Nombre"));
    describeAccounts(kSalesLabels, [this](data::Field& changed) { accountChanged(changed); });
    openAccountLists();
    UpdateControlStates();
}

void TfmParamInv::accountChanged(data::Field& field)
{
    // Field changes outside an edit, such as those of moving between rows, bring no warning.
    if (!tblMaestro->isEditing() || !dmGlobal)
        return;
    // Both codes are passed so the group can be told from the others. If group 01 is being renamed
    // 05, its stored row still says 01 while the field already says 05. The account stays in the
    // field after the warning; refusing is left to the before-post check.
    if (AccountRoles::UsedByOtherGroup(*dmGlobal->AdsLocal(), field.asString(),
                                       tblMaestro->fieldByName(QStringLiteral("CDGOPAR"))->asString(), m_previousCode))
        Dialogs::warning(AccountRoles::kGroupAccountInUseMessage);
}

void TfmParamInv::zoneCheck(ui::DBEdit* edit)
{
    if (!tblMaestro->isEditing() || !dmGlobal)
        return;
    const AccountRoles::ZoneCheck check = AccountRoles::MissingZoneAccounts(*dmGlobal->AdsLocal(), edit->text());
    // An account that is not a summary stands for itself, so there are no zone accounts to look
    // for.
    if (!check.summary)
        return;
    for (const QString& message : check.messages)
        Dialogs::showMessage(message);
    TFfctasNoexist& list = MissingAccountsList();
    list.AddAccounts(check.missing);
    // Nothing to list means nothing to ask, and the account stays as typed.
    if (list.isEmpty())
        return;
    // Any answer but Yes keeps the account in the record and leaves the list unshown.
    if (Dialogs::message(MsgIcon::Question, AccountRoles::kMissingZoneAccountsQuestion, Yes | No,
                         QStringLiteral("Confirmar")) != Yes)
        return;
    // The field is found through the edit's own binding, which lets one handler serve all the
    // edits it is attached to.
    tblMaestro->fieldByName(edit->dataField())->setAsString(QString());
    edit->setFocus();
    list.ShowList();
}

void TfmParamInv::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // A new group has no stored row. A code left from an earlier edit would make the checks take
    // that other group for this one.
    m_previousCode.clear();
}

void TfmParamInv::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // Read before the edit starts, while the field still holds the stored code.
    m_previousCode = dataset.fieldByName(QStringLiteral("CDGOPAR"))->asString();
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
    // Stamped after the checks, so a refused save does not touch the user name.
    dataset.fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
}

void TfmParamInv::tbtImprimirClick()
{
    TRptParamInv::Print(tblMaestro->indexName());
}

} // namespace zav
