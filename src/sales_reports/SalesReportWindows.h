#pragma once

namespace zav {

// Registers the dispatch windows by their class names, so the menu's
// commands open them.
void RegisterSalesReportWindows();

} // namespace zav
