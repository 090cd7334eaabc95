#pragma once
// The engine every store of the process uses, chosen from the installation
// config before anything opens a folder: the embedded SQLite, or the
// PostgreSQL server the config names. The program's start-up, the installer
// and the demo choose it; nothing else does.
#include "platform/os/InstallConfig.h"

namespace zav::data {

// "host:port" of the server the settings name, with the driver's defaults
// for what they leave empty (the local socket folder, port 5432), for
// messages. Never holds the password.
QString ServerAddress(const os::InstallConfig::Database& settings);

// Makes the engine of settings (as InstallConfig::connectionSettings() gives
// them) the one every store opened from now on uses. For the server engine
// the server is asked first: when it cannot be reached nothing changes and
// false comes back, with one Spanish sentence naming its host and port (and
// the driver's reason, never the password) in *error.
bool SelectStoreEngine(const os::InstallConfig::Database& settings, QString* error);

} // namespace zav::data
