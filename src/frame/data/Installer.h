#pragma once
// Creation of a new installation (`zavrino --install DIR`): the global
// tables from the dictionary, the dictionary's own rows (ZAVSTRUC and
// ZAVFILES) from which each fiscal year's tables are made, the fixed global
// rows (every CSV file of data/install: document classes, reference
// relations), the built-in privileged user OVERSEE with the
// password the caller supplies, and the installation config with its store
// engine. Free of widgets; nothing here asks or prints anything.
//
// The tables go to the engine the process uses (the caller selects it,
// data::SelectStoreEngine, from the same settings it gives here): on the
// server engine the global tables are a schema of the server's database and
// the folder keeps only the marker that ties it to that schema.
//
// An existing installation is never overwritten; a creation that fails
// half-way removes the folder it made, so a retry starts clean.
#include "platform/os/InstallConfig.h"

#include <QString>

namespace zav {

class Installer
{
public:
    struct Settings
    {
        QString installDir; // the installation folder to create
        QString dataDir;    // the program's data: dictionary/ and install/
        QString configPath; // the installation config to write
        QString overseePassword;
        QString machineCode; // empty: taken from the host name
        // The engine and server settings the config names; a password here
        // is never written (it belongs in database.passwordFile, or to the
        // PG* environment and ~/.pgpass).
        os::InstallConfig::Database database;
    };

    // True on success; otherwise false with the reason in *error (Spanish,
    // one sentence, never the password).
    static bool install(const Settings& settings, QString* error);

    // Adds (or replaces the password of) a user row of TIPO "U" in the
    // installation's users table; companies are FAMILI1.. in order. The
    // password is stored as a slow salted hash of its upper-case form, as
    // the log-in types it.
    static bool addUser(const QString& installDir, const QString& user, const QString& name, const QString& password,
                        const QStringList& companies, const QString& rights, QString* error);
};

} // namespace zav
