#pragma once
// One-line edit bound to a field. A Character field limits the length to its
// width; the upper-case option turns what is typed into capitals (codes and
// names are stored that way).
#include "platform/ui/DataAwareControl.h"
#include "platform/ui/FocusLeaving.h"

#include <QLineEdit>

namespace zav::ui {

class DBEdit : public QLineEdit, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    QVariant value() const override;
    bool isEmpty() const override;

    bool upperCase() const { return m_upperCase; }
    void setUpperCase(bool value);

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    void fieldBound(data::Field* field) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited(const QString& text);

    bool m_upperCase = false;
    bool m_finishTried = false;                             // editingFinished ran during this focus-out
    FocusLeaving m_leaving = FocusLeaving::WithinTheWindow; // during a focus-out
};

} // namespace zav::ui
