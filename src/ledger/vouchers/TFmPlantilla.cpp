/*
 * Builds templates out of a journal voucher and keeps each template row and its lines in step.
 * OpenTemplateFromVoucher brings up the window and SetVoucher aims two queries at the voucher.
 * Starting a template reads the voucher's header again and copies it into the new row, while the
 * voucher's lines are copied only when that row is saved. Saves and deletes pass through the hooks
 * set by installUnits, which touch both tables in one unit of work. m_storedCode, kept up to date
 * by the table events, tells the save hook whether the lines must follow a changed code. Templates
 * live on the global connection, vouchers on the local one.
 */
#include "ledger/vouchers/TFmPlantilla.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/rules/VoucherTemplates.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

// Null while there is no dmGlobal. The constructor passes that null on to the tables; the write
// hooks go through requireGlobal instead.
data::Connection* globalConnection()
{
    return dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
}

data::Connection* localConnection()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

// Turns a missing connection into a DataError, for callers that need a reference to work on. The
// hooks call it before opening their unit, so without a connection neither the template row nor
// its lines are touched.
data::Connection& requireGlobal()
{
    data::Connection* global = globalConnection();
    if (!global)
        throw data::DataError(QStringLiteral("No hay conexión con las tablas globales"));
    return *global;
}

QString codeOf(const data::Dataset& dataset)
{
    return dataset.fieldByName(QStringLiteral("PLANTILLA"))->asString();
}

ui::DBEdit* headerEdit(QFormLayout* layout, const QString& label, data::DataSource* source, const QString& field,
                       const QString& name)
{
    ui::DBEdit* edit = MasterFormKit::AddEdit(layout, label, source, field, name);
    // The header is the voucher's, copied when the template is made: shown,
    // never typed.
    edit->setControlReadOnly(true);
    return edit;
}

} // namespace

