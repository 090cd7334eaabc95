#pragma once
// Typing as the user types: every key goes to the widget that has the
// keyboard focus at that moment (QApplication::focusWidget(), or the active
// window when no control has it), never to a widget the test picked, so a
// key that lands in the wrong control, or in none, shows up as the fault it
// is. Used by the window tests only (it needs
// the widget library).
//
//     test::KeyTyping keys;
//     keys.type("CAJA GENERAL");   // capitals are typed with Shift
//     keys.press(Qt::Key_Return);
//     keys.press(Qt::Key_Insert, Qt::ControlModifier);
//     EXPECT_EQ(keys.focusName(), "edtNombre");
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>


namespace zav::test {

class KeyTyping
{
public:
    // The widget that has the keyboard focus; nullptr when none has it.
    static QWidget* focused() { return QApplication::focusWidget(); }
    // The widget the next key goes to: an open menu, the focused widget, or
    // else the active window itself (where the display sends a key when no control of the
    // window has the focus); nullptr when no window is active.
    static QWidget* receiver()
    {
        // An open popup (a menu, a calendar) holds the keyboard until it
        // closes: its control with the focus gets the key, else the popup.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QWidget* inside = popup->focusWidget();
            return inside ? inside : popup;
        }
        QWidget* w = focused();
        return w ? w : QApplication::activeWindow();
    }
    // Its objectName, in the form assertions print ("<no focus>" when none).
    static std::string focusName()
    {
        QWidget* w = focused();
        return w ? w->objectName().toStdString() : std::string("<no focus>");
    }

    // The keyboard is with a control of window that the user can see.
    static bool focusedIn(const QWidget* window)
    {
        QWidget* w = focused();
        return w && window->isAncestorOf(w) && w->isVisible();
    }

    // What a click in the window does for the keyboard: its first control
    // that takes the focus gets it.
    static void giveFocusTo(QWidget* window)
    {
        QApplication::setActiveWindow(window->window());
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (window->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }

    // Each character as its own key press to whatever has the focus then
    // (a key may move the focus); capitals go with Shift, as a keyboard
    // sends them.
    static void type(const QString& text)
    {
        for (const QChar c : text) {
            settle();
            QWidget* w = receiver();
            if (!w) {
                reportNoFocus(QString(c));
                return;
            }
            if (c.unicode() < 128) {
                const Qt::KeyboardModifiers shift = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
                QTest::keyClick(w, char(c.unicode()), shift);
            } else {
                // A letter a plain keyboard lacks (ñ, é) arrives as its text.
                QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    // A key with its modifiers as a keyboard sends them: each modifier
    // pressed first and released last (some receivers act on the modifier
    // itself, as the MDI area does on Ctrl).
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        settle();
        if (!receiver()) {
            reportNoFocus(QKeySequence(int(key) | int(modifiers)).toString());
            return;
        }
        const std::pair<Qt::KeyboardModifier, Qt::Key> held[] = {
            {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}, {Qt::ShiftModifier, Qt::Key_Shift}};
        Qt::KeyboardModifiers down;
        for (const auto& [modifier, modifierKey] : held) {
            if (!(modifiers & modifier))
                continue;
            down |= modifier;
            QTest::keyPress(receiver(), modifierKey, down);
        }
        QTest::keyClick(receiver(), key, modifiers);
        for (int i = 2; i >= 0; --i) {
            if (!(modifiers & held[i].first))
                continue;
            down &= ~held[i].first;
            if (QWidget* w = receiver())
                QTest::keyRelease(w, held[i].second, down);
        }
    }
    // The same key n times.
    static void pressTimes(int times, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < times; ++i)
            press(key, modifiers);
    }

    // A step of the path whose keys a fault may swallow: when done() is
    // false after the keys, the failure is recorded with what the user
    // expected, and repair() puts the window where the keys should have, so
    // the rest of the path is still tried (and its own faults still found).
    static void step(const std::function<void()>& keys, const std::function<bool()>& done,
                     const std::function<void()>& repair, const QString& expected)
    {
        keys();
        if (done())
            return;
        ADD_FAILURE() << expected.toStdString() << " (the keyboard was with " << focusName() << ")";
        repair();
    }
    // The keyboard is where the user expects it; otherwise the failure is
    // recorded and the focus put there, as a window manager would have
    // given it back.
    static void expectFocus(QWidget* expected, const QString& when)
    {
        // The keyboard may come back through queued events (a window
        // activated again): as much time as between two keys of a fast typist.
        QElapsedTimer clock;
        clock.start();
        while (focused() != expected && clock.elapsed() < 100) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qSleep(5);
        }
        if (focused() == expected)
            return;
        ADD_FAILURE() << when.toStdString() << ": the keyboard is with " << focusName() << ", not with "
                      << expected->objectName().toStdString();
        QApplication::setActiveWindow(expected->window());
        expected->setFocus(Qt::OtherFocusReason);
    }

    // Runs what the user does in a modal window (a dialog's exec, a message
    // loop) once that window is up with the focus inside it, so the keys go
    // where the user's would. ready says when it is; the answer runs once.
    // The call that opens the window comes after this one.
    static void whenReady(const std::function<bool()>& ready, const std::function<void()>& answer, int timeoutMs = 5000)
    {
        auto* poll = new QTimer;
        auto* clock = new QElapsedTimer;
        clock->start();
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, clock, ready, answer, timeoutMs] {
            if (!ready()) {
                if (clock->elapsed() < timeoutMs)
                    return;
                ADD_FAILURE() << "the window the keys were meant for never had the focus";
            } else {
                answer();
            }
            poll->stop();
            poll->deleteLater();
            delete clock;
        });
        poll->start();
    }
    // Ready when the modal widget is of type W, visible, and holds the focus.
    template <class W> static std::function<bool()> modalWithFocus()
    {
        return [] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            return w && w->isVisible() && focused() && w->isAncestorOf(focused());
        };
    }

private:
    // What happens between two keys of a person typing: the events already
    // posted (a window activated, a focus handed on) are delivered. A window
    // asked to activate while they were (a box closed by work they ran
    // gives the keyboard back) is answered by the display in its turn, and
    // a key the user types comes through the display behind that answer: as
    // much time as between two keys of a fast typist.
    static void settle()
    {
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        while (!receiver() && clock.elapsed() < 100) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qSleep(5);
        }
    }

    static void reportNoFocus(const QString& key)
    {
        ADD_FAILURE() << "no window has the keyboard for the key " << key.toStdString();
    }
};

} // namespace zav::test
