/*
 * Runs the window that keeps the document sources of TBLPARFT and their monthly counters in
 * TBLFTEHI. The constructor links the counters to the current source and wraps saving and
 * deleting, so that a source and its counters change in one unit of work. The before-edit,
 * before-post and before-delete handlers ask DocumentSources for a refusal text; a non-empty one
 * is shown and the operation aborted. dtsMaestroDataChange keeps the numbering buttons and the
 * default-series field in step with the current row. m_creatingCounters is the flag that lets
 * counter rows in while a new source is being saved.
 */
#include "ledger/masters/TfmDctosValidos.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/rules/DocumentSources.h"
#include "ledger/vouchers/TrptComprob.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

// Null while there is no global data module. The write wrappers below dereference the result, so a
// save or delete needs the module to exist.
data::Connection* local()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

// The rules and counter calls that take their code from here get it without surrounding blanks.
QString code(data::Dataset& d)
{
    return d.fieldByName(QStringLiteral("CDGOFTE"))->asString().trimmed();
}

} // namespace

TfmDctosValidos::TfmDctosValidos(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmDctosValidos"));
    setWindowTitle(QStringLiteral("Documentos Válidos"));
    tblMaestro->setTableName(QStringLiteral("TBLPARFT"));
    tblMaestro->setIndexName(QStringLiteral("CDGOFTE"));
    tblMaestro->setTag(1);
    // The document classes are read on the global connection, while the counters take the default
    // of makeTable.
    tblTDcto = makeTable({}, QStringLiteral("ZAVTDCTO"), QStringLiteral("CLASDCT"),
                         dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    // DescClase is derived: CLASFTE is searched in CLASE_DCT and the matching DESC_DCT is
    // returned, which lets the grid show the name of the class instead of its code.
    tblMaestro->addLookupField(QStringLiteral("DescClase"), data::FieldType::Character, 40, QStringLiteral("CLASFTE"),
                               tblTDcto, QStringLiteral("CLASE_DCT"), QStringLiteral("DESC_DCT"));
    tblConsec = makeTable({}, QStringLiteral("TBLFTEHI"), QStringLiteral("FTEMES"));
    // The link on CDGOFTE narrows the counters to the current source, so the page "Consecutivos"
    // follows the master without further code.
    tblConsec->setMasterSource(dtsMaestro);
    tblConsec->setMasterFields(QStringLiteral("CDGOFTE"));
    tblConsec->addCalculatedField(QStringLiteral("NameMes"), data::FieldType::Character, 12);
    tblConsec->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("NameMes"))
            ->setAsString(DocumentSources::CounterMonthName(d.fieldByName(QStringLiteral("MES"))->asInteger()));
    };
    // An insert into the counter table is dropped, with no message of its own, unless aroundWrite
    // has raised the flag.
    tblConsec->beforeInsert = [this](data::Dataset&) {
        if (!m_creatingCounters)
            throw data::OperationAborted();
    };
    // Months before the first open one are closed to editing. With FirstMonth at 3, the rows of
    // months 1 and 2 abort and the row of month 3 can be edited.
    tblConsec->beforeEdit = [](data::Dataset& d) {
        if (d.fieldByName(QStringLiteral("MES"))->asInteger() < gParams.FirstMonth)
            throw data::OperationAborted();
    };
    dtsConsec = makeSource(tblConsec);

    // A new source and its thirteen counters are written together, and so
    // are a deleted source and its counters.
    formTable()->aroundWrite = [this](const FormTable::Write& write) {
        // The state has to be read before write(): once the row is posted the table is no longer
        // in Insert, and a new source would be taken for an edited one and get no counters.
        const bool isNew = tblMaestro->state() == data::DatasetState::Insert;
        const QString source = code(*tblMaestro);
        data::UnitOfWork::run(*local()->store(), [&] {
            write();
            if (isNew) {
                m_creatingCounters = true;
                try {
                    DocumentSources::CreateCounterRows(*local(), source);
                } catch (...) {
                    // The flag is lowered on failure too, or a failed save would leave the counter
                    // table open to inserts. The rethrow lets the unit of work see that the write
                    // failed.
                    m_creatingCounters = false;
                    throw;
                }
                m_creatingCounters = false;
            }
        });
    };
    formTable()->aroundDelete = [this](const FormTable::Write& write) {
        // Read before write(), because after the deletion the table no longer stands on this
        // source and its code would name the wrong counters.
        const QString source = code(*tblMaestro);
        data::UnitOfWork::run(*local()->store(), [&] {
            write();
            DocumentSources::DeleteCounterRows(*local(), source);
        });
    };

    auto* form = new QFormLayout(tbsDatos);
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Ficha"));
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código Documento"), dtsMaestro, QStringLiteral("CDGOFTE"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Nombre  Documento"), dtsMaestro, QStringLiteral("DESCFTE"),
                                       QStringLiteral("edtNombre"));
    cbxClase =
        ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("CLASFTE"), QStringLiteral("cbxClase"), tbsDatos);
    m_classSource = makeSource(tblTDcto);
    cbxClase->setListSource(m_classSource);
    cbxClase->setKeyField(QStringLiteral("CLASE_DCT"));
    cbxClase->setListField(QStringLiteral("DESC_DCT"));
    form->addRow(QStringLiteral("Tipo de Documento"), cbxClase);
    rgTipoCons = new QGroupBox(QStringLiteral("Tipo Numeración Documento"), tbsDatos);
    rgTipoCons->setObjectName(QStringLiteral("rgTipoCons"));
    auto* radios = new QVBoxLayout(rgTipoCons);
    // Ties each button member to its caption and to the value stored in TIPOCONS. A further kind
    // needs an entry here and a line in showKind.
    const std::pair<QRadioButton**, std::pair<const char*, QLatin1String>> kinds[] = {
        {&rbMensual, {"Consecutivo Mensual", kNumberingMonthly}},
        {&rbAnual, {"Consecutivo Anual", kNumberingYearly}},
        {&rbManual, {"Numeración Manual", kNumberingManual}}};
    for (auto [button, kind] : kinds) {
        *button = new QRadioButton(QString::fromUtf8(kind.first), rgTipoCons);
        radios->addWidget(*button);
        // Captured by value in the handler below, which runs long after this array and the loop
        // variables are gone.
        const QString stored = QString(kind.second);
        // The signal is clicked and not toggled: showKind calls setChecked, which does not emit
        // clicked, so showing a row never writes to its field.
        connect(*button, &QRadioButton::clicked, this, [this, stored] {
            runCommand([this, stored] {
                if (tblMaestro->isEditing())
                    tblMaestro->fieldByName(QStringLiteral("TIPOCONS"))->setAsString(stored);
                // When the table is not being edited the click has changed nothing in the row, and
                // this call sets the buttons again from the stored kind.
                showKind();
            });
        });
    }
    form->addRow(rgTipoCons);
    lblConsDef = new QLabel(QStringLiteral("Consecutivo por defecto"), tbsDatos);
    lblConsDef->setObjectName(QStringLiteral("lblConsDef"));
    edtConsDef = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CONSDEF"), QStringLiteral("edtConsDef"), tbsDatos);
    form->addRow(lblConsDef, edtConsDef);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOFTE"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("DESCFTE"), QStringLiteral("Descripciópn Documento")),
                            MasterFormKit::Column(QStringLiteral("DescClase"), QStringLiteral("Clase Documento"))});

    tbsConsecutivos = new QWidget;
    tbsConsecutivos->setObjectName(QStringLiteral("tbsConsecutivos"));
    pgcControl->addTab(tbsConsecutivos, QStringLiteral("Consecutivos"));
    auto* counters = new QVBoxLayout(tbsConsecutivos);
    dbgConsec = new ui::DBGrid(tbsConsecutivos);
    dbgConsec->setObjectName(QStringLiteral("dbgConsec"));
    dbgConsec->setDataSource(dtsConsec);
    QList<ui::GridColumn> columns{MasterFormKit::Column(QStringLiteral("NameMes"), QStringLiteral("Mes"), true)};
    // One column for each of the ten series of a month: i = 3 gives the field ULTFTE3 under the
    // heading "Cons. 3".
    for (int i = 0; i <= 9; ++i)
        columns << MasterFormKit::Column(QStringLiteral("ULTFTE%1").arg(i), QStringLiteral("Cons. %1").arg(i));
    dbgConsec->setColumns(columns);
    counters->addWidget(dbgConsec);
}

