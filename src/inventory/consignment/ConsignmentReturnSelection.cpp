/*
 * Ties a consignment return to a selection of open lines: Choose() collects the lines and
 * quantities, and hooks on the header table see to it that they are written with the document.
 * beforeInsert starts with no selection, beforePost refuses a new document without one, and
 * afterPost hands the choices to the side's write function. The choices live in m_choices between
 * these steps, while m_chosen and m_newDocument carry the state from hook to hook.
 */
#include "inventory/consignment/ConsignmentReturnSelection.h"

#include "frame/forms/LineDocumentForm.h"
#include "inventory/consignment/TfmSelectItems.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QRegularExpression>

namespace zav {

namespace {

// A held amount as the dialog shows it: its decimals without trailing zeros.
QString heldAmountText(double value)
{
    // Six decimals are printed, then trailing zeros go together with a point left bare: 2.5 gives
    // "2.500000" and then "2.5", 10 gives "10.000000" and then "10". The zeros of a whole number
    // stay, as the match has to reach the end.
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

ConsignmentReturnSelection::ConsignmentReturnSelection(LineDocumentForm& form, const Side& side)
    : m_form(form), m_side(side), m_context(std::make_unique<QObject>())
{
    button = new QPushButton(QString::fromUtf8("Detalle de la Devolución"), form.pnlCabecera);
    button->setObjectName(QStringLiteral("bbtDetalle"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setVisible(false);
    if (auto* grid = qobject_cast<QGridLayout*>(form.pnlCabecera->layout()))
        grid->addWidget(button, 3, 4, 1, 2);

    data::Table* header = form.tblMaestro;
    // The form's own handler is captured before it is replaced and runs first, here and in the two
    // hooks below.
    header->beforeInsert = [this, inserting = header->beforeInsert](data::Dataset& d) {
        if (inserting)
            inserting(d);
        m_chosen = false;
        m_newDocument = true;
        m_choices.clear();
    };
    header->beforePost = [this, posting = header->beforePost](data::Dataset& d) {
        // Tested before the form's own handler, which therefore does not run for a refused
        // document.
        if (d.state() == data::DatasetState::Insert && !m_chosen) {
            Dialogs::warning(kReturnNoSelectionMessage);
            throw data::OperationAborted();
        }
        // Noted now because the table is no longer in Insert when afterPost runs. It also clears
        // the mark left by an insert that was cancelled.
        m_newDocument = d.state() == data::DatasetState::Insert;
        if (posting)
            posting(d);
    };
    header->afterPost = [this, posted = header->afterPost](data::Dataset& d) {
        if (posted)
            posted(d);
        if (!m_newDocument)
            return;
        m_newDocument = false;
        m_chosen = false;
        // The list is emptied before it is written, so the same choices cannot be written a second
        // time by a later post.
        const QList<Consignment::ReturnChoice> choices = std::exchange(m_choices, {});
        if (!choices.isEmpty() && m_side.write)
            m_side.write(choices);
    };
    // Return lines are written from the selection, never typed.
    form.tblDetalle->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    for (auto signal : {&data::DataSource::stateChanged, &data::DataSource::dataChanged})
        QObject::connect(form.dtsMaestro, signal, m_context.get(), [this] { shown(); });
}

ConsignmentReturnSelection::~ConsignmentReturnSelection() = default;

// Returns true whenever the header was being inserted, even if the dialog was cancelled; only
// m_chosen tells whether there is a selection.
bool ConsignmentReturnSelection::Choose()
{
    data::Table* header = m_form.tblMaestro;
    if (header->state() != data::DatasetState::Insert)
        return false;
    const QString party = header->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    const QList<Consignment::OpenLine> open = m_side.openLines(*header->connection(), party);
    QList<QStringList> rows;
    for (const Consignment::OpenLine& line : open)
        rows << QStringList{line.order, line.warehouse, line.item, heldAmountText(line.units),
                            heldAmountText(line.value)};
    TfmSelectItems& dialog = SelectItemsDialog();
    // An earlier selection is dropped before the dialog opens, so cancelling leaves the document
    // without one.
    m_choices.clear();
    m_chosen =
        dialog.SelectQuantities(rows,
                                {m_side.orderTitle, QStringLiteral("BODEGA"), QStringLiteral("ARTICULO"),
                                 QStringLiteral("CANT. CONSIG."), QStringLiteral("VALOR"), QStringLiteral("CANT DEV.")},
                                0) == QDialog::Accepted;
    if (m_chosen) {
        // Quantities belong to the open lines by position: 0, 2 and 5 for three lines keep the
        // second with 2 and the third with 5.
        const QList<double> quantities = dialog.chosenQuantities();
        for (qsizetype i = 0; i < open.size() && i < quantities.size(); ++i)
            if (quantities[i] > 0)
                m_choices << Consignment::ReturnChoice{open[i], quantities[i]};
        // Accepting with no quantity above zero counts as no selection, so the post is still
        // refused.
        m_chosen = !m_choices.isEmpty();
    }
    return true;
}

// The button shows only while a new return is entered; with the header closed it keeps its last
// state.
void ConsignmentReturnSelection::shown()
{
    if (m_form.tblMaestro->active())
        button->setVisible(m_form.tblMaestro->state() == data::DatasetState::Insert);
}

} // namespace zav
