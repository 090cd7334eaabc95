/*
 * Lets the session user replace the password after proving the current one. The constructor opens
 * ZAVUSERS, showing the window finds the row of gParams.UserName, and the button checks the typed
 * text, hashes it and writes it to that same row. m_found links these steps: without a row the
 * button does nothing. The log-in may call setFirstPasswordChange to fill in the current password,
 * which is then checked like a typed one.
 */
#include "frame/admin/TfmPassword.h"

#include "frame/admin/UserAccountTables.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

TfmPassword::TfmPassword(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmPassword"));
    setWindowTitle(QStringLiteral("Cambio de Contraseña"));
    auto* layout = new QVBoxLayout(this);
    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lblAviso->hide();
    layout->addWidget(lblAviso);
    auto* form = new QFormLayout;
    edtUsuario = new QLineEdit;
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setReadOnly(true);
    // Shown, never typed: the keys start in "Contraseña Actual".
    edtUsuario->setFocusPolicy(Qt::NoFocus);
    edtActual = NewPasswordEdit("edtActual");
    edtNueva = NewPasswordEdit("edtNueva");
    edtConfirmar = NewPasswordEdit("edtConfirmar");
    form->addRow(QStringLiteral("Usuario"), edtUsuario);
    form->addRow(QStringLiteral("Contraseña Actual"), edtActual);
    form->addRow(QStringLiteral("Nueva Contraseña"), edtNueva);
    form->addRow(QStringLiteral("Confirmar Contraseña"), edtConfirmar);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnActualizar = new QPushButton(QStringLiteral("Actualizar"));
    btnActualizar->setObjectName(QStringLiteral("btnActualizar"));
    btnActualizar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addWidget(btnActualizar);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);
    connect(btnActualizar, &QPushButton::clicked, this, [this] { ActualizarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    m_tblMaestro = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    m_tblMaestro->setTableName(QStringLiteral("ZAVUSERS"));
    m_tblMaestro->setIndexName(QStringLiteral("USUARIO"));
    // Limits the search to rows of TIPO "U", so a profile with the same name as the user cannot be
    // found in its place.
    m_tblMaestro->setFilter(QStringLiteral("TIPO = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("U")}});
    m_tblMaestro->setFiltered(true);
    // A failed open must not escape the constructor. The table then stays inactive, and FormShow
    // reports that the user was not found.
    try {
        OpenTableOrAbort(*m_tblMaestro);
    } catch (const SilentAbort&) {
    }
}

TfmPassword::~TfmPassword() = default;

bool TfmPassword::FormShow()
{
    m_found = m_tblMaestro->active() && m_tblMaestro->findKey({gParams.UserName});
    if (!m_found) {
        Dialogs::error(QStringLiteral("Error buscando usuario"));
        // The window is still in the middle of being shown here, so the rejection waits for the
        // next turn of the event loop.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    edtUsuario->setText(m_tblMaestro->fieldByName(QStringLiteral("NOMUSR"))->asString());
    return true;
}

void TfmPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfmPassword::setFirstPasswordChange(const QString& current)
{
    edtActual->setText(current);
    // A disabled field still gives its text, so ActualizarClick can check it; the user only has to
    // type the new password twice.
    edtActual->setEnabled(false);
    lblAviso->setText(QStringLiteral("Su contraseña es todavía la inicial. Escriba una contraseña nueva para "
                                     "iniciar la sesión."));
    lblAviso->show();
    edtNueva->setFocus();
}

// Tests the new password first, then the current one, and touches the row only when a hash is
// ready. Each refusal returns without closing, so the user can correct the text and try again.
void TfmPassword::ActualizarClick()
{
    if (!m_found)
        return;
    const QString fresh = edtNueva->text();
    // Trimming serves only the blank test: three spaces are refused, while " ab " is accepted and
    // hashed with its spaces.
    if (fresh != edtConfirmar->text() || fresh.trimmed().isEmpty()) {
        Dialogs::error(QStringLiteral("Nueva Contraseña Invalida"));
        edtNueva->setFocus();
        return;
    }
    // The log-in name is the first password: choosing it again would leave
    // the account open to whoever knows the name.
    if (UserAccountTables::IsFirstPassword(m_tblMaestro->fieldByName(QStringLiteral("USUARIO"))->asString(), fresh)) {
        Dialogs::error(QStringLiteral("La nueva contraseña no puede ser el nombre del usuario"));
        edtNueva->setFocus();
        return;
    }
    const QString stored = m_tblMaestro->fieldByName(QStringLiteral("PASWORD"))->asString();
    // A row with no stored password has no hash to verify, so the current password must then be
    // left blank.
    const bool currentOk = stored.isEmpty() ? edtActual->text().isEmpty() : VerifyPassword(edtActual->text(), stored);
    if (!currentOk) {
        Dialogs::error(QStringLiteral("Contraseña Actual Invalida"));
        edtActual->setFocus();
        return;
    }
    const QString hash = HashPassword(fresh);
    // HashPassword reports failure with an empty string; storing that would leave the account
    // without a password.
    if (hash.isEmpty()) {
        Dialogs::error(QStringLiteral("No se pudo proteger la contraseña del usuario"));
        return;
    }
    try {
        if (!LockRecordWithRetry(*m_tblMaestro, 0))
            return;
        m_tblMaestro->fieldByName(QStringLiteral("PASWORD"))->setAsString(hash);
        m_tblMaestro->post();
    } catch (const data::OperationAborted&) {
        // An aborted save is undone quietly; only a data error below is shown with its message.
        m_tblMaestro->cancel();
        return;
    } catch (const data::DataError& e) {
        // The error may come before the row is in edit or after, so the state is tested before
        // cancelling.
        if (m_tblMaestro->isEditing())
            m_tblMaestro->cancel();
        Dialogs::error(QStringLiteral("Error Grabando Contraseña\r") + e.message());
        return;
    }
    Dialogs::showMessage(QStringLiteral("Contraseña modificada"));
    accept();
}

} // namespace zav
