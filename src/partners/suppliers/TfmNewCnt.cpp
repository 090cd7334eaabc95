/*
 * Lays out the fields of one contact over the data source it is given, then stores or drops the
 * row that is already being inserted or edited there. The caller starts that state before it opens
 * the dialog; nothing here begins one. The controls are bound to the row, so what is typed goes
 * straight into it and the two buttons only have to end the edit. One posts it, and cancels it if
 * the post fails; the other cancels at once.
 */
#include "partners/suppliers/TfmNewCnt.h"

#include "frame/forms/ShowMultiButtonDialog.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace zav {

// newContact changes only the caption here and the warning in failureText; the fields and both
// buttons work alike for a new contact and a stored one.
TfmNewCnt::TfmNewCnt(QWidget* owner, data::DataSource* contacts, data::DataSource* titles, bool newContact)
    : DetailRowDialog(owner, contacts,
                      newContact ? QStringLiteral("Datos Nuevo Contacto") : QStringLiteral("Datos Contacto")),
      m_new(newContact)
{
    setObjectName(QStringLiteral("fmNewCnt"));
    // The dialog has buttons of its own in place of the navigator.
    nvgDetalle->hide();
    edtCodigo = addEdit(QStringLiteral("Cod."), QStringLiteral("CDGOCON"), QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    // The row keeps only the title's key, CDGOPMX, in TITLMPR; Descripcion is just what the user
    // reads in the list.
    cbxTitulo = addListCombo(QStringLiteral("Título"), titles, QStringLiteral("CDGOPMX"), QStringLiteral("Descripcion"),
                             QStringLiteral("TITLMPR"), QStringLiteral("cbxTitulo"));
    edtNombre = addEdit(QStringLiteral("Nombre Completo"), QStringLiteral("NOMBCON"), QStringLiteral("edtNombre"));
    edtCargo = addEdit(QStringLiteral("Cargo"), QStringLiteral("CRGOMPR"), QStringLiteral("edtCargo"));
    addEdit(QStringLiteral("Teléfono"), QStringLiteral("PHPBMPR"), QStringLiteral("edtTelefono"));
    addEdit(QStringLiteral("Extension"), QStringLiteral("PHEXMPR"), QStringLiteral("edtExtension"));
    addEdit(QStringLiteral("Directo"), QStringLiteral("PHDRMPR"), QStringLiteral("edtDirecto"));
    addEdit(QStringLiteral("Fax"), QStringLiteral("PHFXMPR"), QStringLiteral("edtFax"));
    addEdit(QStringLiteral("Mobil No."), QStringLiteral("PHMBMPR"), QStringLiteral("edtMovil"));
    addEdit(QStringLiteral("Beeper No."), QStringLiteral("PHBPMPR"), QStringLiteral("edtBeeper"));
    addEdit(QStringLiteral("E-mail"), QStringLiteral("PHEMMPR"), QStringLiteral("edtEmail"));
    addEdit(QStringLiteral("Dirección"), QStringLiteral("SPADMPR"), QStringLiteral("edtDireccion1"));
    addEdit(QString(), QStringLiteral("SPA1MPR"), QStringLiteral("edtDireccion2"));
    addEdit(QString(), QStringLiteral("SPCTMPR"), QStringLiteral("edtDireccion3"));
    memNotas = addMemo(QStringLiteral("Notas"), QStringLiteral("NOTAS"), QStringLiteral("memNotas"));

    btnGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    btnGrabar->setObjectName(QStringLiteral("btnGrabar"));
    // In a QDialog, Enter pressed in an edit can click an autoDefault button. Turning it off on
    // both buttons keeps Enter from storing or dropping the contact by accident.
    btnGrabar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnGrabar);
    buttons->addWidget(btnCancelar);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addLayout(buttons);
    connect(btnGrabar, &QPushButton::clicked, this, &TfmNewCnt::btnGrabarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfmNewCnt::btnCancelarClick);
}

QString TfmNewCnt::failureText() const
{
    return m_new ? QStringLiteral("Imposible crear contacto") : QStringLiteral("Imposible Modificar contacto");
}

void TfmNewCnt::btnGrabarClick()
{
    data::Dataset* d = dataset();
    // Once the row has been posted or cancelled there is nothing left to store, so a further click
    // does nothing.
    if (!d || !d->isEditing())
        return;
    try {
        d->post();
    } catch (const data::DataError&) {
        // Whatever stopped the contact (a code the supplier already has, a
        // row another user holds, the database), the user is told and the
        // contact dropped whole.
        ShowMultiButtonDialog(QStringLiteral("Advertencia"), failureText(), MsgIcon::Warning,
                              {QStringLiteral("Aceptar")});
        // The row can still be in edit after a failed post, so it is cancelled once the warning is
        // answered. An error from the cancel itself is swallowed, because the user has already
        // been told and it must not escape the click handler.
        try {
            if (d->isEditing())
                d->cancel();
        } catch (const data::DataError&) {
        }
    }
}

void TfmNewCnt::btnCancelarClick()
{
    data::Dataset* d = dataset();
    if (d && d->isEditing())
        d->cancel();
}

} // namespace zav
