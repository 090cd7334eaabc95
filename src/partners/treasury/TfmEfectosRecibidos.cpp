/*
 * Takes the instruments received in payment of a receipt and keeps the dialog open until their sum
 * equals the receipt's net value. Each instrument is saved or deleted in one unit of work with its
 * line in the receipt, which is reached through the ReceiptInstrumentHost. RecomputeBalance runs
 * on opening and after each post or delete, and the balance it leaves in m_balance proposes the
 * next value, steers the Enter key and decides whether TryClose accepts. OpenInstrumentsDialog is
 * the entry point and opens the tables before showing the dialog.
 */
#include "partners/treasury/TfmEfectosRecibidos.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "partners/treasury/TfmDocSoporte.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kInstrumentReceived = QStringLiteral("R");
// The state of an instrument whose payment mean names none: collected.
const QString kInstrumentCollected = QStringLiteral("K");

// Lets the handlers name a field with a plain literal; the name must be Latin-1.
data::Field* instrumentField(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

// The receipt refused an instrument's line: thrown inside the unit of work
// so it rolls back, the reason shown once it has.
struct LineRefused
{
    QString reason;
};

} // namespace

// Sets up the tables, their handlers and the widgets but opens nothing: OpenInstruments has to run
// before the dialog is shown. The host is held by the dialog and used until it closes.
TfmEfectosRecibidos::TfmEfectosRecibidos(ReceiptInstrumentHost& host, double netValue, QWidget* owner)
    : QDialog(owner), m_host(host), m_netValue(netValue)
{
    setObjectName(QStringLiteral("fmEfectosRecibidos"));
    setWindowTitle(QStringLiteral("Efectos Recibidos en pago"));
    setModal(true);

    // The receipt's own connection is preferred, so that instruments and receipt lines can share a
    // unit of work; the global local connection is the fallback.
    data::Connection* local = host.ReceiptConnection();
    if (!local && dmGlobal)
        local = dmGlobal->AdsLocal();
    m_formasPago = std::make_unique<data::Table>(local);
    tblFormasPago = m_formasPago.get();
    tblFormasPago->setName(QStringLiteral("tblFormasPago"));
    tblFormasPago->setTableName(QStringLiteral("TBLFPAGO"));
    tblFormasPago->setIndexName(QStringLiteral("CDGOPAG"));
    tblFormasPago->setReadOnly(true);

    m_efectos = std::make_unique<FormTable>(local);
    tblEfectos = m_efectos.get();
    tblEfectos->setName(QStringLiteral("tblEfectos"));
    tblEfectos->setTableName(QStringLiteral("TBLKONCG"));
    tblEfectos->setIndexName(QStringLiteral("CMPBNTE"));
    // Only the instruments received for this receipt; the cheques a voucher
    // draws are not shown here (they still count in the balance).
    tblEfectos->setFilter(QStringLiteral("FNTEMVK = :fuente AND PREFMVK = :prefijo AND CBTEMVK = :numero "
                                         "AND TIPOCHECK = :tipo"),
                          {{QStringLiteral("fuente"), host.ReceiptSource()},
                           {QStringLiteral("prefijo"), host.ReceiptPrefix()},
                           {QStringLiteral("numero"), host.ReceiptNumber()},
                           {QStringLiteral("tipo"), kInstrumentReceived}});
    tblEfectos->setFiltered(true);
    const QString key = QStringLiteral("BANCOECK");
    const QString mean = QStringLiteral("CDGOPAG");
    // BANCOECK holds the code of the payment mean in this table. These five fields look up that
    // mean's description, account and flags by it, and are not stored with the instrument.
    tblEfectos->addLookupField(QStringLiteral("FormaPago"), data::FieldType::Character, 20, key, tblFormasPago, mean,
                               QStringLiteral("DESCPAG"));
    tblEfectos->addLookupField(QStringLiteral("CdgoCta"), data::FieldType::Character, 20, key, tblFormasPago, mean,
                               QStringLiteral("CDGOCTA"));
    tblEfectos->addLookupField(QStringLiteral("EsPosfechado"), data::FieldType::Logical, 0, key, tblFormasPago, mean,
                               QStringLiteral("POSFPAG"));
    tblEfectos->addLookupField(QStringLiteral("RequiereDocumento"), data::FieldType::Logical, 0, key, tblFormasPago,
                               mean, QStringLiteral("REQDPAG"));
    tblEfectos->addLookupField(QStringLiteral("EstadoIni"), data::FieldType::Character, 1, key, tblFormasPago, mean,
                               QStringLiteral("ESTIPAG"));
    tblEfectos->onNewRecord = [this](data::Dataset& d) { tblEfectosNewRecord(d); };
    // An instrument is never edited once saved: its line is already posted.
    tblEfectos->beforeEdit = [](data::Dataset&) { throw data::OperationAborted(); };
    // The checks run before the write, and the write itself goes through aroundWrite below, where
    // the receipt line joins it. The balance is recomputed once the post is done.
    tblEfectos->beforePost = [this](data::Dataset& d) { tblEfectosBeforePost(d); };
    tblEfectos->afterPost = [this](data::Dataset&) { RecomputeBalance(); };
    tblEfectos->beforeDelete = [this](data::Dataset& d) { tblEfectosBeforeDelete(d); };
    tblEfectos->afterDelete = [this](data::Dataset&) { RecomputeBalance(); };
    m_efectos->aroundWrite = [this](const FormTable::Write& write) { saveInstrumentWithLine(write); };
    m_efectos->aroundDelete = [this](const FormTable::Write& remove) { deleteInstrumentWithLine(remove); };

    dtsEfectos = new data::DataSource(tblEfectos, this);
    dtsEfectos->setObjectName(QStringLiteral("dtsEfectos"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    tbtCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    tbtCerrar->setObjectName(QStringLiteral("tbtCerrar"));
    // Neither a default button nor able to take the focus, so Enter in the fields goes to
    // keyPressEvent instead of closing the dialog.
    tbtCerrar->setAutoDefault(false);
    tbtCerrar->setFocusPolicy(Qt::NoFocus);
    top->addWidget(tbtCerrar);
    dbnEfectos = new ui::DBNavigator(this);
    dbnEfectos->setObjectName(QStringLiteral("dbnEfectos"));
    dbnEfectos->setDataSource(dtsEfectos);
    // The edit button is left out because beforeEdit refuses it: a wrong instrument is deleted and
    // entered again.
    dbnEfectos->setVisibleButtons(ui::DBNavigator::allButtons() & ~ui::DBNavigator::Buttons(ui::DBNavigator::Edit));
    // Deleting an instrument asks the confirmation of its receipt line's
    // delete, once.
    dbnEfectos->setConfirmDelete(false);
    top->addWidget(dbnEfectos);
    top->addStretch(1);
    layout->addLayout(top);

    auto* form = new QFormLayout;
    cbxFormaPago = ui::bind<ui::DBLookupComboBox>(dtsEfectos, key, QStringLiteral("cbxFormaPago"), this);
    cbxFormaPago->setListSource(new data::DataSource(tblFormasPago, this));
    cbxFormaPago->setKeyField(mean);
    cbxFormaPago->setListField(QStringLiteral("DESCPAG"));
    form->addRow(QStringLiteral("Forma de Pago"), cbxFormaPago);
    edtValor = ui::bind<ui::DBNumEdit>(dtsEfectos, QStringLiteral("VALCHECK"), QStringLiteral("edtValor"), this);
    form->addRow(QStringLiteral("Valor"), edtValor);
    layout->addLayout(form);

    dbgEfectos = new ui::DBGrid(this);
    dbgEfectos->setObjectName(QStringLiteral("dbgEfectos"));
    dbgEfectos->setDataSource(dtsEfectos);
    dbgEfectos->setReadOnly(true);
    // The grid only shows the instruments; without focus it cannot take the keys that
    // keyPressEvent handles.
    dbgEfectos->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(dbgEfectos, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    lblSaldo = new QLabel(QStringLiteral("Saldo:"), this);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    lblValorSaldo = new QLabel(this);
    lblValorSaldo->setObjectName(QStringLiteral("lblValorSaldo"));
    foot->addWidget(lblSaldo);
    foot->addWidget(lblValorSaldo);
    layout->addLayout(foot);

    connect(tbtCerrar, &QPushButton::clicked, this, [this] { TryClose(); });
}

// The tables are members and are destroyed before the base class deletes the child widgets, so
// both data sources must be detached here first.
TfmEfectosRecibidos::~TfmEfectosRecibidos()
{
    // The widgets let go of the tables before the tables go.
    dtsEfectos->setDataSet(nullptr);
    cbxFormaPago->listSource()->setDataSet(nullptr);
    // The instruments close first, since their lookup fields read from the payment means.
    for (data::Table* t : {tblEfectos, tblFormasPago})
        if (t->active())
            t->close();
}

void TfmEfectosRecibidos::OpenInstruments()
{
    // The payment means open first because the instruments' lookup fields depend on them. A
    // failure to open either table is left to the caller.
    tblFormasPago->open();
    tblEfectos->open();
    tblEfectos->fieldByName(QStringLiteral("VALCHECK"))->setDisplayFormat(gParams.ValueFormat);
    // Attached once the table is open, so that choosing a mean shows its starting state at once.
    tblEfectos->fieldByName(QStringLiteral("BANCOECK"))->onChange = [this](data::Field&) { paymentMeanChanged(); };
    cbxFormaPago->refreshList();
    ui::GridColumn mean;
    mean.fieldName = QStringLiteral("FormaPago");
    mean.title = QStringLiteral("FORMA DE PAGO");
    ui::GridColumn value;
    value.fieldName = QStringLiteral("VALCHECK");
    value.title = QStringLiteral("VALOR");
    dbgEfectos->setColumns({mean, value});
    // The first balance, needed before a new record can propose its value or the dialog can close.
    RecomputeBalance();
}

QVariant TfmEfectosRecibidos::meanValue(const QString& code, const QString& field) const
{
    // A blank code gives an empty value without a search. Callers read that as false, as empty
    // text, or, when they ask for the code itself, as an unknown mean.
    if (code.trimmed().isEmpty())
        return {};
    return tblFormasPago->lookup(QStringLiteral("CDGOPAG"), code, field);
}

void TfmEfectosRecibidos::tblEfectosNewRecord(data::Dataset& d)
{
    instrumentField(d, "USERCHK")->setAsString(gParams.UserName);
    // Date, party, source, prefix and number come from the receipt; the last three are what the
    // table's filter and RecomputeBalance search by, so a row without them would be neither shown
    // nor counted.
    instrumentField(d, "FECHDCT")->setAsDate(m_host.ReceiptDate());
    instrumentField(d, "TIPOCHECK")->setAsString(kInstrumentReceived);
    instrumentField(d, "CLPRDCT")->setAsString(m_host.ReceiptParty());
    instrumentField(d, "FNTEMVK")->setAsString(m_host.ReceiptSource());
    instrumentField(d, "PREFMVK")->setAsString(m_host.ReceiptPrefix());
    instrumentField(d, "CBTEMVK")->setAsString(m_host.ReceiptNumber());
    // A starting state until a mean is chosen; tblEfectosBeforePost settles the final one.
    instrumentField(d, "ESTDDCT")->setAsString(kInstrumentCollected);
    // Proposes what is still owed: with a net value of 100000 and 40000 already received, the new
    // row starts at 60000.
    instrumentField(d, "VALCHECK")->setAsFloat(m_balance);
}

void TfmEfectosRecibidos::paymentMeanChanged()
{
    const QString state =
        meanValue(tblEfectos->fieldByName(QStringLiteral("BANCOECK"))->asString(), QStringLiteral("ESTIPAG"))
            .toString()
            .trimmed();
    // A mean without a state leaves the previous one in the field for now; tblEfectosBeforePost
    // replaces it with collected.
    if (!state.isEmpty())
        tblEfectos->fieldByName(QStringLiteral("ESTDDCT"))->setAsString(state);
}

void TfmEfectosRecibidos::tblEfectosBeforePost(data::Dataset& d)
{
    // Second guard after beforeEdit: a stored instrument is never rewritten, because its receipt
    // line would keep the old amount.
    if (d.state() != data::DatasetState::Insert)
        throw data::OperationAborted();
    const double value = RoundToDecimals(instrumentField(d, "VALCHECK")->value(), gParams.ValueDecimals);
    // Tested after rounding to the configured decimals: with two decimals, 0.004 becomes 0 and is
    // refused. Written as a negation so that a value that is not a number is refused too.
    if (!(value > 0)) {
        Dialogs::error(QStringLiteral("El valor de la transacción debe ser mayor que cero"));
        edtValor->setFocus(Qt::OtherFocusReason);
        throw data::OperationAborted();
    }
    const QString code = instrumentField(d, "BANCOECK")->asString().trimmed();
    // Asking for the mean's own code tells whether it exists; a code that is typed but unknown is
    // refused like an empty one.
    if (code.isEmpty() || meanValue(code, QStringLiteral("CDGOPAG")).isNull()) {
        Dialogs::warning(QStringLiteral("Debe seleccionar la forma de pago"));
        cbxFormaPago->setFocus(Qt::OtherFocusReason);
        throw data::OperationAborted();
    }
    // Asked last, when value and mean have already passed, so the user does not fill the support
    // document for a row that would be refused.
    if (meanValue(code, QStringLiteral("REQDPAG")).toBool()) {
        TfmDocSoporte support(this);
        // Cancelling the support document stops the post; the instrument is not saved without the
        // data its mean requires.
        if (support.exec() != QDialog::Accepted)
            throw data::OperationAborted();
        instrumentField(d, "NUMCHECK")->setAsString(support.Documento());
        instrumentField(d, "BENCHECK")->setAsString(support.PackedBank());
        instrumentField(d, "FECCHECK")->setAsDate(support.Fecha());
    }
    const QString state = meanValue(code, QStringLiteral("ESTIPAG")).toString().trimmed();
    // Written whatever the field held, so a state left over from a mean chosen earlier cannot be
    // stored with this one.
    instrumentField(d, "ESTDDCT")->setAsString(state.isEmpty() ? kInstrumentCollected : state);
}

// Stores the instrument and its receipt line together. The write received here is the instrument's
// own save; ending normally means that both were stored, and each failure leaves as an exception
// so that the post stops.
void TfmEfectosRecibidos::saveInstrumentWithLine(const std::function<void()>& write)
{
    data::Dataset& d = *tblEfectos;
    const QString code = instrumentField(d, "BANCOECK")->asString().trimmed();
    const QString account = meanValue(code, QStringLiteral("CDGOCTA")).toString().trimmed();
    const double value = instrumentField(d, "VALCHECK")->asFloat();
    // Number "123" and party name "CLIENTE" give "123 CLIENTE"; a mean without a support document
    // leaves the number empty and the text starts with the blank.
    const QString description = instrumentField(d, "NUMCHECK")->asString().trimmed() + u' ' + m_host.ReceiptPartyName();
    int attempts = 0;
    bool refused = false;
    QString error;
    try {
        // The instrument counts towards the balance only with the debit line
        // that brings its money into the receipt: both commit, or neither.
        data::UnitOfWork::run(*tblEfectos->store(), [&] {
            // The unit may run this block more than once; the count tells afterwards whether the
            // receipt's lines on screen can be trusted to match the stored ones.
            ++attempts;
            write();
            QString reason;
            // The line goes after the instrument's write; a refusal is thrown so that the write is
            // rolled back with it.
            if (!m_host.AppendInstrumentLine(account, value, description, &reason))
                throw LineRefused{reason};
        });
    } catch (const LineRefused& refusal) {
        // Caught outside the unit, so the rollback is over. The message waits until the receipt
        // has been reloaded.
        refused = true;
        error = refusal.reason;
    } catch (const data::OperationAborted&) {
        // An abort goes on unchanged and without a message, but the receipt is reloaded first
        // because its lines may show what was rolled back.
        m_host.ReloadReceipt();
        throw;
    } catch (const SilentAbort& e) {
        m_host.ReloadReceipt();
        // A rule's refusal is told once no unit is left open around this one.
        if (MessagesOf(e).size() > 0 && tblEfectos->store()->inTransaction())
            throw;
        // The refusal is told here, so it continues as a plain abort, which stops the post without
        // being told again.
        TellAbort(e);
        throw data::OperationAborted();
    } catch (...) {
        m_host.ReloadReceipt();
        throw;
    }
    // One clean run leaves the receipt as it is stored, so the reload is spared.
    if (attempts == 1 && !refused)
        return;
    // A unit that ran again or rolled back may have left the receipt's
    // lines showing a row that is not stored.
    m_host.ReloadReceipt();
    if (!refused)
        return;
    Dialogs::error(QStringLiteral("Error Insertando Registro de Caja") + u'\r' + error);
    // Nothing of it was stored: the instrument being typed goes, as a
    // refused line never leaves one behind, and the balance is as it was.
    tblEfectos->cancel();
    // Leaving normally would report the save as done; the abort stops the post after the row has
    // been cancelled.
    throw data::OperationAborted();
}

void TfmEfectosRecibidos::tblEfectosBeforeDelete(data::Dataset& d)
{
    // Asked before the delete's unit opens: no question waits inside it.
    const QString code = instrumentField(d, "BANCOECK")->asString().trimmed();
    // The receipt line is found by account and amount, the same two values that
    // deleteInstrumentWithLine works out again for the delete.
    const QString account = meanValue(code, QStringLiteral("CDGOCTA")).toString().trimmed();
    if (!m_host.ConfirmInstrumentLineDelete(account, instrumentField(d, "VALCHECK")->asFloat()))
        throw data::OperationAborted();
}

// Mirror of saveInstrumentWithLine: the receipt line and the instrument go in one unit, so a
// failure in either keeps both.
void TfmEfectosRecibidos::deleteInstrumentWithLine(const std::function<void()>& remove)
{
    data::Dataset& d = *tblEfectos;
    const QString code = instrumentField(d, "BANCOECK")->asString().trimmed();
    const QString account = meanValue(code, QStringLiteral("CDGOCTA")).toString().trimmed();
    // Code, account and value are read before the unit, while the instrument still exists; after
    // remove the current row is another one or none.
    const double value = instrumentField(d, "VALCHECK")->asFloat();
    int attempts = 0;
    try {
        data::UnitOfWork::run(*tblEfectos->store(), [&] {
            ++attempts;
            QString reason;
            // The receipt line goes first: if the host refuses, the instrument's delete has not
            // been tried.
            if (!m_host.DeleteInstrumentLine(account, value, &reason))
                throw LineRefused{reason};
            remove();
        });
    } catch (const LineRefused& refusal) {
        m_host.ReloadReceipt();
        // The host may refuse without giving a reason; then the delete just stops, with no empty
        // message box.
        if (!refusal.reason.isEmpty())
            Dialogs::error(refusal.reason);
        throw data::OperationAborted();
    } catch (const SilentAbort& e) {
        m_host.ReloadReceipt();
        // A rule's refusal is told once no unit is left open around this one.
        if (MessagesOf(e).size() > 0 && tblEfectos->store()->inTransaction())
            throw;
        // As in the save: told once here, then passed on as a plain abort.
        TellAbort(e);
        throw data::OperationAborted();
    } catch (...) {
        m_host.ReloadReceipt();
        throw;
    }
    // A repeated unit may have left the receipt's lines on screen out of step with the stored
    // ones; a single run has not.
    if (attempts > 1)
        m_host.ReloadReceipt();
}

// Sums the stored rows instead of the filtered table. With a net value of 100000 and instruments
// of 60000 and 30000 the balance is 10000; receiving 110000 would leave -10000, which also keeps
// the dialog open.
void TfmEfectosRecibidos::RecomputeBalance()
{
    data::Connection* connection = tblEfectos->connection();
    double received = 0;
    // Every instrument of the voucher counts, of whatever type.
    QSqlQuery q = connection->store()->execute(
        QStringLiteral("SELECT SUM(VALCHECK) FROM TBLKONCG WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ?"),
        {m_host.ReceiptSource(), m_host.ReceiptPrefix(), m_host.ReceiptNumber()}, QStringLiteral("TBLKONCG"));
    // With no instruments the sum is null and reads as 0, so the balance is the whole net value.
    if (q.next())
        received = q.value(0).toDouble();
    // The rounding removes the small remains of floating-point sums; without it the comparisons
    // with 0 in TryClose and keyPressEvent could fail on a balanced receipt.
    m_balance = RoundToDecimals(m_netValue - received, gParams.ValueDecimals);
    if (m_balance == 0)
        m_balance = 0; // no "-0" on the label
    lblValorSaldo->setText(report::DisplayFormat::formatFloat(m_balance, gParams.ValueFormat));
}

bool TfmEfectosRecibidos::TryClose()
{
    // The balance counts stored instruments, so a row still being typed has no part in it; the
    // next check catches that row when the stored ones already balance.
    if (m_balance != 0) {
        Dialogs::error(
            QStringLiteral("El valor del recibo está descuadrado, debe corregir el valor de los efectos recibidos"));
        return false;
    }
    if (tblEfectos->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Grabar o cancelar los cambios"));
        return false;
    }
    // From here on reject does nothing, so a close request arriving while the dialog is accepted
    // does not run the checks again.
    m_closing = true;
    accept();
    return true;
}

void TfmEfectosRecibidos::reject()
{
    // Escape and the window's close box go through the same checks as
    // "Cerrar": the dialog never ends unbalanced.
    if (!m_closing)
        TryClose();
}

void TfmEfectosRecibidos::keyPressEvent(QKeyEvent* event)
{
    // The keyboard does what the navigator's buttons do, as in the voucher's
    // grid: Enter walks the instrument and saves it from its value; with
    // nothing being typed it starts the next instrument, or closes once the
    // receipt is balanced. Insert starts one, Escape drops the one being
    // typed, Ctrl+Supr deletes the one shown.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    // The main Enter and the keypad's both count; the keypad modifier is left out of the plain
    // test above for the same reason.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto start = [this] {
        // Goes through the navigator, so that keyboard and mouse start a record in the same way,
        // then puts the focus on the first field to fill.
        dbnEfectos->btnClick(ui::DBNavigator::Insert);
        cbxFormaPago->setFocus(Qt::TabFocusReason);
    };
    // With a button focused, Enter is left to HandleDialogEnter further down.
    if (enter && plain && !qobject_cast<QPushButton*>(focusWidget())) {
        if (!tblEfectos->isEditing()) {
            if (m_balance == 0)
                TryClose();
            else
                start();
        } else if (focusWidget() == edtValor) {
            // A refused post leaves the row as the handlers left it: still being typed after a
            // failed check, gone after a refused receipt line.
            dbnEfectos->btnClick(ui::DBNavigator::Post);
        } else {
            // As a Tab would: the value is selected, typing replaces it.
            edtValor->setFocus(Qt::TabFocusReason);
        }
        return;
    }
    if (event->key() == Qt::Key_Insert && plain && !tblEfectos->isEditing()) {
        start();
        return;
    }
    // Taken here only while a row is being typed; otherwise Escape goes on to QDialog, which calls
    // reject and so TryClose.
    if (event->key() == Qt::Key_Escape && plain && tblEfectos->isEditing()) {
        dbnEfectos->btnClick(ui::DBNavigator::Cancel);
        cbxFormaPago->setFocus(Qt::TabFocusReason);
        return;
    }
    // Ctrl must be the only modifier, and nothing may be in the middle of being typed, so a
    // Ctrl+Delete inside a field does not remove an instrument.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier && !tblEfectos->isEditing()) {
        dbnEfectos->btnClick(ui::DBNavigator::Delete);
        return;
    }
    if (HandleDialogEnter(this, event, [this] { focusNextChild(); }))
        return;
    QDialog::keyPressEvent(event);
}

// Returns true only when the dialog was accepted, which TryClose allows with a zero balance and no
// row being typed.
bool OpenInstrumentsDialog(ReceiptInstrumentHost& host, bool& instrumentsFlag, double netValue, QWidget* parent)
{
    // Set before the tables are opened, so the caller finds it true even when opening them fails
    // and the result is false.
    instrumentsFlag = true;
    TfmEfectosRecibidos dialog(host, netValue, parent);
    try {
        dialog.OpenInstruments();
    } catch (const data::DataError& e) {
        // Without its instruments table the receipt cannot be balanced here.
        Dialogs::error(e.message());
        return false;
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zav
