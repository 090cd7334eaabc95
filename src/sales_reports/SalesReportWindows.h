#pragma once

namespace zav {

// Registers the sales reports' windows by class name, for the menu.
void RegisterSalesReportWindows();

} // namespace zav
