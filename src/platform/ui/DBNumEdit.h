#pragma once
// Number entry bound to a numeric field: right-aligned, accepts only what can
// form a number with the field's decimals, shows the value with the system's
// decimal separator. A field with a display format or the currency flag
// shows through it (FieldDisplay) whenever the edit is not being typed into:
// read-only, or without the focus; typing starts from the plain number.
#include "platform/ui/DataAwareControl.h"
#include "platform/ui/FocusLeaving.h"

#include <QLineEdit>

class QKeyEvent;

namespace zav::ui {

// The text a key types into a number: the locale's decimal separator for a
// dot or a comma typed where the locale writes the other one (the keypad's
// key, or a user used to the dot), else the key's own text.
QString TypedNumberText(const QKeyEvent& event);

class DBNumEdit : public QLineEdit, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBNumEdit(QWidget* parent = nullptr);

    // A double; null when the text is empty.
    QVariant value() const override;
    bool isEmpty() const override { return text().trimmed().isEmpty(); }
    bool isValid() const override;

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    void fieldBound(data::Field* field) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onTextEdited();
    // Whether the value shows through the field's mask now.
    bool showsFormatted() const;
    // Shows m_shown again, formatted or plain as the edit's state asks.
    void showValue();
    QString plainText(const QVariant& value) const;

    int m_decimals = 2;
    QVariant m_shown;                                       // the value last shown
    bool m_formatted = false;                               // the text is m_shown through the mask, not typed text
    FocusLeaving m_leaving = FocusLeaving::WithinTheWindow; // during a focus-out
    bool m_finishTried = false;                             // editingFinished ran during this focus-out
};

} // namespace zav::ui
