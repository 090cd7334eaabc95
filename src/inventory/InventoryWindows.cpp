#include "inventory/InventoryWindows.h"

#include "frame/windows/WindowRegistry.h"
#include "inventory/items/TfmBodega.h"
#include "inventory/items/TfmParamInv.h"

namespace zav {

void RegisterInventoryWindows()
{
    RegisterForm<TfmParamInv>(QStringLiteral("TfmParamInv"));
    RegisterForm<TfmBodega>(QStringLiteral("TfmBodega"));
}

} // namespace zav
