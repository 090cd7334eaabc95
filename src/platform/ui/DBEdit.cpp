#include "platform/ui/DBEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/DataLink.h"

#include <QFocusEvent>

namespace zav::ui {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), DataAwareControl(this)
{
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Leaving for another window or a cancel: nothing is written (the
        // focus-out says what becomes of the typing).
        if (m_leaving != FocusLeaving::WithinTheWindow)
            return;
        m_finishTried = true;
        updateRecord();
    });
}

QVariant DBEdit::value() const
{
    return text();
}

bool DBEdit::isEmpty() const
{
    return text().trimmed().isEmpty();
}

void DBEdit::setUpperCase(bool value)
{
    m_upperCase = value;
    if (value && text() != text().toUpper())
        setText(text().toUpper());
}

void DBEdit::display(const QVariant& value)
{
    QString t = value.isNull() ? QString() : value.toString();
    if (const data::Field* f = field(); f && !value.isNull() && value.typeId() != QMetaType::QString)
        t = f->asString();
    if (m_upperCase)
        t = t.toUpper();
    setText(t);
    // A text wider than the edit shows from its start ("COMERCIALIZADORA
    // LOS…", not "…ZADORA LOS ANDES SAS"): the caret setText leaves at the
    // end would scroll the start out of sight.
    setCursorPosition(0);
}

void DBEdit::applyEditable(bool editable)
{
    QLineEdit::setReadOnly(!editable);
}

void DBEdit::fieldBound(data::Field* field)
{
    if (field->dataType() == data::FieldType::Character && field->size() > 0)
        setMaxLength(field->size());
    else
        setMaxLength(32767);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    m_finishTried = false;
    m_leaving = focusLeaving(this, event);
    if (m_leaving == FocusLeaving::ToACancel)
        dropTyped();
    QLineEdit::focusOutEvent(event);
    const FocusLeaving leaving = m_leaving;
    m_leaving = FocusLeaving::WithinTheWindow;
    // Left for another control, the text shows from its start again; a
    // message or a list over the window leaves the caret where it is.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
    // editingFinished is not sent when a validator rejects the text; the
    // field must still get what is there. When it was sent and the field
    // refused the text, the refusal was told once already.
    if (leaving == FocusLeaving::WithinTheWindow && modified() && !m_finishTried)
        updateRecord();
}

void DBEdit::onTextEdited(const QString& text)
{
    if (m_upperCase && text != text.toUpper()) {
        const int pos = cursorPosition();
        setText(text.toUpper());
        setCursorPosition(pos);
    }
    if (!userChanged())
        return;
}

} // namespace zav::ui
