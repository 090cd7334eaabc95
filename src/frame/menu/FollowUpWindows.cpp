#include "frame/menu/FollowUpWindows.h"

#include "frame/forms/TfmFollowOrdc.h"
#include "frame/windows/WindowRegistry.h"

namespace zav {

void RegisterFollowUpWindows()
{
    RegisterWindowClass(QStringLiteral("TfmFollowOrdc"), [](QWidget* owner) -> QWidget* {
        auto* window = new TfmFollowOrdc(owner);
        // A window whose tables would not open was already explained to the
        // user; it is not shown.
        if (!window->Create()) {
            delete window;
            return nullptr;
        }
        return window;
    });
}

} // namespace zav
