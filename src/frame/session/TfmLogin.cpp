/*
 * Runs the login dialog, from startup checks to an accepted user. exec calls prepare, which reads
 * the installation data, connects the global database and opens the user and company tables; if
 * that fails, the dialog is not shown. Enter in the password box, or Aceptar, leads to
 * dedPaswEnter, which checks the typed name and password against the user table and records the
 * result in m_validated and m_firstPassword. accept closes the dialog only with a valid result
 * and, for a first password, after it has been changed. User, rights and installation data are
 * left in the global gParams.
 */
#include "frame/session/TfmLogin.h"

#include "frame/core/GlobalConstants.h"
#include "frame/admin/TfmPassword.h"
#include "frame/admin/UserAccountTables.h"
#include "frame/core/FrameVersion.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/AdsAlias.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/data/TdmParam.h"
#include "frame/forms/ControlUtils.h"
#include "frame/session/ProductTitle_p.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {


} // namespace

TfmLogin::TfmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmLogin"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    // The custom hints leave a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_lblVersion = new QLabel(this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));

    m_dedLogin = new QLineEdit(this);
    m_dedLogin->setObjectName(QStringLiteral("dedLogin"));
    m_dedLogin->setMaxLength(10);
    m_dedPasw = new QLineEdit(this);
    m_dedPasw->setObjectName(QStringLiteral("dedPasw"));
    m_dedPasw->setEchoMode(QLineEdit::Password);
    KeepUpperCase(m_dedLogin);
    KeepUpperCase(m_dedPasw);
    m_dedLogin->installEventFilter(this);
    m_dedPasw->installEventFilter(this);

    m_btOk = new QPushButton(QStringLiteral("Aceptar"), this);
    m_btOk->setObjectName(QStringLiteral("btOk"));
    m_btOk->setEnabled(false);
    m_btCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    // With autoDefault off, neither button becomes the dialog's default just by taking focus;
    // dedPaswEnter makes Aceptar the default once the user is valid.
    m_btOk->setAutoDefault(false);
    m_btCancel->setAutoDefault(false);
    connect(m_btOk, &QPushButton::clicked, this, &QDialog::accept);
    // What is typed after a validation is not what was validated.
    for (QLineEdit* edit : {m_dedLogin, m_dedPasw})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // Any edit drops the earlier result, so accept has to validate again. Aceptar becomes
            // available as soon as both boxes hold text, which lets a user click it without
            // pressing Enter in the password box first.
            m_validated = false;
            m_btOk->setEnabled(!m_dedLogin->text().isEmpty() && !m_dedPasw->text().isEmpty());
        });
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Login"), this), 0, 0);
    grid->addWidget(m_dedLogin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
    grid->addWidget(m_dedPasw, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btOk);
    buttons->addWidget(m_btCancel);
    auto* layout = new QVBoxLayout(this);
    AddProductTitle(this, layout);
    layout->addWidget(m_lblVersion, 0, Qt::AlignHCenter);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(m_dedLogin, m_dedPasw);
    setTabOrder(m_dedPasw, m_btOk);
    setTabOrder(m_btOk, m_btCancel);
}

TfmLogin::~TfmLogin() = default;

int TfmLogin::exec()
{
    if (!prepare()) {
        // QDialog::exec is not reached on this path, so the result code is set by hand to keep
        // result() in step with the returned value.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    m_dedLogin->setFocus();
    return QDialog::exec();
}

bool TfmLogin::ReadInstallationInfo()
{
    // Version from the build: major.minor, then release and build.
    const QStringList parts = programVersion().split(QLatin1Char('.'));
    gParams.VersionText = parts.value(0, QStringLiteral("0")) + QLatin1Char('.') + parts.value(1, QStringLiteral("0"));
    gParams.ReleaseText = parts.value(2, QStringLiteral("0"));
    gParams.BuildText = parts.value(3, QStringLiteral("0"));
    gParams.LegalNotice = QStringLiteral("Copyright © ZAVRINO VORANTIQUE");

    const os::InstallConfig config = os::InstallConfig::read();
    if (config.status() == os::InstallConfig::Status::Missing) {
        Dialogs::error(os::InstallConfig::missingMessage());
        return false;
    }
    if (config.status() != os::InstallConfig::Status::Ok) {
        Dialogs::error(QStringLiteral("Error en Registro Parámetros Aplicación"));
        return false;
    }
    gParams.MachineCode = config.machineCode();
    gParams.InstallPath = config.installPath();
    return true;
}

// Returns true when the dialog can be shown. Each failure sets m_terminate, which tells a failed
// start apart from a user who cancels, since exec returns Rejected for both. It can run again for
// a later login: the parameter module, the connection and the tables are reused if they already
// exist or are open.
bool TfmLogin::prepare()
{
    m_terminate = false;
    if (!ReadInstallationInfo()) {
        m_terminate = true;
        return false;
    }
    m_lblVersion->setText(QStringLiteral("Versión ") + gParams.VersionText);

    if (!dmGlobal) {
        Dialogs::error(QStringLiteral("Error al Conectar Base de Datos"));
        m_terminate = true;
        return false;
    }
    if (!m_dmParam)
        m_dmParam = std::make_unique<TdmParam>(*dmGlobal);

    const QString folder = os::canonicalPath(gParams.InstallPath);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        Dialogs::error(QStringLiteral("Directorio de Zavrino \r") + gParams.InstallPath + QStringLiteral("\r") +
                       QStringLiteral(" INEXISTENTE"));
        m_terminate = true;
        return false;
    }
    // The path is replaced only after the folder is known to exist, so the error above still shows
    // it as configured.
    gParams.InstallPath = folder;
    if (!WriteAdsAlias(QStringLiteral("ZavrinoGlobal"), folder)) {
        m_terminate = true;
        return false;
    }

    try {
        // The folder the config names, wherever the alias file (shared by
        // every installation of the system user) points.
        dmGlobal->SetInstallationFolder(folder);
        data::Connection* global = dmGlobal->AdsGlobal();
        if (!global->isConnected())
            global->connect();
        if (!dmGlobal->TblUsers()->active())
            OpenTableOrAbort(*dmGlobal->TblUsers());
        if (!dmGlobal->tblEmpresa()->active())
            OpenTableOrAbort(*dmGlobal->tblEmpresa());
    } catch (const SilentAbort&) {
        // An aborted open ends the start without a further message here, unlike a DataError, whose
        // text is shown below.
        m_terminate = true;
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error al Conectar Base de Datos\r") + e.message());
        m_terminate = true;
        return false;
    }
    m_validated = false;
    m_btOk->setEnabled(false);
    return true;
}