// Wires tables, sources and widgets but opens nothing: the detail table is opened in FormCreate
// and the voucher queries in SetVoucher.
TFmPlantilla::TFmPlantilla(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("FmPlantilla"));
    setWindowTitle(QStringLiteral("Plantillas"));
    tblMaestro->setConnection(globalConnection());
    tblMaestro->setTableName(QStringLiteral("ZAVKONDC"));
    tblMaestro->setIndexName(QStringLiteral("PLANTILLA"));
    tblMaestro->setTag(1);

    tblDetalle = makeTable(QStringLiteral("tblDetalle"), QStringLiteral("ZAVKONTR"), QStringLiteral("PLANTILLA"),
                           globalConnection());
    // Master source and master field tie the lines to the current template, so the grid shows the
    // lines whose PLANTILLA equals that of the row in dtsMaestro.
    tblDetalle->setMasterSource(dtsMaestro);
    tblDetalle->setMasterFields(QStringLiteral("PLANTILLA"));
    // Lines are not edited through this table. The hooks write them over the connection, which is
    // why tblMaestroAfterPost has to refresh it.
    tblDetalle->setReadOnly(true);
    dtsDetalle = makeSource(tblDetalle, QStringLiteral("dtsDetalle"));

    // The voucher belongs to the company-year, so these two use the local connection, unlike the
    // template tables. They have no SQL until SetVoucher gives them the voucher's key.
    qryEncabezado = makeQuery(QStringLiteral("qryEncabezado"), localConnection());
    qryDetalle = makeQuery(QStringLiteral("qryDetalle"), localConnection());

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Plantilla"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Datos"));
    auto* page = new QVBoxLayout(tbsDatos);
    auto* form = new QFormLayout;
    page->addLayout(form);
    edtPlantilla = MasterFormKit::AddEdit(form, QStringLiteral("Plantilla"), dtsMaestro, QStringLiteral("PLANTILLA"),
                                          QStringLiteral("edtPlantilla"));
    edtPlantilla->setUpperCase(true);
    edtDescripcion = MasterFormKit::AddEdit(form, QStringLiteral("Descripción"), dtsMaestro,
                                            QStringLiteral("NPLANTILLA"), QStringLiteral("edtDescripcion"));
    chkPideValor = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("PIDEVALOR"), QStringLiteral("chkPideValor"),
                                            QStringLiteral("Actualiza Valor"), tbsDatos);
    form->addRow(chkPideValor);

    grpEncabezado = new QGroupBox(QStringLiteral("ENCABEZADO"), tbsDatos);
    grpEncabezado->setObjectName(QStringLiteral("grpEncabezado"));
    auto* header = new QFormLayout(grpEncabezado);
    edtTipo =
        headerEdit(header, QStringLiteral("Tipo"), dtsMaestro, QStringLiteral("FNTEDCT"), QStringLiteral("edtTipo"));
    edtNumero = headerEdit(header, QStringLiteral("Número"), dtsMaestro, QStringLiteral("PREFDCT"),
                           QStringLiteral("edtNumero"));
    edtConcepto = headerEdit(header, QStringLiteral("Concepto"), dtsMaestro, QStringLiteral("DESCDCT"),
                             QStringLiteral("edtConcepto"));
    edtCuenta = headerEdit(header, QStringLiteral("Cuenta"), dtsMaestro, QStringLiteral("CUENDCT"),
                           QStringLiteral("edtCuenta"));
    // Code and name of the third party share one form row, so they are bound directly instead of
    // through headerEdit, and each must be made read-only here.
    auto* thirdParty = new QHBoxLayout;
    edtTercero =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("BENEDCT"), QStringLiteral("edtTercero"), grpEncabezado);
    edtTercero->setControlReadOnly(true);
    edtNombreTercero =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("BENODCT"), QStringLiteral("edtNombreTercero"), grpEncabezado);
    edtNombreTercero->setControlReadOnly(true);
    thirdParty->addWidget(edtTercero);
    thirdParty->addWidget(edtNombreTercero, 1);
    header->addRow(QStringLiteral("Tercero"), thirdParty);
    page->addWidget(grpEncabezado);

    grpDetalle = new QGroupBox(QStringLiteral("DETALLE"), tbsDatos);
    grpDetalle->setObjectName(QStringLiteral("grpDetalle"));
    auto* detail = new QVBoxLayout(grpDetalle);
    dbgDetalle = new ui::DBGrid(grpDetalle);
    dbgDetalle->setObjectName(QStringLiteral("dbgDetalle"));
    dbgDetalle->setReadOnly(true);
    dbgDetalle->setDataSource(dtsDetalle);
    dbgDetalle->setColumns({MasterFormKit::Column(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta")),
                            MasterFormKit::Column(QStringLiteral("DESCMVK"), QStringLiteral("Detalle")),
                            MasterFormKit::Column(QStringLiteral("VRDBMVK"), QStringLiteral("Débitos")),
                            MasterFormKit::Column(QStringLiteral("VRCRMVK"), QStringLiteral("Créditos")),
                            MasterFormKit::Column(QStringLiteral("NITBMVK"), QStringLiteral("Tercero")),
                            MasterFormKit::Column(QStringLiteral("CDGOANA"), QStringLiteral("Análisis")),
                            MasterFormKit::Column(QStringLiteral("CDGOCCTO"), QStringLiteral("Centro Costo"))});
    detail->addWidget(dbgDetalle);
    page->addWidget(grpDetalle, 1);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("PLANTILLA"), QStringLiteral("PLANTILLA")),
                            MasterFormKit::Column(QStringLiteral("NPLANTILLA"), QStringLiteral("DESCRIPCION"))});
    installUnits();
}

// Wraps the form's own write and delete: each hook receives the plain operation as a callable and
// decides when it runs inside the unit. Without the hooks a template row would be saved or deleted
// without its lines.
void TFmPlantilla::installUnits()
{
    // A new template's row and its lines, a renamed template's row and its
    // lines, a deleted template's row and its lines: each pair is written
    // whole or not at all.
    formTable()->aroundWrite = [this](const FormTable::Write& write) {
        data::Connection& global = requireGlobal();
        // Taken before write() runs, so the choice below does not depend on the state the table is
        // left in afterwards.
        const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
        const QString code = codeOf(*tblMaestro);
        // A copy, because tblMaestroAfterPost overwrites m_storedCode. With "NOM1" stored and
        // "NOM2" typed, the two differ and the lines move from NOM1 to NOM2; with the code
        // unchanged neither branch runs and the lines stay as they are.
        const QString storedCode = m_storedCode;
        data::UnitOfWork::run(*global.store(), [&] {
            write();
            if (inserting)
                StoreTemplateLines(*qryDetalle, global, code);
            else if (storedCode != code)
                RenameTemplateLines(global, storedCode, code);
        });
    };
    formTable()->aroundDelete = [this](const FormTable::Write& write) {
        data::Connection& global = requireGlobal();
        // Read while the row still exists, since the lines are deleted by this code first and the
        // row itself after them.
        const QString code = codeOf(*tblMaestro);
        data::UnitOfWork::run(*global.store(), [&] {
            DeleteTemplateLines(global, code);
            write();
        });
    };
}

