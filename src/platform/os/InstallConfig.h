#pragma once
// The installation's configuration: what the installer's registry key held
// in the original design, kept in an INI file. The system-wide file is
// "/etc/zavrino/zavrino.ini"; the environment variable ZAVRINO_CONFIG names
// another one (tests, portable installations).
//
//   [Installation]
//   Zavrino Path=/srv/zavrino          installation folder (global tables)
//   Machine Code=CAJA01                 identifier of this installation,
//                                       stamped into invoices (15 characters)
//   Provider Code=01234                 fiscal invoicing: the software
//   Resolution Number=123               provider's code, the number and year
//   Resolution Year=2004                of the resolution that authorises the
//   Installation Number=000123          software, and this installation's
//                                       licence number
//   [Fiscal Drives]
//   c=/srv/zavrino/fiscal/c             the folder that stands for a drive
//                                       letter of the fiscal configuration;
//                                       a letter not listed stands for the
//                                       folder fiscal/<letter> of the
//                                       installation folder
//   [Database]
//   engine=sqlite | postgresql          default sqlite
//   host=  port=  database=  user=
//   passwordfile=/etc/zavrino/db-password   a file (mode 0600) whose first
//                                       line is the server password
//
// The password itself is never in this file, which every user of a machine
// may read: a file that holds "password=" is refused, saying where it goes.
// For the server engine, host, port, database and user that the file leaves
// empty are taken from PGHOST, PGPORT, PGDATABASE and PGUSER; the password,
// when "passwordfile" does not give it, from PGPASSWORD, and without that the
// client library looks in the user's ~/.pgpass. The password is never logged
// nor written here.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace zav::os {

class InstallConfig
{
public:
    enum class Status
    {
        Ok,
        Missing,    // no configuration file: the installation is not there
        Unreadable, // the file cannot be read or its values are not usable
    };

    enum class Engine
    {
        Sqlite,
        Postgresql,
    };

    struct Database
    {
        Engine engine = Engine::Sqlite;
        QString host;
        int port = 0; // 0: the driver's default
        QString database;
        QString user;
        QString password;
        QString passwordFile;
    };

    // Names of the values, as the program reads them.
    static const QString InstallationSection; // "Installation"
    static const QString InstallPathKey;      // "Zavrino Path"
    static const QString MachineCodeKey;      // "Machine Code"
    static const QString DatabaseSection;     // "Database"
    static const QString FiscalDrivesSection; // "Fiscal Drives"

    static QString systemFilePath();
    // ZAVRINO_CONFIG when set, else the system-wide file.
    static QString filePath();
    // What the program says when there is no config: which file it looked
    // for, and how an installation makes it.
    static QString missingMessage();

    // Reads the file. Missing: no such file. Unreadable: the file cannot be
    // read, lacks "Zavrino Path", names an unknown engine or a port that is
    // not a number from 1 to 65535, or holds the server password.
    static InstallConfig read(const QString& path = filePath());

    Status status() const { return m_status; }
    // Where a failed read or write went wrong (never holds a secret).
    QString errorString() const { return m_error; }

    QString installPath() const { return m_installPath; }
    QString machineCode() const { return m_machineCode; }
    // Values of the fiscal invoicing software (empty when not configured).
    QString providerCode() const { return m_providerCode; }
    QString resolutionNumber() const { return m_resolutionNumber; }
    QString resolutionYear() const { return m_resolutionYear; }
    QString installationNumber() const { return m_installationNumber; }
    // The folder a drive letter of the fiscal configuration stands for:
    // the one listed under [Fiscal Drives], else fiscal/<letter> of the
    // installation folder (letters compare ignoring case).
    QString fiscalDriveFolder(QChar drive) const;
    // The database values as the file holds them.
    Database database() const { return m_database; }
    // The values to connect with: the file's, the password read from its
    // password file, completed from the PG* environment for the server
    // engine.
    Database connectionSettings() const;

    void setInstallPath(const QString& path) { m_installPath = path; }
    void setMachineCode(const QString& code) { m_machineCode = code; }
    void setProviderCode(const QString& code) { m_providerCode = code; }
    void setResolutionNumber(const QString& number) { m_resolutionNumber = number; }
    void setResolutionYear(const QString& year) { m_resolutionYear = year; }
    void setInstallationNumber(const QString& number) { m_installationNumber = number; }
    void setFiscalDriveFolder(QChar drive, const QString& folder);
    void setDatabase(const Database& database) { m_database = database; }

    // Writes the values into the file at path (creating its folder), keeping
    // whatever else the file holds; empty values remove their keys. The
    // password is never written (a "password=" there is removed).
    bool write(const QString& path = filePath());

    // The password file the config names, as the start checks it before
    // connecting: none named (or the embedded engine), fine, missing or
    // unreadable (the server would refuse the log-in without saying why),
    // or readable by other users of the machine. Every state but NotNamed
    // and Ok comes with one Spanish sentence in *message naming the file,
    // the config, and what to do.
    enum class PasswordFile
    {
        NotNamed,
        Ok,
        Missing,
        Unreadable,
        OpenToOthers,
    };
    PasswordFile passwordFileState(QString* message = nullptr) const;

    static QString engineName(Engine engine);
    // The engine a name stands for ("sqlite", "postgresql", any case;
    // empty is sqlite); std::nullopt for any other name.
    static std::optional<Engine> engineNamed(const QString& name);
    // Writes the password into a file only its owner may read or write,
    // whole or not at all; false with the reason in *error.
    static bool writePasswordFile(const QString& path, const QString& password, QString* error);

private:
    QString m_path; // the file read, for messages
    Status m_status = Status::Missing;
    QString m_error;
    QString m_installPath;
    QString m_machineCode;
    QString m_providerCode;
    QString m_resolutionNumber;
    QString m_resolutionYear;
    QString m_installationNumber;
    QList<QPair<QString, QString>> m_fiscalDrives; // letter (lower case), folder
    Database m_database;
};

} // namespace zav::os
