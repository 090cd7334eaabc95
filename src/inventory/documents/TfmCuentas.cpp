/*
 * Lets the user add and delete the plain account lines of one document and keeps the ledger in
 * step with them. OpenForDocument ties the rows to the caller's header, opens the lookup tables
 * and then hooks the field handlers, which need open fields. Each saved row passes the checks in
 * tblMaestroBeforePost; its ledger posting, the write and the caller's totals then run in one unit
 * of work, and a delete goes the same way in reverse. The account on the row decides which of the
 * third party, analysis and cost centre columns may be filled.
 */
#include "inventory/documents/TfmCuentas.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/Transformation.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// A field that is absent or null reads as empty text, so callers need no test of their own.
QString rowText(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// A missing or null number counts as 0.
double rowNumber(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Pairs a field checked against a lookup table with the name shown when its code is not found.
struct AccountLookup
{
    const char* field;
    const char* label;
};
// hookFields attaches the validation to the fields listed here. A new entry also needs its branch
// in ValidateLookupField, which accepts a value when it finds no table for the field.
const AccountLookup kLookups[] = {
    {"CDGOCTA", "CUENTA"}, {"NITBMVK", "TERCERO"}, {"CDGOANA", "ANALISIS"}, {"CDGOCCTO", "C. COSTO"}};

} // namespace

// Builds the datasets, handlers and widgets but opens no table; that waits for OpenForDocument,
// when the header is known.
TfmCuentas::TfmCuentas(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmCuentas"));
    setWindowTitle(QStringLiteral("Transacciones a Cuentas Contables"));
    setWindowFlag(Qt::Dialog);

    // A form table: each row's write runs inside the unit with its postings.
    auto* rows = adoptDataset(std::make_unique<FormTable>(dmGlobal ? dmGlobal->AdsLocal() : nullptr));
    rows->setName(QStringLiteral("tblMaestro"));
    rows->setTableName(QStringLiteral("TBLKONTR"));
    rows->setIndexName(QStringLiteral("CMPBNTE"));
    tblMaestro = rows;
    tblMaestro->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
    // Lines with an item are kept out. tblMaestroNewRecord writes an empty CDGOINT, so a new row
    // stays within the filter.
    tblMaestro->setFilter(QStringLiteral("CDGOINT = ''"));
    tblMaestro->setFiltered(true);
    dtsMaestro = makeSource(tblMaestro, QStringLiteral("dtsMaestro"));
    // Rows are inserted and deleted, not changed once saved.
    dtsMaestro->setAutoEdit(false);

    tblCuenta = makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // The filter works for the picker and the validation alike, since both use this table: an
    // account outside it is reported as not existing.
    tblCuenta->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '0'"));
    tblCuenta->setFiltered(true);
    tblTercero = makeTable(QStringLiteral("tblTercero"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    tblAnalisis = makeTable(QStringLiteral("tblAnalisis"), QStringLiteral("TBLANACB"), QStringLiteral("CDGOANA"));
    tblCCosto = makeTable(QStringLiteral("tblCCosto"), QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"));
    dtsCuenta = makeSource(tblCuenta, QStringLiteral("dtsCuenta"));
    dtsTercero = makeSource(tblTercero, QStringLiteral("dtsTercero"));
    dtsAnalisis = makeSource(tblAnalisis, QStringLiteral("dtsAnalisis"));
    dtsCCosto = makeSource(tblCCosto, QStringLiteral("dtsCCosto"));

    // The rules share the connection of the rows, the same one whose store the units of work below
    // run on, so postings and row writes belong together.
    m_rules = std::make_unique<Transformation>(tblMaestro->connection());

    tblMaestro->onNewRecord = [this](data::Dataset& d) { tblMaestroNewRecord(d); };
    tblMaestro->beforePost = [this](data::Dataset& d) { tblMaestroBeforePost(d); };
    tblMaestro->beforeDelete = [this](data::Dataset& d) { tblMaestroBeforeDelete(d); };
    {
        // The row, its postings and the caller's header totals: one unit.
        rows->aroundWrite = [this](const FormTable::Write& write) {
            // The ledger is posted before the row is written, and the caller is told last. An
            // exception in one step keeps the later ones from running.
            data::UnitOfWork::run(*tblMaestro->connection()->store(), [&] {
                PostAccountLine();
                write();
                // The two deltas are optional. They are set before OnLinesChanged, so the caller's
                // handler can already use them.
                if (FDebitDelta)
                    *FDebitDelta = rowNumber(*tblMaestro, "VRDBMVK");
                if (FCreditDelta)
                    *FCreditDelta = rowNumber(*tblMaestro, "VRCRMVK");
                if (OnLinesChanged)
                    OnLinesChanged();
            });
        };
        rows->aroundDelete = [this](const FormTable::Write& write) {
            data::UnitOfWork::run(*tblMaestro->connection()->store(), [&] {
                // The amounts are taken before the write, while the row still exists. Deleting a
                // row with a debit of 500 hands the caller -500, where saving it had handed over
                // 500.
                const double debit = rowNumber(*tblMaestro, "VRDBMVK");
                const double credit = rowNumber(*tblMaestro, "VRCRMVK");
                UnpostAccountLine();
                write();
                if (FDebitDelta)
                    *FDebitDelta = -debit;
                if (FCreditDelta)
                    *FCreditDelta = -credit;
                if (OnLinesChanged)
                    OnLinesChanged();
            });
        };
    }

    auto* box = new QVBoxLayout(this);
    dbgMaestro = new ui::DBGrid(this);
    dbgMaestro->setObjectName(QStringLiteral("dbgMaestro"));
    dbgMaestro->setDataSource(dtsMaestro);
    dbgMaestro->addColumn(QStringLiteral("CDGOCTA"), QStringLiteral("CUENTA"));
    dbgMaestro->addColumn(QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION"));
    dbgMaestro->addColumn(QStringLiteral("VRDBMVK"), QStringLiteral("DEBITOS"));
    dbgMaestro->addColumn(QStringLiteral("VRCRMVK"), QStringLiteral("CREDITOS"));
    dbgMaestro->addColumn(QStringLiteral("NITBMVK"), QStringLiteral("TERCERO"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("CDGOANA"), QStringLiteral("ANALISIS"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("CDGOCCTO"), QStringLiteral("C. COSTO"), 0, true);
    box->addWidget(dbgMaestro, 1);
    // Leaving the grid for another control of this window drops a new row
    // nothing was typed into; a lookup window taking the keyboard is not
    // leaving, it fills the row.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](const QWidget* w) { return w && (w == dbgMaestro || dbgMaestro->isAncestorOf(w)); };
        // A null new widget means the application lost the focus, and a different window means a
        // lookup opened; neither counts as leaving the grid.
        if (!inGrid(old) || !now || inGrid(now) || now->window() != this)
            return;
        // A row with typed data is not dropped; it stays pending and closeEvent asks the user to
        // save or cancel it.
        if (tblMaestro->active() && tblMaestro->state() == data::DatasetState::Insert && !tblMaestro->modified())
            runCommand([this] { tblMaestro->cancel(); });
    });
    auto* bottom = new QHBoxLayout;
    dbnMaestro = new ui::DBNavigator(this);
    dbnMaestro->setObjectName(QStringLiteral("dbnMaestro"));
    dbnMaestro->setDataSource(dtsMaestro);
    // The row's delete asks its own question.
    dbnMaestro->setConfirmDelete(false);
    dbnMaestro->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Post |
                                  ui::DBNavigator::Cancel | ui::DBNavigator::Refresh);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    connect(btnCerrar, &QPushButton::clicked, this, [this] { close(); });
    bottom->addWidget(dbnMaestro);
    bottom->addStretch(1);
    bottom->addWidget(btnCerrar);
    box->addLayout(bottom);
}

TfmCuentas::~TfmCuentas() = default;

// The master source is set before the table opens, so the rows are those of the document from the
// start. hookFields comes last because fieldByName needs the fields of an open table. It assigns
// handlers rather than adding them, so a second call does not double them.
void TfmCuentas::OpenForDocument(data::DataSource* headerSource)
{
    m_header = headerSource;
    tblMaestro->setMasterSource(headerSource);
    OpenTableOrAbort(*tblMaestro);
    for (data::Table* t : {tblCuenta, tblTercero, tblAnalisis, tblCCosto})
        OpenTableOrAbort(*t);
    hookFields();
}

// Blocks the caller until the window is hidden, then answers 1 whatever was done in it. Modality
// is set before show because Qt does not apply it to a window already visible.
int TfmCuentas::ShowForDocument(data::DataSource* headerSource)
{
    OpenForDocument(headerSource);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Closing must only hide the window: the loop below still asks isVisible after the close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    dbgMaestro->setFocus();
    while (isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 1;
}

void TfmCuentas::hookFields()
{
    struct Label
    {
        const char* field;
        const char* label;
    };
    // These labels also reach the user through CheckRequiredFields, which names the empty field by
    // its display label.
    for (const Label& l : {Label{"CDGOCTA", "CUENTA"}, Label{"DESCMVK", "DESCRIPCION"}, Label{"VRDBMVK", "DEBITOS"},
                           Label{"VRCRMVK", "CREDITOS"}, Label{"NITBMVK", "TERCERO"}, Label{"CDGOANA", "ANALISIS"},
                           Label{"CDGOCCTO", "C. COSTO"}})
        tblMaestro->fieldByName(QString::fromLatin1(l.field))->setDisplayLabel(QString::fromLatin1(l.label));
    for (const char* name : {"CDGOCTA", "DESCMVK"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setRequired(true);
    for (const AccountLookup& l : kLookups)
        tblMaestro->fieldByName(QString::fromLatin1(l.field))->onValidate = [this](data::Field& f) {
            ValidateLookupField(f);
        };
    tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->onChange = [this](data::Field& f) { CDGOCTAChange(f); };
    // A debit takes the credit away, and the other way round.
    tblMaestro->fieldByName(QStringLiteral("VRDBMVK"))->onChange = [this](data::Field& f) {
        // With a credit of 300 on the row, typing a debit of 500 sets the credit to 0. That raises
        // the credit's own handler with 0, which is not above 0, so the two do not call each other
        // endlessly.
        if (f.asFloat() > 0 && rowNumber(*tblMaestro, "VRCRMVK") != 0)
            tblMaestro->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
    };
    tblMaestro->fieldByName(QStringLiteral("VRCRMVK"))->onChange = [this](data::Field& f) {
        if (f.asFloat() > 0 && rowNumber(*tblMaestro, "VRDBMVK") != 0)
            tblMaestro->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(0);
    };
    for (const char* name : {"VRDBMVK", "VRCRMVK"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setCurrency(true);
}

// Gives a new row the document's date in FECHMVK and today's in FCORMVK. Without a header dataset
// the first is left unset. The amounts start at 0 instead of null, and ORITMVK marks the origin of
// the line.
void TfmCuentas::tblMaestroNewRecord(data::Dataset& d)
{
    d.fieldByName(QStringLiteral("USERMVK"))->setAsString(gParams.UserName);
    if (m_header && m_header->dataSet())
        d.fieldByName(QStringLiteral("FECHMVK"))->setValue(m_header->dataSet()->fieldByName(QStringLiteral("FECHDCT"))->value());
    d.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
    d.fieldByName(QStringLiteral("HORGMVK"))->setAsString(MakeTimeKey());
    d.fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(0);
    d.fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
    d.fieldByName(QStringLiteral("ORITMVK"))->setAsString(kTransformationOrigin);
    d.fieldByName(QStringLiteral("CDGOINT"))->setAsString(QString());
}

// Refuses a code its lookup table does not hold, by a message and OperationAborted. An empty code
// passes here; CheckRequiredFields and CheckAccountLine judge it when the row is saved.
void TfmCuentas::ValidateLookupField(data::Field& field)
{
    const QString value = field.asString().trimmed();
    if (value.isEmpty())
        return;
    const QString name = field.fieldName();
    data::Table* table = nullptr;
    QString key;
    if (name == QLatin1String("CDGOCTA")) {
        table = tblCuenta;
        key = QStringLiteral("CDGOCTA");
    } else if (name == QLatin1String("NITBMVK")) {
        table = tblTercero;
        // The third party's key is named differently in its own table, so the field name cannot
        // serve as the key.
        key = QStringLiteral("NITBTCR");
    } else if (name == QLatin1String("CDGOANA")) {
        table = tblAnalisis;
        key = QStringLiteral("CDGOANA");
    } else if (name == QLatin1String("CDGOCCTO")) {
        table = tblCCosto;
        key = QStringLiteral("CDGOCCTO");
    }
    if (!table)
        return;
    if (!table->active())
        OpenTableOrAbort(*table);
    // Refreshed before the search so that a code added since the table was opened is found.
    table->refresh();
    if (table->locate(key, value))
        return;
    QString label;
    for (const AccountLookup& l : kLookups)
        if (name == QLatin1String(l.field))
            label = QString::fromLatin1(l.label);
    Dialogs::error(label + QStringLiteral(" No Existe"));
    throw data::OperationAborted();
}

// Asks the ledger what the account now on the row takes. CDGOCTAChange uses the answer to open or
// lock columns, and the picker to decide whether a lookup may open.
void TfmCuentas::demands(bool& thirdParty, bool& analysis, bool& costCentre) const
{
    const LineAccount a = m_rules->stock().ledger().ReadAccount(rowText(*tblMaestro, "CDGOCTA"));
    thirdParty = a.takesThirdParty;
    analysis = a.takesAnalysis;
    costCentre = a.takesCostCentre;
}

void TfmCuentas::setColumnEditable(const QString& field, bool editable)
{
    for (int i = 0; i < dbgMaestro->columnCount(); ++i) {
        // This is a copy of the column, so the change has no effect until setColumn stores it.
        ui::GridColumn c = dbgMaestro->column(i);
        if (c.fieldName != field)
            continue;
        c.readOnly = !editable;
        dbgMaestro->setColumn(i, c);
    }
    // Locking a column also empties its field, or a code entered for the previous account would be
    // saved with one that does not take it. The name in BENEMVK goes with the code, as the picker
    // fills the two together.
    if (!editable) {
        tblMaestro->fieldByName(field)->clear();
        if (field == QLatin1String("NITBMVK"))
            tblMaestro->fieldByName(QStringLiteral("BENEMVK"))->clear();
    }
}

// Sets all three columns on each change of account. Moving to one that takes only a cost centre
// therefore clears the third party and the analysis and opens the cost centre.
void TfmCuentas::CDGOCTAChange(data::Field&)
{
    bool thirdParty = false;
    bool analysis = false;
    bool costCentre = false;
    demands(thirdParty, analysis, costCentre);
    setColumnEditable(QStringLiteral("NITBMVK"), thirdParty);
    setColumnEditable(QStringLiteral("CDGOANA"), analysis);
    setColumnEditable(QStringLiteral("CDGOCCTO"), costCentre);
}

// Stops at the first empty required field, so the user gets one message at a time. Text made of
// blanks counts as empty.
bool TfmCuentas::CheckRequiredFields(data::Dataset& dataset)
{
    for (data::Field* f : dataset.fields()) {
        if (!f->required() || !f->asString().trimmed().isEmpty())
            continue;
        Dialogs::error(QStringLiteral("El Campo \"%1\" debe tener un valor").arg(f->displayLabel().toUpper()));
        return false;
    }
    return true;
}

// CheckAccountLine answers with the text of its refusal, and an empty text means the line may be
// saved.
bool TfmCuentas::ValidateAccountLine()
{
    StockLine line = ReadStockLine(*tblMaestro);
    const QString refusal = m_rules->CheckAccountLine(line);
    if (refusal.isEmpty())
        return true;
    Dialogs::error(refusal);
    return false;
}

void TfmCuentas::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The account rules are not consulted while a required field is empty, which also avoids a
    // second message.
    if (!CheckRequiredFields(dataset) || !ValidateAccountLine())
        throw data::OperationAborted();
    // Rounding changes the row itself, so PostAccountLine later reads the same rounded amounts
    // that are stored.
    RoundFloatFields(dataset, SessionPostingContext());
}

// Posts the row as it stands in the dataset, so it must run while that row is current. It opens no
// unit of work itself and relies on aroundWrite for that.
void TfmCuentas::PostAccountLine()
{
    m_rules->stock().PostLedger(ReadStockLine(*tblMaestro), PostingSign::Add, SessionPostingContext());
}

// Takes back what PostAccountLine added, using the row's stored amounts. It has to come before the
// delete is written, after which the row can no longer be read.
void TfmCuentas::UnpostAccountLine()
{
    m_rules->stock().PostLedger(ReadStockLine(*tblMaestro), PostingSign::Remove, SessionPostingContext());
}

void TfmCuentas::tblMaestroBeforeDelete(data::Dataset&)
{
    // Throwing here stops the delete before aroundDelete touches the ledger.
    if (!Dialogs::confirm(QString::fromUtf8("Está seguro que desea borrar el Registro?")))
        throw data::OperationAborted();
}

void TfmCuentas::dbgMaestroEditButtonClick()
{
    // Saved rows are not changed, so the lookup opens only for a row being inserted.
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString column = dbgMaestro->column(dbgMaestro->selectedIndex()).fieldName;
    auto pick = [this](data::DataSource* source, data::Table* table, const QStringList& fields,
                       const QStringList& titles, const QString& caption, const QStringList& targets) {
        if (SearchDialog().SearchTable(source, table, fields, titles, caption) != TfmSrchDlg::mrOk)
            return;
        // Source fields and targets are matched by position, and the loop follows the shorter list
        // of targets. For an account the name is shown but just the code is copied; for a third
        // party both code and name are.
        for (int i = 0; i < targets.size(); ++i)
            tblMaestro->fieldByName(targets.at(i))->setValue(table->fieldByName(fields.at(i))->value());
    };
    bool thirdParty = false;
    bool analysis = false;
    bool costCentre = false;
    // The account is asked again at this point, so a column it does not take opens no lookup even
    // though the key was pressed there.
    demands(thirdParty, analysis, costCentre);
    if (column == QLatin1String("CDGOCTA"))
        pick(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
             {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione una Cuenta"),
             {QStringLiteral("CDGOCTA")});
    else if (column == QLatin1String("NITBMVK") && thirdParty)
        pick(dtsTercero, tblTercero, {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
             {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione un Tercero"),
             {QStringLiteral("NITBMVK"), QStringLiteral("BENEMVK")});
    else if (column == QLatin1String("CDGOANA") && analysis)
        pick(dtsAnalisis, tblAnalisis, {QStringLiteral("CDGOANA"), QStringLiteral("DESCANA")},
             {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
             QString::fromUtf8("Seleccione un código de análisis"), {QStringLiteral("CDGOANA")});
    else if (column == QLatin1String("CDGOCCTO") && costCentre)
        pick(dtsCCosto, tblCCosto, {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")},
             {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione un Centro de Costo"),
             {QStringLiteral("CDGOCCTO")});
}

bool TfmCuentas::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == dbgMaestro || dbgMaestro->isAncestorOf(focus));
    if (inGrid && event->key() == Qt::Key_F4) {
        dbgMaestroEditButtonClick();
        return true;
    }
    // A plain Insert starts a row only when none is being edited, so it cannot disturb one still
    // unsaved. The cursor then goes to the first column, the account, on which the other columns
    // depend.
    if (inGrid && event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && tblMaestro->active() &&
        !tblMaestro->isEditing()) {
        tblMaestro->append();
        dbgMaestro->setSelectedIndex(0);
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

// An unsaved row keeps the window open: the event is ignored, the window stays visible and the
// loop in ShowForDocument goes on waiting.
void TfmCuentas::closeEvent(QCloseEvent* event)
{
    if (tblMaestro->active() && tblMaestro->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

} // namespace zav
