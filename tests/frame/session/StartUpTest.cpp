// Start-up: one copy per user session (a dead copy's lock does not block),
// the installation check before anything else, and the installer and the
// CSV loader the demo is made with.
#include "frame/session/StartUp.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/CsvTableLoader.h"
#include "frame/data/Installer.h"
#include "frame/data/TdmGlobal.h"
#include "frame/session/SingleInstance.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/os/IniFile.h"
#include "platform/os/InstallConfig.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace start_up_test {

using namespace zav;
using zav::test::ScriptedDialogs;
using zav::test::TestInstallation;

namespace {

bool anyTopLevel(const QString& objectName)
{
    // topLevelWidgets() lists hidden windows too, so this tells whether a window exists, not
    // whether it can be seen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName)
            return true;
    return false;
}

// Watches the splash window from outside: whether it was shown and painted,
// how it looked, and whether it was freed.
class SplashWatch : public QObject
{
public:
    // The splash is made and freed inside StartUp::Run, where a test has no pointer to it. A
    // filter on the application sees the events of every object in its thread, so the watch has to
    // exist before Run is called.
    SplashWatch() { qApp->installEventFilter(this); }
    ~SplashWatch() override { qApp->removeEventFilter(this); }

    bool shown = false;
    bool painted = false;
    bool freed = false;
    bool centred = false;
    Qt::WindowFlags flags;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter also receives events of objects that are not widgets, for which the cast
        // gives null, and of child widgets, which isWindow() leaves out.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || widget->objectName() != QLatin1String("fmSplash"))
            return false;
        // Only the first Show counts: the flags and the position are those the user first sees,
        // and destroyed is connected once even if the window is shown again.
        if (event->type() == QEvent::Show && !shown) {
            shown = true;
            flags = widget->windowFlags();
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // Halves are rounded down, so a centred window can be one pixel off on each axis,
            // which makes 2 in all. On a screen 1921 wide the centre is 960; a window 100 wide
            // placed at (1921 - 100) / 2 = 910 has its centre at 959.
            centred = (widget->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
            // The widget is gone when the test looks, so its end is noted through the signal. With
            // the watch as context object the connection ends with the watch and cannot write to a
            // dead one.
            connect(widget, &QObject::destroyed, this, [this]() { freed = true; });
        } else if (event->type() == QEvent::Paint) {
            painted = true;
        }
        // False lets the event go on to its receiver, so watching does not change how the splash
        // behaves.
        return false;
    }
};

TEST(StartUp, GoodInstallationShowsTheSplashAndFreesItBeforeTheLoop)
{
    TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    ScriptedDialogs dialogs;
    SplashWatch splash;
    EXPECT_EQ(StartUp::Run({false, false}), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(splash.shown);
    EXPECT_TRUE(splash.painted);
    EXPECT_TRUE(splash.centred);
    EXPECT_TRUE(splash.flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.freed);
    // The signal speaks for the window that was watched; this also rules out a second one of the
    // same name left behind.
    EXPECT_FALSE(anyTopLevel(QStringLiteral("fmSplash")));
    EXPECT_EQ(qApp->property(kHelpFileProperty).toString(), QStringLiteral("ZavrHelp.Hlp"));
    // The property sits on the application object, which outlives the test, so it is cleared for
    // the tests that follow.
    qApp->setProperty(kHelpFileProperty, QVariant());
}

TEST(StartUp, SecondStartShowsOnlyProgramAlreadyRunning)
{
    TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    // This object plays the copy already running. It stays in scope until the end of the test, so
    // the lock is held during the whole of Run.
    SingleInstance first;
    ASSERT_EQ(first.acquire(), SingleInstance::Result::Acquired);

    ScriptedDialogs dialogs;
    SplashWatch splash;
    EXPECT_EQ(StartUp::Run({false, false}), 1);
    // The whole list is compared, so a further message after the refusal would fail as well.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Programa ya está funcionando")});
    EXPECT_FALSE(splash.shown);
    EXPECT_EQ(dmGlobal, nullptr);
}

TEST(StartUp, LockLeftByADeadProcessDoesNotBlock)
{
    TestInstallation inst;
    // The probe is only asked for the path and takes no lock itself, so the child finds the lock
    // free.
    SingleInstance probe;
    const QString path = probe.lockPath();
    // A child takes the lock and dies without releasing it.
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(path);
        // _exit ends the child without running the destructor of the QLockFile, which would unlock
        // and remove the file. The exit status tells the parent whether the lock was taken, and
        // tryLock(0) does not wait for it.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    // The child must be reaped before the next attempt: until then its process number still
    // exists, and the lock's owner would seem to be alive.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without the file left behind, the acquire below would succeed on a free lock and prove
    // nothing about a stale one.
    ASSERT_TRUE(QFile::exists(path));

    SingleInstance next;
    EXPECT_EQ(next.acquire(), SingleInstance::Result::Acquired);
}

// Without a config the program says which file it looked for and how an
// installation makes it (never a word of a registry of another system), in
// its box and on the terminal it was started from.
TEST(StartUp, MissingConfigSaysWhichFileAndHowToMakeItAndEndsWithoutLogin)
{
    TestInstallation inst;
    inst.removeConfig();
    ScriptedDialogs dialogs;
    // What the program writes to stderr is collected from here until GetCapturedStderr, which also
    // ends the capture, so the two calls go in pairs around Run.
    testing::internal::CaptureStderr();
    EXPECT_EQ(StartUp::Run({false, false}), 1);
    const QString terminal = QString::fromStdString(testing::internal::GetCapturedStderr());
    // An ASSERT and not an EXPECT, because first() below may not be called on an empty list.
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'|').toStdString();
    for (const QString& told : {inst.configPath(), QStringLiteral("zavrino --install")}) {
        EXPECT_TRUE(dialogs.texts().first().contains(told)) << dialogs.texts().first().toStdString();
        EXPECT_TRUE(terminal.contains(told)) << "the terminal is told too: " << terminal.toStdString();
    }
    EXPECT_FALSE(dialogs.texts().first().contains(QStringLiteral("Windows")));
    EXPECT_FALSE(anyTopLevel(QStringLiteral("fmLogin")));
    EXPECT_FALSE(anyTopLevel(QStringLiteral("fmSplash")));
    EXPECT_EQ(dmGlobal, nullptr);
}

// A config whose engine cannot be used ends the start with what is wrong,
// before anything opens a folder, in its box and on the terminal: the
// server by host and port, never its password.
TEST(StartUp, ConfigWhoseEngineCannotBeUsedEndsTheStartSayingWhy)
{
    // Nobody listens on port 1.
    const int closedPort = 1;
    QTemporaryDir secrets;
    // The password is in a file of its own, outside the installation, so the server case has a
    // real secret that the messages could give away.
    const QString passwordFile = secrets.filePath(QStringLiteral("db-password"));
    QString error;
    ASSERT_TRUE(os::InstallConfig::writePasswordFile(passwordFile, QStringLiteral("Secreta9"), &error))
        << error.toStdString();
    // The pairs are written to the database section of the config; expected is a part of the
    // message, not the whole of it.
    struct Case
    {
        QList<std::pair<QString, QString>> database;
        QString expected;
    };
    const Case cases[] = {
        {{{QStringLiteral("engine"), QStringLiteral("oracle")}},
         QStringLiteral("motor de base de datos desconocido \"oracle\"")},
        {{{QStringLiteral("engine"), QStringLiteral("postgresql")},
          {QStringLiteral("host"), QStringLiteral("127.0.0.1")},
          {QStringLiteral("port"), QString::number(closedPort)},
          {QStringLiteral("database"), QStringLiteral("contab")},
          {QStringLiteral("user"), QStringLiteral("zavrino")},
          {QStringLiteral("passwordfile"), passwordFile}},
         QStringLiteral("No hay conexión con el servidor de base de datos 127.0.0.1:%1 (base de datos contab, "
                        "usuario zavrino)")
             .arg(closedPort)},
        // A password file that is not there is named before any connection.
        {{{QStringLiteral("engine"), QStringLiteral("postgresql")},
          {QStringLiteral("host"), QStringLiteral("127.0.0.1")},
          {QStringLiteral("port"), QString::number(closedPort)},
          {QStringLiteral("passwordfile"), secrets.filePath(QStringLiteral("no-existe"))}},
         QStringLiteral("No existe el archivo de la clave del servidor ") + secrets.filePath(QStringLiteral("no-existe"))},
        // A password in the config is refused, saying where it goes.
        {{{QStringLiteral("engine"), QStringLiteral("postgresql")}, {QStringLiteral("password"), QStringLiteral("Secreta9")}},
         QStringLiteral("la clave del servidor no va en la configuración")},
    };
    for (const Case& c : cases) {
        // Each case gets its own installation, so the keys written for one, such as a host or a
        // password file, are not there for the next.
        TestInstallation inst;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        os::IniFile config(inst.configPath());
        for (const auto& [key, value] : c.database)
            config.writeString(os::InstallConfig::DatabaseSection, key, value);
        // The keys have to be in the file on disk before the start, otherwise Run would meet the
        // good config and the case would test nothing.
        ASSERT_TRUE(config.save());
        ScriptedDialogs dialogs;
        SplashWatch splash;
        testing::internal::CaptureStderr();
        EXPECT_EQ(StartUp::Run({false, false}), 1) << c.expected.toStdString();
        const QString terminal = QString::fromStdString(testing::internal::GetCapturedStderr());
        ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'|').toStdString();
        EXPECT_TRUE(dialogs.texts().first().contains(c.expected)) << dialogs.texts().first().toStdString();
        // This matters for the case whose password file holds the word and for the one that has it
        // in the config itself; the other two never mention it.
        EXPECT_FALSE(dialogs.texts().first().contains(QStringLiteral("Secreta9")));
        EXPECT_TRUE(terminal.contains(c.expected)) << "the terminal is told too: " << terminal.toStdString();
        EXPECT_FALSE(terminal.contains(QStringLiteral("Secreta9")));
        EXPECT_EQ(dmGlobal, nullptr);
        EXPECT_FALSE(anyTopLevel(QStringLiteral("fmLogin")));
    }
    // The backend factory belongs to the whole process, and the cases above may have changed it,
    // so it is emptied for the later tests.
    data::Store::setBackendFactory({});
}

