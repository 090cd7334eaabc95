#pragma once

namespace zav {

// Registers the ledger reports by their class names, so a command or a
// window that names one reaches it; by name they run on the session's
// period with the options dialog's first choices (level 1, the month,
// accounts without figures left out; a test book).
void RegisterLedgerReportWindows();

} // namespace zav
