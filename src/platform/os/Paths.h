#pragma once
// Per-user folders of the program: where the alias file, the toolbar layouts
// and other per-user files live. ZAVRINO_USER_DIR overrides the base folder
// (tests and portable installs).
#include <QString>

namespace zav::os {

// Per-user configuration folder (created when missing).
QString userConfigDir();
// Per-user runtime folder, for locks that must vanish with the session.
QString userRuntimeDir();
// "UNC form" of the original design: the canonical absolute path.
QString canonicalPath(const QString& path);
// The nearest folder, from start upwards, that holds the relative path
// marker (a file or folder); empty when none does. Programs built from the
// source tree find its data this way at run time, so no compiled file
// carries the checkout's path.
QString findUpwards(const QString& start, const QString& marker);

} // namespace zav::os
