#include "frame/data/AdsAlias.h"

#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"

namespace zav {

namespace {

const QString kSection = QStringLiteral("DATABASES");
// The table type the original engine reads after the folder: CDX tables.
const QString kTableType = QStringLiteral(";C");

} // namespace

QString GetWindowsDirectoryPath()
{
    QString dir = os::userConfigDir();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString AdsIniFileName()
{
    return GetWindowsDirectoryPath() + QStringLiteral("ADS.INI");
}

bool WriteAdsAlias(const QString& aliasName, const QString& path)
{
    os::IniFile ini(AdsIniFileName());
    if (!ini.isReadable() || !ini.writeString(kSection, aliasName, path + kTableType) || !ini.save()) {
        // A connection would otherwise go on to whatever folder the alias
        // named before, without anyone knowing.
        Dialogs::error(QStringLiteral("No se pudo registrar el alias ") + aliasName + QStringLiteral(" en ") +
                       ini.fileName() +
                       (ini.errorString().isEmpty() ? QString() : QStringLiteral("\r") + ini.errorString()));
        return false;
    }
    return true;
}

std::optional<QString> ReadAdsAlias(const QString& aliasName)
{
    const os::IniFile ini(AdsIniFileName());
    if (!ini.valueExists(kSection, aliasName))
        return std::nullopt;
    QString value = ini.readString(kSection, aliasName);
    // Only the table-type suffix goes: a folder may itself hold ';'.
    const qsizetype semi = value.lastIndexOf(QLatin1Char(';'));
    if (semi >= 0 && value.size() - semi <= 2)
        value.truncate(semi);
    if (value.trimmed().isEmpty())
        return std::nullopt;
    return value;
}

void InstallAdsAliasResolver()
{
    data::Connection::setAliasResolver(&ReadAdsAlias);
}

} // namespace zav
