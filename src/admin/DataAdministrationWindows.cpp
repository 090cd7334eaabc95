#include "admin/DataAdministrationWindows.h"

namespace zav {

void RegisterDataAdministrationWindows()
{
    // The re-posting rules stand without a window yet; the recalculation
    // window registers here when it comes.
}

} // namespace zav
