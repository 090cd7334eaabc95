// Start-up to a usable log-in window: the single-instance lock, the
// installation check, the global data module, the main window with its menu
// and toolbars, and the log-in's preparation (alias, global connection,
// users and companies opened), on a fresh installation made once before
// timing. The target is well under one second.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/Installer.h"
#include "frame/data/TdmGlobal.h"
#include "frame/session/SingleInstance.h"
#include "frame/session/StartUp.h"
#include "frame/session/TfmLogin.h"
#include "frame/session/TfmMain.h"
#include "platform/os/SystemLocale.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void BM_StartUpToLogin(benchmark::State& state)
{
    for (auto _ : state) {
        zav::SingleInstance instance;
        if (instance.acquire() != zav::SingleInstance::Result::Acquired || !zav::StartUp::CheckInstallation()) {
            state.SkipWithError("la instalación de prueba no responde");
            return;
        }
        zav::gFirstActivation = true;
        zav::TdmGlobal global;
        zav::TfmMain main;
        if (!main.loginDialog()->prepare()) {
            state.SkipWithError("el log-in no se pudo preparar");
            return;
        }
        benchmark::DoNotOptimize(main.loginDialog());
    }
}
BENCHMARK(BM_StartUpToLogin)->Unit(benchmark::kMillisecond)->Iterations(zav::bench::sized(10, 1));

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fixed conventions, so the global data module starts on any machine.
    zav::os::SystemLocale::override(
        {QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    QTemporaryDir dir;
    qputenv("ZAVRINO_CONFIG", dir.filePath(QStringLiteral("zavrino.ini")).toLocal8Bit());
    qputenv("ZAVRINO_USER_DIR", dir.filePath(QStringLiteral("user")).toLocal8Bit());
    zav::setPasswordHashLimits({1, 0});
    zav::Installer::Settings settings;
    settings.installDir = dir.filePath(QStringLiteral("zavrino"));
    settings.dataDir = QDir(zav::bench::sourceTree()).filePath(QStringLiteral("data"));
    settings.configPath = dir.filePath(QStringLiteral("zavrino.ini"));
    settings.overseePassword = QStringLiteral("CLAVE");
    QString error;
    if (!zav::Installer::install(settings, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const double ms = reporter.find("BM_StartUpToLogin"); ms > 0)
        zav::bench::figure(QStringLiteral("Arranque hasta el log-in"), QStringLiteral("%1 ms").arg(ms, 0, 'f', 1),
                           QStringLiteral("< 1000 ms"), ms < 1000);
    return reporter.failed() ? 1 : 0;
}
