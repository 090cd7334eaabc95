/*
 * Loads an installation's settings from an INI file into an InstallConfig, hands them out, and
 * merges them back into a file. read() fills the object and sets its status, so callers check
 * status() before using the values: a failed read still carries whatever was read up to that
 * point. database() gives the stored values, while connectionSettings() completes a copy from the
 * password file and the environment. passwordFileState() is the check to run before connecting, as
 * connectionSettings() does not report a password file it cannot open. Both read() and write() go
 * through IniFile.
 */
#include "platform/os/InstallConfig.h"

#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zav::os {

// These spellings are the file format. Changing one makes read() miss the value in existing files,
// and write() would then add a second key beside the old line, which it no longer recognises.
const QString InstallConfig::InstallationSection = QStringLiteral("Installation");
const QString InstallConfig::InstallPathKey = QStringLiteral("Zavrino Path");
const QString InstallConfig::MachineCodeKey = QStringLiteral("Machine Code");
const QString InstallConfig::DatabaseSection = QStringLiteral("Database");
const QString InstallConfig::FiscalDrivesSection = QStringLiteral("Fiscal Drives");

namespace {

const QString kEngine = QStringLiteral("engine");
const QString kHost = QStringLiteral("host");
const QString kPort = QStringLiteral("port");
const QString kDatabase = QStringLiteral("database");
const QString kUser = QStringLiteral("user");
// No value is ever taken from this key: read() refuses a file where it is filled in, and write()
// erases it.
const QString kPassword = QStringLiteral("password");
const QString kPasswordFile = QStringLiteral("passwordfile");
const QString kProviderCode = QStringLiteral("Provider Code");
const QString kResolutionNumber = QStringLiteral("Resolution Number");
const QString kResolutionYear = QStringLiteral("Resolution Year");
const QString kInstallationNumber = QStringLiteral("Installation Number");

// Fills only a gap, so a value already set wins over the environment. An unset variable leaves the
// value empty.
void fillFromEnv(QString& value, const char* variable)
{
    if (value.isEmpty())
        value = qEnvironmentVariable(variable);
}

} // namespace

QString InstallConfig::systemFilePath()
{
    return QStringLiteral("/etc/zavrino/zavrino.ini");
}

QString InstallConfig::filePath()
{
    const QString over = qEnvironmentVariable("ZAVRINO_CONFIG");
    return over.isEmpty() ? systemFilePath() : over;
}

QString InstallConfig::missingMessage()
{
    // Both paths go into one arg() call, so a "%2" that happens to be part of the first path is
    // not replaced by the second.
    return QStringLiteral("No existe la configuración de la instalación %1.\rLa crea la instalación: zavrino "
                          "--install CARPETA (como root para %2; la variable ZAVRINO_CONFIG nombra otro archivo)")
        .arg(filePath(), systemFilePath());
}

// write() stores this name and engineNamed() reads it back. A new engine needs a case in both,
// because here everything except Postgresql is written as "sqlite".
QString InstallConfig::engineName(Engine engine)
{
    return engine == Engine::Postgresql ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

std::optional<InstallConfig::Engine> InstallConfig::engineNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("sqlite"))
        return Engine::Sqlite;
    if (n == QLatin1String("postgresql"))
        return Engine::Postgresql;
    return std::nullopt;
}

