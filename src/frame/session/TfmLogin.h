#pragma once
// The log-in ("Control de Acceso"): completes the installation data of the
// session record, points the global alias at the installation folder,
// connects the global connection and checks a user and password against the
// users table. Enter in the password edit validates. "Aceptar" is enabled
// once a name and a password are typed, and validates them itself when Enter
// has not (a user who reaches for it never finds it dead); a failed
// validation disables it until the name or the password changes. A user who logged in with the first
// password (the log-in name) changes it on the password-change window before
// the log-in is accepted: cancelling that window leaves the user outside.
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zav {

class TdmParam;

class TfmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfmLogin(QWidget* parent = nullptr);
    ~TfmLogin() override;

    // Runs the steps of the showing, then the dialog. Ends at once with
    // Rejected when the installation cannot be reached (the program was asked
    // to end).
    int exec() override;

    // The steps before the dialog can be used: installation data, alias,
    // global connection, users and companies opened. False when the program
    // must end (the user was told why).
    bool prepare();
    bool terminateRequested() const { return m_terminate; }

    // Fills version, installation folder and machine code of the session
    // record from the build and the installation config. False (after the
    // message) when the config is missing or unreadable.
    bool ReadInstallationInfo();

    // The checks of Enter in the password edit; on success the session
    // record holds the user's privileges.
    bool ValidateUser(const QString& userName, const QString& typed);
    // False for an empty stored password (after saying so) or a mismatch.
    static bool CheckPassword(const QString& typed, const QString& stored);

    // Enter in the password edit: validate what the edits hold.
    void dedPaswEnter();
    void clearEdits();
    // The validated user logged in with the first password.
    bool mustChangePassword() const { return m_firstPassword; }

    // "Aceptar": a user on the first password changes it first.
    void accept() override;

    QLineEdit* dedLogin() const { return m_dedLogin; }
    QLineEdit* dedPasw() const { return m_dedPasw; }
    QPushButton* btOk() const { return m_btOk; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_lblVersion = nullptr;
    QLineEdit* m_dedLogin = nullptr;
    QLineEdit* m_dedPasw = nullptr;
    QPushButton* m_btOk = nullptr;
    QPushButton* m_btCancel = nullptr;
    // The password-change window; false when the user left it unchanged.
    bool changeFirstPassword();

    std::unique_ptr<TdmParam> m_dmParam;
    bool m_terminate = false;
    bool m_firstPassword = false;
    // The edits hold the user validated last (nothing typed since).
    bool m_validated = false;
};

} // namespace zav