bool TfmLogin::CheckPassword(const QString& typed, const QString& stored)
{
    // A blank stored password never matches, not even a blank typed one.
    if (stored.trimmed().isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Usuario Sin Clave Asignada"));
        return false;
    }
    return VerifyPassword(typed, stored.trimmed());
}

// Checks the name, then the account type, then the password, and sets the user's rights in gParams
// only when all three pass. locate leaves the table on the user's row, and the field reads below
// depend on that position. Errors from opening or reading the table pass to the caller;
// dedPaswEnter catches them.
bool TfmLogin::ValidateUser(const QString& userName, const QString& typed)
{
    data::Table* users = dmGlobal ? dmGlobal->TblUsers() : nullptr;
    if (!users)
        return false;
    if (!users->active())
        OpenTableOrAbort(*users);
    // An empty name would match the first blank row: no user is nameless.
    if (userName.trimmed().isEmpty() || !users->locate(QStringLiteral("USUARIO"), userName)) {
        Dialogs::error(QStringLiteral("Usuario Inexistente"));
        return false;
    }
    // Groups are rows of the same table, marked "G" in TIPO, and cannot log in.
    if (users->fieldByName(QStringLiteral("TIPO"))->asString().toUpper() == QLatin1String("G")) {
        Dialogs::error(QStringLiteral("Nombre de Usuario corresponde a un grupo"));
        return false;
    }
    if (!CheckPassword(typed, users->fieldByName(QStringLiteral("PASWORD"))->asString())) {
        Dialogs::error(QStringLiteral("Password Inválido"));
        return false;
    }

    // This user gets both rights whatever its row says, but still has to pass the password check
    // above. For others the extension must be 900 or more: 899 gives false, 900 gives true.
    if (userName == kOversee) {
        gParams.CanCrossDocuments = true;
        gParams.ExtensionFrom900 = true;
    } else {
        gParams.CanCrossDocuments = users->fieldByName(QStringLiteral("CRUCEDOC"))->asBoolean();
        gParams.ExtensionFrom900 = users->fieldByName(QStringLiteral("EXTENSION"))->asInteger() >= 900;
    }
    gParams.UserClsCupA = users->fieldByName(QStringLiteral("CLSCUP"))->asString() == QLatin1String("A");
    return true;
}

void TfmLogin::dedPaswEnter()
{
    gParams.UserName = m_dedLogin->text();
    gParams.UserPassword = m_dedPasw->text();
    bool ok = false;
    try {
        ok = ValidateUser(gParams.UserName, gParams.UserPassword);
    } catch (const SilentAbort&) {
        ok = false;
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error al Conectar Base de Datos\r") + e.message());
        ok = false;
    }
    // The first-password test runs only for a valid user, as && stops at a false ok.
    m_firstPassword = ok && UserAccountTables::IsFirstPassword(gParams.UserName, gParams.UserPassword);
    m_validated = ok;
    m_btOk->setEnabled(ok);
    if (ok) {
        // Being the default lets the focused button react to Enter, so a second Enter after the
        // password accepts the dialog.
        m_btOk->setDefault(true);
        m_btOk->setFocus();
    } else {
        // A user who failed is no longer the session's user.
        gParams.UserPassword.clear();
        m_dedLogin->setFocus();
    }
}

void TfmLogin::clearEdits()
{
    m_dedLogin->clear();
    m_dedPasw->clear();
    // Clearing a box that is already empty emits no textChanged, so the state is also reset here
    // directly.
    m_btOk->setEnabled(false);
    m_firstPassword = false;
    m_validated = false;
}

void TfmLogin::accept()
{
    // Covers a click on Aceptar without a prior Enter, and text edited after a validation. On
    // failure dedPaswEnter has already shown the reason, and the dialog stays open.
    if (!m_validated) {
        dedPaswEnter();
        if (!m_validated)
            return;
    }
    if (m_firstPassword && !changeFirstPassword())
        return;
    QDialog::accept();
}

bool TfmLogin::changeFirstPassword()
{
    TfmPassword change(this);
    // Uses the password dedPaswEnter stored in gParams, so it must run before that copy is cleared
    // below.
    change.setFirstPasswordChange(gParams.UserPassword);
    if (change.exec() == QDialog::Accepted) {
        m_firstPassword = false;
        return true;
    }
    // Still on the first password: no session. The user logs in again.
    gParams.UserPassword.clear();
    // The next validation works this flag out again.
    m_firstPassword = false;
    m_dedPasw->clear();
    m_validated = false;
    m_btOk->setEnabled(false);
    m_dedPasw->setFocus();
    return false;
}

bool TfmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_dedLogin) {
            m_dedPasw->setFocus();
            // Returning true consumes the key, so QDialog does not also treat Enter as a press of
            // the default button.
            return true;
        }
        if (enter && watched == m_dedPasw) {
            dedPaswEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zav
