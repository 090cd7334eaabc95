/*
 * Runs one cheque for a payment voucher, from the bank choice to the credit line in the voucher.
 * IssueCheque keeps pointers to the caller's header and lines, loads the banks, fills in the
 * beneficiary and date, and blocks in exec(). Each change of bank looks up the number to display.
 * "Aceptar" gathers the fields into a request, has ChequeIssue validate and issue it, and is
 * called back in the middle of that to add the voucher line. When issuing throws, the caller's
 * datasets are put back to their stored state and the dialog stays open for another try.
 */
#include "partners/treasury/TfmElaboraCheque.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "partners/rules/ChequeIssue.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The lookup name of a header (the supplier's or the third party's), empty
// when the header has none.
QString chequeHeaderLookup(data::Dataset& header, const char* name)
{
    // A missing field, a null and a value of only blanks all come out as an empty string, and that
    // is what makes IssueCheque try the next name.
    data::Field* f = header.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

} // namespace

TfmElaboraCheque::TfmElaboraCheque(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmElaboraCheque"));
    setWindowTitle(QStringLiteral("Elaboración de Cheques"));
    setModal(true);
    // Closing only hides the window, so whoever created the dialog still owns it and can read it
    // after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // m_banks owns the table and tblBanco is only a plain pointer to it.
    m_banks = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
    tblBanco = m_banks.get();
    tblBanco->setName(QStringLiteral("tblBanco"));
    tblBanco->setTableName(QStringLiteral("TBLPARBN"));
    // dtsBancoDataChange searches with findKey by bank code, so the active index has to be the one
    // on CDGOBAN.
    tblBanco->setIndexName(QStringLiteral("CDGOBAN"));
    tblBanco->setReadOnly(true);
    tblBanco->setFilter(QStringLiteral("CHEQUERA = :chequera"), {{QStringLiteral("chequera"), true}});
    tblBanco->setFiltered(true);

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    tbtSalir = new QToolButton(toolbar);
    tbtSalir->setObjectName(QStringLiteral("tbtSalir"));
    tbtSalir->setText(QStringLiteral("Cerrar"));
    tbtSalir->setFocusPolicy(Qt::NoFocus);
    toolbar->addWidget(tbtSalir);
    layout->addWidget(toolbar);

    lblValor = new QLabel(this);
    lblValor->setObjectName(QStringLiteral("lblValor"));
    layout->addWidget(lblValor);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    cmbBanco = new QComboBox(this);
    cmbBanco->setObjectName(QStringLiteral("cmbBanco"));
    form->addRow(QStringLiteral("Banco"), cmbBanco);
    detFechaCheque = new ui::DateEdit(this);
    detFechaCheque->setObjectName(QStringLiteral("detFechaCheque"));
    detFechaCheque->setToolTip(QLocale().dateFormat(QLocale::ShortFormat));
    form->addRow(QStringLiteral("Fecha"), detFechaCheque);
    chkPosfechados = new QCheckBox(QStringLiteral("Llevar a Cuenta de Posfechados"), this);
    chkPosfechados->setObjectName(QStringLiteral("chkPosfechados"));
    form->addRow(chkPosfechados);
    edtBeneficiario = new QLineEdit(this);
    edtBeneficiario->setObjectName(QStringLiteral("edtBeneficiario"));
    edtBeneficiario->setMaxLength(60);
    form->addRow(QStringLiteral("Beneficiario"), edtBeneficiario);
    edtNumeroCheque = new QLineEdit(this);
    edtNumeroCheque->setObjectName(QStringLiteral("edtNumeroCheque"));
    // The number shown is a preview: it is never copied into the request, so typing here could not
    // change which cheque is drawn.
    edtNumeroCheque->setReadOnly(true);
    edtNumeroCheque->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Número Cheque"), edtNumeroCheque);

    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    layout->addLayout(WalkedButtonRow({BitBtn1, BitBtn2}));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(tbtSalir, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmbBanco, &QComboBox::currentIndexChanged, this, [this] { dtsBancoDataChange(); });
    FormCreate();
}

TfmElaboraCheque::~TfmElaboraCheque()
{
    // The body of the destructor runs before m_banks is released, so tblBanco still points to a
    // live table here.
    if (tblBanco && tblBanco->active())
        tblBanco->close();
}

void TfmElaboraCheque::FormCreate()
{
    m_written = false;
    detFechaCheque->setDate(QDate::currentDate());
}