TEST(Installer, NewInstallationHoldsOverseeHashedAndTheDocumentClasses)
{
    TestInstallation inst(QStringLiteral("Secreta1"));
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    data::Table users(&inst.global());
    users.setTableName(QStringLiteral("ZAVUSERS"));
    users.open();
    // locate leaves the table on the row it finds, and fieldByName below reads from that row.
    ASSERT_TRUE(users.locate(QStringLiteral("USUARIO"), QStringLiteral("OVERSEE")));
    const QString stored = users.fieldByName(QStringLiteral("PASWORD"))->asString();
    // The password was given as "Secreta1"; the comparison ignores case, so the clear text is
    // found in whichever case it might have been stored.
    EXPECT_FALSE(stored.contains(QStringLiteral("SECRETA1"), Qt::CaseInsensitive));
    // The log-in types upper case.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("SECRETA1"), stored));

    data::Table classes(&inst.global());
    classes.setTableName(QStringLiteral("ZAVTDCTO"));
    classes.setIndexName(QStringLiteral("CLASDCT"));
    classes.open();
    // findKey looks the value up in the index chosen above, CLASDCT, so the 8 is a value of that
    // index and not a row number.
    ASSERT_TRUE(classes.findKey({8}));
    EXPECT_EQ(classes.fieldByName(QStringLiteral("ORITMVK"))->asString(), QStringLiteral("46"));
    QSqlQuery fields = inst.global().store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZAVSTRUC"));
    ASSERT_TRUE(fields.next());
    EXPECT_GT(fields.value(0).toInt(), 0) << "the company tables' layouts are installed";
}

