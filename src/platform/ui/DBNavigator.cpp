/*
 * Turns button presses into calls on the data source's dataset and keeps the buttons in step with
 * its state. One table and one bit order tie everything together: slot i of kInfo, m_buttons and
 * the enabled array belongs to the Button value 1 << i. The source's stateChanged and dataChanged
 * signals lead to updateButtons(), which works out all ten states afresh. A press goes through
 * btnClick(), where beforeAction may stop it, then to the dataset, and ends with another
 * updateButtons() and the clicked signal.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/FocusLeaving.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace zav::ui {

namespace {

struct ButtonInfo
{
    const char* name;
    const char* text;
    const char* hint;
};

// The rows must stay in the order of the Button bits, since the constructor takes row i for the
// button 1 << i and hintOf() finds its row through slotOf().
const ButtonInfo kInfo[DBNavigator::kButtonCount] = {
    {"btnFirst", "|<", "Primero"},         {"btnPrior", "<", "Anterior"},    {"btnNext", ">", "Siguiente"},
    {"btnLast", ">|", "Ultimo"},           {"btnInsert", "+", "Insertar"},   {"btnDelete", "-", "Borrar"},
    {"btnEdit", "^", "Modificar"},         {"btnPost", "\u2713", "Aceptar"}, {"btnCancel", "x", "Cancelar"},
    {"btnRefresh", "\u21bb", "Refrescar"},
};

// Gives the position of the highest set bit, so one single button is expected: Edit, 0x40, is
// halved six times to reach 1 and gives slot 6, the "btnEdit" row.
int slotOf(DBNavigator::Button button)
{
    int slot = 0;
    for (int b = int(button); b > 1; b >>= 1)
        ++slot;
    return slot;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(kInfo[i].name));
        b->setText(QString::fromUtf8(kInfo[i].text));
        b->setToolTip(QString::fromUtf8(kInfo[i].hint));
        b->setStatusTip(QString::fromUtf8(kInfo[i].hint));
        // A press leaves the keyboard in the editor being typed into, so the press itself causes
        // no focus-out there.
        b->setFocusPolicy(Qt::NoFocus);
        const Button which = Button(1 << i);
        // Its press gives up whatever is being typed, unchecked.
        if (which == Cancel)
            markAsCancelCommand(b);
        connect(b, &QToolButton::clicked, this, [this, which] { btnClick(which); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    updateButtons();
}

QString DBNavigator::hintOf(Button button)
{
    return QString::fromUtf8(kInfo[slotOf(button)].hint);
}

void DBNavigator::setDataSource(data::DataSource* source)
{
    // Drops the destroyed handler too; otherwise the end of a former source would clear m_source
    // while it points to the new one.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &data::DataSource::stateChanged, this, &DBNavigator::updateButtons);
        connect(source, &data::DataSource::dataChanged, this, &DBNavigator::updateButtons);
        connect(source, &QObject::destroyed, this, [this] {
            // Cleared before updateButtons(), which would otherwise call into a source that is
            // being destroyed.
            m_source = nullptr;
            updateButtons();
        });
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(Buttons buttons)
{
    m_visible = buttons;
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setVisible(m_visible.testFlag(Button(1 << i)));
}

void DBNavigator::setButtonVisible(Button button, bool visible)
{
    setVisibleButtons(visible ? (m_visible | button) : (m_visible & ~Buttons(button)));
}

QToolButton* DBNavigator::button(Button button) const
{
    return m_buttons[slotOf(button)];
}

bool DBNavigator::isButtonEnabled(Button b) const
{
    return button(b)->isEnabled();
}

// A missing or disabled source, or a closed dataset, turns every button off. While browsing a
// modifiable dataset with rows, with bof() true and eof() false, First, Prior, Post and Cancel are
// off and the other six are on.
void DBNavigator::updateButtons()
{
    data::Dataset* ds = m_source && m_source->enabled() ? m_source->dataSet() : nullptr;
    const bool active = ds && ds->active();
    const bool editing = active && ds->isEditing();
    const bool browse = active && !editing;
    // A closed dataset counts as empty, which also keeps isEmpty() from being called on a null
    // pointer.
    const bool empty = !active || ds->isEmpty();
    const bool modify = active && ds->canModify();
    const bool enabled[kButtonCount] = {
        browse && !ds->bof() && !empty, // First
        browse && !ds->bof() && !empty, // Prior
        browse && !ds->eof() && !empty, // Next
        browse && !ds->eof() && !empty, // Last
        browse && modify,               // Insert
        browse && modify && !empty,     // Delete
        browse && modify,               // Edit
        editing,                        // Post
        editing,                        // Cancel
        browse,                         // Refresh
    };
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i]->setEnabled(isEnabled() && enabled[i]);
}

void DBNavigator::btnClick(Button button)
{
    data::Dataset* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !ds->active())
        return;
    // A veto ends here, with no update of the buttons and no clicked signal.
    if (beforeAction && !beforeAction(button))
        return;
    try {
        switch (button) {
        case First:
            ds->first();
            break;
        case Prior:
            ds->prior();
            break;
        case Next:
            ds->next();
            break;
        case Last:
            ds->last();
            break;
        case Insert:
            ds->insert();
            break;
        case Delete:
            // Answering no skips only the deletion; the buttons are still updated and clicked is
            // still emitted.
            if (!m_confirmDelete || Dialogs::confirm(QStringLiteral("¿Borrar registro?")))
                ds->deleteRecord();
            break;
        case Edit:
            ds->edit();
            break;
        case Post:
            ds->post();
            break;
        case Cancel:
            ds->cancel();
            break;
        case Refresh:
            ds->refresh();
            break;
        }
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    // Done before the signal, so a listener finds the buttons already matching the dataset's new
    // state.
    updateButtons();
    Q_EMIT clicked(button);
}

} // namespace zav::ui