void TfmDctosValidos::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    // Both tables are opened before the counter field is fetched below and before the closing call
    // that brings the controls into step.
    OpenTableOrAbort(*tblTDcto);
    OpenTableOrAbort(*tblConsec);
    tblMaestro->fieldByName(QStringLiteral("CDGOFTE"))->setDisplayLabel(QStringLiteral("CODIGO DOCUMENTO"));
    tblMaestro->fieldByName(QStringLiteral("DESCFTE"))->setDisplayLabel(QStringLiteral("DESCRIPCION DOCUMENTO"));
    tblMaestro->fieldByName(QStringLiteral("CLASFTE"))->setDisplayLabel(QStringLiteral("CLASE DOCUMENTO"));
    for (const char* f : {"CDGOFTE", "DESCFTE"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setConstraintErrorMessage(QStringLiteral("R"));
    data::Field* first = tblConsec->fieldByName(QStringLiteral("ULTFTE0"));
    // A value outside the range is refused by throwing, with the message that belongs to the rule.
    first->onValidate = [](data::Field& f) {
        if (!DocumentSources::CounterInRange(f.asFloat()))
            throw data::DataError(DocumentSources::kCounterRangeMessage);
    };
    // Runs when the field changes, not when the row is posted, and passes the source's code and
    // the new series on with the two numbering settings of gParams.
    tblMaestro->fieldByName(QStringLiteral("CONSDEF"))->onChange = [](data::Field& f) {
        DocumentSources::ApplyDefaultSeries(f.dataSet()->fieldByName(QStringLiteral("CDGOFTE"))->asString(),
                                            f.asInteger(), gParams.OrdersNumbering,
                                            gParams.PurchaseOrdersNumbering);
    };
    // Called once by hand so that the buttons and the default-series field match the first row
    // before the user moves to another.
    dtsMaestroDataChange();
}

void TfmDctosValidos::showKind()
{
    // A closed table has no current row to take the kind from, so the buttons are left as they
    // are.
    if (!tblMaestro->active())
        return;
    const QString kind = tblMaestro->fieldByName(QStringLiteral("TIPOCONS"))->asString();
    rbMensual->setChecked(kind == kNumberingMonthly);
    rbAnual->setChecked(kind == kNumberingYearly);
    rbManual->setChecked(kind == kNumberingManual);
}

void TfmDctosValidos::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    // Covers a data change that arrives before the constructor has built the field or before the
    // table is open.
    if (!edtConsDef || !tblMaestro->active())
        return;
    // isEmpty is tested first, so no code is read where there is no row; an empty table hides both
    // the label and the field.
    const bool withDefault = !tblMaestro->isEmpty() && DocumentSources::HasDefaultSeries(code(*tblMaestro));
    edtConsDef->setVisible(withDefault);
    lblConsDef->setVisible(withDefault);
    showKind();
}