TEST(Installer, RefusesAnExistingInstallationAndANonEmptyFolder)
{
    TestInstallation inst;
    ASSERT_TRUE(inst.ok());
    Installer::Settings settings;
    settings.dataDir = zav::test::sourcePath(QStringLiteral("data"));
    settings.overseePassword = QStringLiteral("X");
    QString error;

    settings.installDir = inst.installPath();
    settings.configPath = inst.configPath();
    // Here both the folder and the config are already in use; the second attempt below changes
    // only the config path.
    EXPECT_FALSE(Installer::install(settings, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Ya existe")));

    QTemporaryDir other;
    // With a config path that is still free, the folder in use is the only thing left to refuse.
    // The refusal must not write the new config either.
    settings.configPath = other.filePath(QStringLiteral("otra.ini"));
    EXPECT_FALSE(Installer::install(settings, &error));
    EXPECT_TRUE(QFile::exists(inst.installPath())) << "nothing of the existing installation is removed";
    EXPECT_FALSE(QFile::exists(settings.configPath));
}

TEST(CsvTableLoader, QuotedFieldsKeepCommasQuotesAndLineBreaks)
{
    // The header counts as row 0, lines may end in CR LF or LF, and the empty line gives no row,
    // hence 3 rows. A doubled quote inside quotes stands for one, so "dijo ""no""" is read as dijo
    // "no".
    const auto rows = CsvTableLoader::parse(QStringLiteral("A,B\r\n\"1,5\",\"dijo \"\"no\"\"\"\n\n2,\"x\ny\"\n"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("1,5"), QStringLiteral("dijo \"no\"")}));
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("2"), QStringLiteral("x\ny")}));
    // The quote is still open when the text ends, which is an error and not a last field that runs
    // to the end.
    EXPECT_THROW(CsvTableLoader::parse(QStringLiteral("A\n\"abierta")), data::DataError);
}

