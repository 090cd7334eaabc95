#pragma once
// Gives the keyboard back, when it goes out of scope, to the window and the
// control that had it when it was made: around a modal dialog, so that the
// next key the user types reaches the window that asked. A window manager
// does that by itself; a display without one gives the keyboard to no window
// once the dialog closes.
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

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};

} // namespace zav::ui
