#pragma once

namespace zav {

// Registers the windows of the data administration (balance recalculation,
// reindexing, audits, range printing, imports and exchange) by their class
// names, so a command that names one reaches it. The frame's own
// administration windows (companies, users, profiles) register apart.
void RegisterDataAdministrationWindows();

} // namespace zav
