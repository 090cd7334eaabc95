/*
 * Lets the session's user replace their own password in ZAVUSERS. The constructor builds the
 * dialog and opens the table, FormShow finds the user's row when the dialog appears, and
 * ActualizarClick checks the entries and stores the new hash in that row. m_found links the steps:
 * until FormShow has set it, ActualizarClick does nothing. The table stays on the found row
 * between showing and saving, so nothing in between may move it.
 */
#include "frame/TfmPassword.h"

#include "frame/ControlUtils.h"
#include "frame/DataUtils.h"
#include "frame/Parametros.h"
#include "frame/PasswordHash.h"
#include "frame/RecordLocking.h"
#include "frame/SilentAbort.h"
#include "frame/TdmGlobal.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace {

// Reads the literal as UTF-8, which keeps accented letters such as the ñ of "Contraseña".
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TfmPassword::TfmPassword(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmPassword"));
    setWindowTitle(s("Cambio de Contraseña"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtUsuario = new QLineEdit;
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setReadOnly(true);
    edtActual = NewPasswordEdit("edtActual");
    edtNueva = NewPasswordEdit("edtNueva");
    edtConfirmar = NewPasswordEdit("edtConfirmar");
    form->addRow(s("Usuario"), edtUsuario);
    form->addRow(s("Contraseña Actual"), edtActual);
    form->addRow(s("Nueva Contraseña"), edtNueva);
    form->addRow(s("Confirmar Contraseña"), edtConfirmar);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnActualizar = new QPushButton(s("Actualizar"));
    btnActualizar->setObjectName(QStringLiteral("btnActualizar"));
    btnActualizar->setDefault(true);
    btnCancelar = new QPushButton(s("Cancelar"));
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
    // Only rows of TIPO "U" can be found, so a row of another type with the same name is passed
    // over.
    m_tblMaestro->setFilter(QStringLiteral("TIPO = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("U")}});
    m_tblMaestro->setFiltered(true);
    // A failed opening does not stop the construction: the table stays inactive, and FormShow then
    // reports it as a user not found.
    try {
        OpenTableOrAbort(*m_tblMaestro);
    } catch (const SilentAbort&) {
    }
}

TfmPassword::~TfmPassword() = default;

bool TfmPassword::FormShow()
{
    // active() is tested first, so that no key is looked up in a table that did not open.
    m_found = m_tblMaestro->active() && m_tblMaestro->findKey({gParams.UserName});
    if (!m_found) {
        Dialogs::error(s("Error buscando usuario"));
        // Queued for the event loop, because FormShow runs inside showEvent and the dialog has to
        // finish showing before it is closed.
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

void TfmPassword::ActualizarClick()
{
    if (!m_found)
        return;
    const QString fresh = edtNueva->text();
    // Compared exactly as typed; trimming serves only to refuse blanks. Three spaces are refused,
    // but " ab " is accepted and hashed with its spaces.
    if (fresh != edtConfirmar->text() || fresh.trimmed().isEmpty()) {
        Dialogs::error(s("Nueva Contraseña Invalida"));
        edtNueva->setFocus();
        return;
    }
    const QString stored = m_tblMaestro->fieldByName(QStringLiteral("PASWORD"))->asString();
    // A user with no stored password must leave the current one blank; anything typed there is
    // refused.
    const bool currentOk = stored.isEmpty() ? edtActual->text().isEmpty() : VerifyPassword(edtActual->text(), stored);
    if (!currentOk) {
        Dialogs::error(s("Contraseña Actual Invalida"));
        edtActual->setFocus();
        return;
    }
    const QString hash = HashPassword(fresh);
    // An empty hash means that hashing failed. Storing it would leave the user with no password,
    // so the method ends before the record is locked.
    if (hash.isEmpty()) {
        Dialogs::error(s("No se pudo proteger la contraseña del usuario"));
        return;
    }
    try {
        // Without the lock nothing is written, and the dialog stays open with what was typed.
        if (!LockRecordWithRetry(*m_tblMaestro, 0))
            return;
        m_tblMaestro->fieldByName(QStringLiteral("PASWORD"))->setAsString(hash);
        m_tblMaestro->post();
    } catch (const data::OperationAborted&) {
        // This handler must come before the DataError one, which would otherwise show a message
        // for an aborted operation.
        m_tblMaestro->cancel();
        return;
    } catch (const data::DataError& e) {
        // The error may come before the record is in edit mode, when there is nothing to cancel.
        if (m_tblMaestro->isEditing())
            m_tblMaestro->cancel();
        Dialogs::error(s("Error Grabando Contraseña\r") + e.message());
        return;
    }
    Dialogs::showMessage(s("Contraseña modificada"));
    accept();
}

} // namespace zav
