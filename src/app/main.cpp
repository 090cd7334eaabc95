// The program's entry point.
//
//   zavrino                    starts the program on the installation that
//                              the config names (ZAVRINO_CONFIG or the
//                              system-wide file)
//   zavrino --install DIR      creates a new installation in DIR and writes
//                              the config; OVERSEE's password comes from
//                              ZAVRINO_OVERSEE_PASSWORD or is asked here
//   zavrino --demo DIR         creates the demo installation in DIR when it
//                              is missing and prints its config, user and
//                              password (three lines)
#include "ConsoleResponder.h"
#include "ZavApplication.h"

#include "frame/admin/AdminWindows.h"
#include "frame/data/Installer.h"
#include "frame/data/ProgramData.h"
#include "frame/menu/FollowUpWindows.h"
#include "frame/menu/MenuWindows.h"
#include "frame/session/DemoInstallation.h"
#include "frame/session/StartUp.h"
#include "inventory/InventoryWindows.h"
#include "ledger/LedgerWindows.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "partners/PartnersWindows.h"
#include "platform/dialogs/Dialogs.h"
#include "sales/SalesWindows.h"
#include "platform/os/InstallConfig.h"
#include "platform/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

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

int install(const QString& dir)
{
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
    zav::DemoInstallation::Result result;
    QString error;
    if (!zav::DemoInstallation::ensure(dir, zav::ProgramDataDir(), QDate::currentDate().year(), &result, &error)) {
        std::fprintf(stderr, "zavrino: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("%s\n%s\n%s\n", qUtf8Printable(result.configPath), qUtf8Printable(result.user),
                qUtf8Printable(result.password));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("--install") || command == QLatin1String("--demo")) {
        if (argc != 3) {
            std::fprintf(stderr, "uso: zavrino %s CARPETA\n", argv[1]);
            return 2;
        }
        QCoreApplication app(argc, argv);
        zav::ConsoleResponder console;
        zav::Dialogs::setResponder(&console);
        const QString dir = QString::fromLocal8Bit(argv[2]);
        const int code = command == QLatin1String("--install") ? install(dir) : demo(dir);
        zav::Dialogs::setResponder(nullptr);
        return code;
    }

    zav::ZavApplication app(argc, argv);
    zav::ui::installQtSpanish(app);
    QApplication::setApplicationName(QStringLiteral("Zavrino"));
    QApplication::setApplicationVersion(QStringLiteral(ZAV_VERSION));
    // Every subsystem's windows, by class name, before the menu asks for them.
    zav::RegisterMenuWindows();
    zav::RegisterAdminWindows();
    zav::RegisterFollowUpWindows();
    zav::RegisterLedgerWindows();
    zav::RegisterPartnersWindows();
    zav::RegisterInventoryWindows();
    zav::RegisterSalesWindows();
    zav::RegisterLedgerReportWindows();
    return zav::StartUp::Run();
}
