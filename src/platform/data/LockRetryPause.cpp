/*
 * Waits between lock attempts while blinking a text in the application hint. The hint itself is
 * the blink state: wait() compares it to choose text or blank, so no flag is kept.
 */
#include "platform/data/LockRetryPause.h"

#include "platform/os/ApplicationHint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace zav::data {

QString LockRetryPause::statusText()
{
    return QStringLiteral("* * *   INTENTANDO BLOQUEAR REGISTRO  * * * ");
}

void LockRetryPause::wait()
{
    using os::ApplicationHint;
    ApplicationHint::setText(ApplicationHint::text() == statusText() ? QString() : statusText());
    sleep(kIntervalMs);
}

void LockRetryPause::finish()
{
    using os::ApplicationHint;
    if (ApplicationHint::text() == statusText())
        ApplicationHint::clear();
}

void LockRetryPause::sleep(int ms)
{
    // Off the application's thread there is no window to keep painting, so blocking is enough.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace zav::data