void TfmElaboraCheque::fillBanks()
{
    // Clearing the list, or adding the first item to an empty one, changes the current index.
    // Unblocked, that would run dtsBancoDataChange, whose findKey moves the very cursor this loop
    // is walking.
    cmbBanco->blockSignals(true);
    cmbBanco->clear();
    for (tblBanco->first(); !tblBanco->isEmpty() && !tblBanco->eof(); tblBanco->next()) {
        const QString code = tblBanco->fieldByName(QStringLiteral("CDGOBAN"))->asString().trimmed();
        // The user reads code and name, while the code alone travels as item data: a bank "07"
        // named "Central" shows as "07 Central" and chosenBank returns "07".
        cmbBanco->addItem(code + QLatin1Char(' ') + tblBanco->fieldByName(QStringLiteral("NOMBBAN"))->asString(), code);
    }
    // Undoes the automatic selection of the first bank, so the user has to choose one. As signals
    // were blocked, the number box is then updated by a direct call.
    cmbBanco->setCurrentIndex(-1);
    cmbBanco->blockSignals(false);
    dtsBancoDataChange();
}

bool TfmElaboraCheque::IssueCheque(data::Dataset& Master, data::Table& Detail, bool& Started, const QDate& VoucherDate,
                                   double Value)
{
    Started = true;
    // Only the pointers are kept, so both datasets must stay alive while the dialog runs. They are
    // set before fillBanks because the number lookup needs the connection of the lines.
    m_master = &Master;
    m_detail = &Detail;
    m_value = Value;
    m_voucherDate = VoucherDate;
    // The amount as every window shows money, not as the system locale would.
    lblValor->setText(QStringLiteral("Valor del Cheque: ") +
                      report::DisplayFormat::formatFloat(Value, ui::FieldDisplay::currencyFormat()));
    try {
        OpenTableOrAbort(*tblBanco);
    } catch (const SilentAbort&) {
        return false;
    }
    fillBanks();
    QString beneficiary = chequeHeaderLookup(Master, "Proveedor");
    if (beneficiary.isEmpty())
        beneficiary = chequeHeaderLookup(Master, "Tercero");
    edtBeneficiario->setText(beneficiary);
    // Replaces today's date, set at construction, with the voucher's as the proposal; the user can
    // still change it.
    detFechaCheque->setDate(VoucherDate);
    cmbBanco->setFocus();
    return exec() == QDialog::Accepted;
}

QString TfmElaboraCheque::chosenBank() const
{
    return cmbBanco->currentIndex() < 0 ? QString() : cmbBanco->currentData().toString();
}

void TfmElaboraCheque::dtsBancoDataChange()
{
    const QString bank = chosenBank();
    if (!bank.isEmpty())
        tblBanco->findKey({bank});
    QString next;
    // The lookup uses the voucher's connection, not that of the bank table. If it fails, the box
    // is left blank and the user can go on, since issuing does not depend on the preview.
    try {
        if (m_detail && m_detail->connection())
            next = ChequeIssue::NextChequeNumber(*m_detail->connection(), bank);
    } catch (const data::DataError&) {
    }
    edtNumeroCheque->setText(next);
}

