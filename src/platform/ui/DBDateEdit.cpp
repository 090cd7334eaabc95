#include "platform/ui/DBDateEdit.h"

#include "platform/os/SystemLocale.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zav::ui {

namespace {

// The day before the first date the control accepts stands for "no date";
// the special value text shows it blank.
const QDate kNullDate(1899, 12, 31);

QString fourDigitYear(QString pattern)
{
    if (pattern.isEmpty())
        pattern = QStringLiteral("dd/MM/yyyy");
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

} // namespace

DBDateEdit::DBDateEdit(QWidget* parent) : QDateEdit(parent), DataAwareControl(this)
{
    setDisplayFormat(fourDigitYear(os::SystemLocale::shortDatePattern()));
    setMinimumDate(kNullDate);
    setSpecialValueText(QStringLiteral(" "));
    setCalendarPopup(true);
    setDate(kNullDate);
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::onDateChanged);
    connect(this, &QDateEdit::editingFinished, this, [this] {
        if (modified())
            updateRecord();
    });
}

QVariant DBDateEdit::value() const
{
    return isNull() ? QVariant() : QVariant(date());
}

bool DBDateEdit::isNull() const
{
    return date() <= kNullDate;
}

void DBDateEdit::display(const QVariant& value)
{
    m_showing = true;
    QDate d = value.isNull() ? QDate() : value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    setDate(d.isValid() && d > kNullDate ? d : kNullDate);
    m_showing = false;
}

void DBDateEdit::applyEditable(bool editable)
{
    QDateEdit::setReadOnly(!editable);
}

void DBDateEdit::keyPressEvent(QKeyEvent* event)
{
    // Emptying the whole text is how the user removes a date.
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (erase && !isReadOnly() && lineEdit()->selectedText() == lineEdit()->text()) {
        setDate(kNullDate);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DBDateEdit::focusOutEvent(QFocusEvent* event)
{
    QDateEdit::focusOutEvent(event);
    if (modified())
        updateRecord();
}

void DBDateEdit::onDateChanged()
{
    if (m_showing)
        return;
    userChanged();
}

} // namespace zav::ui
