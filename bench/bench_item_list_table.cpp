// Time to rebuild the item list's work table for 100,000 items in 5,000
// groups (250 top-level groups of 19 subgroups, twenty detail items under
// each subgroup): the items read, walked in tree order and written again in
// one unit of work. The aim is under 3 s per run.
#include "BenchSupport.h"
#include "inventory/rules/ItemListTable.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zav;

namespace {

const int kTopGroups = bench::sized(250, 2);
constexpr int kSubgroups = 19;
constexpr int kDetailsPerSubgroup = 20;
// Counts groups as well as details: each top group is 1 + 19 × (1 + 20) = 400 rows, and 250 of
// them make 100,000. With 2 top groups it is 800.
const qint64 kItems = qint64(kTopGroups) * (1 + kSubgroups * (1 + kDetailsPerSubgroup)); // 100,000

// The connection is declared after the folder and so is destroyed first, before the folder is
// removed.
struct Fixture
{
    QTemporaryDir dir;
    data::Connection year;

    Fixture()
    {
        year.setConnectPath(dir.path());
        year.connect();
        data::Store& store = *year.store();
        bench::createDictionaryTables(store, QStringLiteral("company"),
                                      {QStringLiteral("TBLINVCB"), QStringLiteral("TBLARTRP")});
        data::BulkInsert items(store, QStringLiteral("TBLINVCB"),
                               {"CDGOINV", "DESCMIN", "NIVEMIN", "DEPDMIN", "TIPOMIN", "REFEMIN", "TPCSMIN", "CDGOPAR",
                                "FEAPMIN", "PARTENUM", "TPORMIN"});
        const QDate created(2026, 1, 15);
        // Each code extends its parent's: group 007, subgroup 00703, detail 00703012. The fourth
        // value repeats the parent's code and the third gives the level, 1 to 3; the two must
        // agree for the tree to hold together.
        for (int g = 0; g < kTopGroups; ++g) {
            const QString top = QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0'));
            items.add({top, QString(QStringLiteral("GRUPO ") + top), 1, QString(), QStringLiteral("G"), QString(), true,
                       QString(), created, QString(), 0});
            for (int s = 0; s < kSubgroups; ++s) {
                const QString sub = top + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
                items.add({sub, QString(QStringLiteral("SUBGRUPO ") + sub), 2, top, QStringLiteral("G"), QString(),
                           true, QString(), created, QString(), 0});
                for (int d = 0; d < kDetailsPerSubgroup; ++d) {
                    const QString code = sub + QStringLiteral("%1").arg(d, 3, 10, QLatin1Char('0'));
                    // Only details have type D, a reference and a part number. As d stays below
                    // 20, d % 30 is d itself, so the last value runs from 0 to 19.
                    items.add({code, QString(QStringLiteral("ARTICULO ") + code), 3, sub, QStringLiteral("D"),
                               QString(QStringLiteral("REF") + code), d % 2 == 0, QStringLiteral("01"), created,
                               QString(QStringLiteral("PN") + code), d % 30});
                }
            }
        }
        items.finish();
    }
};

// One data set serves every iteration, created on the first call; main() makes that call early to
// keep the load out of the timings.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ItemListTable(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const qint64 written = ItemList::BuildItemListTable(f.year);
        // Every iteration must write the full count again, groups included. Rows left out, or
        // counted twice after an earlier run, would show up here as an error.
        if (written != kItems) {
            state.SkipWithError("no se listaron todos los artículos");
            break;
        }
    }
}
// Three rebuilds over the same items, measured in elapsed time so that disk writes count.
BENCHMARK(BM_ItemListTable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // A core application is enough, as nothing here opens a window.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the data is laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ms = reporter.find("BM_ItemListTable");
    // Without a measured time there is no figure to print. The time is in milliseconds, so 2,400
    // is shown as 2.40 s and meets the aim.
    if (ms > 0) {
        bench::figure(QStringLiteral("Tabla del listado de artículos: 100.000 artículos en 5.000 grupos (SQLite)"),
                      QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2), QStringLiteral("< 3 s"), ms < 3000);
        std::printf("Item list work table: %.2f s per run (aim: under 3 s)\n", ms / 1000.0);
    }
    // Only a failed run gives exit status 1; a rebuild slower than the aim still returns 0.
    return reporter.failed() ? 1 : 0;
}
