/*
 * Builds an installation under a temporary folder and points the program at it through environment
 * variables. The constructors choose the data folder and database settings, then share install(),
 * which pins the locale, saves the old environment, runs the installer and prepares the global
 * connection. An installer failure is kept for ok() and error(), so a test should check ok()
 * before using the rest.
 */
#include "support/TestInstallation.h"

#include "frame/core/PasswordHash.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/Installer.h"
#include "platform/data/Connection.h"
#include "support/LocaleFixture.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QVariantHash>

namespace zav::test {

TestInstallation::TestInstallation(const QString& overseePassword)
    : TestInstallation(overseePassword, zav::test::sourcePath(QStringLiteral("data")))
{
}

TestInstallation::TestInstallation(const QString& overseePassword, const QString& dataDir)
{
    // The config names the engine the test's stores use.
    const data::Dialect::Engine engine = TempStore::engineInUse();
    // Not redundant: when no test has called useEngine() yet, engineInUse() only reports the
    // default, and this call is what sets the matching backend factory.
    TempStore::useEngine(engine);
    m_dropSchemas = engine == data::Dialect::Engine::Postgres;
    install(overseePassword, dataDir, TempStore::settingsOf(engine));
}

TestInstallation::TestInstallation(const QString& overseePassword, const os::InstallConfig::Database& server)
{
    // m_dropSchemas keeps its false default here, so the destructor leaves this server's schemas
    // alone.
    install(overseePassword, zav::test::sourcePath(QStringLiteral("data")), server);
}

void TestInstallation::install(const QString& overseePassword, const QString& dataDir,
                               const os::InstallConfig::Database& database)
{
    m_locale = std::make_unique<LocaleFixture>(
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    // Being set is kept apart from the value, because qgetenv() alone does not tell an unset
    // variable from an empty one.
    m_hadConfig = qEnvironmentVariableIsSet("ZAVRINO_CONFIG");
    m_oldConfig = qgetenv("ZAVRINO_CONFIG");
    m_hadUserDir = qEnvironmentVariableIsSet("ZAVRINO_USER_DIR");
    m_oldUserDir = qgetenv("ZAVRINO_USER_DIR");
    QDir(m_dir.path()).mkpath(QStringLiteral("user"));
    qputenv("ZAVRINO_CONFIG", configPath().toLocal8Bit());
    qputenv("ZAVRINO_USER_DIR", userDir().toLocal8Bit());
    setPasswordHashLimits({1, 0});

    Installer::Settings settings;
    settings.installDir = installPath();
    settings.dataDir = dataDir;
    settings.configPath = configPath();
    settings.overseePassword = overseePassword;
    settings.machineCode = QStringLiteral("PRUEBA");
    settings.database = database;
    m_ok = Installer::install(settings, &m_error);
    // Made even when the installer failed, so global() has an object to return.
    m_global = std::make_unique<data::Connection>();
    m_global->setConnectPath(installPath());
}

TestInstallation::~TestInstallation()
{
    // The connection closes before the schemas it may use are dropped. The drop looks for marker
    // files below m_dir, which is deleted only after this body.
    m_global.reset();
    if (m_dropSchemas)
        TempStore::dropServerSchemasBelow(m_dir.path());
    resetPasswordHashLimits();
    // A variable that was not set before is removed again, not left behind empty.
    if (m_hadConfig)
        qputenv("ZAVRINO_CONFIG", m_oldConfig);
    else
        qunsetenv("ZAVRINO_CONFIG");
    if (m_hadUserDir)
        qputenv("ZAVRINO_USER_DIR", m_oldUserDir);
    else
        qunsetenv("ZAVRINO_USER_DIR");
}

QString TestInstallation::installPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("zavrino"));
}

QString TestInstallation::configPath() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("zavrino.ini"));
}

QString TestInstallation::userDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("user"));
}

data::Connection& TestInstallation::global()
{
    return *m_global;
}

bool TestInstallation::addCompanyYear(const QString& company, int year, int firstMonth)
{
    FiscalYearSetup setup(*m_global, QStringLiteral("OVERSEE"));
    // The company's folder decides whether it exists: adding 000001 for 2024 and then for 2025
    // creates one company and two years. If creating the company fails, no year is tried.
    if (!QDir(setup.companyFolder(company)).exists()) {
        QVariantHash fields;
        fields.insert(QStringLiteral("CODI_EMPRE"), company);
        fields.insert(QStringLiteral("EMPRESA"), QString(QStringLiteral("EMPRESA ") + company.trimmed()));
        fields.insert(QStringLiteral("DMONPRI"), QStringLiteral("Estandar"));
        if (!setup.addCompany(fields))
            return false;
    }
    FiscalYearDef def;
    def.companyCode = company;
    def.year = year;
    def.firstMonth = firstMonth;
    def.primaryCode = QStringLiteral("P");
    def.primaryName = QStringLiteral("PESOS");
    def.primarySymbol = QStringLiteral("$");
    def.secondaryCode = QStringLiteral("D");
    def.secondaryName = QStringLiteral("DOLARES");
    def.secondarySymbol = QStringLiteral("US$");
    return setup.addFiscalYear(def);
}

bool TestInstallation::addUser(const QString& user, const QString& password, const QStringList& companies,
                               const QString& rights)
{
    // A failure message goes into the same m_error as the installer's, so error() gives it, while
    // ok() still tells only how the installation went.
    return Installer::addUser(installPath(), user, QStringLiteral("USUARIO ") + user, password, companies, rights,
                              &m_error);
}

void TestInstallation::removeConfig()
{
    // Only the file goes; ZAVRINO_CONFIG still names its path.
    QFile::remove(configPath());
}

} // namespace zav::test
