#pragma once
// The demonstration installation that scripts/run.sh starts on: an
// installation in a folder of its own with one company "EMPRESA DE
// DEMOSTRACION" (code "DEMO"), the current fiscal year, every data/demo/
// <TABLE>.csv loaded into that year's table of the same name and its
// settings files (*.INI) beside them, every data/demo/global/<TABLE>.csv
// into the installation's global table (its settings files into the
// installation folder), the year's openings when the caller gives them,
// and a demo user who may open it. Made once; later calls only read what
// was made.
//
//   <dir>/zavrino.ini          installation config (ZAVRINO_CONFIG)
//   <dir>/data/                installation folder (global tables, company;
//                              on the server engine only their markers)
//   <dir>/demo-password        the demo user's password, mode 0600
//   <dir>/oversee-password     OVERSEE's password, mode 0600
//   <dir>/server-password      the server's password, mode 0600, when the
//                              demo was made with PGPASSWORD set
//
// Passwords are ZAVRINO_DEMO_PASSWORD / ZAVRINO_OVERSEE_PASSWORD when given,
// else drawn at random on creation; they are kept only in those files.
//
// A new demo goes to the engine it is asked for (the embedded one, or a
// server); a demo already made stays on the engine its config names, which
// is selected before anything of it is opened. A demo whose tables are gone
// (its database file deleted, its server emptied) is made again.
#include "platform/os/InstallConfig.h"

#include <QString>
#include <functional>

namespace zav {

class DemoInstallation
{
public:
    static const QString CompanyCode; // "DEMO"
    static const QString CompanyName; // "EMPRESA DE DEMOSTRACION"
    static const QString UserName;    // "DEMO"

    struct Result
    {
        QString configPath;
        QString user;
        QString password;
        bool created = false;
    };

    // What a new demo's year gets once its tables are loaded, given the
    // year's folder and the demo data folder: the openings, entered by the
    // rules of the opening-balances window, which this room does not reach
    // (app/demo/DemoCompany passes them). Throws data::DataError.
    using YearOpening = std::function<void(const QString& yearFolder, const QString& demoFolder)>;

    // Makes the demo in dir unless it is there, on the engine of database
    // (connection settings, as InstallConfig::connectionSettings() gives
    // them); fills result. False with the reason in *error (a demo made on
    // another engine, a server that cannot be reached); a creation that
    // failed leaves no half demo behind.
    static bool ensure(const QString& dir, const QString& dataDir, int year,
                       const os::InstallConfig::Database& database, Result* result, QString* error,
                       const YearOpening& opening = {});
    static bool ensure(const QString& dir, const QString& dataDir, int year, Result* result, QString* error)
    {
        return ensure(dir, dataDir, year, {}, result, error);
    }

    // Loads every <TABLE>.csv of folder into the table of that name of the
    // company-year (or installation) folder and copies the folder's settings
    // files (*.INI) beside its tables, as their windows would have written
    // them (a file already there is kept); returns the rows loaded. Throws
    // data::DataError.
    static qint64 LoadDemoTables(const QString& csvFolder, const QString& yearFolder);

    // A password of 12 upper-case letters and digits (the log-in types upper
    // case), from the system's random source.
    static QString RandomPassword();
};

} // namespace zav
