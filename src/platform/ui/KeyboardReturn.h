#pragma once
// Gives the keyboard back, when it goes out of scope, to the window and the
// control that had it when it was made: around a modal dialog, so that the
// next key the user types reaches the window that asked. A window manager
// does that by itself; a display without one gives the keyboard to no window
// once the dialog closes.
//
// A window is active again only once the display has handled the request:
// a dialog asked before then (a check failing twice in a row, its second
// box asked as the first closes) finds no window active. It still belongs
// to the window the keyboard is on its way back to, and gives it back there.
#include <QPointer>
#include <QWidget>

namespace zav::ui {

class KeyboardReturn
{
public:
    KeyboardReturn();
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

    // The window the dialog belongs to (its parent): the active one, or the
    // one the keyboard is on its way back to; nullptr when neither.
    QWidget* window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace zav::ui
