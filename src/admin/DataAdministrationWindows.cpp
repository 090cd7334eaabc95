#include "admin/DataAdministrationWindows.h"

#include "admin/audit/TfmGralAudit.h"
#include "admin/maintenance/TfmRecSdos.h"
#include "admin/maintenance/TfmReindex.h"
#include "frame/windows/WindowRegistry.h"

namespace zav {

void RegisterDataAdministrationWindows()
{
    RegisterForm<TfmGralAudit>(QStringLiteral("TfmGralAudit"));
    RegisterForm<TfmRecSdos>(QStringLiteral("TfmRecSdos"));
    RegisterForm<TfmReindex>(QStringLiteral("TfmReindex"));
}

} // namespace zav
