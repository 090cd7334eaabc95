#pragma once

namespace zav {

// Registers the purchasing windows by their class names, so the menu's
// purchasing commands open them.
void RegisterPurchasingWindows();

} // namespace zav
