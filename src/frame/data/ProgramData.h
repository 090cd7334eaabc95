#pragma once
// Where the program's own data (the dictionary, the fixed rows of a new
// installation, the demo company) is found at run time, so no compiled file
// carries the path of the checkout it was built from.
#include <QString>

namespace zav {

// ZAVRINO_DATA_DIR, else share/zavrino beside an installed program, else
// the data folder of the source tree above the folder the program runs
// from. Empty when none of them holds a dictionary.
QString ProgramDataDir();

} // namespace zav
