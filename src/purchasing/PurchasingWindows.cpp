#include "purchasing/PurchasingWindows.h"

#include "frame/windows/WindowRegistry.h"

namespace zav {

void RegisterPurchasingWindows()
{
}

} // namespace zav
