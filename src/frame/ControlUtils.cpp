/*
 * Judges a from/to pair only by whether each edit holds text, not by order or format: "9" to "1"
 * passes as a range.
 */
#include "frame/ControlUtils.h"

#include "platform/ui/Dialogs.h"

#include <QLineEdit>

namespace zav {

bool CheckRangeEdits(const QLineEdit& from, const QLineEdit& to, const QString& what, bool& ranged)
{
    const bool hasFrom = !from.text().trimmed().isEmpty();
    const bool hasTo = !to.text().trimmed().isEmpty();
    if (hasFrom == hasTo) {
        ranged = hasFrom;
        return true;
    }
    Dialogs::error(QStringLiteral("Debe Seleccionar ") + what + (hasFrom ? QStringLiteral(" Final") : QStringLiteral(" Inicial")));
    return false;
}

} // namespace zav
