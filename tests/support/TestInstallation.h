#pragma once
// A throw-away installation in a temporary folder: the global tables from
// the real dictionary, the fixed global rows, OVERSEE with the test's
// password, the installation config; ZAVRINO_CONFIG points at that config
// and ZAVRINO_USER_DIR at a temporary folder while the object lives (the
// previous values come back afterwards). Password hashing runs at its
// cheapest settings meanwhile, and the system's conventions are pinned to
// "dd/MM/yyyy" with "," decimals, so the global data module can be created
// on any machine. It is made on the engine the test's stores use
// (TempStore::useEngine), and its config names that engine.
//
//     TestInstallation inst("CLAVE");
//     inst.addCompanyYear("000001", 2024);
//     inst.addUser("ANA", "SECRETA", {"000001"});
#include "platform/os/InstallConfig.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::test {

class LocaleFixture;

class TestInstallation
{
public:
    explicit TestInstallation(const QString& overseePassword = QStringLiteral("CLAVE"));
    // Made from another program data folder than the source tree's (an
    // earlier program's, see OlderProgramData).
    TestInstallation(const QString& overseePassword, const QString& dataDir);
    // Made on the server of those settings, whose engine the test has
    // selected (data::SelectStoreEngine); its schemas go with the server.
    TestInstallation(const QString& overseePassword, const os::InstallConfig::Database& server);
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString installPath() const;
    QString configPath() const;
    QString userDir() const;

    // A connection on the installation folder (global tables).
    data::Connection& global();

    // The company (created with name "EMPRESA <code>" when missing) and its
    // fiscal year folder with every company-year table; firstMonth is MESINI.
    bool addCompanyYear(const QString& company, int year, int firstMonth = 1);
    // A user of TIPO "U" who may open the companies listed (FAMILI1..6).
    bool addUser(const QString& user, const QString& password, const QStringList& companies = {},
                 const QString& rights = {});
    // Removes the config, as on a machine without an installation.
    void removeConfig();

private:
    void install(const QString& overseePassword, const QString& dataDir, const os::InstallConfig::Database& database);

    std::unique_ptr<LocaleFixture> m_locale;
    QTemporaryDir m_dir;
    std::unique_ptr<data::Connection> m_global;
    QByteArray m_oldConfig;
    QByteArray m_oldUserDir;
    bool m_hadConfig = false;
    bool m_hadUserDir = false;
    bool m_ok = false;
    QString m_error;
    // Whether its schemas on the test server are dropped with it.
    bool m_dropSchemas = false;
};

} // namespace zav::test
