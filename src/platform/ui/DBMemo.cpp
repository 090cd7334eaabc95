/*
 * Shows a field's text in a multi-line editor and writes it back when the focus moves within the
 * window: edits reach userChanged(), and focusOutEvent() decides whether the typing is written,
 * kept or dropped.
 */
#include "platform/ui/DBMemo.h"

#include "platform/ui/FocusLeaving.h"

#include "platform/data/Field.h"

namespace zav::ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), DataAwareControl(this)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
}

QVariant DBMemo::value() const
{
    return toPlainText();
}

bool DBMemo::isEmpty() const
{
    return toPlainText().trimmed().isEmpty();
}

void DBMemo::display(const QVariant& value)
{
    const QString t = value.isNull() ? QString() : value.toString();
    // Equal text is left alone because setPlainText() resets the cursor and the undo history.
    if (t != toPlainText())
        setPlainText(t);
}

void DBMemo::applyEditable(bool editable)
{
    QPlainTextEdit::setReadOnly(!editable);
}

void DBMemo::fieldBound(data::Field* field)
{
    m_maxLength = field->dataType() == data::FieldType::Character ? field->size() : 0;
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    const FocusLeaving leaving = focusLeaving(this, event);
    // Dropping clears modified(), so the test below finds nothing to write.
    if (leaving == FocusLeaving::ToACancel)
        dropTyped();
    QPlainTextEdit::focusOutEvent(event);
    if (leaving == FocusLeaving::WithinTheWindow && modified())
        updateRecord();
}

void DBMemo::onTextChanged()
{
    // textChanged also fires for text set by display(); userChanged() tells
    // the two apart.
    if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
        QTextCursor c = textCursor();
        // This fires textChanged again, and that inner call, now within the limit, is the one that
        // reaches userChanged().
        setPlainText(toPlainText().left(m_maxLength));
        c.setPosition(m_maxLength);
        setTextCursor(c);
        return;
    }
    userChanged();
}

} // namespace zav::ui
