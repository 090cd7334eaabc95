#pragma once
// Number entry bound to a numeric field: right-aligned, accepts only what can
// form a number with the field's decimals, shows the value with the system's
// decimal separator.
#include "platform/ui/DataAwareControl.h"

#include <QLineEdit>

namespace zav::ui {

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
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited();
    int m_decimals = 2;
};

} // namespace zav::ui
