#include "platform/ui/KeyboardReturn.h"

#include <QApplication>

namespace zav::ui {

KeyboardReturn::KeyboardReturn() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}

KeyboardReturn::~KeyboardReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (QApplication::activeWindow() != m_window) {
        m_window->activateWindow();
        // The display answers the request when it gets to it, after the
        // next key may already have come, or the next box been asked (two
        // checks failing in a row): the window is the active one from now.
        QApplication::setActiveWindow(m_window);
    }
    // What the caller does next (a refused field taking the keyboard back)
    // comes after this and wins.
    if (m_focus && m_focus->isVisible() && m_focus->window() == m_window && QApplication::focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace zav::ui
