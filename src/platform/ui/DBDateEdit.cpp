#include "platform/ui/DBDateEdit.h"

#include "platform/data/DataError.h"
#include "platform/os/TypedDate.h"

namespace zav::ui {

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent), DataAwareControl(this) {}

QVariant DBDateEdit::value() const
{
    if (isTyping()) {
        const os::TypedDate t = typed();
        if (t.outcome == os::TypedDate::Date)
            return t.date;
        if (t.outcome == os::TypedDate::Empty)
            return {};
    }
    return date().isValid() ? QVariant(date()) : QVariant();
}

bool DBDateEdit::isNull() const
{
    return value().isNull();
}

bool DBDateEdit::isValid() const
{
    return (!isTyping() || typed().outcome != os::TypedDate::Refused) && DataAwareControl::isValid();
}

QVariant DBDateEdit::valueForField() const
{
    if (isTyping()) {
        const os::TypedDate t = typed();
        if (t.outcome == os::TypedDate::Refused)
            throw data::DataError(t.message);
    }
    return value();
}

bool DBDateEdit::acceptTyped()
{
    // The text must read as a date before the field is asked to take it,
    // so an unbound edit refuses it too.
    if (!DateEdit::acceptTyped())
        return false;
    if (modified() && !updateRecord()) {
        // The field refused the date (its message told why): the text stays
        // selected for the date to be typed again.
        selectAll();
        return false;
    }
    // The field took it (and showed it back, unless it held that date
    // already): the text reads as the date held.
    if (isTyping()) {
        const QVariant held = value();
        showDate(held.isNull() ? QDate() : held.toDate());
    }
    return true;
}

bool DBDateEdit::takeDate(const QDate& date)
{
    // A bound edit's date goes to the field in acceptTyped (updateRecord):
    // until the field takes it the text stays as typed, so a date the field
    // refuses still shows what the user wrote.
    return field() ? true : DateEdit::takeDate(date);
}

void DBDateEdit::userTyped()
{
    userChanged();
}

void DBDateEdit::display(const QVariant& value)
{
    QDate d = value.isNull() ? QDate() : value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    showDate(d);
}

void DBDateEdit::applyEditable(bool editable)
{
    DateEdit::setReadOnly(!editable);
}

} // namespace zav::ui
