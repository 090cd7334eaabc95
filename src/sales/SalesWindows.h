#pragma once

namespace zav {

// Registers the windows of the sales documents by their class names, so the
// menu's and the toolbars' sales commands open them.
void RegisterSalesWindows();

} // namespace zav
