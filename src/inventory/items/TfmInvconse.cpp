/*
 * Edits the single row of TBLINVCOD on a master form whose navigator shows neither insert nor
 * delete. The check box follows the PARAMETR field at state updates, while the four spin boxes are
 * bound to no field, so their values reach the record through the before-post handler. That
 * handler passes them to ItemCodeStructure::Apply and gives up the save when a refusal text comes
 * back. An insert started by some other route is stopped by a row count.
 */
#include "inventory/items/TfmInvconse.h"

#include "frame/data/TdmGlobal.h"
#include "inventory/rules/ItemCodeStructure.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBNavigator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTabWidget>

namespace zav {

namespace {

const QString kAutomatic = QStringLiteral("S");
const QString kManual = QStringLiteral("N");

} // namespace

TfmInvconse::TfmInvconse(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmInvconse"));
    setWindowTitle(QString::fromUtf8("Codificación de Inventario"));
    tblMaestro->setTableName(QStringLiteral("TBLINVCOD"));
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    chkAutomatica = new QCheckBox(QString::fromUtf8("Codificación Automática"), tbsDatos);
    chkAutomatica->setObjectName(QStringLiteral("chkAutomatica"));
    form->addRow(chkAutomatica);
    // Holds the addresses of the member pointers, so the loop below can assign the members
    // themselves. The names array runs in the same order and must stay in step with it.
    const std::pair<QSpinBox**, const char*> edits[] = {{&speMarca, "Marca-Línea"},
                                                        {&speEmpaque, "Empaque-Material"},
                                                        {&speMedida, "Medida o Talla"},
                                                        {&speColor, "Color"}};
    const char* names[] = {"speMarca", "speEmpaque", "speMedida", "speColor"};
    int n = 0;
    for (auto [edit, label] : edits) {
        *edit = new QSpinBox(tbsDatos);
        (*edit)->setObjectName(QString::fromLatin1(names[n++]));
        (*edit)->setRange(1, 4);
        (*edit)->setWrapping(false);
        (*edit)->setValue(1);
        form->addRow(QString::fromUtf8(label), *edit);
    }
    using ui::DBNavigator;
    DBNavigator1->setVisibleButtons(DBNavigator::allButtons() & ~DBNavigator::Buttons(DBNavigator::Insert) &
                                    ~DBNavigator::Buttons(DBNavigator::Delete));
}

void TfmInvconse::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    using ui::DBNavigator;
    // Set again after the base update, so both buttons end up hidden whatever that update did to
    // the navigator.
    DBNavigator1->setButtonVisible(DBNavigator::Insert, false);
    DBNavigator1->setButtonVisible(DBNavigator::Delete, false);
    // Null until the constructor has built the form; an update arriving earlier stops here.
    if (!chkAutomatica)
        return;
    // While a first row is being entered the table may still be empty, so editing counts as having
    // a row. With a closed table the && below also keeps the field from being read.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    chkAutomatica->setChecked(hasRow &&
                              tblMaestro->fieldByName(QStringLiteral("PARAMETR"))->asString().trimmed() == kAutomatic);
    chkAutomatica->setEnabled(tblMaestro->isEditing());
}

void TfmInvconse::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // One row only: a second one is refused without a word. Counted in the
    // table itself, so a row another user saved meanwhile counts too.
    if (!dmGlobal)
        return;
    data::Query rows(dmGlobal->AdsLocal());
    rows.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLINVCOD"));
    rows.open();
    // A count of 0 lets the insert go on; 1 or more aborts it.
    const bool hasRow = !rows.isEmpty() && rows.field(0)->asInteger() > 0;
    rows.close();
    if (hasRow)
        throw data::OperationAborted();
}

void TfmInvconse::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // Enabled before the focus call because Qt gives no focus to a disabled widget.
    chkAutomatica->setEnabled(true);
    chkAutomatica->setFocus();
}

void TfmInvconse::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    const QString refusal = ItemCodeStructure::Apply(
        dataset, {speMarca->value(), speEmpaque->value(), speMedida->value(), speColor->value()});
    // The abort comes before PARAMETR is written, so a refused save leaves that field as it was.
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        throw data::OperationAborted();
    }
    dataset.fieldByName(QStringLiteral("PARAMETR"))->setAsString(chkAutomatica->isChecked() ? kAutomatic : kManual);
}

} // namespace zav
