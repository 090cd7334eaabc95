// The program on a PostgreSQL server, as an installation's IT person sets it
// up: the real program installs on the server from its options, start-up
// selects the engine its config names, a company-year made afterwards is a
// schema of the server and a voucher typed in the window is found there with
// psql, while the folders on disk hold no database. Two copies of the program
// save vouchers of one source at once and the books stay whole; the server
// stopped in the middle of a line's save refuses it whole, and once it is
// back the next save works in the same process. Tests that need a server
// report themselves skipped without one.
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/session/StartUp.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"
#include "platform/data/StoreBackend.h"
#include "platform/data/StoreEngine.h"
#include "platform/data/Table.h"
#include "platform/os/InstallConfig.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/PeerTests.h"
#include "support/PrivateServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"
#include "support/TestInstallation.h"
#include "support/VoucherLedger.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace server_program_test {

using namespace zav;
using zav::test::KeyTyping;
using Database = os::InstallConfig::Database;

namespace {

constexpr int kYear = 2006;
const QString kCompany = QStringLiteral("000001");
// The peers of the two-copy test find their year through this variable;
// the installation through ZAVRINO_CONFIG, as the program does.
const char* const kPeerYearVariable = "ZAV_SERVER_PEER_YEAR";
constexpr int kVouchersPerPeer = 12;

// A variable of the environment set for the life of the object (unset when
// value is null), the earlier value put back afterwards.
class EnvSet
{
public:
    EnvSet(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        value.isNull() ? qunsetenv(name) : qputenv(name, value.toLocal8Bit());
    }
    ~EnvSet() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

QString zavrinoProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zavrino"));
}

// The program's installer run for the server, which only its options name;
// the server's password, when given, comes from PGPASSWORD.
int runInstaller(const QString& dir, const QString& config, const Database& server, QString* output,
                 const QStringList& moreOptions = {}, const QString& password = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PGHOST", "PGPORT", "PGDATABASE", "PGUSER", "PGPASSWORD"})
        env.remove(QLatin1String(name));
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    env.insert(QStringLiteral("ZAVRINO_CONFIG"), config);
    env.insert(QStringLiteral("ZAVRINO_OVERSEE_PASSWORD"), QStringLiteral("CLAVE"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList options = {QStringLiteral("--install"),  dir,
                                 QStringLiteral("--engine"),   QStringLiteral("postgresql"),
                                 QStringLiteral("--host"),     server.host,
                                 QStringLiteral("--port"),     QString::number(server.port),
                                 QStringLiteral("--database"), server.database,
                                 QStringLiteral("--user"),     server.user};
    p.start(zavrinoProgram(), options + moreOptions);
    const bool ended = p.waitForFinished(120000);
    *output = QString::fromLocal8Bit(p.readAll());
    return ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Every file named like a database of the embedded engine below root.
QStringList embeddedDatabasesBelow(const QString& root)
{
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.sqlite*")},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The session of OVERSEE on company 000001, year 2006, March, on the
// installation of the config: start-up selects the engine the config names
// and checks the installation, the company-year is made as the companies
// window makes it, and the year gets the small ledger of the voucher tests
// (accounts 1105 and 5105, third parties 800100200 and 900999888, source NC).
class ServerSession
{
public:
    bool open(const QString& installPath, bool makeYear)
    {
        if (!StartUp::CheckInstallation())
            return false;
        data::Connection global;
        global.setConnectPath(installPath);
        FiscalYearSetup setup(global, QStringLiteral("OVERSEE"));
        if (makeYear) {
            setup.addCompany({{QStringLiteral("CODI_EMPRE"), kCompany},
                              {QStringLiteral("EMPRESA"), QStringLiteral("PRUEBAS LTDA")}});
            FiscalYearDef def;
            def.companyCode = kCompany;
            def.year = kYear;
            def.primaryCode = QStringLiteral("P");
            def.primaryName = QStringLiteral("PESOS");
            def.primarySymbol = QStringLiteral("$");
            if (!setup.addFiscalYear(def))
                return false;
        }
        yearFolder = setup.yearFolder(kCompany, kYear);
        dm = std::make_unique<TdmGlobal>();
        dm->AdsGlobal()->disconnect();
        dm->AdsGlobal()->setConnectPath(installPath);
        dm->AdsLocal()->disconnect();
        dm->AdsLocal()->setConnectPath(yearFolder);
        gParams.UserName = QStringLiteral("OVERSEE");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.CompanyCode = kCompany;
        gParams.Year = QString::number(kYear);
        gParams.Month = QStringLiteral("03");
        gParams.FirstMonth = 1;
        gParams.PeriodStart = QDate(kYear, 3, 1);
        gParams.PeriodEnd = QDate(kYear, 3, 31);
        gParams.CutOffDate = gParams.PeriodEnd;
        gParams.ValueDecimals = 2;
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        if (makeYear) {
            test::VoucherLedger ledger(dm->AdsLocal());
            ledger.addLedger();
            ledger.add("TBLKONTC", {{"NITBTCR", "900999888"}, {"BENETCR", "TERCERO DOS"}});
        }
        return true;
    }
    ~ServerSession()
    {
        form.reset();
        dm.reset();
        gParams = Parametros{};
    }
    bool openVoucherWindow()
    {
        form = std::make_unique<TfmNotaContab>();
        return form->Create();
    }
    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }
    // A voucher of source NC saved through the window: its header numbered,
    // then each line with its postings.
    void newVoucher(const QString& text)
    {
        form->tblMaestro->insert();
        header("FNTEDCT")->setAsString(QStringLiteral("NC"));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(text);
        form->tblMaestro->post();
    }
    void startLine(const char* account, const char* description, double debit, double credit)
    {
        form->tblDetalle->append();
        line("CDGOCTA")->setAsString(QString::fromLatin1(account));
        line("DESCMVK")->setAsString(QString::fromLatin1(description));
        line("VRDBMVK")->setAsFloat(debit);
        line("VRCRMVK")->setAsFloat(credit);
        line("NITBMVK")->setAsString(debit > 0 ? QStringLiteral("800100200") : QString());
        line("CDGOANA")->setAsString(debit > 0 ? QStringLiteral("A1") : QString());
        line("CDGOCCTO")->setAsString(debit > 0 ? QStringLiteral("001") : QString());
    }

    // Typing as the user types, on the window shown and active.
    bool showVoucherWindow()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get());
    }
    // The header of a voucher of source NC, series 1, on the 15th, with its
    // third party and account picked in their look-ups; then Down starts its
    // first line (the header saved and numbered).
    void typeHeader(const QString& text)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
        KeyTyping::type(QStringLiteral("nc"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("15"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(text);
        KeyTyping::press(Qt::Key_Return);
        pickInLookup(QStringLiteral("900999888"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        pickInLookup(QStringLiteral("5105"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Down);
    }
    // The first line, on the header's account: a debit with its third
    // party, analysis code and cost centre; Enter on its last cell saves it.
    void typeDebitLine(const QString& description, const QString& amount)
    {
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(description);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(amount);
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::type(QStringLiteral("800100200"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("A1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("001"));
        KeyTyping::press(Qt::Key_Return);
    }
    // A credit to 1105, which takes nothing else; all but the last Enter.
    void typeCreditLine(const QString& description, const QString& amount)
    {
        KeyTyping::type(QStringLiteral("1105"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(description);
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::type(amount);
        KeyTyping::pressTimes(3, Qt::Key_Return);
    }
    void pickInLookup(const QString& code)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::unique_ptr<TdmGlobal> dm;
    std::unique_ptr<TfmNotaContab> form;
    QString yearFolder;
};

// What the books of the year hold, read through the data engine: every
// voucher number of source NC, the lines' debits and credits by account,
// the histories' March columns, and the headers whose totals differ from
// their lines.
struct Books
{
    QStringList numbers;
    std::map<QString, double> lineDebits, lineCredits, historyDebits, historyCredits;
    QStringList headersOff;
};

Books readBooks(const QString& yearFolder)
{
    Books b;
    data::Connection year;
    year.setConnectPath(yearFolder);
    auto store = year.store();
    std::map<QString, std::pair<double, double>> byVoucher;
    QSqlQuery lines =
        store->execute(QStringLiteral("SELECT CDGOCTA, CBTEMVK, VRDBMVK, VRCRMVK FROM TBLKONTR WHERE FNTEMVK = ?"),
                       {QStringLiteral("NC")});
    while (lines.next()) {
        const QString account = lines.value(0).toString().trimmed();
        b.lineDebits[account] += lines.value(2).toDouble();
        b.lineCredits[account] += lines.value(3).toDouble();
        auto& v = byVoucher[lines.value(1).toString().trimmed()];
        v.first += lines.value(2).toDouble();
        v.second += lines.value(3).toDouble();
    }
    QSqlQuery headers = store->execute(
        QStringLiteral("SELECT CBTEDCT, SUDBDCT, SUCRDCT FROM TBLKONDC WHERE FNTEDCT = ? ORDER BY CBTEDCT"),
        {QStringLiteral("NC")});
    while (headers.next()) {
        const QString number = headers.value(0).toString().trimmed();
        b.numbers << number;
        const auto v = byVoucher[number];
        if (qAbs(v.first - headers.value(1).toDouble()) > 0.001 || qAbs(v.second - headers.value(2).toDouble()) > 0.001)
            b.headersOff << number;
    }
    QSqlQuery history = store->execute(QStringLiteral("SELECT CDGOCTA, MDB03, MCR03 FROM TBLKONHI"));
    while (history.next()) {
        const QString account = history.value(0).toString().trimmed();
        b.historyDebits[account] += history.value(1).toDouble();
        b.historyCredits[account] += history.value(2).toDouble();
    }
    return b;
}

// Numbers 100042 on, as series 1 of March continues from its counter.
QStringList consecutiveNumbers(int count)
{
    QStringList numbers;
    for (int n = 0; n < count; ++n)
        numbers << QString::number(100042 + n);
    return numbers;
}

class ServerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        if (!test::TempStore::engineAvailable(data::Dialect::Engine::Postgres, &why))
            GTEST_SKIP() << qPrintable(why);
        server = test::TempStore::settingsOf(data::Dialect::Engine::Postgres);
        installPath = dir.filePath(QStringLiteral("zavrino"));
        configPath = dir.filePath(QStringLiteral("zavrino.ini"));
        QDir(dir.path()).mkpath(QStringLiteral("user"));
        config = std::make_unique<EnvSet>("ZAVRINO_CONFIG", configPath);
        userDir = std::make_unique<EnvSet>("ZAVRINO_USER_DIR", dir.filePath(QStringLiteral("user")));
    }
    void TearDown() override
    {
        session.reset();
        test::TempStore::useEngine(data::Dialect::Engine::Sqlite);
        if (!IsSkipped())
            test::TempStore::dropServerSchemasBelow(dir.path());
    }
    void install(const QStringList& moreOptions = {}, const QString& password = {})
    {
        QString output;
        ASSERT_EQ(runInstaller(installPath, configPath, server, &output, moreOptions, password), 0)
            << output.toStdString();
    }
    QString psql(const QString& sql)
    {
        QString error;
        const QString rows = test::PrivateServer::psql(server, sql, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return rows;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Database server;
    QString installPath, configPath;
    std::unique_ptr<EnvSet> config, userDir;
    std::unique_ptr<ServerSession> session;
};

} // namespace

TEST_F(ServerProgram, InstalledOnTheServerItKeepsTablesYearsAndTypedVouchersThereAndNoDatabaseOnDisk)
{
    // The server's password is kept in a file of its own (the test server
    // takes any).
    const QString secret = dir.filePath(QStringLiteral("db-password"));
    install({QStringLiteral("--password-file"), secret}, QStringLiteral("s3creta-de-prueba"));
    if (HasFatalFailure())
        return;
    // The config names the server and the password's file, not the password.
    const os::InstallConfig written = os::InstallConfig::read(configPath);
    ASSERT_EQ(written.status(), os::InstallConfig::Status::Ok) << written.errorString().toStdString();
    EXPECT_EQ(written.database().engine, os::InstallConfig::Engine::Postgresql);
    EXPECT_EQ(written.database().host, server.host);
    EXPECT_EQ(written.database().port, server.port);
    EXPECT_TRUE(written.database().password.isEmpty());
    EXPECT_EQ(written.database().passwordFile, secret);
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_FALSE(config.readAll().contains("s3creta"));
    EXPECT_EQ(written.connectionSettings().password, QStringLiteral("s3creta-de-prueba"));
    EXPECT_EQ(QFile::permissions(secret) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // The installation's tables and the built-in user, on the server.
    const QString global = data::PostgresBackend::schemaName(installPath);
    EXPECT_EQ(psql(QStringLiteral("SELECT trim(usuario) FROM %1.zavusers").arg(global)), QStringLiteral("OVERSEE"));
    EXPECT_GT(psql(QStringLiteral("SELECT count(*) FROM %1.zavstruc").arg(global)).toInt(), 100);

    setPasswordHashLimits({1, 0});
    session = std::make_unique<ServerSession>();
    ASSERT_TRUE(session->open(installPath, true)) << told();
    ASSERT_TRUE(session->openVoucherWindow()) << told();
    ASSERT_TRUE(session->showVoucherWindow());
    session->typeHeader(QStringLiteral("Caja menor"));
    ASSERT_EQ(session->form->tblDetalle->state(), data::DatasetState::Insert) << told();
    session->typeDebitLine(QStringLiteral("Papeleria"), QStringLiteral("120"));
    session->typeCreditLine(QStringLiteral("Pago caja"), QStringLiteral("120"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
    EXPECT_EQ(session->header("CBTEDCT")->asString(), QStringLiteral("100042"));

    // The company-year is a schema of the server, the voucher in it.
    const QString year = data::PostgresBackend::schemaName(session->yearFolder);
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = '%1'").arg(year)),
              QStringLiteral("1"));
    EXPECT_EQ(psql(QStringLiteral("SELECT trim(fntedct) || trim(cbtedct) || ' ' || trim(descdct) || ' ' || sudbdct "
                                  "|| ' ' || sucrdct FROM %1.tblkondc")
                       .arg(year)),
              QStringLiteral("NC100042 CAJA MENOR 120 120"));
    EXPECT_EQ(psql(QStringLiteral("SELECT string_agg(trim(cdgocta) || ':' || vrdbmvk || '/' || vrcrmvk, ' ' ORDER BY "
                                  "recno) FROM %1.tblkontr")
                       .arg(year)),
              QStringLiteral("5105:120/0 1105:0/120"));
    EXPECT_EQ(psql(QStringLiteral("SELECT mcr03 FROM %1.tblkonhi WHERE cdgocta = '1105'").arg(year)),
              QStringLiteral("120"));
    session.reset();
    // The folders on disk keep their markers and INI files, no database.
    EXPECT_EQ(embeddedDatabasesBelow(dir.path()), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(QDir(installPath).filePath(data::PostgresBackend::markerFileName())));
}

// Run only as a child of the test below: a copy of the program on the
// installation of ZAVRINO_CONFIG saves its vouchers through the window.
TEST(ServerProgramPeer, DISABLED_SavesItsVouchers)
{
    const QString yearFolder = qEnvironmentVariable(kPeerYearVariable);
    if (yearFolder.isEmpty())
        GTEST_SKIP() << "only run by the two-copy test";
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    ServerSession session;
    ASSERT_TRUE(session.open(os::InstallConfig::read().installPath(), false))
        << dialogs.texts().join(u'|').toStdString();
    ASSERT_EQ(session.yearFolder, yearFolder);
    ASSERT_TRUE(session.openVoucherWindow()) << dialogs.texts().join(u'|').toStdString();
    for (int i = 1; i <= kVouchersPerPeer; ++i) {
        session.newVoucher(QStringLiteral("COPIA %1").arg(QCoreApplication::applicationPid()));
        session.startLine("5105", "GASTO", 10 * i, 0);
        session.form->tblDetalle->post();
        session.startLine("1105", "PAGO", 0, 10 * i);
        session.form->tblDetalle->post();
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(ServerProgram, TwoCopiesSavingVouchersOfOneSourceGetConsecutiveNumbersAndWholeBooks)
{
    install();
    if (HasFatalFailure())
        return;
    setPasswordHashLimits({1, 0});
    session = std::make_unique<ServerSession>();
    ASSERT_TRUE(session->open(installPath, true)) << told();
    const QString yearFolder = session->yearFolder;
    session.reset();

    test::RunPeerCopies(QStringLiteral("ServerProgramPeer.DISABLED_SavesItsVouchers"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kPeerYearVariable), yearFolder}};
                        });

    const Books books = readBooks(yearFolder);
    EXPECT_EQ(books.numbers, consecutiveNumbers(2 * kVouchersPerPeer));
    EXPECT_EQ(books.headersOff, QStringList{});
    const double each = 10.0 * kVouchersPerPeer * (kVouchersPerPeer + 1) / 2;
    EXPECT_EQ(books.lineDebits.at(QStringLiteral("5105")), 2 * each);
    EXPECT_EQ(books.historyDebits.at(QStringLiteral("5105")), books.lineDebits.at(QStringLiteral("5105")));
    EXPECT_EQ(books.historyCredits.at(QStringLiteral("1105")), books.lineCredits.at(QStringLiteral("1105")));
}

// The server stops while a voucher line is being saved (its postings
// written, its own row not yet), or is already gone when the line is saved:
// the save is refused in one box that names the server, and nothing of it
// stays; back, the same save goes through in the same process.
TEST(ServerProgramRestart, ALineSavedWhileTheServerIsGoneIsRefusedInOneBoxAndSavedOnceItIsBack)
{
    QString why;
    if (!test::PrivateServer::available(&why))
        GTEST_SKIP() << qPrintable(why);
    for (const bool goneBefore : {false, true}) {
        SCOPED_TRACE(goneBefore ? "the server gone before the save" : "the server stopping during the save");
        test::PrivateServer server;
        ASSERT_TRUE(server.start()) << server.log().toStdString();
        ASSERT_TRUE(data::SelectStoreEngine(server.settings(), &why)) << why.toStdString();
        test::ScriptedDialogs dialogs;
        test::TestInstallation inst(QStringLiteral("CLAVE"), server.settings());
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        ServerSession session;
        ASSERT_TRUE(session.open(inst.installPath(), true)) << dialogs.texts().join(u'|').toStdString();
        ASSERT_TRUE(session.openVoucherWindow());
        ASSERT_TRUE(session.showVoucherWindow());
        session.typeHeader(QStringLiteral("Arriendo"));
        session.typeDebitLine(QStringLiteral("Arriendo"), QStringLiteral("300"));
        ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        const Books before = readBooks(session.yearFolder);

        // The credit line: the server stops before Enter saves it, or once
        // its postings are written into the histories, before its own row.
        auto store = data::Store::open(session.yearFolder);
        bool posted = false;
        bool stopped = false;
        store->setStatementObserver([&](const QString& sql, const QVariantList&) {
            const bool write = sql.startsWith(QLatin1String("INSERT")) || sql.startsWith(QLatin1String("UPDATE"));
            if (write && sql.contains(QLatin1String("tblkonhi"), Qt::CaseInsensitive))
                posted = true;
            else if (posted && !stopped && write && sql.contains(QLatin1String("tblkontr"), Qt::CaseInsensitive))
                stopped = server.stop();
        });
        session.typeCreditLine(QStringLiteral("Pago arriendo"), QStringLiteral("300"));
        if (goneBefore)
            stopped = server.stop();
        KeyTyping::press(Qt::Key_Return); // saves the line
        store->setStatementObserver({});
        ASSERT_TRUE(stopped) << "the line's own row was never reached after its postings";
        // One box for the one save: the server named, then that nothing of
        // the save was kept.
        const QString told = dialogs.texts().join(u'|');
        EXPECT_EQ(dialogs.texts().size(), 1) << told.toStdString();
        EXPECT_TRUE(told.contains(
            QStringLiteral("No hay conexión con el servidor de base de datos 127.0.0.1:%1").arg(server.port())))
            << told.toStdString();
        EXPECT_TRUE(told.contains(data::StoreBackend::notSavedText())) << told.toStdString();
        EXPECT_EQ(session.form->tblDetalle->state(), data::DatasetState::Insert) << "the typed line is kept";

        ASSERT_TRUE(server.start()) << server.log().toStdString();
        const Books refused = readBooks(session.yearFolder);
        EXPECT_EQ(refused.lineCredits, before.lineCredits);
        EXPECT_EQ(refused.historyCredits, before.historyCredits);
        EXPECT_EQ(refused.headersOff, QStringList{});

        // The same line saved again, in the same process: the typed line
        // is walked again with Enter to its last cell, which saves it.
        dialogs.clear();
        for (int i = 0; i < 10 && session.header("SUCRDCT")->asFloat() == 0 && dialogs.texts().isEmpty(); ++i)
            KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        const Books saved = readBooks(session.yearFolder);
        EXPECT_EQ(saved.lineCredits.at(QStringLiteral("1105")), 300);
        EXPECT_EQ(saved.historyCredits.at(QStringLiteral("1105")), 300);
        EXPECT_EQ(saved.headersOff, QStringList{});
    }
    test::TempStore::useEngine(data::Dialect::Engine::Sqlite);
}

} // namespace server_program_test
