#include "frame/menu/MenuWindows.h"

#include "frame/core/Parametros.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/prints/TfmConfImpText.h"

namespace zav {

void RegisterMenuWindows()
{
    // The text printer family is kept per company and year: the window reads
    // the file of the session's work folder when it opens.
    RegisterWindowClass(QStringLiteral("TfmConfImpText"),
                        [](QWidget* owner) -> QWidget* { return new TfmConfImpText(gParams.WorkPath, owner); });
}

} // namespace zav
