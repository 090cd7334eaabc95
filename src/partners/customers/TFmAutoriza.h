#pragma once
// "Autorizaciones": a user with authorising power (POWERL "T") issues a
// one-time number that lets a customer on hold be invoiced on the day of
// issue. The number is logged in TBLAUTORIZ with the authorising user; the
// invoicing side looks it up by customer, date and number and marks it used.
//
// One dialog serves the whole session, created on first use
// (AuthorizationDialog()). Each run stores at most one row, and only on OK
// after the password of the user in the user entry was checked; changing the
// user entry afterwards clears the password and takes the authorisation
// back. The number (0 .. 9999, not unique) is drawn when OK stores the row.
#include <QDate>
#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zav::data {
class Table;
} // namespace zav::data

namespace zav {

class TFmAutoriza : public QDialog
{
    Q_OBJECT
public:
    enum Result
    {
        mrOk = 1,
        mrCancel = 2,
    };

    explicit TFmAutoriza(QWidget* parent = nullptr);
    ~TFmAutoriza() override;

    // The caller names the customer before the run: its code (CDGOCLI) and
    // the name the dialog shows.
    void SetCustomer(const QString& code, const QString& name);

    // Modal run: mrOk when a number was issued and stored (read it with
    // IssuedNumber() or from lblNumero), mrCancel when nothing was stored.
    int ShowIssueAuthorization();

    // The number stored by the last run that ended with OK.
    QString IssuedNumber() const { return m_issuedNumber; }

    // Whether the user and password in the entries passed the check and the
    // user may authorise.
    bool Authorized() const { return m_authorized; }

    // Components.
    QLabel* lblFecha = nullptr;
    QLabel* lblHora = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblNombre = nullptr;
    QLineEdit* edtUsuario = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLabel* lblNumero = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool prepareRun();
    void endRun();
    void focusMoved(QWidget* from, QWidget* to);
    bool checkUser();
    bool checkPassword();
    void takeBackAuthorization();
    bool storeAuthorization();

    QString m_customerCode;
    QString m_issuedNumber;
    QDate m_issueDate;
    QString m_issueTime;
    // The user found by the user entry, with his stored hash and power;
    // m_authorizedUser is the one whose password passed, while it stands.
    bool m_userFound = false;
    QString m_foundUser;
    QString m_storedHash;
    QString m_power;
    QString m_authorizedUser;
    bool m_authorized = false;
    bool m_checking = false;
    // Opened for one run, on the session's folders of that moment.
    std::unique_ptr<data::Table> m_authorizations;
    std::unique_ptr<data::Table> m_users;
};

// The dialog of the session, created on first use.
TFmAutoriza& AuthorizationDialog();

} // namespace zav
