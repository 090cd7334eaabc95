// The program's entry point.
//
//   zavrino                    starts the program on the installation that
//                              the config names (ZAVRINO_CONFIG or the
//                              system-wide file)
//   zavrino --help | -h        prints the options and ends, without a
//                              display
//   zavrino --version | -v     prints the version and ends, without a
//                              display
//   anything else              is refused with the options on the error
//                              stream (exit code 2), without a display
//   zavrino --install DIR [--engine sqlite|postgresql] [--host HOST]
//           [--port PORT] [--database NAME] [--user ROLE]
//           [--password-file FILE]
//                              creates a new installation in DIR and writes
//                              the config; OVERSEE's password comes from
//                              ZAVRINO_OVERSEE_PASSWORD or is asked here. On
//                              the server engine the server settings an
//                              option leaves out come from PGHOST, PGPORT,
//                              PGDATABASE and PGUSER; the server password
//                              from PGPASSWORD or ~/.pgpass, or, with
//                              --password-file, from that file (made, mode
//                              0600, with PGPASSWORD or a password asked
//                              here when it does not exist)
//   zavrino --demo DIR         creates the demo installation in DIR when it
//                              is missing and prints its config, user and
//                              password (three lines); ZAVRINO_DEMO_ENGINE=
//                              postgresql puts a new demo on the server the
//                              PG* variables name
#include "ConsoleResponder.h"
#include "ProgramWindows.h"
#include "ZavApplication.h"
#include "app/demo/DemoCompany.h"

#include "frame/data/Installer.h"
#include "frame/data/ProgramData.h"
#include "frame/session/DemoInstallation.h"
#include "frame/session/StartUp.h"
#include "platform/data/StoreEngine.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/InstallConfig.h"
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Read without echo, so the password never shows on the screen.
QString askPassword(const char* prompt)
{
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::fprintf(stderr, "\n");
    }
    return QString::fromStdString(line);
}

// The server settings of the config an installation is made with: the
// options given, completed from the PG* environment; the password only as
// the file that keeps it. False after saying what is wrong.
bool serverOptions(const QStringList& options, zav::os::InstallConfig::Database* database)
{
    using zav::os::InstallConfig;
    InstallConfig::Database db;
    QString engine;
    for (qsizetype i = 0; i < options.size(); i += 2) {
        const QString& name = options[i];
        if (i + 1 >= options.size()) {
            std::fprintf(stderr, "zavrino: falta el valor de %s\n", qUtf8Printable(name));
            return false;
        }
        const QString& value = options[i + 1];
        if (name == QLatin1String("--engine")) {
            engine = value;
        } else if (name == QLatin1String("--host")) {
            db.host = value;
        } else if (name == QLatin1String("--port")) {
            bool ok = false;
            db.port = value.toInt(&ok);
            if (!ok || db.port < 1 || db.port > 65535) {
                std::fprintf(stderr, "zavrino: puerto inválido \"%s\"\n", qUtf8Printable(value));
                return false;
            }
        } else if (name == QLatin1String("--database")) {
            db.database = value;
        } else if (name == QLatin1String("--user")) {
            db.user = value;
        } else if (name == QLatin1String("--password-file")) {
            db.passwordFile = QFileInfo(value).absoluteFilePath();
        } else {
            std::fprintf(stderr, "zavrino: opción desconocida %s\n", qUtf8Printable(name));
            return false;
        }
    }
    const auto known = InstallConfig::engineNamed(engine);
    if (!known) {
        std::fprintf(stderr, "zavrino: motor de base de datos desconocido \"%s\" (sqlite o postgresql)\n",
                     qUtf8Printable(engine));
        return false;
    }
    db.engine = *known;
    if (db.engine == InstallConfig::Engine::Sqlite) {
        if (!db.host.isEmpty() || db.port > 0 || !db.database.isEmpty() || !db.user.isEmpty() ||
            !db.passwordFile.isEmpty()) {
            std::fprintf(stderr, "zavrino: los datos del servidor van con --engine postgresql\n");
            return false;
        }
        *database = InstallConfig::Database{};
        return true;
    }
    if (!db.passwordFile.isEmpty() && !QFileInfo::exists(db.passwordFile)) {
        QString password = qEnvironmentVariable("PGPASSWORD");
        if (password.isEmpty())
            password = askPassword("Clave del servidor de base de datos: ");
        QString error;
        if (password.isEmpty() || !InstallConfig::writePasswordFile(db.passwordFile, password, &error)) {
            std::fprintf(stderr, "zavrino: no se guardó la clave del servidor %s\n", qUtf8Printable(error));
            return false;
        }
    }
    // What the options leave out is written as the environment gives it
    // now, so the program finds the server without it; the password never.
    InstallConfig given;
    given.setDatabase(db);
    *database = given.connectionSettings();
    database->password.clear();
    return true;
}

