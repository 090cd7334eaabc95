#include "frame/forms/DescriptionRepeat.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <utility>

namespace zav {

DescriptionRepeat::DescriptionRepeat(ui::DBGrid* grid, data::Dataset* lines, const QString& descriptionField)
    : m_grid(grid), m_lines(lines), m_descriptionField(descriptionField)
{
}

bool DescriptionRepeat::undoForTypedText(QKeyEvent* event)
{
    // Only the key right after the repeat decides, and only a character of
    // text. A modifier pressed on its own (the Shift of the next capital) is
    // not that key.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return false;
    default:
        break;
    }
    const bool pending = std::exchange(m_pending, false);
    const QString text = event->text();
    if (!pending || text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & Qt::ControlModifier) ||
        m_grid->isEditingCell() || !m_lines->active() || m_lines->state() != data::DatasetState::Insert ||
        m_grid->column(m_grid->selectedIndex()).fieldName != m_descriptionField)
        return false;
    for (const auto& [field, value] : m_before)
        m_lines->fieldByName(field)->setValue(value);
    // The A goes to the grid as the letter it was (it opens the cell), then
    // this key to the cell's editor.
    m_typingThrough = true;
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    QApplication::sendEvent(m_grid, &letter);
    m_typingThrough = false;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == m_grid || !m_grid->isAncestorOf(editor))
        return false;
    QKeyEvent again(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(), event->count());
    QApplication::sendEvent(editor, &again);
    return true;
}

bool DescriptionRepeat::repeat(QKeyEvent* event, const std::function<Values()>& values)
{
    // A cell editor already open is typing: so is the key a grid forwards to
    // the editor it opens for it (the first letter typed into an empty grid,
    // whose first cell is the description).
    if (event->key() != Qt::Key_A || event->modifiers() != Qt::ShiftModifier || !m_lines->active() ||
        m_grid->isEditingCell() || m_lines->state() != data::DatasetState::Insert ||
        m_grid->column(m_grid->selectedIndex()).fieldName != m_descriptionField ||
        !m_grid->currentCellText().trimmed().isEmpty())
        return false;
    m_before.clear();
    for (const auto& [field, value] : values()) {
        m_before << qMakePair(field, m_lines->fieldByName(field)->value());
        m_lines->fieldByName(field)->setValue(value);
    }
    m_pending = true;
    return true;
}

} // namespace zav
