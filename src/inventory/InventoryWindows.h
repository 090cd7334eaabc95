#pragma once

namespace zav {

// Registers the windows of the inventory by their class names, so the
// menu's and the toolbars' inventory commands open them.
void RegisterInventoryWindows();

} // namespace zav
