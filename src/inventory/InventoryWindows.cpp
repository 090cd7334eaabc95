#include "inventory/InventoryWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "inventory/items/TfmBodega.h"

namespace zav {

void RegisterInventoryWindows()
{
    RegisterForm<TfmBodega>(QStringLiteral("TfmBodega"));
}

} // namespace zav
