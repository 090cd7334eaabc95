/*
 * Extends the attribute list form with a unit's kind, base unit and equivalence. The kind buttons
 * are bound to no field: a click writes the code to TIPO and UpdateControlStates shows it again,
 * both using the button's index into kKinds. The base-unit list reads TBLUNID through a second
 * cursor, which is refreshed after a save so that the new unit can be chosen.
 */
#include "inventory/items/TfmUnidades.h"

#include "frame/data/DataUtils.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNumEdit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace zav {

namespace {

// The code stored in TIPO, then the caption. A row's position is also the button's index in
// rbTipos, so both must keep the same order.
constexpr const char* kKinds[][2] = {{"P", "Peso"}, {"L", "Longitud"}, {"T", "Tiempo"}, {"V", "Volumen"}};

} // namespace

TfmUnidades::TfmUnidades(QWidget* owner)
    : AttributeListForm(owner, QStringLiteral("TBLUNID"), QStringLiteral("UNIDAD"), QStringLiteral("Unidades"),
                        QStringLiteral("fmUnidades"), QStringLiteral("Unidad de Medida"))
{
    tblUnidadesBase = makeTable(QStringLiteral("tblUnidadesBase"), QStringLiteral("TBLUNID"), QStringLiteral("UNIDAD"));
    tblUnidadesBase->setReadOnly(true);

    rgTipo = new QGroupBox(QStringLiteral("Tipo de Medida"), tbsDatos);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto* kinds = new QGridLayout(rgTipo);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(kKinds[i][1]), rgTipo);
        radio->setObjectName(QStringLiteral("rbTipo") + QString::fromLatin1(kKinds[i][0]));
        // Two buttons to a row: index 2, Tiempo, lands in row 1, column 0.
        kinds->addWidget(radio, i / 2, i % 2);
        rbTipos << radio;
        // Qt emits clicked for the user's action but not for setChecked, so showing a record's
        // kind does not write it back to TIPO.
        connect(radio, &QRadioButton::clicked, this, [this, i] { runCommand([this, i] { kindChosen(i); }); });
    }
    dataForm()->addRow(rgTipo);

    cbxBase = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("BASE"), QStringLiteral("cbxBase"));
    cbxBase->setListSource(makeSource(tblUnidadesBase, QStringLiteral("dtsUnidadesBase")));
    cbxBase->setKeyField(QStringLiteral("UNIDAD"));
    cbxBase->setListField(QStringLiteral("DESCRIP"));
    dataForm()->addRow(QStringLiteral("Unidad de Medida Base"), cbxBase);
    edtEquivalencia =
        ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("EQUIVAL"), QStringLiteral("edtEquivalencia"), tbsDatos);
    dataForm()->addRow(QStringLiteral("Equivalencia A"), edtEquivalencia);
}

void TfmUnidades::FormCreate()
{
    // Opened ahead of the base start-up, so the list behind cbxBase is ready by then.
    OpenTableOrAbort(*tblUnidadesBase);
    AttributeListForm::FormCreate();
}

void TfmUnidades::UpdateControlStates()
{
    AttributeListForm::UpdateControlStates();
    if (rbTipos.isEmpty())
        return;
    // A closed table, or an empty one with no row being entered, gives a blank kind, which matches
    // no button.
    const QString kind = tblMaestro->active() && !(tblMaestro->isEmpty() && !tblMaestro->isEditing())
                             ? tblMaestro->fieldByName(QStringLiteral("TIPO"))->asString().trimmed()
                             : QString();
    for (int i = 0; i < 4; ++i) {
        // Qt will not uncheck the checked button of an exclusive set. Going from a "P" record to
        // one with a blank kind would leave Peso marked, so exclusivity is lifted while the state
        // is set.
        rbTipos.at(i)->setAutoExclusive(false);
        rbTipos.at(i)->setChecked(kind == QLatin1String(kKinds[i][0]));
        rbTipos.at(i)->setAutoExclusive(true);
    }
    rgTipo->setEnabled(tblMaestro->isEditing());
}

void TfmUnidades::kindChosen(int index)
{
    if (!tblMaestro->isEditing())
        return;
    tblMaestro->fieldByName(QStringLiteral("TIPO"))->setAsString(QString::fromLatin1(kKinds[index][0]));
}

void TfmUnidades::tblMaestroAfterPost(data::Dataset& dataset)
{
    AttributeListForm::tblMaestroAfterPost(dataset);
    // A new unit is a base for the next ones.
    tblUnidadesBase->refresh();
    // Runs after the cursor's refresh, since the combo takes its list from that cursor.
    cbxBase->refreshList();
}

} // namespace zav
