/*
 * Builds the window that edits one row of the contacts source. The constructor ties edits, the
 * title combo and the memo to columns through the inherited add helpers, but the authorisation
 * check box is kept in step by hand. showAuthorised copies AUTOCON from the row to the box, and
 * the click handler copies the box back to the row. Both reach the row through dataset() and cope
 * with its being null.
 */
#include "partners/customers/TfmContacto.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"

#include <QCheckBox>
#include <QFormLayout>

namespace zav {

TfmContacto::TfmContacto(QWidget* owner, data::DataSource* contacts, data::DataSource* titles)
    : DetailRowDialog(owner, contacts, QStringLiteral("Contactos"))
{
    setObjectName(QStringLiteral("fmContacto"));
    edtNumero = addEdit(QStringLiteral("Número"), QStringLiteral("CDGOCON"), QStringLiteral("edtNumero"));
    edtNombre = addEdit(QStringLiteral("Nombre Contacto"), QStringLiteral("NOMBCON"), QStringLiteral("edtNombre"));
    edtCargo = addEdit(QStringLiteral("Cargo"), QStringLiteral("CRGOCON"), QStringLiteral("edtCargo"));
    cbxTitulo = addListCombo(QStringLiteral("Título"), titles, QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"),
                             QStringLiteral("TITLCON"), QStringLiteral("cbxTitulo"));
    addEdit(QStringLiteral("Teléfono"), QStringLiteral("PHPBCON"), QStringLiteral("edtTelefono"));
    addEdit(QStringLiteral("Extensión"), QStringLiteral("PHEXCON"), QStringLiteral("edtExtension"));
    addEdit(QStringLiteral("Directo"), QStringLiteral("PHDRCON"), QStringLiteral("edtDirecto"));
    addEdit(QStringLiteral("Fax"), QStringLiteral("PHFXCON"), QStringLiteral("edtFax"));
    addEdit(QStringLiteral("Celular"), QStringLiteral("PHMBCON"), QStringLiteral("edtCelular"));
    addEdit(QStringLiteral("Beeper"), QStringLiteral("PHBPCON"), QStringLiteral("edtBeeper"));
    addEdit(QStringLiteral("E-mail"), QStringLiteral("PHEMCON"), QStringLiteral("edtEmail"));
    addEdit(QStringLiteral("Dirección"), QStringLiteral("SPADCON"), QStringLiteral("edtDireccion1"));
    addEdit(QStringLiteral("Dirección 2"), QStringLiteral("SPA1CON"), QStringLiteral("edtDireccion2"));
    addEdit(QStringLiteral("Ciudad"), QStringLiteral("SPCTCON"), QStringLiteral("edtCiudad"));
    // A plain Qt check box knows nothing of datasets, so the connections below do the work that
    // the bound controls do for themselves.
    chkAutorizado = new QCheckBox(QStringLiteral("Autorizado para comprar"), this);
    chkAutorizado->setObjectName(QStringLiteral("chkAutorizado"));
    form()->addRow(chkAutorizado);
    memNotas = addMemo(QStringLiteral("Notas"), QStringLiteral("NOTAS"), QStringLiteral("memNotas"));

    // The first call fills the box at once; the signals report only later changes.
    showAuthorised();
    connect(contacts, &data::DataSource::dataChanged, this, &TfmContacto::showAuthorised);
    connect(contacts, &data::DataSource::stateChanged, this, &TfmContacto::showAuthorised);
    // clicked comes from the user's action and not from setChecked(), so showAuthorised can
    // correct the box without running this handler again.
    connect(chkAutorizado, &QCheckBox::clicked, this, [this](bool checked) {
        data::Dataset* d = dataset();
        // Qt has already toggled the box when clicked arrives. With no edit open nothing may be
        // stored, so the box is set back to what the row holds.
        if (!d || !d->isEditing()) {
            showAuthorised();
            return;
        }
        try {
            d->fieldByName(QStringLiteral("AUTOCON"))->setAsString(checked ? QStringLiteral("T") : QStringLiteral("F"));
        } catch (const data::OperationAborted&) {
            // An aborted assignment is undone without a message here, while a DataError is shown
            // first. Both end with the box showing the stored value again.
            showAuthorised();
        } catch (const data::DataError& e) {
            Dialogs::error(e.message());
            showAuthorised();
        }
    });
}

void TfmContacto::showAuthorised()
{
    data::Dataset* d = dataset();
    // isEditing() is accepted beside !isEmpty() so that a row being edited is read even if the
    // dataset counts as empty. When this is false, the && below keeps fieldByName from being
    // called, which also covers a null dataset.
    const bool shown = d && d->active() && (d->isEditing() || !d->isEmpty());
    chkAutorizado->setChecked(shown && d->fieldByName(QStringLiteral("AUTOCON"))->asString() == QStringLiteral("T"));
    chkAutorizado->setEnabled(d && d->isEditing());
}

} // namespace zav
