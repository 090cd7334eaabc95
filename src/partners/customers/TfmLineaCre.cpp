/*
 * Maintains the table of credit-line kinds on top of the generic master window. The constructor
 * names the table and lays out the data and grid pages; FormCreate then opens the list of types
 * and attaches labels, the type lookup and the term check to the master's fields. The record
 * handlers each call the base version first and then add their own step. The type is checked
 * against tblTipos, so that table has to be open before records are saved.
 */
#include "partners/customers/TfmLineaCre.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "partners/customers/TRptTipoLinCredito.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNumEdit.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zav {

namespace {

data::Field* creditLineField(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

} // namespace

// Static, so the validator set in FormCreate can use it without holding a pointer to the window.
QString TfmLineaCre::NegativeTermMessage()
{
    return QString::fromUtf8("El plazo máximo debe ser mayor o igual a cero");
}

TfmLineaCre::TfmLineaCre(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmLineaCre"));
    setWindowTitle(QString::fromUtf8("Líneas de Crédito"));
    tblMaestro->setTableName(QStringLiteral("TBLPARLC"));
    tblMaestro->setIndexName(QStringLiteral("CDGOLIN"));
    // The code is carried by the customers' credit lines.
    tblMaestro->setTag(1);

    // Without the global data module the table is made with no connection, so constructing the
    // window does not dereference a null dmGlobal.
    tblTipos = makeTable(QStringLiteral("tblTipos"), QStringLiteral("Zavpartl"), QStringLiteral("TIPOLIN"),
                         dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    // The types are only looked up here; this window does not change them.
    tblTipos->setReadOnly(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, QStringLiteral("CDGOLIN"), QStringLiteral("edtCodigo"));
    // The combo stores the type's TIPOLIN in the column of the same name and lists the types by
    // DESCLIN. It gets its parent when the row is added to the layout of tbsDatos.
    cbxTipo = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("TIPOLIN"), QStringLiteral("cbxTipo"));
    cbxTipo->setListSource(makeSource(tblTipos, QStringLiteral("dtsTipos")));
    cbxTipo->setKeyField(QStringLiteral("TIPOLIN"));
    cbxTipo->setListField(QStringLiteral("DESCLIN"));
    form->addRow(QStringLiteral("TIPO SOPORTE"), cbxTipo);
    edtNombre =
        AddEdit(form, QStringLiteral("NOMBRE"), dtsMaestro, QStringLiteral("NOMBLIN"), QStringLiteral("edtNombre"));
    edtEntidad =
        AddEdit(form, QStringLiteral("ENTIDAD"), dtsMaestro, QStringLiteral("ENTILIN"), QStringLiteral("edtEntidad"));
    edtPlazo = ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("MAXDLIN"), QStringLiteral("edtPlazo"), tbsDatos);
    edtPlazo->setDecimals(0);
    form->addRow(QStringLiteral("PLAZO MAXIMO (DIAS)"), edtPlazo);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOLIN"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBLIN"), QStringLiteral("NOMBRE")),
                            MasterFormKit::Column(QStringLiteral("ENTILIN"), QStringLiteral("ENTIDAD")),
                            MasterFormKit::Column(QStringLiteral("MAXDLIN"), QStringLiteral("PLAZO MAXIMO"))});
}

void TfmLineaCre::FormCreate()
{
    // The types are opened before the base set-up. If they cannot be opened, the abort leaves this
    // method before the base FormCreate and the field settings below are reached.
    OpenTableOrAbort(*tblTipos);
    TfmMaestroSimple::FormCreate();
    for (auto [name, label] :
         {std::pair{"CDGOLIN", "CODIGO"}, std::pair{"TIPOLIN", "TIPO"}, std::pair{"NOMBLIN", "NOMBRE"},
          std::pair{"ENTILIN", "ENTIDAD"}, std::pair{"MAXDLIN", "PLAZO MAXIMO"}}) {
        data::Field* f = creditLineField(*tblMaestro, name);
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    // The type must be one of the installation's: the base form's lookup
    // check reads the list of the installation folder.
    data::Field* type = creditLineField(*tblMaestro, "TIPOLIN");
    type->setLookupDataSet(tblTipos);
    type->setLookupKeyFields(QStringLiteral("TIPOLIN"));
    // Runs on the field's validation and accepts zero: 0 and 30 pass, while -1 shows the message
    // and throws, which stops the assignment. The message has to come before the throw, as
    // OperationAborted is given no text.
    creditLineField(*tblMaestro, "MAXDLIN")->onValidate = [](data::Field& f) {
        if (f.asFloat() < 0) {
            Dialogs::error(NegativeTermMessage());
            throw data::OperationAborted();
        }
    };
}

void TfmLineaCre::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    creditLineField(dataset, "USERMLC")->setAsString(gParams.UserName);
    // A new kind starts with a term of one day, a value that passes the validator.
    creditLineField(dataset, "MAXDLIN")->setValue(1);
    // Typing starts at the code, the key by which the table is ordered.
    edtCodigo->setFocus();
}

// Relies on the lookup set in FormCreate, which tells the integrity check where to find the valid
// types. The base checks run first, so if they throw, the type is not examined.
void TfmLineaCre::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // A row stored before the type was checked is checked again when saved.
    ValidarIntegridad(*creditLineField(dataset, "TIPOLIN"));
}

void TfmLineaCre::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // An edit can begin while the grid page is in front; the entry controls are on the data page,
    // so that page is brought forward.
    pgcControl->setCurrentWidget(tbsDatos);
}

void TfmLineaCre::tbtImprimirClick()
{
    // Nothing of this window is passed on, neither the current row nor a selection.
    TRptTipoLinCredito::Print();
}

} // namespace zav