TEST(CsvTableLoader, LoadsRowsByHeaderAndABadRowLoadsNothing)
{
    test::TempStore ts(QStringLiteral("table CUENTAS\n  CDGOCTA Character 10\n  NOMBCTA Character 20\n"
                                      "  NIVEL Short\n  ACTIVA Logical\n  DESDE Date\n"));
    QTemporaryDir dir;
    // The file is closed when the helper returns, since f is local, so the loader finds the text
    // complete on disk.
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    };
    // The header names the columns in another order than the table does, so values loaded by
    // position would put CAJA into CDGOCTA. The second row leaves its date empty, which is
    // accepted.
    const QString good = write("CUENTAS.csv", "NOMBCTA,CDGOCTA,NIVEL,ACTIVA,DESDE\nCAJA,1105,3,T,2024-01-31\n"
                                              "BANCOS,1110,3,F,\n");
    EXPECT_EQ(CsvTableLoader::load(*ts.store(), QStringLiteral("CUENTAS"), good), 2);
    auto table = ts.openTable(QStringLiteral("CUENTAS"));
    ASSERT_TRUE(table->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105")));
    EXPECT_EQ(table->fieldByName(QStringLiteral("NOMBCTA"))->asString(), QStringLiteral("CAJA"));
    EXPECT_TRUE(table->fieldByName(QStringLiteral("ACTIVA"))->asBoolean());
    EXPECT_EQ(table->fieldByName(QStringLiteral("DESDE"))->asDateTime().date(), QDate(2024, 1, 31));

    // The first row is good and the second has its date in another form, so a loader that wrote
    // row by row would leave 1305 behind before it failed.
    const QString badDate = write("B1.csv", "CDGOCTA,DESDE\n1305,2024-01-01\n1310,31/01/2024\n");
    const QString badColumn = write("B2.csv", "CDGOCTA,NOEXISTE\n1305,1\n");
    // Two columns in the header and one value in the row: the missing value is an error, not an
    // empty field.
    const QString shortRow = write("B3.csv", "CDGOCTA,NOMBCTA\n1305\n");
    for (const QString& bad : {badDate, badColumn, shortRow})
        EXPECT_THROW(CsvTableLoader::load(*ts.store(), QStringLiteral("CUENTAS"), bad), data::DataError);
    // The table was opened before the failed loads, so it is read again; a row any of them had
    // left would then make the count more than 2.
    table->refresh();
    EXPECT_EQ(table->recordCount(), 2);
}

} // namespace

}  // namespace start_up_test
