#pragma once
// Date entry bound to a Date field, in the system's short-date order with a
// four-digit year. It has an empty state (shown blank) that stands for the
// NULL date: Delete or Backspace over the whole text empties it.
#include "platform/ui/DataAwareControl.h"

#include <QDateEdit>

namespace zav::ui {

class DBDateEdit : public QDateEdit, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    // A QDate, or null for the empty state.
    QVariant value() const override;
    bool isNull() const override;

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onDateChanged();
    bool m_showing = false;
};

} // namespace zav::ui
