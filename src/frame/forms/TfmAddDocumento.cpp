/*
 * Asks for the key of one document in a modal dialog and hands it back through accessors once the
 * user confirms. okClicked checks the edits, writes the padded codes back into them and accepts;
 * the accessors read those same edits, so their values are final only after exec() returns
 * Accepted. A caller that needs the representative and zone must call setSalesFieldsVisible before
 * exec(), since m_salesFields decides both whether those keys are read and which form
 * referenceText builds. The list tables and their data sources are created on first demand and
 * belong to the dialog.
 */
#include "frame/forms/TfmAddDocumento.h"

#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/DocumentReference.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The maximum length equals the width okClicked pads to, 2 for type and prefix and 6 for the
// number, so a code is never too long for its place.
QLineEdit* codeEdit(QWidget* parent, const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// A null key from the combo becomes an empty text and blanks around a key are dropped, so callers
// need to test only for an empty result.
QString keyText(const ui::DBLookupComboBox* combo)
{
    const QVariant key = combo->value();
    return key.isNull() ? QString() : key.toString().trimmed();
}

} // namespace

TfmAddDocumento::TfmAddDocumento(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAddDocumento"));
    setWindowTitle(QStringLiteral("Adicionar Documento"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtTipo = codeEdit(this, QStringLiteral("edtTipo"), 2);
    edtPrefijo = codeEdit(this, QStringLiteral("edtPrefijo"), 2);
    // The prefix starts as "00", so a user who leaves it alone still passes the filled check in
    // okClicked.
    edtPrefijo->setText(QStringLiteral("00"));
    edtDocumento = codeEdit(this, QStringLiteral("edtDocumento"), 6);
    dteVence = new ui::DBDateEdit(this);
    dteVence->setObjectName(QStringLiteral("dteVence"));
    edtReferencia = codeEdit(this, QStringLiteral("edtReferencia"), 6);
    form->addRow(QStringLiteral("Tipo"), edtTipo);
    form->addRow(QStringLiteral("Prefijo"), edtPrefijo);
    form->addRow(QStringLiteral("Documento"), edtDocumento);
    form->addRow(QStringLiteral("Fecha Vence"), dteVence);
    form->addRow(QStringLiteral("Referencia"), edtReferencia);
    layout->addLayout(form);

    grpVendedor = new QGroupBox(this);
    grpVendedor->setObjectName(QStringLiteral("grpVendedor"));
    auto* salesForm = new QFormLayout(grpVendedor);
    cboVendedor = new ui::DBLookupComboBox(grpVendedor);
    cboVendedor->setObjectName(QStringLiteral("cboVendedor"));
    cboZona = new ui::DBLookupComboBox(grpVendedor);
    cboZona->setObjectName(QStringLiteral("cboZona"));
    salesForm->addRow(QStringLiteral("Vendedor"), cboVendedor);
    salesForm->addRow(QStringLiteral("Zona"), cboZona);
    layout->addWidget(grpVendedor);
    // Hidden until setSalesFieldsVisible asks for it. The combos exist from the start, so the
    // destructor can reach them even when no list was loaded.
    grpVendedor->hide();

    // The limit of the due date, fixed: no caller changes it.
    dteValida = new ui::DateEdit(QDate(1950, 1, 1), this);
    dteValida->setObjectName(QStringLiteral("dteValida"));
    dteValida->hide();

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter confirms through this button. Cancel is taken out of autoDefault below, so that focus
    // on it does not make it the default.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TfmAddDocumento::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The combos are child widgets, deleted by the base class after this body, so they still exist
// here and must not keep a list source that is about to go. The data sources go before the tables
// they refer to. All four pointers are null when the sales group was never asked for, and deleting
// null does nothing.
TfmAddDocumento::~TfmAddDocumento()
{
    // The combos let go of their lists before the tables close.
    cboVendedor->setListSource(nullptr);
    cboZona->setListSource(nullptr);
    delete m_repSource;
    delete m_zoneSource;
    delete m_reps;
    delete m_zones;
}

// Hiding only flips the flag and the group; tables already loaded stay loaded, and showing the
// group again finds m_reps set and returns without building them a second time.
bool TfmAddDocumento::setSalesFieldsVisible(bool visible)
{
    m_salesFields = visible;
    grpVendedor->setVisible(visible);
    if (!visible || m_reps)
        return true;
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_reps = new data::Table(local);
    m_reps->setName(QStringLiteral("tblRepresentantes"));
    m_reps->setTableName(QStringLiteral("TBLRPVCB.DBF"));
    m_reps->setIndexName(QStringLiteral("CDGORPV"));
    m_zones = new data::Table(local);
    m_zones->setName(QStringLiteral("tblZonas"));
    m_zones->setTableName(QStringLiteral("TBLPARMX.DBF"));
    m_zones->setIndexName(QStringLiteral("TIPOPMX"));
    // Only rows whose TIPOPMX is "03" reach the zone list. The value travels as a parameter, not
    // inside the filter text.
    m_zones->setFilter(QStringLiteral("TIPOPMX = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("03")}});
    m_zones->setFiltered(true);
    try {
        OpenTableOrAbort(*m_reps);
        OpenTableOrAbort(*m_zones);
    } catch (const SilentAbort&) {
        m_salesFields = false;
        grpVendedor->hide();
        return false;
    }
    m_repSource = new data::DataSource(m_reps);
    m_zoneSource = new data::DataSource(m_zones);
    cboVendedor->setKeyField(QStringLiteral("CDGORPV"));
    cboVendedor->setListField(QStringLiteral("NOMBRPV"));
    cboVendedor->setListSource(m_repSource);
    cboZona->setKeyField(QStringLiteral("CDGOPMX"));
    cboZona->setListField(QStringLiteral("NOMBPMX"));
    cboZona->setListSource(m_zoneSource);
    // No row is selected at first, so salesRep() and zone() stay empty until the user chooses.
    cboVendedor->setCurrentIndex(-1);
    cboZona->setCurrentIndex(-1);
    return true;
}

// A null date fails before the comparison. The comparison is strict: with the limit at 1 January
// 1950, that day is refused and 2 January 1950 passes.
bool TfmAddDocumento::IsDocumentDateValid() const
{
    const QVariant typed = dteVence->value();
    return !typed.isNull() && typed.toDate() > dteValida->date();
}

// Stops at the first check that fails, so the user gets one message at a time with the keyboard on
// the edit to correct. The reference is optional: it is neither checked nor padded.
void TfmAddDocumento::okClicked()
{
    // A typed text that is no date is told as such, and the keyboard stays.
    if (!dteVence->acceptTyped())
        return;
    if (!IsDocumentDateValid()) {
        Dialogs::message(MsgIcon::Error, QStringLiteral("Fecha incorrecta"), MsgButton::Yes);
        dteVence->setFocus();
        return;
    }
    // Has to run before the padding, since zero-filling an empty edit would make it look filled.
    // Trimming makes an edit holding only blanks count as empty.
    const bool filled = !edtTipo->text().trimmed().isEmpty() && !edtPrefijo->text().trimmed().isEmpty() &&
                        !edtDocumento->text().trimmed().isEmpty();
    if (!filled) {
        Dialogs::message(MsgIcon::Error, QStringLiteral("Debe Llenar todos los datos"), MsgButton::Yes);
        edtTipo->setFocus();
        return;
    }
    // The padded codes go back into the edits because the accessors read them from there; a number
    // typed with three digits leaves the dialog six characters long.
    edtTipo->setText(PadText(2, QLatin1Char('R'), QLatin1Char('0'), edtTipo->text()));
    edtPrefijo->setText(PadText(2, QLatin1Char('R'), QLatin1Char('0'), edtPrefijo->text()));
    edtDocumento->setText(PadText(6, QLatin1Char('R'), QLatin1Char('0'), edtDocumento->text()));
    accept();
}

QString TfmAddDocumento::documentType() const
{
    return edtTipo->text().trimmed();
}

QString TfmAddDocumento::documentPrefix() const
{
    return edtPrefijo->text().trimmed();
}

QString TfmAddDocumento::documentNumber() const
{
    return edtDocumento->text().trimmed();
}

// An empty edit gives an invalid QDate; this cannot follow an accepting okClicked, which insists
// on a date.
QDate TfmAddDocumento::dueDate() const
{
    const QVariant typed = dteVence->value();
    return typed.isNull() ? QDate() : typed.toDate();
}

QString TfmAddDocumento::reference() const
{
    return edtReferencia->text().trimmed();
}

QString TfmAddDocumento::salesRep() const
{
    return m_salesFields ? keyText(cboVendedor) : QString();
}

QString TfmAddDocumento::zone() const
{
    return m_salesFields ? keyText(cboZona) : QString();
}

// The flag alone chooses the form: with the group shown and nobody chosen, the sales form is still
// built, with empty keys.
QString TfmAddDocumento::referenceText() const
{
    DocumentReference doc;
    doc.type = documentType();
    doc.prefix = documentPrefix();
    doc.number = documentNumber();
    doc.dueDate = dueDate();
    doc.reference = reference();
    return m_salesFields ? BuildDocumentReference(doc, salesRep(), zone()) : BuildDocumentReference(doc);
}

} // namespace zav