void TFmPlantilla::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    data::Field* code = tblMaestro->fieldByName(QStringLiteral("PLANTILLA"));
    code->setDisplayLabel(QStringLiteral("PLANTILLA"));
    code->setConstraintErrorMessage(QStringLiteral("R"));
    tblMaestro->fieldByName(QStringLiteral("NPLANTILLA"))->setDisplayLabel(QStringLiteral("DESCRIPCION"));
    tblMaestro->fieldByName(QStringLiteral("PIDEVALOR"))->setDisplayLabel(QStringLiteral("Actualiza Valor"));
    OpenTableOrAbort(*tblDetalle);
    dtsMaestroDataChange();
}

// A template under way took its header from the voucher when it was started but gets its lines
// only when saved. Changing the voucher in between would join one voucher's header to another's
// lines, hence the refusal before either query is touched.
bool TFmPlantilla::SetVoucher(const QString& source, const QString& prefix, const QString& number)
{
    if (tblMaestro->isEditing()) {
        Dialogs::error(
            QStringLiteral("Grabe o cancele la plantilla que está editando antes de tomar otro comprobante"));
        return false;
    }
    SetVoucherHeaderQuery(*qryEncabezado, source, prefix, number);
    SetVoucherLinesQuery(*qryDetalle, source, prefix, number);
    // Used only in the message for a voucher that is not found: source "10", prefix "A" and number
    // "123" read "10 A 123".
    m_voucherKey = source + QLatin1Char(' ') + prefix + QLatin1Char(' ') + number;
    m_hasVoucher = true;
    try {
        qryEncabezado->open();
        qryDetalle->open();
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

// Both refusals tell the user first and then throw OperationAborted, so the insert stops before
// tblMaestroNewRecord copies anything.
void TFmPlantilla::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // A template is a voucher's copy: without the voucher there is nothing
    // to copy, and an empty template would only be called by mistake. The
    // header is read again, so a voucher saved after the window opened counts.
    if (!m_hasVoucher) {
        Dialogs::error(QStringLiteral("Las plantillas se crean desde una nota contable, con \"Grabar Plantilla\""));
        throw data::OperationAborted();
    }
    // Closing and opening runs the query again for the same voucher; an open query would keep
    // showing the earlier result.
    qryEncabezado->close();
    qryEncabezado->open();
    if (qryEncabezado->isEmpty()) {
        Dialogs::error(
            QStringLiteral("No existe el comprobante %1: grábelo antes de crear la plantilla").arg(m_voucherKey));
        throw data::OperationAborted();
    }
}

// Relies on tblMaestroBeforeInsert having left qryEncabezado open on a header row. The stored code
// is cleared because a new template has none yet.
void TFmPlantilla::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    CopyVoucherHeader(*qryEncabezado, dataset);
    m_storedCode.clear();
    edtPlantilla->setFocus();
}

// Remembers the code before the user can change it, which is the only way the save hook can
// recognise a rename.
void TFmPlantilla::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    m_storedCode = codeOf(dataset);
}

void TFmPlantilla::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    // The code just saved becomes the stored one, so a later rename starts from it and not from
    // the code before this save.
    m_storedCode = codeOf(dataset);
    // The lines were written beside the grid's table: show them.
    if (tblDetalle->active())
        tblDetalle->refresh();
}

TFmPlantilla* OpenTemplateFromVoucher(QWidget* owner, const QString& source, const QString& prefix,
                                      const QString& number)
{
    // The templates window is reached only from the voucher, so it works
    // with the voucher window's rights, not with those of whatever command
    // ran last. A level that is not a digit grants nothing ('8').
    QChar level = gParams.OptionLevel;
    // The cast gives null for a null owner or one that is not a master form, and the level from
    // gParams then stands.
    if (auto* voucher = qobject_cast<TfmMaestroSimple*>(owner))
        level = voucher->accessLevel();
    QAction command;
    // The level travels to OpenMdiChild as a property of a temporary action: '3' becomes 3, while
    // a letter or an empty character becomes 8.
    command.setProperty(kActionTagProperty, level.isDigit() ? level.digitValue() : 8);
    auto* window = qobject_cast<TFmPlantilla*>(
        OpenMdiChild(&command, QStringLiteral("TFmPlantilla"), QStringLiteral("Plantillas ")));
    if (!window)
        return nullptr;
    window->setWindowTitle(QStringLiteral("Plantillas "));
    // A window already open with a template under edit refuses the new voucher, after telling the
    // user, and is still returned, on its earlier voucher.
    window->SetVoucher(source, prefix, number);
    return window;
}

} // namespace zav
