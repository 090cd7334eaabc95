/*
 * Creates a new installation: the global tables and their fixed rows, the first user, the fiscal
 * store where a dictionary for it exists, and the configuration file. The refusals come first and
 * write nothing. From then on a data::DataError leads to one handler that clears the installation
 * folder and reports the reason. The configuration is written last, so it appears only once the
 * rest stands. addUser opens its own connection and reports through its return value, so it also
 * works on an installation already made.
 */
#include "frame/data/Installer.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/CsvTableLoader.h"
#include "frame/data/ExchangeTableList.h"
#include "frame/data/InstallationUpdate.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace zav {

namespace {


// Returns false in every case so that a caller can refuse in one statement; error may be null when
// the text is not wanted.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool Installer::install(const Settings& settings, QString* error)
{
    if (settings.installDir.trimmed().isEmpty())
        return fail(error, QStringLiteral("Falta la carpeta de la instalación"));
    if (settings.overseePassword.isEmpty())
        return fail(error, QStringLiteral("Falta la clave del usuario OVERSEE"));
    const QString dictionary = QDir(settings.dataDir).filePath(QStringLiteral("dictionary"));
    if (!QFileInfo(dictionary).isDir())
        return fail(error, QStringLiteral("No se encuentra el diccionario de datos en ") + dictionary);

    const QString dir = os::canonicalPath(settings.installDir);
    const os::InstallConfig existing = os::InstallConfig::read(settings.configPath);
    // Any status other than Missing refuses, so a configuration that is there but could not be
    // read properly is not overwritten.
    if (existing.status() != os::InstallConfig::Status::Missing)
        return fail(error, QStringLiteral("Ya existe una instalación configurada en ") + settings.configPath);
    // Only an empty or new folder becomes an installation: whatever it holds
    // could be someone's data.
    const bool existed = QFileInfo::exists(dir);
    // Hidden and system entries count too, so a folder that merely looks empty is refused.
    if (existed && !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return fail(error,
                    QStringLiteral("La carpeta ") + dir + QStringLiteral(" no está vacía; no se instala en ella"));
    if (!QDir().mkpath(dir))
        return fail(error, QStringLiteral("No se puede crear la carpeta ") + dir);

    // A folder that was there before has its entries removed but stays; one made here goes
    // entirely. This relies on existed being read before mkpath, after which the folder exists
    // either way, and on the check above having found it empty.
    auto cleanUp = [&]() {
        if (existed) {
            QDir d(dir);
            for (const QString& entry : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                QFileInfo(d.filePath(entry)).isDir() ? QDir(d.filePath(entry)).removeRecursively()
                                                     : QFile::remove(d.filePath(entry));
        } else {
            QDir(dir).removeRecursively();
        }
    };

    try {
        {
            // The block ends this connection before addUser opens another on the same folder. On
            // an exception it is likewise destroyed before the handler below deletes files.
            data::Connection connection;
            connection.setConnectPath(dir);
            auto store = connection.store();
            data::DictionaryInstaller::install(*store, dictionary);

            // Fixed global rows: data/install/<TABLE>.csv.
            const QDir fixed(QDir(settings.dataDir).filePath(QStringLiteral("install")));
            // The file name chooses the table, so ZAVPUC.csv would load into ZAVPUC; the tables
            // must already exist, hence after the dictionary.
            for (const QString& file : fixed.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
                CsvTableLoader::load(*store, QFileInfo(file).completeBaseName(), fixed.filePath(file));
            // Comes after the fixed rows because it loads only into an empty chart: rows from a
            // fixed file would win over the demo chart.
            InstallationUpdate::SeedStandardChart(*store, settings.dataDir);
            ExchangeTableList::AddMissing(*store);
        }
        QString why;
        // addUser returns false instead of throwing, so its reason is thrown here to reach the
        // same clean-up as the other failures.
        if (!addUser(dir, kOversee, QStringLiteral("ADMINISTRADOR DEL SISTEMA"), settings.overseePassword, {}, {},
                     &why))
            throw data::DataError(why);

        os::InstallConfig config;
        config.setInstallPath(dir);
        // The fiscal memory of fiscal invoicing: its own store, in the folder
        // the fiscal configuration's default drive stands for.
        const QString fiscalDictionary = QDir(dictionary).filePath(QStringLiteral("fiscal"));
        // A data folder without a fiscal dictionary is no error; the installation is then made
        // without this store.
        if (QFileInfo(fiscalDictionary).isDir()) {
            const QString fiscal = QDir(config.fiscalDriveFolder(u'c')).filePath(QStringLiteral("memoria"));
            if (!QDir().mkpath(fiscal))
                throw data::DataError(QStringLiteral("No se puede crear la carpeta ") + fiscal);
            data::Connection connection;
            connection.setConnectPath(fiscal);
            data::DictionaryInstaller::createTables(*connection.store(),
                                                    data::Dictionary::loadFolder(fiscalDictionary));
        }
        QString machine = settings.machineCode;
        // Only the default is upper-cased and cut: the host "contabilidad-servidor" gives
        // "CONTABILIDAD-SE", 15 characters. A code given in the settings is used as it is.
        if (machine.isEmpty())
            machine = QSysInfo::machineHostName().toUpper().left(15);
        config.setMachineCode(machine);
        os::InstallConfig::Database database = settings.database;
        // Cleared in a copy, so the database password is not written to the configuration file
        // while the caller's settings keep it.
        database.password.clear();
        config.setDatabase(database);
        // Being last, a failure in an earlier step leaves no configuration behind that would make
        // the next attempt refuse at the status check.
        if (!config.write(settings.configPath))
            throw data::DataError(QStringLiteral("No se puede escribir la configuración ") + settings.configPath +
                                  QStringLiteral(": ") + config.errorString());
    } catch (const data::DataError& e) {
        cleanUp();
        return fail(error, QStringLiteral("No se pudo crear la instalación: ") + e.message());
    }
    return true;
}

// Adds the user or, when USUARIO already holds that name, rewrites its row, so calling it twice
// does not duplicate the user.
bool Installer::addUser(const QString& installDir, const QString& user, const QString& name, const QString& password,
                        const QStringList& companies, const QString& rights, QString* error)
{
    if (password.isEmpty())
        return fail(error, QStringLiteral("El usuario ") + user + QStringLiteral(" necesita una clave"));
    // The password is hashed in upper case: "Clave1" is stored as the hash of "CLAVE1". Whatever
    // checks it against PASWORD must upper-case what was typed first.
    const QString hash = HashPassword(password.toUpper());
    // An empty hash means hashing failed; storing it would leave the user without a usable
    // password.
    if (hash.isEmpty())
        return fail(error, QStringLiteral("No se pudo cifrar la clave del usuario ") + user);
    try {
        data::Connection connection;
        connection.setConnectPath(installDir);
        data::Table users(&connection);
        users.setTableName(QStringLiteral("ZAVUSERS"));
        users.setIndexName(QStringLiteral("USUARIO"));
        users.open();
        if (users.locate(QStringLiteral("USUARIO"), user))
            users.edit();
        else
            users.append();
        users.fieldByName(QStringLiteral("TIPO"))->setAsString(QStringLiteral("U"));
        users.fieldByName(QStringLiteral("USUARIO"))->setAsString(user);
        users.fieldByName(QStringLiteral("NOMUSR"))->setAsString(name);
        users.fieldByName(QStringLiteral("PASWORD"))->setAsString(hash);
        // All six fields are written: with two companies, FAMILI1 and FAMILI2 are filled and
        // FAMILI3 to FAMILI6 emptied, which clears old values of an edited user. Companies beyond
        // the sixth are not stored.
        for (int i = 0; i < 6; ++i)
            users.fieldByName(QStringLiteral("FAMILI%1").arg(i + 1))->setAsString(companies.value(i));
        users.fieldByName(QStringLiteral("OPCIONES"))->setAsString(rights);
        users.post();
        users.close();
    } catch (const data::DataError& e) {
        return fail(error, QStringLiteral("No se pudo grabar el usuario ") + user + QStringLiteral(": ") + e.message());
    }
    return true;
}

} // namespace zav
