#pragma once
// Date entry bound to a Date field: the typing of DateEdit, its empty state
// standing for the NULL date. What was typed reaches the field when the user
// leaves the edit (or the dataset posts): a text that is no date, or a date
// the field refuses, is told once and keeps the keyboard here.
#include "platform/ui/DataAwareControl.h"
#include "platform/ui/DateEdit.h"

namespace zav::ui {

class DBDateEdit : public DateEdit, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    // A QDate, or null for the empty state; text being typed counts once it
    // reads as a date.
    QVariant value() const override;
    bool isNull() const override;
    bool isEmpty() const override { return isNull(); }
    bool isValid() const override;

    bool acceptTyped() override;

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    // Text that is no date stops the write (the post stops with its message).
    QVariant valueForField() const override;
    bool takeDate(const QDate& date) override;
    void userTyped() override;
};

} // namespace zav::ui
