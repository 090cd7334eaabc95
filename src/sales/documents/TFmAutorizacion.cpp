/*
 * Runs a modal dialog that spends one authorisation number for a customer. AskAuthorization resets
 * the controls and blocks in exec(). A typed number travels from eventFilter through Edit1Exit to
 * FindAuthorization, which spends it and accepts the dialog. A new number comes from
 * SpeedButton1Click and is spent by SpeedButton2Click. The customer and document date must be set
 * beforehand, because both are part of the lookup.
 */
#include "sales/documents/TFmAutorizacion.h"

#include "frame/data/TdmGlobal.h"
#include "partners/customers/TFmAutoriza.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "sales/rules/CustomerChecks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {
const QString kNotFound = QString::fromUtf8("Autorización NO encontrada");
}

TFmAutorizacion::TFmAutorizacion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmAutorizacion"));
    setWindowTitle(QString::fromUtf8("Número de Autorización"));
    Label1 = new QLabel(QString::fromUtf8("Inclusión del Número de Autorización"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    // The filter lets the dialog see both Enter and the loss of focus in Edit1, the two moments
    // that try the number.
    Edit1->installEventFilter(this);
    CancelBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SpeedButton1 = new QPushButton(QString::fromUtf8("Autorización"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QString::fromUtf8("Autorización"));
    SpeedButton2 = new QPushButton(QString::fromUtf8("Autorización"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setToolTip(QString::fromUtf8("Autorización"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; switching that
    // off leaves Enter to the event filter.
    for (QPushButton* b : {CancelBtn, SpeedButton1, SpeedButton2})
        b->setAutoDefault(false);
    SpeedButton1->hide();
    SpeedButton2->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);

    connect(CancelBtn, &QPushButton::clicked, this, &TFmAutorizacion::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFmAutorizacion::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFmAutorizacion::SpeedButton2Click);
}

data::Connection* TFmAutorizacion::company() const
{
    // The caller's connection wins over the session's. The result is null when there is neither,
    // so callers must test it.
    return connection ? connection : (dmGlobal ? dmGlobal->AdsLocal() : nullptr);
}

int TFmAutorizacion::AskAuthorization(bool allowNew)
{
    // The same dialog object is run again and again, so whatever the last run left is undone here:
    // its text, its issued number, and the buttons SpeedButton1Click swapped.
    Edit1->clear();
    m_issuedNumber.clear();
    SpeedButton2->hide();
    CancelBtn->show();
    SpeedButton1->setVisible(allowNew);
    Edit1->setFocus();
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

bool TFmAutorizacion::FindAuthorization(const QString& number)
{
    data::Connection* c = company();
    if (!c)
        return false;
    bool spent = false;
    try {
        spent = sales::SpendAuthorization(c, customerCode, documentDate, number);
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // The dialog closes only on success; otherwise it stays open for another number.
    if (spent)
        accept();
    return spent;
}

bool TFmAutorizacion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Edit1Exit();
                // The key is consumed here, so QDialog does not act on the same Enter as well.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving for Cancel or for a new number is not a try of the
            // number typed.
            QWidget* to = QApplication::focusWidget();
            if (isVisible() && to != CancelBtn && to != SpeedButton1 && to != SpeedButton2)
                Edit1Exit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFmAutorizacion::Edit1Exit()
{
    const QString number = Edit1->text();
    // Opening the "not found" message takes the focus from Edit1 and can bring control back here
    // through FocusOut. m_checking stops that second try, which would otherwise repeat the message
    // for the same number.
    if (m_checking || number.isEmpty() || !isVisible())
        return;
    m_checking = true;
    if (!FindAuthorization(number)) {
        Dialogs::showMessage(kNotFound);
        Edit1->setFocus();
        Edit1->selectAll();
    }
    m_checking = false;
}

void TFmAutorizacion::SpeedButton1Click()
{
    TFmAutoriza& issue = AuthorizationDialog();
    issue.SetCustomer(customerCode, customerName);
    // Giving up in the issuing dialog leaves this one as it was, with the typed number and Cancel
    // still in place.
    if (issue.ShowIssueAuthorization() != TFmAutoriza::mrOk)
        return;
    m_issuedNumber = issue.IssuedNumber();
    // The day of issue is kept apart from documentDate, because the spending in SpeedButton2Click
    // looks the number up by the day it was issued, and the document may carry another date.
    m_issuedOn = QDate::currentDate();
    Edit1->setText(m_issuedNumber);
    CancelBtn->hide();
    SpeedButton2->show();
    // The keyboard comes back here from the issuing dialog, on the button
    // that accepts the new number.
    activateWindow();
    SpeedButton2->setFocus();
}

void TFmAutorizacion::SpeedButton2Click()
{
    // The number just issued is spent like one typed, on its day of issue,
    // so it cannot take on a second document.
    if (data::Connection* c = company()) {
        try {
            sales::SpendAuthorization(c, customerCode, m_issuedOn, m_issuedNumber);
        } catch (const data::DataError& e) {
            Dialogs::error(e.message());
            // After a data error the dialog stays open with the issued number, so the button can
            // be pressed again.
            return;
        }
    }
    accept();
}

TFmAutorizacion& SalesAuthorizationDialog()
{
    // QPointer turns null if the dialog is destroyed, so the next call builds a new one instead of
    // returning a dangling reference.
    static QPointer<TFmAutorizacion> dialog;
    if (!dialog)
        dialog = new TFmAutorizacion;
    return *dialog;
}

} // namespace zav