bool InstallConfig::writePasswordFile(const QString& path, const QString& password, QString* error)
{
    // Returns false so that each check can report and leave in one statement; error may be null.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    // connectionSettings() reads only the first line of the file, so a password with a line break
    // would come back cut short.
    if (password.contains(QLatin1Char('\n')) || password.contains(QLatin1Char('\r')))
        return fail(QStringLiteral("la clave contiene saltos de línea"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("no se pudo crear la carpeta"));
    // Owner-only from the start: the secret is never readable by others,
    // not even for a moment.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Set before the password is written, so the temporary file that QSaveFile fills is already
    // restricted when the secret reaches it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(password.toUtf8() + '\n');
    // Only commit() puts the new file in the place of the old one. It also fails when an earlier
    // write() failed, which is why the result of write() is not tested above.
    if (!file.commit())
        return fail(file.errorString());
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(QStringLiteral("no se pudieron fijar sus permisos"));
    return true;
}

InstallConfig InstallConfig::read(const QString& path)
{
    InstallConfig cfg;
    // Set before any check, since passwordFileState() names this path in its messages.
    cfg.m_path = path;
    // IniFile takes a missing file for an empty one, so without this test a missing configuration
    // would be reported as Unreadable for lacking its installation path.
    if (!QFileInfo::exists(path)) {
        cfg.m_status = Status::Missing;
        cfg.m_error = QStringLiteral("%1: no existe").arg(path);
        return cfg;
    }
    const IniFile ini(path);
    // Returns a copy of cfg as filled so far. After a failure the database part may still hold its
    // defaults, engine Sqlite among them, so it must not be used to connect.
    auto fail = [&](const QString& why) {
        cfg.m_status = Status::Unreadable;
        cfg.m_error = path + QStringLiteral(": ") + why;
        return cfg;
    };
    if (!ini.isReadable())
        return fail(ini.errorString());

    cfg.m_installPath = ini.readString(InstallationSection, InstallPathKey);
    cfg.m_machineCode = ini.readString(InstallationSection, MachineCodeKey);
    cfg.m_providerCode = ini.readString(InstallationSection, kProviderCode);
    cfg.m_resolutionNumber = ini.readString(InstallationSection, kResolutionNumber);
    cfg.m_resolutionYear = ini.readString(InstallationSection, kResolutionYear);
    cfg.m_installationNumber = ini.readString(InstallationSection, kInstallationNumber);
    // Only the first character of a key counts and case is dropped: "D=/srv/d" is stored under
    // "d".
    for (const QString& letter : ini.keys(FiscalDrivesSection))
        cfg.setFiscalDriveFolder(letter.isEmpty() ? QChar() : letter.at(0),
                                 ini.readString(FiscalDrivesSection, letter));
    if (cfg.m_installPath.isEmpty())
        return fail(QStringLiteral("falta \"%1\"").arg(InstallPathKey));

    Database& db = cfg.m_database;
    const QString engine = ini.readString(DatabaseSection, kEngine);
    if (const auto known = engineNamed(engine))
        db.engine = *known;
    else
        // Falling back to the embedded engine would open an empty local
        // database in place of the company's data on the server.
        return fail(QStringLiteral("motor de base de datos desconocido \"%1\"").arg(engine));

    db.host = ini.readString(DatabaseSection, kHost);
    const QString port = ini.readString(DatabaseSection, kPort);
    // An absent or empty port stays 0, the driver's default, but a written one must be in range:
    // "5432" is accepted, while "0", "70000" and "abc" make the read fail.
    if (!port.isEmpty()) {
        bool ok = false;
        db.port = port.toInt(&ok);
        if (!ok || db.port < 1 || db.port > 65535)
            return fail(QStringLiteral("puerto inválido \"%1\"").arg(port));
    }
    db.database = ini.readString(DatabaseSection, kDatabase);
    db.user = ini.readString(DatabaseSection, kUser);
    // Every user of a machine may read the config: a password there is
    // refused, saying where it goes instead.
    if (!ini.readString(DatabaseSection, kPassword).isEmpty())
        return fail(QStringLiteral("la clave del servidor no va en la configuración (password= de [Database]): "
                                   "guárdela en un archivo que solo su dueño pueda leer (chmod 600) y nómbrelo con "
                                   "passwordfile=, o en ~/.pgpass de cada usuario del sistema; luego borre la línea "
                                   "password="));
    db.passwordFile = ini.readString(DatabaseSection, kPasswordFile);
    cfg.m_status = Status::Ok;
    return cfg;
}

QString InstallConfig::fiscalDriveFolder(QChar drive) const
{
    const QString letter = QString(drive).toLower();
    for (const auto& [key, folder] : m_fiscalDrives) {
        // An entry with an empty folder counts as not listed. With the installation in
        // /srv/zavrino and nothing set for C, the result is /srv/zavrino/fiscal/c.
        if (key == letter && !folder.isEmpty())
            return folder;
    }
    return QDir(m_installPath).filePath(QStringLiteral("fiscal/") + letter);
}

// Keeps one entry per lower-case letter, replacing the folder of a letter already present. An
// empty folder is stored too, not dropped: that entry is what makes write() remove the letter's
// line from the file.
void InstallConfig::setFiscalDriveFolder(QChar drive, const QString& folder)
{
    const QString letter = QString(drive).toLower();
    if (letter.trimmed().isEmpty())
        return;
    for (auto& entry : m_fiscalDrives) {
        if (entry.first == letter) {
            entry.second = folder;
            return;
        }
    }
    m_fiscalDrives.append({letter, folder});
}

// Checks run from existence to access to permissions, so the message names the first obstacle.
// NotNamed and Ok leave *message untouched.
InstallConfig::PasswordFile InstallConfig::passwordFileState(QString* message) const
{
    const QString path = m_database.passwordFile;
    if (m_database.engine != Engine::Postgresql || path.isEmpty())
        return PasswordFile::NotNamed;
    const auto told = [message](PasswordFile state, const QString& text) {
        if (message)
            *message = text;
        return state;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return told(PasswordFile::Missing,
                    QStringLiteral("No existe el archivo de la clave del servidor %1, que nombra passwordfile= en la "
                                   "configuración %2. Créelo con la clave en su primera línea y que solo su dueño "
                                   "pueda leerlo (chmod 600), o corrija passwordfile=")
                        .arg(path, m_path));
    QFile file(path);
    // Opening the file tests access as the user running the program, which the permission bits
    // alone would not show. A folder at that path is refused as well.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return told(PasswordFile::Unreadable,
                    QStringLiteral("No se puede leer el archivo de la clave del servidor %1, que nombra passwordfile= "
                                   "en la configuración %2: debe poder leerlo el usuario del sistema que inicia "
                                   "Zavrino")
                        .arg(path, m_path));
    // Either bit is enough: mode 0640 gives OpenToOthers, mode 0600 passes.
    if (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return told(PasswordFile::OpenToOthers,
                    QStringLiteral("Otros usuarios de este equipo pueden leer el archivo de la clave del servidor %1: "
                                   "déjelo legible solo por su dueño (chmod 600 %1)")
                        .arg(path));
    return PasswordFile::Ok;
}

InstallConfig::Database InstallConfig::connectionSettings() const
{
    // Works on a copy, so values from the environment and the password never reach m_database, and
    // a later write() does not store them.
    Database db = m_database;
    if (db.engine != Engine::Postgresql)
        return db;
    fillFromEnv(db.host, "PGHOST");
    // PGPORT counts only when the file gives no port. With "5433" the port becomes 5433; with
    // "70000" or text it stays 0.
    if (db.port == 0) {
        bool ok = false;
        const int port = qEnvironmentVariable("PGPORT").toInt(&ok);
        if (ok && port >= 1 && port <= 65535)
            db.port = port;
    }
    fillFromEnv(db.database, "PGDATABASE");
    fillFromEnv(db.user, "PGUSER");
    // The order is a password already set, then the first line of the file, then PGPASSWORD.
    // Trimming removes the newline that writePasswordFile() appends. A file that cannot be opened
    // leaves the password empty, so PGPASSWORD gets its turn.
    if (db.password.isEmpty() && !db.passwordFile.isEmpty()) {
        QFile file(db.passwordFile);
        if (file.open(QIODevice::ReadOnly))
            db.password = QString::fromUtf8(file.readLine()).trimmed();
    }
    fillFromEnv(db.password, "PGPASSWORD");
    return db;
}

bool InstallConfig::write(const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        m_error = QStringLiteral("%1: no se pudo crear la carpeta").arg(info.absolutePath());
        return false;
    }
    // Starts from the file's present content, so comments, unknown keys and drive letters not in
    // m_fiscalDrives survive the save.
    IniFile ini(path);
    if (!ini.isReadable()) {
        m_error = path + QStringLiteral(": ") + ini.errorString();
        return false;
    }
    bool ok = true;
    auto put = [&](const QString& section, const QString& key, const QString& value) {
        if (value.isEmpty())
            ini.eraseKey(section, key);
        else
            ok = ini.writeString(section, key, value) && ok;
    };
    put(InstallationSection, InstallPathKey, m_installPath);
    put(InstallationSection, MachineCodeKey, m_machineCode);
    put(InstallationSection, kProviderCode, m_providerCode);
    put(InstallationSection, kResolutionNumber, m_resolutionNumber);
    put(InstallationSection, kResolutionYear, m_resolutionYear);
    put(InstallationSection, kInstallationNumber, m_installationNumber);
    for (const auto& [letter, folder] : m_fiscalDrives)
        put(FiscalDrivesSection, letter, folder);
    put(DatabaseSection, kEngine, engineName(m_database.engine));
    put(DatabaseSection, kHost, m_database.host);
    // Port 0 becomes an empty string, which removes the key; a "0" in the file would be refused by
    // read().
    put(DatabaseSection, kPort, m_database.port > 0 ? QString::number(m_database.port) : QString());
    put(DatabaseSection, kDatabase, m_database.database);
    put(DatabaseSection, kUser, m_database.user);
    // The password never: it is refused when read back.
    ini.eraseKey(DatabaseSection, kPassword);
    put(DatabaseSection, kPasswordFile, m_database.passwordFile);
    // Refused values are caught before save(), so the file on disk stays as it was.
    if (!ok) {
        // A line break in a value would have written other keys.
        m_error = path + QStringLiteral(": un valor contiene saltos de línea");
        return false;
    }
    if (!ini.save(QFileDevice::Permissions())) {
        m_error = path + QStringLiteral(": ") + ini.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace zav::os
