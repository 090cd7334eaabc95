/*
 * Builds the window that edits one credit line, with three groups of controls. The kind combo,
 * amount, term and opening date take input. Description, entity and type, as well as the review
 * date, authoriser and user, are shown read-only. All are bound to the same lines source, so they
 * follow one row; the kinds source only feeds the combo's list.
 */
#include "partners/customers/TfmCredCli.h"

#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNumEdit.h"

#include <QFormLayout>

namespace zav {

TfmCredCli::TfmCredCli(QWidget* owner, data::DataSource* lines, data::DataSource* kinds)
    : DetailRowDialog(owner, lines, QStringLiteral("Línea de Crédito"))
{
    setObjectName(QStringLiteral("fmCredCli"));
    // CDGOLIN is named twice: here as the line's column that receives the choice, and below as the
    // key column in the kinds list.
    cbxLinea = ui::bind<ui::DBLookupComboBox>(lines, QStringLiteral("CDGOLIN"), QStringLiteral("cbxLinea"), this);
    cbxLinea->setListSource(kinds);
    cbxLinea->setKeyField(QStringLiteral("CDGOLIN"));
    cbxLinea->setListField(QStringLiteral("NOMBLIN"));
    form()->addRow(QStringLiteral("Línea"), cbxLinea);
    edtNombre = addEdit(QStringLiteral("Descripción"), QStringLiteral("NOMBLIN"), QStringLiteral("edtNombre"));
    edtEntidad = addEdit(QStringLiteral("Entidad"), QStringLiteral("ENTIMLC"), QStringLiteral("edtEntidad"));
    edtTipo = addEdit(QStringLiteral("Tipo"), QStringLiteral("TIPLMLC"), QStringLiteral("edtTipo"));
    // What the kind gives is shown, not typed.
    for (ui::DBEdit* copied : {edtNombre, edtEntidad, edtTipo}) {
        copied->setControlReadOnly(true);
        // Without focus, the Tab key and the mouse pass over these edits and go to those that can
        // be filled in.
        copied->setFocusPolicy(Qt::NoFocus);
    }
    edtMonto = ui::bind<ui::DBNumEdit>(lines, QStringLiteral("VRCPMLC"), QStringLiteral("edtMonto"), this);
    form()->addRow(QStringLiteral("Monto"), edtMonto);
    edtPlazo = ui::bind<ui::DBNumEdit>(lines, QStringLiteral("PZMDMLC"), QStringLiteral("edtPlazo"), this);
    // The term is counted in whole days.
    edtPlazo->setDecimals(0);
    form()->addRow(QStringLiteral("Plazo (Dias)"), edtPlazo);
    dtpApertura = ui::bind<ui::DBDateEdit>(lines, QStringLiteral("FCHAMLC"), QStringLiteral("dtpApertura"), this);
    form()->addRow(QStringLiteral("Fecha Otorga"), dtpApertura);
    for (auto [label, field, name] :
         {std::tuple{"Fecha Revisión", "FCHRMLC", "edtRevision"}, std::tuple{"Autoriza", "AUTOMLC", "edtAutoriza"},
          std::tuple{"Usuario", "USERMLC", "edtUsuario"}}) {
        // Labels are read as UTF-8 because "Fecha Revisión" has an accent that Latin-1 decoding
        // would garble; field and object names are plain ASCII.
        ui::DBEdit* shown = addEdit(QString::fromUtf8(label), QString::fromLatin1(field), QString::fromLatin1(name));
        shown->setControlReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
}

bool TfmCredCli::limitLeftEmpty() const
{
    // The edit is asked and not the field, so the answer reflects what the control holds.
    return edtMonto->isEmpty();
}

} // namespace zav
