// Time to open the preview of the monthly movements and balances for every
// warehouse: 10,000 stock items (half costed per warehouse in three
// warehouses, half costed globally) and 200,000 stock lines of March, twenty
// per item; every item read, its lines and its opening balance found, and
// every page of the report laid out. The aim is under 5 s. The figures alone
// (every line and opening read and summed) are timed against one plain
// GROUP BY pass over the same lines in the same run: the aim is within 2.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/reports/TrptInvMvtoSaldos.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/PageList.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zav;

namespace {

const int kItems = bench::sized(10000, 100);
// Line l is dated March 1 + l, so the twenty lines fall on March 1 to 20, inside the period asked
// for. More than 31 would give invalid dates.
constexpr int kLinesPerItem = 20;
// Lines take the warehouses in turn, so of an item's twenty, 01 and 02 get seven each and 03 gets
// six.
const QStringList kWarehouses{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};

// dir is declared before dm, so it is destroyed after it: the folder outlives the connection that
// works in it.
struct Fixture
{
    QTemporaryDir dir;
    TdmGlobal dm;

    Fixture()
    {
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        data::Connection& year = *dm.AdsLocal();
        // This is the session's own connection, pointed at the temporary folder. The preview is
        // given no connection, only its dates, so its data has to be reachable through the
        // session.
        year.disconnect();
        // The session's connection opens only a folder that has its store,
        // as a new company-year has it.
        bench::newFolderStore(dir.path());
        year.setConnectPath(dir.path());
        year.connect();
        data::Store& store = *year.store();
        bench::createDictionaryTables(store, QStringLiteral("company"),
                                      {QStringLiteral("TBLARTRP"), QStringLiteral("TBLINVHB"),
                                       QStringLiteral("TBLINVHI"), QStringLiteral("TBLKONTR"),
                                       QStringLiteral("TBLPARIN"), QStringLiteral("TBLPARWH")});
        // Each warehouse has its own account, 1435 plus its code, such as 143502 for 02. The lines
        // of items costed per warehouse must use the same accounts.
        data::BulkInsert warehouses(store, QStringLiteral("TBLPARWH"), {"CDGOWHS", "NOMBWHS", "CDGOCTA"});
        for (const QString& w : kWarehouses)
            warehouses.add({w, QString(QStringLiteral("BODEGA ") + w), QString(QStringLiteral("1435") + w)});
        warehouses.finish();
        // The one item group carries account 143599, which the lines of globally costed items use
        // whatever their warehouse.
        data::BulkInsert groups(store, QStringLiteral("TBLPARIN"), {"CDGOPAR", "CTAINVF"});
        groups.add({QStringLiteral("01"), QStringLiteral("143599")});
        groups.finish();

        data::BulkInsert items(store, QStringLiteral("TBLARTRP"),
                               {"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR"});
        data::BulkInsert history(store, QStringLiteral("TBLINVHB"), {"CDGOINV", "BDGAMIN", "SANU03", "SANV03"});
        data::BulkInsert accounts(store, QStringLiteral("TBLINVHI"), {"CDGOCTA", "CDGOINV", "SANU03", "SANV03"});
        data::BulkInsert lines(store, QStringLiteral("TBLKONTR"),
                               {"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "CBTEMVK", "ORITMVK", "BODEMVI",
                                "BODDMVI", "CANEMVI", "VRDBMVK", "CANSMVI", "VRCRMVK", "DESCMVK"});
        int number = 0;
        for (int i = 0; i < kItems; ++i) {
            const QString code = QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0'));
            // Odd items are costed globally: ART000001 posts to 143599, while ART000000 posts to
            // 143501, 143502 and 143503 according to the line's warehouse.
            const bool global = i % 2 == 1;
            items.add({code, QString(QStringLiteral("ARTICULO ") + code), QString(QStringLiteral("REF") + code),
                       QStringLiteral("D"), global, QStringLiteral("01")});
            // The opening rows agree with each other: three warehouses of 100 units and 10,000 in
            // value make the 300 and 30,000 of the account row below.
            for (const QString& w : kWarehouses)
                history.add({code, w, 100.0, 10000.0});
            accounts.add({QStringLiteral("143599"), code, 300.0, 30000.0});
            for (int l = 0; l < kLinesPerItem; ++l) {
                const QString& w = kWarehouses[l % kWarehouses.size()];
                const QString account = global ? QStringLiteral("143599") : QStringLiteral("1435") + w;
                // Even lines are entries of 5 units for 500, odd ones exits of 3 for 300, so the
                // unit cost stays at 100, as in the opening balance. An item ends with 50 in, 30
                // out and 20 more than it opened with.
                const bool entry = l % 2 == 0;
                lines.add({account, code, QDate(2024, 3, 1 + l), entry ? QStringLiteral("EI") : QStringLiteral("SI"),
                           QStringLiteral("%1").arg(++number % 1000000, 6, 10, QLatin1Char('0')),
                           entry ? QStringLiteral("11") : QStringLiteral("15"), entry ? w : QString(),
                           entry ? QString() : w, entry ? 5.0 : 0.0, entry ? 500.0 : 0.0, entry ? 0.0 : 3.0,
                           entry ? 0.0 : 300.0, QStringLiteral("MOVIMIENTO")});
            }
        }
        // All four loads are filled side by side in the loop, so each must be finished before
        // anything reads the tables.
        items.finish();
        history.finish();
        accounts.finish();
        lines.finish();
    }
};

// Built on the first call and shared by every benchmark. It must not be called before main() has
// created the application and set the locale.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_MonthlyMovementsPreview(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        InventoryMovements::MonthlyParams p;
        p.from = QDate(2024, 3, 1);
        p.to = QDate(2024, 3, 31);
        // Run() hands back a preview that this loop must delete, or null when none opened, which
        // marks the benchmark as failed.
        TfrmPreview* preview = GroupedReport::Run(std::make_unique<TrptInvMvtoSaldos>(p), QStringLiteral("Error"));
        if (!preview) {
            state.SkipWithError("no se abrió la vista previa");
            break;
        }
        // Each pass overwrites the counter, so it shows the pages of the last preview and not a
        // sum.
        state.counters["paginas"] = preview->pages().pageCount();
        // Deleted inside the loop, so the time to tear down the preview counts in its figure.
        delete preview;
    }
}
// The figures alone, without the pages: where the time of the preview goes.
void BM_MonthlyMovementsFigures(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        InventoryMovements::MonthlyParams p;
        p.from = QDate(2024, 3, 1);
        p.to = QDate(2024, 3, 31);
        const QList<InventoryMovements::ItemMovements> items = InventoryMovements::MonthlyMovements(*f.dm.AdsLocal(), p);
        // A short list would make the time look better than it is, so anything but one entry per
        // item is reported as an error.
        if (items.size() != kItems) {
            state.SkipWithError("no se listaron todos los artículos");
            break;
        }
    }
}
// Real time is measured, not processor time, so waits on the disk count too. The figures and the
// grouped pass are registered one after the other, and so run next to each other.
BENCHMARK(BM_MonthlyMovementsFigures)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The least reading the figures can cost: the period's lines of every item
// and account, summed by the engine in one grouped pass.
void BM_MonthlyLinesGroupedPass(benchmark::State& state)
{
    Fixture& f = fixture();
    data::Store& store = *f.dm.AdsLocal()->store();
    for (auto _ : state) {
        double units = 0;
        int groups = 0;
        store.executeRows(QStringLiteral("SELECT CDGOINT, CDGOCTA, COUNT(*), SUM(CANEMVI), SUM(VRDBMVK), "
                                         "SUM(CANSMVI), SUM(VRCRMVK) FROM TBLKONTR WHERE FECHMVK BETWEEN ? AND ? "
                                         "GROUP BY CDGOINT, CDGOCTA"),
                          {QDate(2024, 3, 1), QDate(2024, 3, 31)}, [&](const QSqlQuery& q) {
                              // Columns 3 and 5 are the sums of CANEMVI and CANSMVI. An item
                              // costed per warehouse gives three groups and a global one gives
                              // one, so 10,000 items make 20,000 groups.
                              units += q.value(3).toDouble() - q.value(5).toDouble();
                              ++groups;
                          });
        // Keeps the compiler from dropping a sum that nothing else uses.
        benchmark::DoNotOptimize(units);
        if (groups == 0) {
            state.SkipWithError("no se leyeron las líneas");
            break;
        }
    }
}
BENCHMARK(BM_MonthlyLinesGroupedPass)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK(BM_MonthlyMovementsPreview)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fixes separators and date format so the report's text does not vary with the machine's
    // settings; done before the fixture and the runs.
    os::SystemLocale::override({QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the data is laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ms = reporter.find("BM_MonthlyMovementsPreview");
    // The figure is left out when the run has no time to show, as when a filter skips it.
    if (ms > 0) {
        bench::figure(
            QStringLiteral("Movimiento y saldos del mes: 10.000 artículos, 200.000 líneas, todas las bodegas (SQLite)"),
            QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2), QStringLiteral("< 5 s"), ms < 5000);
        std::printf("Monthly movements preview: %.2f s per run (aim: under 5 s)\n", ms / 1000.0);
    }
    const double figures = reporter.find("BM_MonthlyMovementsFigures");
    const double grouped = reporter.find("BM_MonthlyLinesGroupedPass");
    // Both times are needed, and the check also prevents a division by zero. Figures of 900 ms
    // against a pass of 500 ms give 1.80, which meets the aim.
    if (figures > 0 && grouped > 0) {
        bench::figure(QStringLiteral("Cifras del movimiento del mes / una lectura agrupada de las líneas (SQLite)"),
                      QString::number(figures / grouped, 'f', 2), QStringLiteral("<= 2"), figures / grouped <= 2);
        std::printf("Monthly movements figures: %.0f ms, one grouped pass: %.0f ms, ratio %.2f (aim: within 2)\n",
                    figures, grouped, figures / grouped);
    }
    // The exit status depends on failed runs alone; a missed aim does not change it here.
    return reporter.failed() ? 1 : 0;
}
