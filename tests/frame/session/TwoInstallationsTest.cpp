// Two installations of one system user, one on the embedded engine and one
// on the server, started one after the other, each logging in and opening a
// year: the per-user alias file names the last year opened, whichever
// installation it belongs to, and neither start, before or after its log-in,
// leaves a file, a schema or a marker in the other's folders, nor sets one
// of the other's schemas aside. Needs the test server; skipped without it.
#include "frame/core/Parametros.h"
#include "frame/data/AdsAlias.h"
#include "frame/session/StartUp.h"
#include "frame/session/TfmIniSesion.h"
#include "frame/session/TfmLogin.h"
#include "frame/session/TfmMain.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"
#include "platform/data/StoreEngine.h"
#include "support/PrivateServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"
#include "support/TestInstallation.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace two_installations_test {

using namespace zav;
using zav::test::ScriptedDialogs;
using zav::test::TempStore;
using zav::test::TestInstallation;

namespace {

// A variable set for the life of the object, the earlier value put back.
class EnvSet
{
public:
    EnvSet(const char* name, const QString& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvSet() { qputenv(m_name, m_old); }

private:
    const char* m_name;
    QByteArray m_old;
};

// Every file below a folder, the server markers with what they hold.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = QDir(root).relativeFilePath(path);
        if (path.endsWith(data::PostgresBackend::markerFileName())) {
            QFile marker(path);
            if (marker.open(QIODevice::ReadOnly))
                entry += QLatin1Char(' ') + QString::fromUtf8(marker.readAll()).simplified();
        }
        files << entry;
    }
    files.sort();
    return files;
}

// The schemas of the server made for a folder (its own, or one set aside),
// each with its number of tables.
QString schemasOf(const QString& folder)
{
    const QString hash = data::PostgresBackend::schemaName(folder).mid(2, 16);
    return test::PrivateServer::psql(
        TempStore::settingsOf(data::Dialect::Engine::Postgres),
        QStringLiteral("SELECT string_agg(n.nspname || ':' || (SELECT count(*) FROM pg_tables t WHERE t.schemaname = "
                       "n.nspname), ' ' ORDER BY n.nspname) FROM pg_namespace n WHERE n.nspname LIKE '%\\_%1%'")
            .arg(hash));
}

