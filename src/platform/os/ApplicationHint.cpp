/*
 * Keeps the process-wide hint text and emits changed() when a different text is set.
 */
#include "platform/os/ApplicationHint.h"

namespace zav::os {

ApplicationHint* ApplicationHint::instance()
{
    static ApplicationHint hint;
    return &hint;
}

QString ApplicationHint::text()
{
    return instance()->m_text;
}

void ApplicationHint::setText(const QString& text)
{
    ApplicationHint* hint = instance();
    if (hint->m_text == text)
        return;
    // Stored before the signal, so a slot calling text() sees the new value.
    hint->m_text = text;
    Q_EMIT hint->changed(text);
}

} // namespace zav::os
