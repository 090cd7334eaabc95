/*
 * Pushes a wait cursor onto Qt's override stack and pops it only if pushed, so nested objects keep
 * the hourglass until the outermost ends.
 */
#include "frame/core/HourglassCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zav {

HourglassCursor::HourglassCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

HourglassCursor::~HourglassCursor()
{
    if (m_shown && QCoreApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace zav
