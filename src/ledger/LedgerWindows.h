#pragma once

namespace zav {

// Registers the general ledger's windows by their class names.
void RegisterLedgerWindows();

} // namespace zav
