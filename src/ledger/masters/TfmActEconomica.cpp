/*
 * Edits the economic activities: code, description and tax rate, on a data page and in a grid. The
 * constructor names the table and binds the controls, and FormCreate later adds labels and the
 * rate's format to the fields. Browsing and saving come from the base form; the one change to
 * saving is that the rate is kept as typed.
 */
#include "ledger/masters/TfmActEconomica.h"

#include "frame/forms/MasterFormKit.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"

#include <QFormLayout>

namespace zav {

TfmActEconomica::TfmActEconomica(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmActEconomica"));
    setWindowTitle(QStringLiteral("Actividades Económicas"));
    tblMaestro->setTableName(QStringLiteral("Tblactec"));
    tblMaestro->setIndexName(QStringLiteral("CDGOACT"));
    tblMaestro->setTag(1);
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, QStringLiteral("CDGOACT"),
                                       QStringLiteral("edtCodigo"));
    // AddEdit supplies a DBEdit, so the memo is bound by hand and then given its own row in the
    // layout.
    memDescripcion =
        ui::bind<ui::DBMemo>(dtsMaestro, QStringLiteral("DESCACT"), QStringLiteral("memDescripcion"), tbsDatos);
    form->addRow(QStringLiteral("DESCRIPCION"), memDescripcion);
    edtPorcentaje = MasterFormKit::AddEdit(form, QStringLiteral("PORCENTAJE ICA"), dtsMaestro,
                                           QStringLiteral("PORCICA"), QStringLiteral("edtPorcentaje"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOACT"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("DESCACT"), QStringLiteral("DESCRIPCION")),
                            MasterFormKit::Column(QStringLiteral("PORCICA"), QStringLiteral("PORCENTAJE ICA"))});
}

void TfmActEconomica::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOACT", "CODIGO"}, {"DESCACT", "DESCRIPCION"}, {"PORCICA", "PORCENTAJE ICA"}};
    for (auto [name, label] : labels) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    // Shows four decimals, 9.66 as 9.6600. This is only the display; the stored rate does not
    // change.
    tblMaestro->fieldByName(QStringLiteral("PORCICA"))->setDisplayFormat(QStringLiteral("##.0000"));
}

void TfmActEconomica::tblMaestroBeforePost(data::Dataset& dataset)
{
    data::Field* rate = dataset.fieldByName(QStringLiteral("PORCICA"));
    // The rate is copied before the base handler runs and put back after it, so a typed 9.66 is
    // posted as 9.66 whatever the base does to the field. Reading it after the base call would
    // defeat this. If the base handler throws, the restore is skipped.
    const QVariant typed = rate->value();
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    rate->setValue(typed);
}

} // namespace zav
