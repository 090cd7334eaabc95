/*
 * Registers the TfmFollowOrdc form class under a text key equal to its class name.
 */
#include "frame/menu/FollowUpWindows.h"

#include "frame/forms/TfmFollowOrdc.h"
#include "frame/windows/WindowRegistry.h"

namespace zav {

void RegisterFollowUpWindows()
{
    RegisterForm<TfmFollowOrdc>(QStringLiteral("TfmFollowOrdc"));
}

} // namespace zav