// Makes the engine of the settings the process's; false after saying why
// not (the server that cannot be reached, by host and port).
bool selectEngine(const zav::os::InstallConfig::Database& database)
{
    zav::os::InstallConfig config;
    config.setDatabase(database);
    QString error;
    if (zav::data::SelectStoreEngine(config.connectionSettings(), &error))
        return true;
    std::fprintf(stderr, "zavrino: %s\n", qUtf8Printable(error));
    return false;
}

int install(const QString& dir, const QStringList& options)
{
    zav::os::InstallConfig::Database database;
    if (!serverOptions(options, &database))
        return 2;
    if (!selectEngine(database))
        return 1;
    QString password = qEnvironmentVariable("ZAVRINO_OVERSEE_PASSWORD");
    if (password.isEmpty()) {
        password = askPassword("Clave del usuario OVERSEE: ");
        if (password.isEmpty() || askPassword("Repita la clave: ") != password) {
            std::fprintf(stderr, "zavrino: las claves no coinciden o están vacías\n");
            return 1;
        }
    }
    zav::Installer::Settings settings;
    settings.installDir = dir;
    settings.dataDir = zav::ProgramDataDir();
    settings.configPath = zav::os::InstallConfig::filePath();
    settings.overseePassword = password;
    settings.database = database;
    QString error;
    if (!zav::Installer::install(settings, &error)) {
        std::fprintf(stderr, "zavrino: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::fprintf(stderr, "zavrino: instalación creada en %s (configuración %s)\n",
                 qUtf8Printable(QFileInfo(dir).absoluteFilePath()), qUtf8Printable(settings.configPath));
    return 0;
}

int demo(const QString& dir)
{
    using zav::os::InstallConfig;
    const QString engine = qEnvironmentVariable("ZAVRINO_DEMO_ENGINE");
    const auto known = InstallConfig::engineNamed(engine);
    if (!known) {
        std::fprintf(stderr, "zavrino: ZAVRINO_DEMO_ENGINE=%s: motor desconocido (sqlite o postgresql)\n",
                     qUtf8Printable(engine));
        return 2;
    }
    // A new demo on the server goes where the PG* variables say; without
    // the variable a demo already made stays where it is.
    InstallConfig wanted;
    InstallConfig::Database database;
    database.engine = *known;
    const InstallConfig made = InstallConfig::read(QDir(dir).filePath(QStringLiteral("zavrino.ini")));
    if (engine.isEmpty() && made.status() == InstallConfig::Status::Ok)
        database = made.database();
    wanted.setDatabase(database);
    zav::DemoInstallation::Result result;
    QString error;
    if (!zav::DemoCompany::Ensure(dir, zav::ProgramDataDir(), QDate::currentDate().year(),
                                  wanted.connectionSettings(), &result, &error)) {
        std::fprintf(stderr, "zavrino: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("%s\n%s\n%s\n", qUtf8Printable(result.configPath), qUtf8Printable(result.user),
                qUtf8Printable(result.password));
    return 0;
}

// What --help prints: every way to start the program, and the variables it
// reads, for the person who installs it.
const char* const kUsage =
    "uso: zavrino [--install CARPETA [opciones] | --demo CARPETA | --help | --version]\n"
    "\n"
    "  zavrino                  inicia el programa en la instalación que nombra la configuración\n"
    "                           (/etc/zavrino/zavrino.ini, o el archivo de ZAVRINO_CONFIG)\n"
    "  zavrino --install CARPETA [--engine sqlite|postgresql] [--host SERVIDOR] [--port PUERTO]\n"
    "          [--database BASE] [--user USUARIO] [--password-file ARCHIVO]\n"
    "                           crea una instalación en CARPETA y escribe la configuración; la clave\n"
    "                           de OVERSEE viene de ZAVRINO_OVERSEE_PASSWORD o se pregunta. Con\n"
    "                           postgresql, lo que no den las opciones viene de PGHOST, PGPORT,\n"
    "                           PGDATABASE y PGUSER; la clave del servidor, de PGPASSWORD o se\n"
    "                           pregunta, y se guarda en el archivo de --password-file (modo 0600)\n"
    "  zavrino --demo CARPETA   crea la instalación de demostración si falta e imprime su\n"
    "                           configuración, usuario y clave (ZAVRINO_DEMO_ENGINE=postgresql\n"
    "                           la pone en el servidor que nombran las variables PG*)\n"
    "  zavrino --help, -h       muestra esta ayuda\n"
    "  zavrino --version, -v    muestra la versión\n"
    "\n"
    "Variables: ZAVRINO_CONFIG (otra configuración), ZAVRINO_USER_DIR (otra carpeta para los\n"
    "archivos de cada usuario: alias, barras de herramientas, bloqueo de una copia por usuario).\n";

// Whether a window can open here: Qt's platform named, or an X or Wayland
// display. Without one Qt would end the program with its own message before
// any of ours.
bool displayNamed()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Answered before any application object exists: no display is needed.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        std::printf("zavrino %s\n", ZAV_VERSION);
        return 0;
    }
    const bool installing = command == QLatin1String("--install");
    if (argc > 1 && !installing && command != QLatin1String("--demo")) {
        // Refused before any window is tried, so a mistyped option is told
        // as such on a terminal without a display too.
        std::fprintf(stderr, "zavrino: opción desconocida %s\n\n%s", argv[1], kUsage);
        return 2;
    }
    // The program's own number and date conventions, whatever locale the
    // system runs under.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    if (argc > 1) {
        if (argc < 3 || (!installing && argc != 3)) {
            std::fprintf(stderr, installing ? "uso: zavrino --install CARPETA [--engine sqlite|postgresql] [--host "
                                              "SERVIDOR] [--port PUERTO] [--database BASE] [--user USUARIO] "
                                              "[--password-file ARCHIVO]\n"
                                            : "uso: zavrino --demo CARPETA\n");
            return 2;
        }
        QCoreApplication app(argc, argv);
        zav::ConsoleResponder console;
        zav::Dialogs::setResponder(&console);
        const QString dir = QString::fromLocal8Bit(argv[2]);
        QStringList options;
        for (int i = 3; i < argc; ++i)
            options << QString::fromLocal8Bit(argv[i]);
        const int code = installing ? install(dir, options) : demo(dir);
        zav::Dialogs::setResponder(nullptr);
        return code;
    }

    // Without a display the window cannot open: what would refuse the start
    // (no config, a password in it, a password file others can read, a
    // server that does not answer) is still told on the terminal, and a
    // refused start ends here instead of in Qt's display error.
    if (!displayNamed()) {
        QCoreApplication core(argc, argv);
        if (!zav::StartUp::CheckInstallation(zav::StartUp::Telling::TerminalOnly))
            return 1;
    }

    zav::ZavApplication app(argc, argv);
    zav::ui::installQtSpanish(app);
    QApplication::setApplicationName(QStringLiteral("Zavrino"));
    QApplication::setApplicationVersion(QStringLiteral(ZAV_VERSION));
    // Every subsystem's windows, by class name, before the menu asks for them.
    zav::RegisterProgramWindows();
    return zav::StartUp::Run();
}
