#pragma once
// The alias file: "ADS.INI" in the user's configuration folder, section
// "DATABASES", one line alias=folder;C per alias. Connections reach the
// installation folder (ZavrinoGlobal) and the company-year folder
// (ZavrinoTablas) by these names; the log-in and the session start rewrite
// them, so a connection made later goes to the folder last chosen.
#include <QString>
#include <optional>

namespace zav {

// The folder that holds the alias file, with a trailing "/". The name is the
// routine's historical one.
QString GetWindowsDirectoryPath();

// Full name of the alias file.
QString AdsIniFileName();

// Writes alias = path + ";C" into section "DATABASES", replacing an existing
// entry. A file that cannot be written (or a path that could not be read
// back, such as one holding a line break) is reported to the user and gives
// false; the file is then left as it was.
bool WriteAdsAlias(const QString& aliasName, const QString& path);

// The folder an alias names in the alias file (without the ";C" table type);
// std::nullopt when the alias is missing or empty.
std::optional<QString> ReadAdsAlias(const QString& aliasName);

// Makes every data::Connection resolve its alias through the alias file.
void InstallAdsAliasResolver();

} // namespace zav
