/*
 * Keeps the list that says, account by account, whether inflation adjustment applies and which
 * adjustment and counter accounts it uses, and runs, reverts and prints that adjustment. The
 * constructor only prepares tables and controls; Create must follow, since it connects the folder,
 * completes the list and opens it. Grid edits go straight to tblAjuste, whose handlers check them
 * on posting. A run copies the screen into an AdjustmentRun, passes it to GenerateAdjustment and,
 * on success, keeps run and outcome for the revert. ConeccionAjuste is shared by the list, the run
 * and the print, and the mode and year choices point it at another folder.
 */
#include "ledger/yearend/TfmAjusteXInflacion.h"

#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/vouchers/TrptNotaContab.h"
#include "ledger/yearend/ShowAdjustmentOutcome.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kAdjustmentWindowTitle = QString::fromUtf8("Ajustes Por Inflación");
const QString kAdjustmentPrintTitle = QStringLiteral("AJUSTES POR INFLACION");
const QString kAdjustmentDone = QStringLiteral("Proceso Ejecutado Exitosamente");

// Positions of the grid columns, compared with selectedIndex() and with model columns. They must
// keep the order of the addColumn calls in buildControls: Cuenta is 0 and Indicador is 4.
enum AdjustmentColumn
{
    axCuenta,
    axNombre,
    axAjuste,
    axContrapartida,
    axIndicador,
};

// Light green for the rows of inventory accounts, light red for their
// focused cell: those accounts are restated by the inventory adjustment.
const QColor kAdjustmentInventoryRow(0xCC, 0xFF, 0xCC);
const QColor kAdjustmentInventoryFocus(0xFF, 0xCC, 0xCC);

// Paints the inventory rows and gives the two account columns the button
// that opens the account lookup.
class AdjustmentDelegate : public QStyledItemDelegate
{
public:
    AdjustmentDelegate(TfmAjusteXInflacion* form, QObject* parent) : QStyledItemDelegate(parent), m_form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The account is read from column 0 of the same row whatever cell is being painted, so the
        // colour covers the whole row.
        const QString account = index.sibling(index.row(), axCuenta).data(Qt::DisplayRole).toString().trimmed();
        if (!m_form->IsInventoryAccount(account)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool focused = index == m_form->dbgAjuste->currentIndex();
        painter->fillRect(option.rect, focused ? kAdjustmentInventoryFocus : kAdjustmentInventoryRow);
        QStyleOptionViewItem plain(option);
        // With the selected and focus states left on, the style would draw its own highlight over
        // the fill just painted.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        // The fills are light, so the text is forced to black rather than left to a palette whose
        // text may be light too.
        plain.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(painter, plain, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // Only the two account columns get the button, and only when the default editor is a line
        // edit; other editors are returned unchanged.
        if (edit && (index.column() == axAjuste || index.column() == axContrapartida)) {
            QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                              QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("actCuenta"));
            // createEditor is const, but emitting closeEditor needs a non-const delegate. Using it
            // as the connection's context also drops the connection if the delegate goes first.
            auto* self = const_cast<AdjustmentDelegate*>(this);
            connect(button, &QAction::triggered, self, [self, edit] {
                // The editor closes unwritten, so what it held cannot
                // overwrite the account chosen.
                Q_EMIT self->closeEditor(edit, QAbstractItemDelegate::NoHint);
                self->m_form->dbgAjusteEditButtonClick();
            });
        }
        return editor;
    }

private:
    // Borrowed, not owned: it answers which accounts are inventory ones and runs the lookup.
    TfmAjusteXInflacion* m_form;
};

} // namespace

