/*
 * Maintains sales representatives through the generic master window, adding only what is
 * particular to this table. The constructor names the table and its index and builds two edits and
 * two grid columns. FormCreate labels the fields after the base set-up, and a new record is
 * stamped with the session's user before the cursor goes to the code.
 */
#include "partners/customers/TfmRepVentas.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "partners/customers/TRptRepVentas.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zav {

TfmRepVentas::TfmRepVentas(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmRepVentas"));
    setWindowTitle(QStringLiteral("Representantes de Ventas"));
    tblMaestro->setTableName(QStringLiteral("TBLRPVCB"));
    // The index orders the rows by code, the same column that the first edit and the first grid
    // column show.
    tblMaestro->setIndexName(QStringLiteral("CDGORPV"));
    // The code is carried by customers, receipts and documents: checked
    // against them before a delete or a change.
    tblMaestro->setTag(1);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    // The edit's width is the field's: two characters.
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGORPV"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBRPV"),
                                       QStringLiteral("edtNombre"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGORPV"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBRPV"), QStringLiteral("NOMBRE"))});
}

void TfmRepVentas::FormCreate()
{
    // The base set-up goes first; the loop then works on the master table's own field objects, so
    // its labels belong to the fields and not to the edits.
    TfmMaestroSimple::FormCreate();
    for (auto [name, label] : {std::pair{"CDGORPV", "CODIGO"}, std::pair{"NOMBRPV", "NOMBRE"}}) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
}

void TfmRepVentas::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // USERRPV has no control on this window, so the stamp is set here from the session's
    // parameters. It is written only for new records; no handler in this class touches it on a
    // later edit.
    dataset.fieldByName(QStringLiteral("USERRPV"))->setAsString(gParams.UserName);
    edtCodigo->setFocus();
}

void TfmRepVentas::tbtImprimirClick()
{
    // The listing is started without arguments, so it does not depend on the row selected here.
    TRptRepVentas::Print();
}

} // namespace zav
