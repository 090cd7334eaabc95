// The program's command line as the person who installs it meets it first:
// asking for the options or the version answers on the terminal and ends,
// on a machine without a display; an option it does not know is refused
// with the options; a start its installation refuses says why on the
// terminal, also where no window can open.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace program_options_test {

namespace {

struct Ended
{
    int code = -1;
    QString out;
    QString err;
};

// The program run with arguments and no display, with the variables given
// (the user's files in a folder of the test).
Ended runWithoutDisplay(const QStringList& arguments, const QList<std::pair<QString, QString>>& variables = {})
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    program.setProcessEnvironment(env);
    program.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zavrino")), arguments);
    Ended ended;
    if (!program.waitForFinished(60000))
        return ended;
    ended.out = QString::fromUtf8(program.readAllStandardOutput());
    ended.err = QString::fromUtf8(program.readAllStandardError());
    ended.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return ended;
}

struct OptionCase
{
    QStringList arguments;
    int code;
    QStringList printed; // on the output stream
    QStringList told;    // on the error stream
};

TEST(ProgramOptions, HelpAndVersionPrintAndEndAndUnknownOptionsAreRefusedWithoutADisplay)
{
    const QStringList usage = {QStringLiteral("--install CARPETA"), QStringLiteral("--demo CARPETA"),
                               QStringLiteral("--password-file"), QStringLiteral("ZAVRINO_CONFIG"),
                               QStringLiteral("ZAVRINO_USER_DIR")};
    const OptionCase cases[] = {
        {{QStringLiteral("--help")}, 0, usage, {}},
        {{QStringLiteral("-h")}, 0, usage, {}},
        {{QStringLiteral("--version")}, 0, {QStringLiteral("zavrino ")}, {}},
        {{QStringLiteral("-v")}, 0, {QStringLiteral("zavrino ")}, {}},
        {{QStringLiteral("--bogus")}, 2, {}, QStringList{QStringLiteral("opción desconocida --bogus")} + usage},
        {{QStringLiteral("carpeta")}, 2, {}, QStringList{QStringLiteral("opción desconocida carpeta")} + usage},
    };
    for (const OptionCase& c : cases) {
        const QString name = c.arguments.join(u' ');
        const Ended ended = runWithoutDisplay(c.arguments);
        EXPECT_EQ(ended.code, c.code) << name.toStdString() << "\n" << ended.err.toStdString();
        for (const QString& text : c.printed)
            EXPECT_TRUE(ended.out.contains(text)) << name.toStdString() << " lacks " << text.toStdString();
        for (const QString& text : c.told)
            EXPECT_TRUE(ended.err.contains(text)) << name.toStdString() << " lacks " << text.toStdString() << "\n"
                                                  << ended.err.toStdString();
        if (c.code != 0)
            EXPECT_TRUE(ended.out.isEmpty()) << name.toStdString();
    }
}

struct RefusalCase
{
    const char* name;
    QString config; // the config's text; empty: no config at all
    QStringList told;
};

// A start the installation refuses, on a terminal without a display: the
// refusal (and a warning before it) on the error stream, and the program
// ends on its own code, not in Qt's display error.
TEST(ProgramOptions, AStartTheInstallationRefusesIsToldOnTheTerminalWithoutADisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString configPath = dir.filePath(QStringLiteral("zavrino.ini"));
    const QString openFile = dir.filePath(QStringLiteral("clave-abierta"));
    {
        QFile f(openFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CLAVE\n");
    }
    ASSERT_TRUE(QFile::setPermissions(openFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // A privileged port of loopback no server listens on: it does not answer.
    const int closedPort = 1;
    const QString server = QStringLiteral("[Database]\nengine=postgresql\nhost=127.0.0.1\nport=%1\ndatabase=zavrino\n"
                                          "user=zavrino\n")
                               .arg(closedPort);
    const QString installation = QStringLiteral("[Installation]\nZavrino Path=") + dir.path() + QLatin1Char('\n');
    const RefusalCase cases[] = {
        {"no config", {}, {QStringLiteral("No existe la configuración de la instalación ") + configPath}},
        {"a password in the config",
         installation + server + QStringLiteral("password=CLAVE\n"),
         {QStringLiteral("la clave del servidor no va en la configuración")}},
        {"a password file others read",
         installation + server + QStringLiteral("passwordfile=") + openFile + QLatin1Char('\n'),
         {QStringLiteral("Otros usuarios de este equipo pueden leer el archivo de la clave del servidor ") + openFile,
          QStringLiteral("127.0.0.1:%1").arg(closedPort)}},
    };
    for (const RefusalCase& c : cases) {
        QFile::remove(configPath);
        if (!c.config.isEmpty()) {
            QFile f(configPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.config.toUtf8());
        }
        const Ended ended = runWithoutDisplay({}, {{QStringLiteral("ZAVRINO_CONFIG"), configPath},
                                                   {QStringLiteral("ZAVRINO_USER_DIR"), dir.filePath("user")}});
        EXPECT_EQ(ended.code, 1) << c.name << "\n" << ended.err.toStdString();
        for (const QString& text : c.told)
            EXPECT_TRUE(ended.err.contains(text)) << c.name << " lacks " << text.toStdString() << "\n"
                                                  << ended.err.toStdString();
    }
}

} // namespace

} // namespace program_options_test
