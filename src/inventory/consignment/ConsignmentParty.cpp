/*
 * Puts the customer or supplier of a consignment document on the header panel and keeps code, name
 * and search button in step with the header. The constructor builds the row and listens to the
 * header's source; Created, called afterwards, opens the parties and hooks the header field.
 * Source signals and field changes both end in shown(), which asks typable() about the button and
 * NameOf() for the name. Kind chooses the party table's columns, while the header field is CLPRDCT
 * for both.
 */
#include "inventory/consignment/ConsignmentParty.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/LineDocumentForm.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace zav {

ConsignmentParty::ConsignmentParty(LineDocumentForm& form, const Look& look, data::Table* parties,
                                   data::DataSource* partiesSource)
    : m_form(form), m_look(look), m_parties(parties), m_partiesSource(partiesSource),
      m_context(std::make_unique<QObject>())
{
    const bool customer = look.kind == Kind::Customer;
    QWidget* panel = form.pnlCabecera;
    caption = new QLabel(look.caption, panel);
    caption->setObjectName(customer ? QStringLiteral("lblCliente") : QStringLiteral("lblProveedor"));
    row = new QWidget(panel);
    row->setObjectName(customer ? QStringLiteral("pnlCliente") : QStringLiteral("pnlProveedor"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = ui::bind<ui::DBEdit>(form.dtsMaestro, QStringLiteral("CLPRDCT"),
                                customer ? QStringLiteral("edtCliente") : QStringLiteral("DBEdit2"), row);
    edit->setUpperCase(true);
    search = new QToolButton(row);
    search->setObjectName(customer ? QStringLiteral("spbCliente") : QStringLiteral("spbProveedor"));
    search->setText(QStringLiteral("..."));
    search->setToolTip(customer ? QStringLiteral("Buscar Cliente") : QStringLiteral("Buscar Proveedor"));
    // Without focus of its own, the button leaves the keyboard in the code when it is clicked.
    search->setFocusPolicy(Qt::NoFocus);
    name = new QLabel(row);
    name->setObjectName(look.nameObject);
    layout->addWidget(edit);
    layout->addWidget(search);
    layout->addWidget(name, 1);
    // On a panel with another kind of layout the caption and the row exist but are not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout())) {
        grid->addWidget(caption, 2, 2);
        grid->addWidget(row, 2, 3);
    }
    // The lambda captures this, so m_context is the receiver: it is destroyed with this object,
    // and the connections end with it. One loop serves both signals because they have the same
    // type.
    for (auto signal : {&data::DataSource::stateChanged, &data::DataSource::dataChanged})
        QObject::connect(form.dtsMaestro, signal, m_context.get(), [this] { shown(); });
}

ConsignmentParty::~ConsignmentParty() = default;

QString ConsignmentParty::codeField() const
{
    return m_look.kind == Kind::Customer ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
}

QString ConsignmentParty::nameField() const
{
    return m_look.kind == Kind::Customer ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV");
}

// The parties are opened first, as the handlers set here look codes up in them. Those handlers
// capture this, so the object has to live as long as the header field can call them.
void ConsignmentParty::Created(QWidget* date, QWidget* conceptEdit)
{
    OpenTableOrAbort(*m_parties);
    if (data::Field* party = m_form.tblMaestro->findField(QStringLiteral("CLPRDCT"))) {
        party->setRequired(true);
        if (m_look.kind == Kind::Supplier)
            party->setDisplayLabel(QStringLiteral("PROVEEDOR"));
        // A handler the form has already set still runs, and before the name is refreshed.
        const auto previous = party->onChange;
        party->onChange = [this, previous](data::Field& f) {
            if (previous)
                previous(f);
            shown();
        };
        // A code that names no customer (supplier) is refused where it is
        // typed: the document, and the order it writes, would be nobody's.
        const auto validate = party->onValidate;
        party->onValidate = [this, validate](data::Field& f) {
            if (validate)
                validate(f);
            const QString code = f.asString().trimmed();
            // An empty code is let through here; the required flag set above covers it.
            if (code.isEmpty())
                return;
            m_parties->refresh(); // parties other users added count
            // Looks the code up to get the code itself back: a null result means that no party has
            // it.
            if (m_parties->lookup(codeField(), code, codeField()).isNull()) {
                Dialogs::error((m_look.kind == Kind::Customer ? QStringLiteral("Cliente No Existe: ")
                                                              : QStringLiteral("Proveedor No Existe: ")) +
                               code);
                // The exception is what refuses the code; returning after the message would let it
                // pass.
                throw data::OperationAborted();
            }
        };
    }
    // The two pairs are set in walking order, as Qt needs for a chain, and the three widgets have
    // to be in the same window.
    QWidget::setTabOrder(date, edit);
    QWidget::setTabOrder(edit, conceptEdit);
}

// With a stored header in edit, the answer is true only if changesWhileEditing is set; a header
// being inserted passes without it. A read-only field rules typing out in both cases.
bool ConsignmentParty::typable() const
{
    data::Table* header = m_form.tblMaestro;
    if (!header->active())
        return false;
    const bool open = m_look.changesWhileEditing ? header->isEditing() : header->state() == data::DatasetState::Insert;
    const data::Field* party = header->findField(QStringLiteral("CLPRDCT"));
    return open && party && !party->readOnly();
}

// Leaves the button and the name as they are while the header is closed.
void ConsignmentParty::shown()
{
    data::Table* header = m_form.tblMaestro;
    if (!header->active())
        return;
    search->setVisible(typable());
    const data::Field* party = header->findField(QStringLiteral("CLPRDCT"));
    // An empty header has no record to name, except while its first one is being entered:
    // isEmpty() can then still be true, but isEditing() lets the typed code through.
    name->setText(party && !(header->isEmpty() && !header->isEditing()) ? NameOf(party->asString().trimmed())
                                                                        : QString());
}

QString ConsignmentParty::NameOf(const QString& code) const
{
    if (code.isEmpty() || !m_parties->active())
        return {};
    return m_parties->lookup(codeField(), code, nameField()).toString().trimmed();
}

// Asks typable() itself, so it can be called from a key or a click without a test beforehand.
void ConsignmentParty::Search()
{
    if (!typable())
        return;
    const bool customer = m_look.kind == Kind::Customer;
    if (SearchDialog().SearchTable(m_partiesSource, m_parties, {codeField(), nameField()},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   customer ? QStringLiteral("Seleccione un Cliente")
                                            : QStringLiteral("Seleccione un Proveedor")) == TfmSrchDlg::mrOk)
        m_form.tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))
            ->setAsString(m_parties->fieldByName(codeField())->asString());
    // Done whether a party was chosen or the dialog was cancelled.
    edit->setFocus();
}

// The button's visibility stands for typable(), as shown() sets one from the other.
bool ConsignmentParty::IsSearchKey(const QKeyEvent* event) const
{
    return QApplication::focusWidget() == edit && event->key() == Qt::Key_F4 && search->isVisible();
}

} // namespace zav
