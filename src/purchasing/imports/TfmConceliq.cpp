/*
 * Binds a simple master form to the table TBLCPLIQ, whose code CDGOLIQ and name DESCLIQ are its
 * two fields here. The constructor shows both fields twice over the same table, as edit boxes on
 * the data tab and as columns of the grid tab, and FormCreate then gives the fields their labels.
 * The rest of the form's behaviour comes from TfmMaestroSimple.
 */
#include "purchasing/imports/TfmConceliq.h"

#include "frame/forms/MasterFormKit.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "purchasing/imports/TrptConcepLiquidacion.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zav {

TfmConceliq::TfmConceliq(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmConceliq"));
    setWindowTitle(QStringLiteral("Conceptos Liq. de Importaciones"));
    tblMaestro->setTableName(QStringLiteral("TBLCPLIQ"));
    tblMaestro->setIndexName(QStringLiteral("CDGOLIQ"));
    tblMaestro->setTag(1);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, QStringLiteral("CDGOLIQ"),
                                       QStringLiteral("edtCodigo"));
    edtDescripcion = MasterFormKit::AddEdit(form, QStringLiteral("DESCRIPCION"), dtsMaestro,
                                            QStringLiteral("DESCLIQ"), QStringLiteral("edtDescripcion"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOLIQ"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("DESCLIQ"), QStringLiteral("DESCRIPCION"))});
}

void TfmConceliq::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    // The labels go through fromUtf8 because "Descripción" has an accented letter, which
    // fromLatin1 would turn into two wrong characters; the field names are plain ASCII.
    for (auto [name, label] : {std::pair{"CDGOLIQ", "Codigo"}, std::pair{"DESCLIQ", "Descripción"}}) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
}

void TfmConceliq::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // Comes after the base handler, so the cursor ends on the code whatever that handler focuses.
    edtCodigo->setFocus();
}

void TfmConceliq::tbtImprimirClick()
{
    // Print takes no argument, so the record on screen is not passed to the listing.
    TrptConcepLiquidacion::Print();
}

} // namespace zav