void TfmDctosValidos::tbtBuscarClick()
{
    // Reserved sources that do not exist yet are created before the search starts, so that it can
    // find them. The tables are refreshed and the last new code located when something was
    // created; otherwise the current row stays.
    if (local()) {
        const QStringList created = DocumentSources::EnsureReservedSources(*local(), gParams.UserName);
        if (!created.isEmpty()) {
            tblMaestro->refresh();
            tblConsec->refresh();
            tblMaestro->locate(QStringLiteral("CDGOFTE"), created.last());
        }
    }
    TfmMaestroSimple::tbtBuscarClick();
}

void TfmDctosValidos::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // Undoes the locks that tblMaestroBeforeEdit leaves behind after a referenced source. Without
    // this a new row could start with its class and numbering read-only.
    for (const char* f : {"CLASFTE", "TIPOCONS"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setReadOnly(false);
    cbxClase->setEnabled(true);
    rgTipoCons->setEnabled(true);
}

void TfmDctosValidos::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // Set after the base handler, so this default stands over whatever the base fills in.
    tblMaestro->fieldByName(QStringLiteral("TIPOCONS"))->setAsString(QString(kNumberingMonthly));
    edtCodigo->setFocus();
}

void TfmDctosValidos::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // Asked ahead of the base handler, so a refused edit leaves the locks on the fields and
    // controls untouched.
    const QString refusal = DocumentSources::EditRefusal(code(dataset));
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        throw data::OperationAborted();
    }
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // Depends on the base handler having just set the read-only state of CDGOFTE, so it must stay
    // below that call. The same lock is then extended to class and numbering, and lifted again
    // when the code is free.
    const bool referenced = tblMaestro->fieldByName(QStringLiteral("CDGOFTE"))->readOnly();
    for (const char* f : {"CLASFTE", "TIPOCONS"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setReadOnly(referenced);
    cbxClase->setEnabled(!referenced);
    rgTipoCons->setEnabled(!referenced);
}

void TfmDctosValidos::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The save is judged twice. This first test sees the code as typed; the second, further down,
    // sees it after the zero-filling of a new row and after the base handler's own checks.
    QString refusal = DocumentSources::SaveRefusalBeforeChecks(code(dataset));
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        throw data::OperationAborted();
    }
    const bool isNew = dataset.state() == data::DatasetState::Insert;
    // Zero-filled before the key check, so "5" is checked as the "05" it
    // will be stored as.
    if (isNew)
        dataset.fieldByName(QStringLiteral("CDGOFTE"))->setAsString(DocumentSources::NormalisedCode(code(dataset)));
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    refusal = DocumentSources::SaveRefusalAfterChecks(code(dataset));
    if (!refusal.isEmpty()) {
        Dialogs::info(refusal);
        throw data::OperationAborted();
    }
    // Stamped last, once both refusals and the base handler have let the row through.
    dataset.fieldByName(QStringLiteral("USERFTE"))->setAsString(gParams.UserName);
}

void TfmDctosValidos::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // A refusal aborts the deletion, so the wrapper set in the constructor does not get as far as
    // DeleteCounterRows and the counters stay with their source.
    const QString refusal = DocumentSources::DeleteRefusal(code(dataset));
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        throw data::OperationAborted();
    }
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
}

void TfmDctosValidos::tbtImprimirClick()
{
    if (ActivatePreviewIfOpen(QStringLiteral("Comprobantes Válidos")))
        return;
    (new TrptComprob(QStringLiteral("CDGOFTE")))->previewAndFree();
}

} // namespace zav
