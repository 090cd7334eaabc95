#include "admin/DataAdministrationWindows.h"

#include "admin/audit/TfmGralAudit.h"
#include "frame/windows/WindowRegistry.h"

namespace zav {

void RegisterDataAdministrationWindows()
{
    RegisterForm<TfmGralAudit>(QStringLiteral("TfmGralAudit"));
}

} // namespace zav
