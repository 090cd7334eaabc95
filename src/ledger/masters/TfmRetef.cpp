/*
 * Edits the withholding concepts in a table of the global connection and prints their listing. The
 * constructor binds the table to the edits and the grid. FormCreate then hangs labels, formats and
 * checks on the fields, so a percentage or minimum base is tested by TaxRules when its field is
 * validated. On saving, the percentage is set aside while the base class does its work and is put
 * back afterwards.
 */
#include "ledger/masters/TfmRetef.h"

#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/masters/TrptConcRetef.h"
#include "ledger/rules/TaxRules.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>

namespace zav {

TfmRetef::TfmRetef(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmRetef"));
    setWindowTitle(QStringLiteral("Retencion en la Fuente"));
    // The concepts live in the installation's global folder.
    tblMaestro->setConnection(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    tblMaestro->setTableName(QStringLiteral("ZavRetef"));
    tblMaestro->setIndexName(QStringLiteral("CDGORET"));
    tblMaestro->setTag(1);
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo = AddEdit(form, QStringLiteral("Código Retención"), dtsMaestro, QStringLiteral("CDGORET"),
                        QStringLiteral("edtCodigo"));
    edtDescripcion = AddEdit(form, QStringLiteral("Descripción"), dtsMaestro, QStringLiteral("DESCRET"),
                             QStringLiteral("edtDescripcion"));
    edtPorcentaje = AddEdit(form, QStringLiteral("Porcentaje"), dtsMaestro, QStringLiteral("PORCENT"),
                            QStringLiteral("edtPorcentaje"));
    edtBase =
        AddEdit(form, QStringLiteral("Base Mínima"), dtsMaestro, QStringLiteral("BASEMIN"), QStringLiteral("edtBase"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGORET"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("DESCRET"), QStringLiteral("Descripción")),
                            MasterFormKit::Column(QStringLiteral("PORCENT"), QStringLiteral("Porcentaje"))});
}

void TfmRetef::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    // The labels hold accented letters and are decoded as UTF-8, while the field names are plain
    // ASCII.
    const std::pair<const char*, const char*> labels[] = {
        {"CDGORET", "Código Retención"}, {"DESCRET", "Descripción"}, {"PORCENT", "Porcentaje"}};
    for (auto [name, label] : labels) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    data::Field* percent = tblMaestro->fieldByName(QStringLiteral("PORCENT"));
    percent->setDisplayFormat(QStringLiteral("##.000000"));
    // A null percentage passes, so this check alone does not make the field required. A refused
    // value shows its message first and then throws, so the abort carries no text of its own.
    percent->onValidate = [](data::Field& f) {
        if (!f.isNull() && !TaxRules::WithholdingPercentAccepted(f.asFloat())) {
            Dialogs::error(TaxRules::kPercentMessage);
            throw data::OperationAborted();
        }
    };
    data::Field* base = tblMaestro->fieldByName(QStringLiteral("BASEMIN"));
    base->setDisplayFormat(QStringLiteral("###,###.00"));
    // Same pattern as the percentage: null passes, and a refusal speaks before it aborts.
    base->onValidate = [](data::Field& f) {
        if (!f.isNull() && !TaxRules::MinimumBaseAccepted(f.asFloat())) {
            Dialogs::error(TaxRules::kBaseMessage);
            throw data::OperationAborted();
        }
    };
}

void TfmRetef::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    edtCodigo->setFocus();
}

void TfmRetef::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The percentage is kept as typed, not rounded with the amounts.
    data::Field* percent = dataset.fieldByName(QStringLiteral("PORCENT"));
    // Copied by value before the base class runs, since percent points at the live field and would
    // show whatever the base left there. If the base throws, the restoring line is not reached.
    const QVariant typed = percent->value();
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    percent->setValue(typed);
}

void TfmRetef::tbtImprimirClick()
{
    // The title must match the one TrptConcRetef gives its listing, or an open preview would not
    // be found and a second one would be built.
    if (ActivatePreviewIfOpen(QStringLiteral("Conceptos Retención en la Fuente")))
        return;
    (new TrptConcRetef(QStringLiteral("CDGORET")))->previewAndFree();
}

} // namespace zav
