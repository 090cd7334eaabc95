#include "frame/MenuWindows.h"

#include "frame/Parametros.h"
#include "frame/TfmConfImpText.h"
#include "frame/WindowRegistry.h"

namespace zav {

void RegisterMenuWindows()
{
    // The text printer family is kept per company and year: the window reads
    // the file of the session's work folder when it opens.
    RegisterWindowClass(QStringLiteral("TfmConfImpText"),
                        [](QWidget* owner) -> QWidget* { return new TfmConfImpText(gParams.WorkPath, owner); });
}

} // namespace zav