void TfmElaboraCheque::BitBtn1Click()
{
    if (m_written) {
        accept();
        return;
    }
    if (!m_master || !m_detail || !m_detail->connection())
        return;
    // A date being typed is taken (or refused) before it is judged.
    if (detFechaCheque->isTyping() && !detFechaCheque->acceptTyped())
        return;
    data::Connection& company = *m_detail->connection();
    ChequeIssue::Request request;
    request.bank = chosenBank();
    request.date = detFechaCheque->date();
    request.beneficiary = edtBeneficiario->text();
    request.postDated = chkPosfechados->isChecked();
    request.value = m_value;
    auto text = [this](const char* name) {
        data::Field* f = m_master->findField(QString::fromLatin1(name));
        return f ? f->asString().trimmed() : QString();
    };
    // These three identify the voucher, so request.number is the voucher's number and not the
    // cheque's.
    request.source = text("FNTEDCT");
    request.prefix = text("PREFDCT");
    request.number = text("CBTEDCT");
    request.voucherDate = m_voucherDate;
    request.supplier = text("CLPRDCT");
    request.user = gParams.UserName;
    try {
        // All findings are shown one after another before returning, so the user can correct them
        // together; nothing has been written yet.
        const QList<ChequeIssue::Finding> findings = ChequeIssue::ValidateCheque(company, request);
        for (const ChequeIssue::Finding& f : findings)
            Dialogs::warning(f.message);
        if (!findings.isEmpty())
            return;
        // The lambda runs while the issue is in progress, which puts the voucher line in the same
        // unit as the cheque. An exception leaving it must reach ChequeIssue, or the cheque could
        // be kept without its line.
        ChequeIssue::IssueCheque(company, request,
                                 [this](const ChequeIssue::Issued& issued) { InsertChequePaymentLine(issued); });
    } catch (const ChequeIssue::IssueError& e) {
        // Restores the voucher before the message appears, so the window behind it no longer shows
        // the rolled back line.
        restoreCaller();
        switch (e.step()) {
        case ChequeIssue::IssueError::Step::Refused:
            Dialogs::warning(e.message());
            break;
        case ChequeIssue::IssueError::Step::Cheque:
            Dialogs::error(QStringLiteral("Error insertando Cheque\r") + e.message());
            break;
        case ChequeIssue::IssueError::Step::Line:
            Dialogs::error(QStringLiteral("Error Insertando Registro del Pago\r") + e.message());
            break;
        }
        // Reads the number again, because the one on display may no longer be the book's next
        // after a failed try.
        dtsBancoDataChange();
        return;
    } catch (const data::OperationAborted&) {
        restoreCaller();
        dtsBancoDataChange(); // the line's save told why
        return;
    } catch (const data::DataError& e) {
        restoreCaller();
        Dialogs::error(QStringLiteral("Error insertando Cheque\r") + e.message());
        dtsBancoDataChange();
        return;
    }
    // Reached only when issuing returned normally; after any failure the flag stays false and
    // "Aceptar" tries the whole issue again.
    m_written = true;
    dtsBancoDataChange();
    accept();
}

void TfmElaboraCheque::restoreCaller()
{
    // The voucher's line save ran inside the cheque's unit, which rolled
    // back: the voucher shows again what is stored.
    try {
        // Open edits are dropped before anything is refreshed, including changes to the header
        // that were not yet saved. A data error ends the remaining steps quietly, so the caller
        // can still report the original failure.
        if (m_detail->isEditing())
            m_detail->cancel();
        if (m_master->isEditing())
            m_master->cancel();
        if (m_master->active())
            m_master->refresh();
        if (m_detail->active())
            m_detail->refresh();
    } catch (const data::DataError&) {
    }
}

void TfmElaboraCheque::InsertChequePaymentLine(const ChequeIssue::Issued& issued)
{
    data::Table& lines = *m_detail;
    lines.append(); // the caller's own defaults apply
    try {
        // Value, account and description come from the issued result and not from the dialog's
        // fields, so the line matches the cheque as drawn.
        lines.fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(issued.value);
        lines.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(issued.account);
        lines.fieldByName(QStringLiteral("DESCMVK"))->setAsString(issued.description);
        data::Query account(lines.connection());
        account.setSql(QStringLiteral("SELECT PAGTCTA FROM TBLKONCB WHERE CDGOCTA = :cuenta"));
        account.bind(QStringLiteral("cuenta"), issued.account);
        account.open();
        // The third party is written only for an account flagged PAGTCTA. With the flag off, or
        // the account not found, NITBMVK keeps whatever append() gave it.
        if (!account.isEmpty() && account.fieldByName(QStringLiteral("PAGTCTA"))->asBoolean()) {
            data::Field* party = m_master->findField(QStringLiteral("BENEDCT"));
            lines.fieldByName(QStringLiteral("NITBMVK"))->setAsString(party ? party->asString() : QString());
        }
        lines.post();
    } catch (...) {
        // The save may fail with the new row still open; cancelling it keeps a half-filled line
        // out of the voucher.
        if (lines.isEditing())
            lines.cancel();
        // Rethrown unchanged, so the issue in progress learns that the line failed and the
        // handlers in BitBtn1Click can report it.
        throw;
    }
}

void TfmElaboraCheque::keyPressEvent(QKeyEvent* event)
{
    // Enter is offered to the helper first, with moving to the next field as its action; left to
    // QDialog, Enter could press a default button. Other keys, such as Escape, keep their usual
    // effect.
    if (HandleDialogEnter(this, event, [this] { focusNextChild(); }))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace zav
