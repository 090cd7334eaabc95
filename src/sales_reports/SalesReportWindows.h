#pragma once

namespace zav {

// Registers the sales reports' and the dispatch windows by class name, so
// the menu's commands open them.
void RegisterSalesReportWindows();

} // namespace zav
