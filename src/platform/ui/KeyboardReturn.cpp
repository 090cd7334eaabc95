#include "platform/ui/KeyboardReturn.h"

#include <QApplication>

namespace zav::ui {

namespace {

// The window the last dialog gave the keyboard back to, until the display
// has made it the active one.
QPointer<QWidget>& returningTo()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

KeyboardReturn::KeyboardReturn() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget())
{
    QPointer<QWidget>& returning = returningTo();
    // A window active: the display has answered.
    if (m_window) {
        returning = nullptr;
        return;
    }
    // No window active: the dialog is asked as another closed, before the
    // display made the window that one gave the keyboard back to active.
    if (returning && returning->isVisible()) {
        m_window = returning;
        if (!m_focus)
            m_focus = m_window->focusWidget();
    }
}

KeyboardReturn::~KeyboardReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (QApplication::activeWindow() != m_window) {
        // Only asked for: made active at once, the window would run its
        // activation (the keyboard given to a control, the checks of the one
        // that loses it) in the middle of what the caller does once the
        // dialog is answered, a refusal or a delete. A dialog asked before
        // the display answers still belongs to it.
        m_window->activateWindow();
        returningTo() = m_window;
    }
    // What the caller does next (a refused field taking the keyboard back)
    // comes after this and wins.
    if (m_focus && m_focus->isVisible() && m_focus->window() == m_window && QApplication::focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace zav::ui
