#include "platform/ui/DateEdit.h"

#include "platform/ui/FocusLeaving.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/os/TypedDate.h"
#include "platform/ui/FieldDisplay.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace zav::ui {

namespace {

const char* const kCalendarName = "frmCalendario";

// Closes the calendar when its edit stops taking a date (disabled, made read
// only, hidden: the record under it left editing, the window closing). Left
// open, the calendar would hold the keyboard with nothing in it that takes a
// key, Escape included. A child of the calendar, it goes with it.
class CalendarCloser : public QObject
{
public:
    CalendarCloser(QLineEdit* edit, QWidget* calendar) : QObject(calendar), m_edit(edit), m_calendar(calendar)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit &&
            ((event->type() == QEvent::EnabledChange && !m_edit->isEnabled()) ||
             (event->type() == QEvent::ReadOnlyChange && m_edit->isReadOnly()) || event->type() == QEvent::Hide))
            m_calendar->close();
        return false;
    }

private:
    QLineEdit* m_edit;
    QWidget* m_calendar;
};

} // namespace

namespace {

std::function<QDate()>& calendarStart()
{
    static std::function<QDate()> start;
    return start;
}

// The widest text a date is typed as ("31/12/2026"); letters never.
constexpr int kTypedWidth = 10;

} // namespace

DateEdit::DateEdit(QWidget* parent) : DateEdit(QDate(), parent) {}

DateEdit::DateEdit(const QDate& date, QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kTypedWidth);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\- ]*")), this));
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("actCalendario"));
    calendar->setToolTip(QStringLiteral("Calendario (Alt+Abajo)"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_typing = true;
        userTyped();
    });
    showDate(date);
}

void DateEdit::setCalendarStart(std::function<QDate()> start)
{
    calendarStart() = std::move(start);
}

void DateEdit::showDate(const QDate& date)
{
    m_date = date.isValid() ? date : QDate();
    m_typing = false;
    setText(m_date.isValid() ? m_date.toString(FieldDisplay::datePattern()) : QString());
}

void DateEdit::setDate(const QDate& date)
{
    const QDate before = m_date;
    showDate(date);
    if (m_date != before)
        Q_EMIT dateChanged(m_date);
}

QDate DateEdit::workingDate()
{
    const QDate start = calendarStart() ? calendarStart()() : QDate();
    return start.isValid() ? start : QDate::currentDate();
}

os::TypedDate DateEdit::typed() const
{
    return os::readTypedDate(text(), m_date.isValid() ? m_date : workingDate());
}

bool DateEdit::takeDate(const QDate& date)
{
    setDate(date);
    return true;
}

bool DateEdit::acceptTyped()
{
    if (!m_typing || isReadOnly())
        return true;
    const os::TypedDate t = typed();
    if (t.outcome == os::TypedDate::Refused) {
        refuse(t.message);
        return false;
    }
    if (t.outcome == os::TypedDate::Empty && !m_allowEmpty) {
        refuse(QStringLiteral("Debe digitar una fecha"));
        return false;
    }
    return takeDate(t.date);
}

void DateEdit::refuse(const QString& message)
{
    // An edit leaving the screen (its window closing) has nobody to tell:
    // what was typed is dropped and the date held stays.
    if (!isVisible()) {
        showDate(m_date);
        return;
    }
    // The keyboard comes back to the edit: a calendar left open over it
    // would keep every key.
    if (auto* calendar = findChild<QWidget*>(QLatin1String(kCalendarName), Qt::FindDirectChildrenOnly);
        calendar && calendar->isVisible())
        calendar->close();
    if (!m_refusing) {
        m_refusing = true;
        Dialogs::error(message);
        m_refusing = false;
    }
    if (QWidget* top = window(); top && !top->isActiveWindow())
        top->activateWindow();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !acceptTyped()) {
        event->accept();
        return;
    }
    // Escape gives the typing up: the date held shows again.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && m_typing) {
        showDate(m_date);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Typing replaces the date, as it does in a cell: the keyboard arrives
    // with the whole text selected (a click places the caret instead).
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A message or the calendar over the window takes the keyboard for a
    // moment: the typing goes on when it comes back. A cancel gives it up.
    const FocusLeaving leaving = focusLeaving(this, event);
    if (leaving == FocusLeaving::ToACancel && m_typing)
        showDate(m_date);
    if (leaving != FocusLeaving::WithinTheWindow || m_refusing)
        return;
    acceptTyped();
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab reads the date before the keyboard moves on, so a refused one
    // keeps it here.
    if (!acceptTyped())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QLatin1String(kCalendarName));
    new CalendarCloser(this, popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calFecha"));
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Colombia));
    calendar->setGridVisible(true);
    QDate start = m_date;
    if (m_typing && typed().outcome == os::TypedDate::Date)
        start = typed().date;
    if (!start.isValid())
        start = workingDate();
    calendar->setSelectedDate(start);
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::activated, popup, [this, popup](const QDate& picked) {
        popup->close();
        pickFromCalendar(picked);
    });
    connect(calendar, &QCalendarWidget::clicked, popup, [this, popup](const QDate& picked) {
        popup->close();
        pickFromCalendar(picked);
    });
    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - popup->width())));
        if (at.y() + popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(at);
    popup->show();
    calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::pickFromCalendar(const QDate& date)
{
    // A date picked is a date typed: the same checks take it.
    setFocus(Qt::PopupFocusReason);
    setText(date.toString(FieldDisplay::datePattern()));
    m_typing = true;
    userTyped();
    acceptTyped();
}

} // namespace zav::ui
