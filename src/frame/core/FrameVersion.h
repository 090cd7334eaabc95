#pragma once
#include <QString>

namespace zav {
// Version of the program as the build gives it: major.minor.release.build.
QString programVersion();
} // namespace zav
