#include "partners/customers/TfmCredCli.h"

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
    cbxLinea = new ui::DBLookupComboBox(this);
    cbxLinea->setObjectName(QStringLiteral("cbxLinea"));
    cbxLinea->setListSource(kinds);
    cbxLinea->setKeyField(QStringLiteral("CDGOLIN"));
    cbxLinea->setListField(QStringLiteral("NOMBLIN"));
    cbxLinea->setDataSource(lines);
    cbxLinea->setDataField(QStringLiteral("CDGOLIN"));
    form()->addRow(QStringLiteral("Línea"), cbxLinea);
    edtNombre = addEdit(QStringLiteral("Descripción"), QStringLiteral("NOMBLIN"), QStringLiteral("edtNombre"));
    edtEntidad = addEdit(QStringLiteral("Entidad"), QStringLiteral("ENTIMLC"), QStringLiteral("edtEntidad"));
    edtTipo = addEdit(QStringLiteral("Tipo"), QStringLiteral("TIPLMLC"), QStringLiteral("edtTipo"));
    // What the kind gives is shown, not typed.
    for (ui::DBEdit* copied : {edtNombre, edtEntidad, edtTipo}) {
        copied->setControlReadOnly(true);
        copied->setFocusPolicy(Qt::NoFocus);
    }
    edtMonto = new ui::DBNumEdit(this);
    edtMonto->setObjectName(QStringLiteral("edtMonto"));
    edtMonto->setDataSource(lines);
    edtMonto->setDataField(QStringLiteral("VRCPMLC"));
    form()->addRow(QStringLiteral("Monto"), edtMonto);
    edtPlazo = new ui::DBNumEdit(this);
    edtPlazo->setObjectName(QStringLiteral("edtPlazo"));
    edtPlazo->setDecimals(0);
    edtPlazo->setDataSource(lines);
    edtPlazo->setDataField(QStringLiteral("PZMDMLC"));
    form()->addRow(QStringLiteral("Plazo (Dias)"), edtPlazo);
    dtpApertura = new ui::DBDateEdit(this);
    dtpApertura->setObjectName(QStringLiteral("dtpApertura"));
    dtpApertura->setDataSource(lines);
    dtpApertura->setDataField(QStringLiteral("FCHAMLC"));
    form()->addRow(QStringLiteral("Fecha Otorga"), dtpApertura);
    for (auto [label, field, name] :
         {std::tuple{"Fecha Revisión", "FCHRMLC", "edtRevision"}, std::tuple{"Autoriza", "AUTOMLC", "edtAutoriza"},
          std::tuple{"Usuario", "USERMLC", "edtUsuario"}}) {
        ui::DBEdit* shown = addEdit(QString::fromUtf8(label), QString::fromLatin1(field), QString::fromLatin1(name));
        shown->setControlReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
}

bool TfmCredCli::limitLeftEmpty() const
{
    return edtMonto->isEmpty();
}

} // namespace zav
