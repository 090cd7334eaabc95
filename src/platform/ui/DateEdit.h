#pragma once
// Date entry as a bookkeeper types it: one line of text, day, month and
// year in the system's short-date order, with or without separators
// (os::readTypedDate). The text is read when the user leaves the edit (Tab,
// Enter, a click elsewhere): a date shows again in the four-digit-year form,
// anything else is refused with a Spanish message and the keyboard stays.
// There are no sections to move between: Tab and Enter leave the edit.
//
// Alt+Down, F4 or the button at its right end opens a calendar on the date
// shown, or on the session's working date when the edit is empty.
#include <QDate>
#include <QLineEdit>
#include <functional>

namespace zav::os {
struct TypedDate;
}

namespace zav::ui {

class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    explicit DateEdit(const QDate& date, QWidget* parent = nullptr);

    // The date the edit holds (the last one accepted or set); null when
    // empty. Text being typed is not a date until it is accepted.
    QDate date() const { return m_date; }
    // Shows a date (null: empty) as the edit's own, dropping what was typed.
    void setDate(const QDate& date);

    // An empty edit stands for "no date" when allowed; otherwise leaving it
    // empty is refused. Allowed by default.
    bool allowsEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool allow) { m_allowEmpty = allow; }

    // Something was typed since the date was last shown.
    bool isTyping() const { return m_typing; }
    // The typed text, read.
    os::TypedDate typed() const;
    // Takes what was typed: true when the edit now holds a date (or empty,
    // where allowed) or nothing was typed; otherwise the user is told why,
    // the keyboard stays here and the answer is false.
    virtual bool acceptTyped();

    void showCalendar();
    // The date a calendar opens on when the edit is empty (the frame gives
    // the session's working date); today when none is set.
    static void setCalendarStart(std::function<QDate()> start);
    // That date: the session's working date, or today. A date typed without
    // its year (or month) takes them from the date the entry holds, else
    // from this one.
    static QDate workingDate();

Q_SIGNALS:
    // The date the edit holds changed (accepted from typing or the
    // calendar, or set).
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // The typed date is taken; by default the edit holds it and says so.
    virtual bool takeDate(const QDate& date);
    // The user changed the text (typing or the calendar).
    virtual void userTyped() {}
    // Shows a date without telling anyone, ending the typing.
    void showDate(const QDate& date);
    // Tells the user why the text is refused and keeps the keyboard here.
    void refuse(const QString& message);

private:
    void pickFromCalendar(const QDate& date);

    QDate m_date;
    bool m_allowEmpty = true;
    bool m_typing = false;
    bool m_refusing = false;
};

} // namespace zav::ui
