#pragma once
// Multi-line text bound to a Memo (or wide Character) field; Enter starts a
// new line, the text is written when the memo loses the focus.
#include "platform/ui/DataAwareControl.h"

#include <QPlainTextEdit>

namespace zav::ui {

class DBMemo : public QPlainTextEdit, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    QVariant value() const override;
    bool isEmpty() const override;

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    void fieldBound(data::Field* field) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged();
    int m_maxLength = 0;
};

} // namespace zav::ui