// Sets up the datasets, their handlers and the controls without opening a table, so failures to
// reach the data surface in Create, which can report them by returning false.
TfmAjusteXInflacion::TfmAjusteXInflacion(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmAjusteXInflacion"));
    setWindowTitle(kAdjustmentWindowTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    ConeccionAjuste.setConnectPath(gParams.WorkPath);

    tblCuenta =
        makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"), &ConeccionAjuste);
    // Only accounts of type D pass. The name lookup and the account search both read this table,
    // so neither offers an account of another type.
    tblCuenta->setFilter(QStringLiteral("TIPOCTA = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    tblCuenta->setFiltered(true);
    dtsCuenta = makeSource(tblCuenta, QStringLiteral("dtsCuenta"));
    tblAjuste =
        makeTable(QStringLiteral("tblAjuste"), QStringLiteral("TBLAXINF"), QStringLiteral("CDGOCTA"), &ConeccionAjuste);
    // The name is not stored in TBLAXINF: it is fetched from tblCuenta by account code, which is
    // why openList opens tblCuenta first.
    tblAjuste->addLookupField(QStringLiteral("NombreCuenta"), data::FieldType::Character, 32, QStringLiteral("CDGOCTA"),
                              tblCuenta, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    tblAjuste->addCalculatedField(QStringLiteral("Indicador"), data::FieldType::Character, 10);
    dtsAjuste = makeSource(tblAjuste, QStringLiteral("dtsAjuste"));
    // Rows are the chart's detail accounts: none is added here.
    tblAjuste->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    // Turns the stored INDICAD flag into the text the grid shows. The text is derived, so changes
    // must go to INDICAD, as dbgAjusteKeyDown does.
    tblAjuste->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("Indicador"))
            ->setValue(d.fieldByName(QStringLiteral("INDICAD"))->asBoolean() ? QStringLiteral("AJUSTAR")
                                                                             : QStringLiteral("NO AJUSTAR"));
    };
    // Last check before a row is written. A row not marked for adjustment may have blank accounts;
    // a marked one needs both, and they must differ after trimming. With INDICAD true, CODAJUS
    // "5305" and CODCONT empty, the user is told the counter account is required and the post is
    // aborted.
    tblAjuste->beforePost = [](data::Dataset& d) {
        if (!d.fieldByName(QStringLiteral("INDICAD"))->asBoolean())
            return;
        const QString adjustment = d.fieldByName(QStringLiteral("CODAJUS"))->asString().trimmed();
        const QString counter = d.fieldByName(QStringLiteral("CODCONT"))->asString().trimmed();
        if (adjustment.isEmpty()) {
            Dialogs::error(QStringLiteral("Cuenta de Ajuste Requerida"));
            throw data::OperationAborted();
        }
        if (counter.isEmpty()) {
            Dialogs::error(QStringLiteral("Cuenta de Contrapartida Requerida"));
            throw data::OperationAborted();
        }
        if (adjustment == counter) {
            Dialogs::warning(QStringLiteral("La cuenta de Ajuste y de Contrapartida no pueden ser la misma"));
            throw data::OperationAborted();
        }
    };
    // Comes after the datasets because the grid takes dtsAjuste as its source.
    buildControls();
}

TfmAjusteXInflacion::~TfmAjusteXInflacion()
{
    // The window's connection goes before the form's datasets: they let go
    // of it while it still stands.
    for (data::Table* table : {tblAjuste, tblCuenta})
        table->setConnection(nullptr);
}

void TfmAjusteXInflacion::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tbtEjecutar =
        addToolButton(ToolBar1, "tbtEjecutar", QStringLiteral("Generar Ajuste"), [this] { tbtEjecutarClick(); });
    tbtRevertir = addToolButton(ToolBar1, "tbtRevertir", QString::fromUtf8("Revertir el Proceso de Actualización"),
                                [this] { tbtRevertirClick(); });
    tbtBorrar = addToolButton(ToolBar1, "tbtBorrar", QString::fromUtf8("Borrar Configuración Actual"),
                              [this] { tbtBorrarClick(); });
    tbtImprimir = addToolButton(ToolBar1, "tbtImprimir", QStringLiteral("Imprimir "), [this] { tbtImprimirClick(); });
    bbtHistorico =
        addToolButton(ToolBar1, "bbtHistorico", QStringLiteral("Historico"), [this] { bbtHistoricoClick(); });
    tbtSalir = addToolButton(ToolBar1, "tbtSalir", QStringLiteral("Salir"), [this] { closeForm(); });
    // There is nothing to revert until a run of this window succeeds; tbtEjecutarClick turns it
    // on.
    tbtRevertir->setEnabled(false);
    layout->addWidget(ToolBar1);

    auto* options = new QHBoxLayout;
    rgrOpcAjuste = new QGroupBox(QStringLiteral("Generar Ajuste del"), this);
    rgrOpcAjuste->setObjectName(QStringLiteral("rgrOpcAjuste"));
    auto* modes = new QVBoxLayout(rgrOpcAjuste);
    rbMes = new QRadioButton(QStringLiteral("Mes"), rgrOpcAjuste);
    rbMes->setObjectName(QStringLiteral("rbMes"));
    rbMes->setChecked(true);
    rbAno = new QRadioButton(QString::fromUtf8("Año"), rgrOpcAjuste);
    rbAno->setObjectName(QStringLiteral("rbAno"));
    modes->addWidget(rbMes);
    modes->addWidget(rbAno);
    // Uses clicked rather than toggled: one change of mode toggles both buttons and would run the
    // handler twice.
    for (QRadioButton* b : {rbMes, rbAno})
        connect(b, &QRadioButton::clicked, this, [this] { runCommand([this] { rgrOpcAjusteClick(); }); });
    options->addWidget(rgrOpcAjuste);

    auto* values = new QGroupBox(QStringLiteral("Valores del proceso"), this);
    values->setObjectName(QStringLiteral("grpValores"));
    auto* valueForm = new QFormLayout(values);
    lblAno = new QLabel(QString::fromUtf8("Año"), values);
    lblAno->setObjectName(QStringLiteral("lblAno"));
    cmbAno = new QComboBox(values);
    cmbAno->setObjectName(QStringLiteral("cmbAno"));
    valueForm->addRow(lblAno, cmbAno);
    // activated is emitted for the user's choices only, so the setCurrentIndex calls in fillYears
    // and cmbAnoClick do not trigger a reconnection.
    connect(cmbAno, &QComboBox::activated, this, [this] { runCommand([this] { cmbAnoClick(); }); });
    edtFactor = new QDoubleSpinBox(values);
    edtFactor->setObjectName(QStringLiteral("edtFactor"));
    edtFactor->setDecimals(5);
    // Negative factors are accepted. With five decimals the smallest step is 0.00001.
    edtFactor->setRange(-100, 100);
    edtFactor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    valueForm->addRow(new QLabel(QStringLiteral("Factor a Aplicar"), values), edtFactor);
    options->addWidget(values);
    // The window starts in month mode, where the year comes from the session, so the year choice
    // stays hidden until rbAno is clicked.
    lblAno->setVisible(false);
    cmbAno->setVisible(false);

    auto* voucher = new QGroupBox(QStringLiteral("Comprobante"), this);
    voucher->setObjectName(QStringLiteral("grpComprobante"));
    auto* voucherForm = new QFormLayout(voucher);
    dtpFecha = new ui::DateEdit(voucher);
    dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
    dtpFecha->setAllowEmpty(false);
    voucherForm->addRow(new QLabel(QStringLiteral("Fec. cmprte"), voucher), dtpFecha);
    options->addWidget(voucher);

    auto* process = new QGroupBox(QStringLiteral("Proceso"), this);
    process->setObjectName(QStringLiteral("grpProceso"));
    auto* processLayout = new QVBoxLayout(process);
    lblProgreso = new QLabel(QStringLiteral(" Progreso          Item"), process);
    lblProgreso->setObjectName(QStringLiteral("lblProgreso"));
    pgbAvance = new QProgressBar(process);
    pgbAvance->setObjectName(QStringLiteral("pgbAvance"));
    // The range is in percent because setPosition of the run's progress passes a percentage
    // straight to the bar.
    pgbAvance->setRange(0, 100);
    pgbAvance->setVisible(false);
    lblCuenta = new QLabel(process);
    lblCuenta->setObjectName(QStringLiteral("lblCuenta"));
    lblCuenta->setVisible(false);
    processLayout->addWidget(lblProgreso);
    processLayout->addWidget(pgbAvance);
    processLayout->addWidget(lblCuenta);
    options->addWidget(process);
    layout->addLayout(options);

    dbgAjuste = new ui::DBGrid(this);
    dbgAjuste->setObjectName(QStringLiteral("dbgAjuste"));
    dbgAjuste->setDataSource(dtsAjuste);
    // The order of these calls fixes the column numbers in AdjustmentColumn; a column added or
    // moved here must be matched there.
    dbgAjuste->addColumn(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta"), 0, true);
    dbgAjuste->addColumn(QStringLiteral("NombreCuenta"), QStringLiteral("Nombre Cuenta"), 0, true);
    dbgAjuste->addColumn(QStringLiteral("CODAJUS"), QStringLiteral("Cta. Ajuste"));
    dbgAjuste->addColumn(QStringLiteral("CODCONT"), QStringLiteral("Cta. Contrapartida"));
    // Wide enough for the longer of its two texts, whole.
    dbgAjuste->addColumn(QStringLiteral("Indicador"), QStringLiteral("Indicador"),
                         dbgAjuste->fontMetrics().horizontalAdvance(QStringLiteral("NO AJUSTAR")) + 16, true);
    // setItemDelegate does not take ownership, so the grid is also given as parent and deletes the
    // delegate.
    dbgAjuste->setItemDelegate(new AdjustmentDelegate(this, dbgAjuste));
    layout->addWidget(dbgAjuste, 1);
}

// Adds the field rules that work on a single value; the rules between fields are in beforePost.
// Create calls it once the list is open.
void TfmAjusteXInflacion::setUpFields()
{
    tblAjuste->fieldByName(QStringLiteral("CDGOCTA"))->setReadOnly(true);
    auto mustBeDetailAccount = [this](const char* name, const QString& label) {
        data::Field* field = tblAjuste->fieldByName(QString::fromLatin1(name));
        field->setDisplayLabel(label);
        // The label is captured by value because the handler stays on the field long after this
        // function returns.
        field->onValidate = [this, label](data::Field& f) {
            const QString code = f.asString().trimmed();
            // A blank code passes, so an account can be cleared; beforePost then refuses the blank
            // only if the row is marked for adjustment. A code that is not a detail account stops
            // with, for instance, "Cuenta Ajuste No Existe".
            if (!code.isEmpty() && !IsDetailAccount(ConeccionAjuste, code))
                throw data::DataError(label + QStringLiteral(" No Existe"));
        };
    };
    mustBeDetailAccount("CODAJUS", QStringLiteral("Cuenta Ajuste"));
    mustBeDetailAccount("CODCONT", QStringLiteral("Cuenta Contrapartida"));
}

bool TfmAjusteXInflacion::Create()
{
    // The order matters: the folder is connected first, missing accounts are added and inventory
    // ones marked before the list opens, so the grid already shows the result, and the field rules
    // go on last.
    try {
        ConnectAdjustmentFolder(ConeccionAjuste, gParams.WorkPath);
        ShowAdjustmentOutcome(AddMissingAdjustmentAccounts(ConeccionAjuste));
        QString failure;
        // The returned codes are kept for colouring the rows and are handed to each run. A failure
        // here is shown, but the window still opens.
        m_inventoryAccounts = MarkInventoryAccounts(ConeccionAjuste, &failure);
        if (!failure.isEmpty())
            Dialogs::error(failure);
        openList();
        setUpFields();
    } catch (const SilentAbort&) {
        // Unlike a DataError, this one closes the attempt without a message from here.
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // The voucher date is proposed as the start of the session period; the user can change it
    // before the run.
    dtpFecha->setDate(gParams.PeriodStart);
    fillYears();
    return true;
}

void TfmAjusteXInflacion::openList()
{
    // Opens only what is closed, so it can be called after any reconnection or close. The chart
    // goes first because the list looks up its names in it.
    if (!tblCuenta->active())
        OpenTableOrAbort(*tblCuenta);
    if (!tblAjuste->active())
        OpenTableOrAbort(*tblAjuste);
}

void TfmAjusteXInflacion::reopenList()
{
    // Every row changed under the grid: read them again, staying on the
    // account that was current.
    const QString current = tblAjuste->active() && !tblAjuste->isEmpty()
                                ? tblAjuste->fieldByName(QStringLiteral("CDGOCTA"))->asString()
                                : QString();
    // The current account has to be read before this close. The chart table stays open, and
    // openList then reopens just the list.
    tblAjuste->close();
    openList();
    if (!current.isEmpty())
        tblAjuste->locate(QStringLiteral("CDGOCTA"), current);
}

void TfmAjusteXInflacion::fillYears()
{
    // The years of the session's company, as the session window lists them.
    cmbAno->clear();
    try {
        if (dmGlobal && dmGlobal->AdsGlobal())
            cmbAno->addItems(CompanyYears(*dmGlobal->AdsGlobal(), gParams.CompanyCode));
    } catch (const std::exception&) {
        // Without the list only the session year can be chosen.
    }
    // Guarantees at least one entry, so the index below is valid and a yearly run has a year to
    // name.
    if (cmbAno->count() == 0)
        cmbAno->addItem(gParams.Year);
    // Proposes the last year listed: with three years, index 2. This selects without connecting;
    // the folder changes when the user picks a year or starts a yearly run.
    cmbAno->setCurrentIndex(cmbAno->count() - 1);
}

bool TfmAjusteXInflacion::IsInventoryAccount(const QString& account) const
{
    // Compares trimmed text, as table fields may carry padding. It runs for each cell painted, so
    // it must stay a plain lookup without table access.
    return !account.isEmpty() && m_inventoryAccounts.contains(account.trimmed());
}

// ---------------------------------------------------------------------------
// Editing the list

bool TfmAjusteXInflacion::FormKeyDown(QKeyEvent* event)
{
    // The keys act only while the grid itself has the focus and no cell is open; inside an editor
    // a space must remain ordinary text.
    if (QApplication::focusWidget() == dbgAjuste && !dbgAjuste->isEditingCell() &&
        event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4)) {
        const int key = event->key();
        runCommand([this, key] { dbgAjusteKeyDown(key); });
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmAjusteXInflacion::dbgAjusteKeyDown(int key)
{
    Q_UNUSED(key);
    // An empty list has no record to change, and a row already being edited must be settled first,
    // or its pending values would be posted along with this change.
    if (!tblAjuste->active() || tblAjuste->isEmpty() || tblAjuste->isEditing())
        return;
    const int column = dbgAjuste->selectedIndex();
    if (column == axIndicador) {
        // The record is locked before the flag is read, so the toggle starts from the value held
        // under the lock.
        LockRecordWithRetry(*tblAjuste, 0);
        data::Field* flag = tblAjuste->fieldByName(QStringLiteral("INDICAD"));
        flag->setValue(!flag->asBoolean());
        try {
            // Posting passes through beforePost, so a row without its two accounts cannot be
            // switched to AJUSTAR; it is cancelled back to NO AJUSTAR and the exception goes on to
            // the caller. The accounts therefore have to be filled in first.
            tblAjuste->post();
        } catch (...) {
            tblAjuste->cancel();
            throw;
        }
    } else if (column == axAjuste || column == axContrapartida) {
        dbgAjusteEditButtonClick();
    }
}

void TfmAjusteXInflacion::dbgAjusteEditButtonClick()
{
    // Reached from the editor's button and from the keyboard; the column selected decides which of
    // the two account fields receives the code.
    const int column = dbgAjuste->selectedIndex();
    if (column != axAjuste && column != axContrapartida)
        return;
    if (!tblAjuste->active() || tblAjuste->isEmpty() || tblAjuste->isEditing())
        return;
    if (SearchDialog().SearchTable(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) != TfmSrchDlg::mrOk ||
        tblCuenta->isEmpty())
        return;
    // The search works on tblCuenta itself, so the account chosen is simply its current record.
    const QString code = tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    // Locked only after the dialog closes, so the record is not held while the user browses the
    // chart.
    LockRecordWithRetry(*tblAjuste, 0);
    try {
        tblAjuste->fieldByName(column == axAjuste ? QStringLiteral("CODAJUS") : QStringLiteral("CODCONT"))
            ->setValue(code);
        tblAjuste->post();
    } catch (...) {
        // A refused post (its checks told the user) leaves the row as it was.
        tblAjuste->cancel();
        throw;
    }
}

void TfmAjusteXInflacion::tbtBorrarClick()
{
    // A half-made edit is dropped, not posted, since the configuration it belongs to is about to
    // be cleared.
    if (tblAjuste->active() && tblAjuste->isEditing())
        tblAjuste->cancel();
    ShowAdjustmentOutcome(ClearAdjustmentConfiguration(ConeccionAjuste));
    // Done whatever the outcome, so the grid shows what the table now holds.
    reopenList();
}

// ---------------------------------------------------------------------------
// Mode and year

void TfmAjusteXInflacion::rgrOpcAjusteClick()
{
    const bool yearly = rbAno->isChecked();
    lblAno->setVisible(yearly);
    cmbAno->setVisible(yearly);
    // Changing the mode points the connection elsewhere, so the last run can no longer be reverted
    // from here.
    tbtRevertir->setEnabled(false);
    // Both modes return to the session's folder. Choosing yearly does not connect the year shown:
    // cmbAnoClick or tbtEjecutarClick does that.
    ConnectAdjustmentFolder(ConeccionAjuste, gParams.WorkPath);
    openList();
}

void TfmAjusteXInflacion::cmbAnoClick()
{
    if (ShowAdjustmentOutcome(ConnectAdjustmentYear(ConeccionAjuste, *dmGlobal->AdsGlobal(), gParams.CompanyCode,
                                                    cmbAno->currentText()))) {
        openList();
        return;
    }
    // When the year is refused, the choice falls back to the first one listed. That does not
    // connect it, but a yearly run connects the year shown before it starts.
    if (cmbAno->count() > 0)
        cmbAno->setCurrentIndex(0);
    openList();
}

// ---------------------------------------------------------------------------
// Run and revert

AdjustmentRun TfmAjusteXInflacion::currentRun() const
{
    // A copy of the screen and session at this moment: later changes to the controls do not reach
    // a run already kept in LastRun.
    AdjustmentRun run;
    run.mode = rbAno->isChecked() ? AdjustmentMode::Yearly : AdjustmentMode::Monthly;
    run.companyCode = gParams.CompanyCode;
    // The year list counts only in yearly mode. In monthly mode its hidden selection is ignored
    // and the session year is used, whatever the list shows.
    run.year = run.mode == AdjustmentMode::Yearly ? cmbAno->currentText() : gParams.Year;
    run.month = gParams.Month;
    run.factor = edtFactor->value();
    run.factorText = edtFactor->text();
    run.voucherDate = dtpFecha->date();
    run.userName = gParams.UserName;
    run.valueDecimals = gParams.ValueDecimals;
    run.inventoryAccounts = m_inventoryAccounts;
    return run;
}

void TfmAjusteXInflacion::setToolbarEnabled(bool enabled)
{
    ToolBar1->setEnabled(enabled);
}

void TfmAjusteXInflacion::tbtEjecutarClick()
{
    // A row still being edited is settled before the run reads the configuration.
    if (tblAjuste->active() && tblAjuste->isEditing())
        tblAjuste->checkBrowseMode();
    const AdjustmentRun run = currentRun();
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    if (!global || !ShowAdjustmentOutcome(CanStartAdjustment(*global, run)))
        return;
    // Needed even if a year is already on screen, because neither filling the list nor switching
    // the mode connects it. The list is reopened on both paths, so a refusal does not leave the
    // grid without data.
    if (run.mode == AdjustmentMode::Yearly) {
        if (!ShowAdjustmentOutcome(
                ConnectAdjustmentYear(ConeccionAjuste, *dmGlobal->AdsGlobal(), gParams.CompanyCode, run.year))) {
            openList();
            return;
        }
        openList();
    }

    setToolbarEnabled(false);
    // Turns the toolbar back on however the function is left, by a refusal, a success or an
    // exception.
    struct Enable
    {
        TfmAjusteXInflacion* form;
        ~Enable() { form->setToolbarEnabled(true); }
    } enableAgain{this};

    // Replaces the success text a previous run left there.
    lblProgreso->setText(QStringLiteral(" Progreso          Item"));
    AdjustmentProgress progress;
    // The bar and the account label appear with the first account reported, so a run refused
    // before that shows neither.
    progress.showAccount = [this](const QString& account) {
        pgbAvance->setVisible(true);
        lblCuenta->setVisible(true);
        lblCuenta->setText(account);
        // Lets the window repaint during the run while clicks and keys are held back, so the user
        // cannot edit the list or change the mode halfway through.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    progress.setPosition = [this](int percent) { pgbAvance->setValue(percent); };
    const AdjustmentOutcome outcome = GenerateAdjustment(ConeccionAjuste, *global, run, progress);
    pgbAvance->setVisible(false);
    lblCuenta->setVisible(false);
    // A run that fails leaves the kept run and outcome as they were.
    if (!ShowAdjustmentOutcome(outcome))
        return;
    // Kept as a pair: the revert needs the outcome together with the exact settings that produced
    // it.
    LastRun = run;
    LastOutcome = outcome;
    tbtRevertir->setEnabled(true);
    lblProgreso->setText(kAdjustmentDone);
}

void TfmAjusteXInflacion::tbtRevertirClick()
{
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    if (!global || !LastOutcome.done)
        return;
    // Reverts with LastRun, not with what the screen shows now, so a factor or date changed since
    // the run has no effect. If refused, the outcome and the button stay and it can be tried
    // again.
    if (ShowAdjustmentOutcome(RevertAdjustment(ConeccionAjuste, *global, LastRun, LastOutcome))) {
        LastOutcome = AdjustmentOutcome();
        tbtRevertir->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------
// Print and history

namespace {

// The report's own connection to the adjusted folder: the preview keeps the
// report after this window may have closed.
class AdjustmentReportConnection : public QObject
{
public:
    // Held inside a QObject so that it can be made a child of the report and be deleted with it.
    data::Connection connection;
};

} // namespace

void TfmAjusteXInflacion::tbtImprimirClick()
{
    PreviewCommand(kAdjustmentPrintTitle, QStringLiteral("Error al imprimir el comprobante"),
                   [&]() -> std::unique_ptr<TrptNotaContab> {
                       auto holder = std::make_unique<AdjustmentReportConnection>();
                       // Copies the path only, so the report reads the folder the list is on, and
                       // a later change of mode or year does not move it.
                       holder->connection.setConnectPath(ConeccionAjuste.path());
                       const std::optional<AdjustmentVoucherKey> last = LatestAdjustmentVoucher(holder->connection);
                       if (!last) {
                           Dialogs::info(QString::fromUtf8("No hay comprobantes de ajustes por inflación"));
                           return nullptr;
                       }
                       const QString prefix = last->prefix;
                       const QString number = last->number;
                       auto report = std::make_unique<TrptNotaContab>(&holder->connection);
                       // Until here the unique_ptr frees the connection on an early return or
                       // exception; from here the report does. As a child it is deleted in the
                       // QObject base destructor, after the report's own members.
                       holder.release()->setParent(report.get());
                       report->qrlTitulo->setCaption(kAdjustmentPrintTitle);
                       report->qrlTitulo->setEnabled(false);
                       // Source, prefix and number together pick out the one voucher. The filter
                       // is set before OpenDatasets, so the report opens on that voucher alone.
                       report->tblReport->setFilter(QStringLiteral("FNTEDCT = :f AND PREFDCT = :p AND CBTEDCT = :n"),
                                                    {{QStringLiteral("f"), kAdjustmentSource},
                                                     {QStringLiteral("p"), prefix},
                                                     {QStringLiteral("n"), number}});
                       report->tblReport->setFiltered(true);
                       report->OpenDatasets();
                       return report;
                   });
}

void TfmAjusteXInflacion::bbtHistoricoClick()
{
    // The history window is asked for by class name and receives neither this window's connection
    // nor its chosen year.
    OpenMdiChild(this, QStringLiteral("TfmHistAjusteInf"),
                 QString::fromUtf8("Notas Contables (Ajustes por Inflación)"));
}

} // namespace zav
