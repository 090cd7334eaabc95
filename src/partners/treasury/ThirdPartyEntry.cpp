/*
 * Lets the header's NIT be typed, picked from the parties table or checked against it. The button
 * and F4 both reach search() through m_run. editableNit() decides whether a NIT may be picked at
 * all: updateButton() turns its answer into the button's visibility, handleFormKey() relies on
 * that visibility, and search() asks it again before writing. updateButton() therefore has to run
 * whenever the header's state changes, or F4 follows an outdated answer.
 */
#include "partners/treasury/ThirdPartyEntry.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace zav {

ThirdPartyEntry::ThirdPartyEntry(QWidget* panel, data::Table* header, data::DataSource* headerSource,
                                 data::Table* parties, data::DataSource* partiesSource,
                                 std::function<void(std::function<void()>)> run, QString codeCaption)
    : QObject(panel), m_header(header), m_parties(parties), m_partiesSource(partiesSource), m_run(std::move(run)),
      m_codeCaption(std::move(codeCaption))
{
    edit = ui::bind<ui::DBEdit>(headerSource, QStringLiteral("BENEDCT"), QStringLiteral("DBEdit3"), panel);
    edit->setUpperCase(true);
    name = ui::bind<ui::DBEdit>(headerSource, QStringLiteral("Tercero"), QStringLiteral("edtNombreTercero"), panel);
    name->setControlReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    button = new QToolButton(panel);
    button->setObjectName(QStringLiteral("spbTercero"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Buscar Tercero"));
    // Without focus of its own the button can be clicked while the cursor stays in the NIT, and
    // Tab passes it by.
    button->setFocusPolicy(Qt::NoFocus);
    button->setVisible(false);

    // The signal may come without a field, hence the null test. Only a change of BENEDCT touches
    // the name box, which nobody can type in.
    connect(headerSource, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        if (field && field->fieldName() == QLatin1String("BENEDCT"))
            name->revert();
    });
    connect(button, &QToolButton::clicked, this, [this] { m_run([this] { search(); }); });
}

void ThirdPartyEntry::addToGrid(QGridLayout* grid, int row)
{
    auto* label = new QLabel(QStringLiteral("Tercero"), edit->parentWidget());
    label->setObjectName(QStringLiteral("lblTercero"));
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    grid->addWidget(name, row, 3);
}

data::Field* ThirdPartyEntry::editableNit() const
{
    data::Field* nit = m_header->active() ? m_header->findField(QStringLiteral("BENEDCT")) : nullptr;
    // Insert is the only state accepted, so a saved header opened for editing gives null too.
    if (m_header->state() != data::DatasetState::Insert || !nit || nit->readOnly())
        return nullptr;
    return nit;
}

void ThirdPartyEntry::updateButton()
{
    // A closed header leaves the button as it was; search() still does nothing then, because
    // editableNit() gives null.
    if (!m_header->active())
        return;
    button->setVisible(editableNit() != nullptr);
}

void ThirdPartyEntry::prepareHeader(data::Dataset& header)
{
    data::Field* nit = header.fieldByName(QStringLiteral("BENEDCT"));
    nit->setDisplayLabel(QStringLiteral("Tercero"));
    nit->setConstraintErrorMessage(QStringLiteral("R"));
    nit->setLookupDataSet(m_parties);
    nit->setLookupKeyFields(QStringLiteral("NITBTCR"));
}

void ThirdPartyEntry::checkBeforePost(data::Dataset& header)
{
    data::Field* nit = header.fieldByName(QStringLiteral("BENEDCT"));
    const QString code = nit->asString().trimmed();
    // A blank NIT passes here without a look at the table; only a code that was filled in is
    // checked.
    if (code.isEmpty())
        return;
    m_parties->refresh();
    if (!m_parties->locate(QStringLiteral("NITBTCR"), code)) {
        // The label set in prepareHeader() starts the message, which then reads "Tercero No
        // Existe".
        Dialogs::showMessage(nit->displayLabel() + QStringLiteral(" No Existe"));
        throw data::OperationAborted();
    }
}

void ThirdPartyEntry::search()
{
    // Asked again because search() is public and can be called while the button is hidden.
    data::Field* nit = editableNit();
    if (!nit)
        return;
    m_parties->refresh();
    // Fields and captions pair by position: m_codeCaption stands over NITBTCR, "NOMBRE" over
    // BENETCR.
    if (SearchDialog().SearchTable(m_partiesSource, m_parties, {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
                                   {m_codeCaption, QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tercero")) != TfmSrchDlg::mrOk)
        return;
    // The choice is taken from the row m_parties stands on after the dialog, so nothing may move
    // that table in between.
    nit->setAsString(m_parties->fieldByName(QStringLiteral("NITBTCR"))->asString());
    edit->setFocus();
}

bool ThirdPartyEntry::handleFormKey(QKeyEvent* event)
{
    if (event->key() != Qt::Key_F4 || event->modifiers() != Qt::NoModifier)
        return false;
    if (QApplication::focusWidget() != edit || !button->isVisible())
        return false;
    // The key counts as taken even if the user then cancels the search.
    m_run([this] { search(); });
    return true;
}

} // namespace zav
