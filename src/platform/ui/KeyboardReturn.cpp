#include "platform/ui/KeyboardReturn.h"

#include <QApplication>

namespace zav::ui {

KeyboardReturn::KeyboardReturn() : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()) {}

KeyboardReturn::~KeyboardReturn()
{
    if (!m_window || !m_window->isVisible())
        return;
    if (QApplication::activeWindow() != m_window)
        m_window->activateWindow();
    // What the caller does next (a refused field taking the keyboard back)
    // comes after this and wins.
    if (m_focus && m_focus->isVisible() && m_focus->window() == m_window && QApplication::focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace zav::ui
