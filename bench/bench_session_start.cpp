// The session start ("Aceptar" of "Inicio de Sesión") on a company-year of
// 300 tables already up to date with the installation's dictionary, with
// the comparison of the year's tables against the dictionary and without
// it, after the program's start-up has brought the installation up as it
// does on every start. The comparison must cost almost nothing: the aim is a
// start at most 1.1 times the one without it.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/AdsAlias.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/FolderStructure.h"
#include "frame/data/InstallationUpdate.h"
#include "frame/data/Installer.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TdmGlobal.h"
#include "frame/session/TfmIniSesion.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/os/SystemLocale.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVariantHash>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const int kTables = zav::bench::sized(300, 0);
const QString kCompany = QStringLiteral("000001");
constexpr int kYear = 2024;

// The program's company tables, then copies of them under other names up
// to kTables: a year as large as the finished program's.
zav::data::Dictionary yearDictionary(const QString& dataDir)
{
    zav::data::Dictionary all =
        zav::data::Dictionary::loadFolder(QDir(dataDir).filePath(QStringLiteral("dictionary/company")));
    const QList<zav::data::TableDef> real = all.tables();
    QString text;
    for (int i = int(real.size()); i < kTables; ++i) {
        const zav::data::TableDef& t = real.at(i % real.size());
        text += QStringLiteral("table TBLX%1\n").arg(i, 4, 10, QLatin1Char('0'));
        for (const zav::data::FieldDef& f : t.fields) {
            text += QStringLiteral("  %1 %2").arg(f.name, zav::data::fieldTypeCode(f.type));
            if (zav::data::fieldTypeTakesLength(f.type))
                text += QStringLiteral(" %1").arg(f.length);
            if (zav::data::fieldTypeTakesDecimals(f.type))
                text += QStringLiteral(" %1").arg(f.decimals);
            text += QLatin1Char('\n');
        }
        for (const zav::data::IndexDef& idx : t.indexes) {
            text += QStringLiteral("index %1%2: %3")
                        .arg(idx.name, idx.unique ? QStringLiteral(" unique") : QString(), idx.expression);
            if (!idx.condition.isEmpty())
                text += QStringLiteral(" for: ") + idx.condition;
            text += QLatin1Char('\n');
        }
    }
    all.merge(zav::data::Dictionary::parse(text, QStringLiteral("copias")));
    return all;
}

// One "Aceptar" on the chosen company, year and month; the year given back
// first, so every start enters it anew.
// Milliseconds of each start, without the comparison and with it.
std::vector<double> gWithout;
std::vector<double> gWith;

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Each iteration starts the session once without the comparison and once
// with it, in turns of order: the two meet the same machine, whatever else
// it is doing meanwhile, and are compared by their medians.
void BM_SessionStart(benchmark::State& state)
{
    zav::TfmIniSesion dialog;
    dialog.FormShow();
    zav::SessionYearUse* use = zav::dmGlobal->SessionUse();
    bool withFirst = false;
    for (auto _ : state) {
        double total = 0;
        for (const bool check : {withFirst, !withFirst}) {
            use->release();
            use->setStructureCheck(check);
            QElapsedTimer timer;
            timer.start();
            if (!dialog.StartSession()) {
                state.SkipWithError("la sesión no se inició");
                return;
            }
            const double ms = timer.nsecsElapsed() / 1e6;
            (check ? gWith : gWithout).push_back(ms);
            total += ms;
        }
        withFirst = !withFirst;
        state.SetIterationTime(total / 1000.0);
    }
    use->setStructureCheck(true);
    state.counters["sin_ms"] = median(gWithout);
    state.counters["con_ms"] = median(gWith);
}
BENCHMARK(BM_SessionStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zav::bench::sized(200, 2));

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zav::os::SystemLocale::override(
        {QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    QTemporaryDir dir;
    qputenv("ZAVRINO_CONFIG", dir.filePath(QStringLiteral("zavrino.ini")).toLocal8Bit());
    qputenv("ZAVRINO_USER_DIR", dir.filePath(QStringLiteral("user")).toLocal8Bit());
    zav::setPasswordHashLimits({1, 0});
    const QString dataDir = QDir(zav::bench::sourceTree()).filePath(QStringLiteral("data"));
    zav::Installer::Settings settings;
    settings.installDir = dir.filePath(QStringLiteral("zavrino"));
    settings.dataDir = dataDir;
    settings.configPath = dir.filePath(QStringLiteral("zavrino.ini"));
    settings.overseePassword = QStringLiteral("CLAVE");
    QString error;
    if (!zav::Installer::install(settings, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    {
        // The installation's dictionary copy of 300 tables, and the year
        // made from it.
        zav::data::Connection global;
        global.setConnectPath(settings.installDir);
        zav::data::DictionaryInstaller::fillDictionaryTables(*global.store(), yearDictionary(dataDir));
        zav::FiscalYearSetup setup(global, QStringLiteral("OVERSEE"));
        QVariantHash company;
        company.insert(QStringLiteral("CODI_EMPRE"), kCompany);
        company.insert(QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA DE PRUEBA"));
        zav::FiscalYearDef year;
        year.companyCode = kCompany;
        year.year = kYear;
        if (!setup.addCompany(company) || !setup.addFiscalYear(year)) {
            std::fprintf(stderr, "no se pudo crear el año de %d tablas\n", kTables);
            return 1;
        }
    }

    if (!zav::WriteAdsAlias(QStringLiteral("ZavrinoGlobal"), QDir(settings.installDir).canonicalPath())) {
        std::fprintf(stderr, "no se pudo escribir el alias global\n");
        return 1;
    }
    zav::TdmGlobal global;
    // The installation's own folder, as the start-up gives it from the config.
    global.SetInstallationFolder(QDir(settings.installDir).canonicalPath());
    zav::gParams.UserName = QStringLiteral("OVERSEE");
    zav::gParams.CompanyCode = kCompany.rightJustified(6, QLatin1Char(' '));
    zav::gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
    zav::gParams.Year = QString::number(kYear);
    zav::gParams.Month = QStringLiteral("03");
    // As the start-up does: the installation brought up, its dictionary copy
    // handed to the sessions. The first session start after that finds the
    // year holding everything and marks it so; the year is then up to date.
    try {
        global.SessionUse()->setLayouts(
            zav::InstallationUpdate::Run(*global.AdsGlobal()->store(), dataDir, zav::FolderStructure::kWaitMs)
                .yearLayouts);
    } catch (const zav::data::DataError& e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.message()));
        return 1;
    }
    {
        zav::TfmIniSesion dialog;
        dialog.FormShow();
        if (!dialog.StartSession()) {
            std::fprintf(stderr, "la primera sesión no se inició\n");
            return 1;
        }
        global.SessionUse()->release();
    }

    benchmark::Initialize(&argc, argv);
    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double without = median(gWithout);
    const double with = median(gWith);
    if (without > 0 && with > 0) {
        const double ratio = with / without;
        zav::bench::figure(
            QStringLiteral("Inicio de sesión, año al día de %1 tablas: con la comparación / sin ella").arg(kTables),
            QStringLiteral("%1 (%2 ms / %3 ms)").arg(ratio, 0, 'f', 2).arg(with, 0, 'f', 2).arg(without, 0, 'f', 2),
            QStringLiteral("<= 1.10"), ratio <= 1.1);
    }
    return reporter.failed() ? 1 : 0;
}
