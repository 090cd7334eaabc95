#include "frame/session/DemoInstallation.h"

#include "frame/data/CsvTableLoader.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/FolderStructure.h"
#include "frame/data/InstallationUpdate.h"
#include "frame/data/Installer.h"
#include "frame/data/ExchangeTableList.h"
#include "frame/data/ReferenceRelations.h"
#include "frame/menu/MainMenu.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/StoreEngine.h"
#include "platform/os/InstallConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QVariantHash>

namespace zav {

const QString DemoInstallation::CompanyCode = QStringLiteral("DEMO");
const QString DemoInstallation::CompanyName = QStringLiteral("EMPRESA DE DEMOSTRACION");
const QString DemoInstallation::UserName = QStringLiteral("DEMO");

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Written whole or not at all, readable by the owner only from the start.
bool writeSecret(const QString& path, const QString& secret)
{
    return os::InstallConfig::writePasswordFile(path, secret, nullptr);
}

// Whether the installation's tables are there: a folder whose database was
// deleted (or a server schema emptied) opens as a new, empty one.
bool installationTablesThere(data::Store& global)
{
    return global.hasTable(QStringLiteral("ZAVUSERS"));
}

QString readSecret(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

// Every command of the menu, at full level: the demo user may try them all.
QString allRights()
{
    QString rights;
    QSet<QString> seen;
    for (const MenuRow& row : MainMenuRows()) {
        const QString item = QString::fromLatin1(row.item);
        if (item.isEmpty() || seen.contains(item))
            continue;
        seen.insert(item);
        rights += item + QLatin1Char(';');
    }
    return rights;
}

} // namespace

QString DemoInstallation::RandomPassword()
{
    static const QString chars = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    // Ten characters: the password edits of log-in and of the change take
    // no more, and the user must be able to type it there.
    QString password;
    for (int i = 0; i < 10; ++i)
        password.append(chars.at(int(QRandomGenerator::system()->bounded(quint32(chars.size())))));
    return password;
}

qint64 DemoInstallation::LoadDemoTables(const QString& csvFolder, const QString& yearFolder)
{
    data::Connection connection;
    connection.setConnectPath(yearFolder);
    auto store = connection.store();
    qint64 rows = 0;
    const QDir folder(csvFolder);
    for (const QString& file : folder.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        const QString table = QFileInfo(file).completeBaseName();
        if (!store->hasTable(table))
            throw data::DataError(QStringLiteral("%1: no hay tabla %2 en el año de la empresa").arg(file, table));
        rows += CsvTableLoader::load(*store, table, folder.filePath(file));
    }
    // The parameters files (invoicing, purchasing, the fiscal configuration),
    // so the windows that need them open on the demo as they do once a user
    // has saved them.
    for (const QString& file : folder.entryList({QStringLiteral("*.INI")}, QDir::Files, QDir::Name)) {
        const QString target = QDir(yearFolder).filePath(file);
        if (!QFileInfo::exists(target) && !QFile::copy(folder.filePath(file), target))
            throw data::DataError(QStringLiteral("No se puede escribir ") + target);
    }
    return rows;
}

bool DemoInstallation::ensure(const QString& dir, const QString& dataDir, int year,
                              const os::InstallConfig::Database& database, Result* result, QString* error,
                              const YearOpening& opening)
{
    Result out;
    out.configPath = QDir(dir).filePath(QStringLiteral("zavrino.ini"));
    out.user = UserName;
    const QString installDir = QDir(dir).filePath(QStringLiteral("data"));
    const QString demoSecret = QDir(dir).filePath(QStringLiteral("demo-password"));
    const QString overseeSecret = QDir(dir).filePath(QStringLiteral("oversee-password"));
    const QString givenPassword = qEnvironmentVariable("ZAVRINO_DEMO_PASSWORD");

    QString why;
    const os::InstallConfig made = os::InstallConfig::read(out.configPath);
    bool tablesThere = false;
    if (made.status() == os::InstallConfig::Status::Ok) {
        const os::InstallConfig::Database madeOn = made.connectionSettings();
        if (madeOn.engine != database.engine)
            return fail(error, QStringLiteral("La demostración de %1 está en %2; bórrela o use otra carpeta para "
                                              "tenerla en %3")
                                   .arg(dir, os::InstallConfig::engineName(madeOn.engine),
                                        os::InstallConfig::engineName(database.engine)));
        if (!data::SelectStoreEngine(madeOn, &why))
            return fail(error, why);
        try {
            data::Connection global;
            global.setConnectPath(installDir);
            tablesThere = installationTablesThere(*global.store());
        } catch (const data::DataError& e) {
            return fail(error, QStringLiteral("No se pudo abrir la demostración: ") + e.message());
        }
    } else if (!data::SelectStoreEngine(database, &why)) {
        return fail(error, why);
    }

    if (tablesThere) {
        // A demo made by an earlier program gets what this one's data adds,
        // as any installation does at the program's start.
        try {
            data::Connection global;
            global.setConnectPath(installDir);
            InstallationUpdate::Run(*global.store(), dataDir, FolderStructure::kWaitMs);
            ReferenceRelations::AddMissing(*global.store(), ReferenceRelations::FileIn(dataDir));
            ExchangeTableList::AddMissing(*global.store());
        } catch (const data::DataError& e) {
            return fail(error, QStringLiteral("No se pudo actualizar la demostración: ") + e.message());
        }
        out.password = readSecret(demoSecret);
        // A password given now replaces the one kept.
        if (!givenPassword.isEmpty() && givenPassword.toUpper() != out.password) {
            if (!Installer::addUser(installDir, UserName, QStringLiteral("USUARIO DE DEMOSTRACION"), givenPassword,
                                    {CompanyCode}, allRights(), &why))
                return fail(error, why);
            out.password = givenPassword.toUpper();
            if (!writeSecret(demoSecret, out.password))
                return fail(error, QStringLiteral("No se puede escribir ") + demoSecret);
        }
        if (result)
            *result = out;
        return true;
    }

    if (!QDir().mkpath(dir))
        return fail(error, QStringLiteral("No se puede crear la carpeta ") + dir);
    // A demo that failed half-way before, or whose tables are gone, is
    // started again from nothing.
    QFile::remove(out.configPath);
    QDir(installDir).removeRecursively();

    const QString overseePassword = qEnvironmentVariable("ZAVRINO_OVERSEE_PASSWORD").isEmpty()
                                        ? RandomPassword()
                                        : qEnvironmentVariable("ZAVRINO_OVERSEE_PASSWORD").toUpper();
    out.password = givenPassword.isEmpty() ? RandomPassword() : givenPassword.toUpper();

    Installer::Settings settings;
    settings.installDir = installDir;
    settings.dataDir = dataDir;
    // The config is written last, once the demo is whole: until then a
    // later run sees no demo and starts over.
    const QString pendingConfig = out.configPath + QStringLiteral(".new");
    QFile::remove(pendingConfig);
    settings.configPath = pendingConfig;
    settings.overseePassword = overseePassword;
    settings.machineCode = QStringLiteral("DEMO");
    // The server's password is kept beside the demo's, when there is one.
    settings.database = database;
    settings.database.password.clear();
    const QString serverSecret = QDir(dir).filePath(QStringLiteral("server-password"));
    QFile::remove(serverSecret);
    if (database.engine == os::InstallConfig::Engine::Postgresql && !database.password.isEmpty()) {
        if (!writeSecret(serverSecret, database.password))
            return fail(error, QStringLiteral("No se puede escribir ") + serverSecret);
        settings.database.passwordFile = serverSecret;
    }
    if (!Installer::install(settings, &why))
        return fail(error, why);

    auto abandon = [&](const QString& reason) {
        QDir(installDir).removeRecursively();
        QFile::remove(pendingConfig);
        return fail(error, reason);
    };

    try {
        data::Connection global;
        global.setConnectPath(installDir);
        FiscalYearSetup setup(global, QStringLiteral("OVERSEE"));
        QVariantHash company;
        company.insert(QStringLiteral("CODI_EMPRE"), CompanyCode);
        company.insert(QStringLiteral("EMPRESA"), CompanyName);
        company.insert(QStringLiteral("NITEMPR"), QStringLiteral("900000000-1"));
        company.insert(QStringLiteral("CIUDAD"), QStringLiteral("BOGOTA"));
        company.insert(QStringLiteral("PAIS"), QStringLiteral("COLOMBIA"));
        company.insert(QStringLiteral("DMONPRI"), QStringLiteral("Estandar"));
        if (!setup.addCompany(company))
            return abandon(QStringLiteral("No se pudo crear la empresa de demostración"));
        FiscalYearDef def;
        def.companyCode = CompanyCode;
        def.year = year;
        def.firstMonth = 1;
        def.primaryCode = QStringLiteral("P");
        def.primaryName = QStringLiteral("PESOS");
        def.primarySymbol = QStringLiteral("$");
        def.secondaryCode = QStringLiteral("D");
        def.secondaryName = QStringLiteral("DOLARES");
        def.secondarySymbol = QStringLiteral("US$");
        if (!setup.addFiscalYear(def))
            return abandon(QStringLiteral("No se pudo crear el año de la empresa de demostración"));
        const QString demoFolder = QDir(dataDir).filePath(QStringLiteral("demo"));
        LoadDemoTables(demoFolder, setup.yearFolder(CompanyCode, year));
        // The installation-wide lists a company's masters import from (the
        // cities) have demo rows too, so those imports can be tried.
        LoadDemoTables(QDir(demoFolder).filePath(QStringLiteral("global")), installDir);
        if (opening)
            opening(setup.yearFolder(CompanyCode, year), demoFolder);
    } catch (const data::DataError& e) {
        return abandon(QStringLiteral("No se pudo crear la demostración: ") + e.message());
    }

    if (!Installer::addUser(installDir, UserName, QStringLiteral("USUARIO DE DEMOSTRACION"), out.password,
                            {CompanyCode}, allRights(), &why))
        return abandon(why);
    if (!writeSecret(demoSecret, out.password) || !writeSecret(overseeSecret, overseePassword))
        return abandon(QStringLiteral("No se pueden guardar las claves en ") + dir);

    // The config names the installation folder; it moves into place last.
    QFile::remove(out.configPath);
    if (!QFile::rename(pendingConfig, out.configPath))
        return abandon(QStringLiteral("No se puede escribir ") + out.configPath);
    out.created = true;
    if (result)
        *result = out;
    return true;
}

} // namespace zav