class TwoInstallations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (!TempStore::engineAvailable(data::Dialect::Engine::Postgres, &why))
            GTEST_SKIP() << qPrintable(why);
        gParams = Parametros{};
        TempStore::useEngine(data::Dialect::Engine::Sqlite);
        embedded = std::make_unique<TestInstallation>(QStringLiteral("CLAVE"));
        ASSERT_TRUE(embedded->ok()) << embedded->error().toStdString();
        ASSERT_TRUE(embedded->addCompanyYear(QStringLiteral("000001"), 2024));
        const auto settings = TempStore::settingsOf(data::Dialect::Engine::Postgres);
        ASSERT_TRUE(data::SelectStoreEngine(settings, &why)) << why.toStdString();
        server = std::make_unique<TestInstallation>(QStringLiteral("CLAVE"), settings);
        ASSERT_TRUE(server->ok()) << server->error().toStdString();
        // Its year: a folder with its schema and marker, as the year's
        // creation leaves them (the tables are not what is at stake).
        serverYear = QDir(server->installPath()).filePath(QStringLiteral("000001/MVTO2024"));
        ASSERT_TRUE(QDir().mkpath(serverYear));
        data::Store::open(serverYear);
        TempStore::useEngine(data::Dialect::Engine::Sqlite);
        userDir = std::make_unique<EnvSet>("ZAVRINO_USER_DIR", shared.path());
    }
    void TearDown() override
    {
        userDir.reset();
        if (server)
            TempStore::dropServerSchemasBelow(server->installPath());
        server.reset();
        embedded.reset();
        TempStore::useEngine(data::Dialect::Engine::Sqlite);
        gParams = Parametros{};
        gFirstActivation = true;
    }

    enum class Until
    {
        LogIn,   // the start up to the log-in
        Session, // and OVERSEE logged in
        Year,    // and the year 2024 of the company opened
    };
    // One start of the program on an installation, as typed, ended before
    // its event loop.
    void start(const TestInstallation& inst, Until until)
    {
        const EnvSet config("ZAVRINO_CONFIG", inst.configPath());
        StartUp::Options options;
        options.runEventLoop = false;
        options.showMainWindow = false;
        bool entered = false;
        const auto logIn = [](TfmMain& main) {
            QTest::keyClicks(main.loginDialog()->dedLogin(), QStringLiteral("OVERSEE"));
            QTest::keyClicks(main.loginDialog()->dedPasw(), QStringLiteral("CLAVE"));
            QTest::keyClick(main.loginDialog()->dedPasw(), Qt::Key_Return);
            main.loginDialog()->btOk()->click();
        };
        if (until == Until::Session)
            options.beforeLoop = [&](TfmMain& main) {
                QTimer::singleShot(0, main.loginDialog(), [&]() { logIn(main); });
                entered = main.loginDialog()->exec() == QDialog::Accepted;
            };
        if (until == Until::Year)
            options.beforeLoop = [&](TfmMain& main) {
                QTimer::singleShot(0, main.loginDialog(), [&]() {
                    logIn(main);
                    QTimer::singleShot(0, main.sessionDialog(), [&main]() {
                        TfmIniSesion* s = main.sessionDialog();
                        s->lbEmpresa()->setCurrentRow(0);
                        s->cmbAnnos()->setCurrentIndex(s->cmbAnnos()->findText(QStringLiteral("2024")));
                        s->yearChange();
                        s->cmbMes()->setCurrentIndex(0);
                        s->btnOk()->click();
                    });
                });
                entered = main.FormActivate();
            };
        ScriptedDialogs dialogs;
        EXPECT_EQ(StartUp::Run(options), 0) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(entered, until != Until::LogIn) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.texts(), QStringList{});
        gParams = Parametros{};
    }

    QTemporaryDir shared; // the system user's folder, both installations'
    std::unique_ptr<TestInstallation> embedded;
    std::unique_ptr<TestInstallation> server;
    std::unique_ptr<EnvSet> userDir;
    QString serverYear;
};

TEST_F(TwoInstallations, NeitherStartLeavesAFileASchemaOrAMarkerInTheOthersFolders)
{
    const QString embeddedYear = QDir(embedded->installPath()).filePath(QStringLiteral("000001/MVTO2024"));
    const auto embeddedOnTheServer = [&] { return schemasOf(embedded->installPath()) + schemasOf(embeddedYear); };
    const QString serverSchemas = schemasOf(server->installPath()) + u'|' + schemasOf(serverYear);

    // The embedded installation's session: the alias file names its year.
    start(*embedded, Until::Year);
    EXPECT_EQ(QDir(ReadAdsAlias(QStringLiteral("ZavrinoTablas")).value_or(QString())).canonicalPath(),
              QDir(embeddedYear).canonicalPath());
    const QStringList embeddedFiles = filesBelow(embedded->installPath());

    start(*server, Until::LogIn);
    EXPECT_EQ(filesBelow(embedded->installPath()), embeddedFiles) << "before the server installation's log-in";
    EXPECT_EQ(embeddedOnTheServer(), QString());
    start(*server, Until::Session);
    EXPECT_EQ(filesBelow(embedded->installPath()), embeddedFiles) << "after it";
    EXPECT_EQ(embeddedOnTheServer(), QString());

    // The server installation's year named by the alias file, as its
    // session leaves it.
    ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoTablas"), serverYear));
    const QStringList serverFiles = filesBelow(server->installPath());
    start(*embedded, Until::LogIn);
    EXPECT_EQ(filesBelow(server->installPath()), serverFiles) << "before the embedded installation's log-in";
    start(*embedded, Until::Year);
    EXPECT_EQ(filesBelow(server->installPath()), serverFiles) << "after it";

    // Nothing of the server installation's set aside or made anew.
    EXPECT_EQ(schemasOf(server->installPath()) + u'|' + schemasOf(serverYear), serverSchemas);
    EXPECT_EQ(embeddedOnTheServer(), QString());
}

} // namespace

} // namespace two_installations_test
