// The data engine on a 1,000,000-row indexed table: opening it, a seek on its
// compound key, and a walk of 1,000 rows from a seek. The table is built once
// (bulk inserts in bounded transactions) in a folder under the system's
// temporary folder and reused by later runs; ZAV_BENCH_DIR picks another
// folder. Peak memory (ru_maxrss) is printed at the end.
#include "BenchSupport.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <sys/resource.h>

using namespace zav::data;

namespace {

// Times three uses of one table through the data layer, after main() has made sure the table is
// there. Its accounts and dates are computed from the row number alone, so a benchmark can work
// out the key of a random row and seek it without reading the table first. Each benchmark opens
// its own connection to the shared folder, and RunsReporter carries the times back to main() for
// the summary.
const int kRows = zav::bench::sized(1000000, 5000);
constexpr int kAccounts = 2000;

// The rows added in ensureTable() list their values in this field order. CTAFECH cannot be unique:
// accounts and dates repeat together after 2,000 * 366 = 732,000 rows, so in a full run rows 0 and
// 732,000 have the same key.
const char* kLayout = R"(
table MOVBENCH
  CDGOCTA Character 20
  FECHMVK Date
  NUMERO  Integer
  DESCMVK Character 36
  VRDBMVK Numeric 16 2
  VRCRMVK Numeric 16 2
index CTAFECH: CDGOCTA+DTOS(FECHMVK)
index NUMERO unique: NUMERO
)";

QString benchFolder()
{
    return zav::bench::keptFolder(QStringLiteral("zav_bench_data_engine"));
}

// Cycles through the 2,000 accounts: rows 1 and 2001 both give 1105000001. A full run thus holds
// 500 rows per account.
QString account(int i)
{
    return QStringLiteral("1105%1").arg(i % kAccounts, 6, 10, QLatin1Char('0'));
}

// Moves on one day after each full round of accounts, so row 2001 falls on 2 January; 366 days
// keep the dates within the leap year 2024.
QDate dateOf(int i)
{
    return QDate(2024, 1, 1).addDays((i / kAccounts) % 366);
}

// A high-water mark, in kilobytes on Linux, that never falls during the process.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds the table unless a complete one is already there.
void ensureTable()
{
    Connection connection;
    connection.setConnectPath(benchFolder());
    auto store = connection.store();
    if (store->hasTable(QStringLiteral("MOVBENCH"))) {
        Query count(&connection);
        count.setSql(QStringLiteral("SELECT COUNT(*) FROM MOVBENCH"));
        count.open();
        // The row count decides whether the table is complete. The build commits in parts, so one
        // cut short can leave a table with fewer rows; the program then stops and leaves the
        // deletion to the user.
        if (count.field(0)->asInteger() == kRows)
            return;
        std::fprintf(stderr, "Tabla de prueba incompleta: bórrela (%s) y vuelva a correr\n", qPrintable(benchFolder()));
        std::exit(1);
    }
    QElapsedTimer timer;
    timer.start();
    store->createTable(*Dictionary::parse(QString::fromUtf8(kLayout)).find(QStringLiteral("MOVBENCH")));
    BulkInsert bulk(*store, QStringLiteral("MOVBENCH"), {}, 20000);
    for (int i = 0; i < kRows; ++i) {
        bulk.add({account(i), dateOf(i), i, QStringLiteral("MOVIMIENTO %1").arg(i), double(i % 1000) + 0.25, 0.0});
    }
    bulk.finish();
    std::fprintf(stderr, "Tabla de %d filas creada en %.1f s\n", kRows, timer.elapsed() / 1000.0);
}

void BM_OpenTable(benchmark::State& state)
{
    // Connection and table are made inside the loop, so their setup and teardown are part of the
    // time measured.
    for (auto _ : state) {
        Connection connection;
        connection.setConnectPath(benchFolder());
        Table table(&connection);
        table.setTableName(QStringLiteral("MOVBENCH.DBF"));
        table.setIndexName(QStringLiteral("CTAFECH"));
        table.open();
        benchmark::DoNotOptimize(table.recNo());
    }
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

// Set up before the timed loop, so that seeks and walks do not pay for the opening. The connection
// is declared first because the table points to it and must be destroyed before it.
struct OpenTable
{
    OpenTable()
    {
        connection.setConnectPath(benchFolder());
        table = std::make_unique<Table>(&connection);
        table->setTableName(QStringLiteral("MOVBENCH"));
        table->setIndexName(QStringLiteral("CTAFECH"));
        table->open();
    }
    Connection connection;
    std::unique_ptr<Table> table;
};

void BM_FindKey(benchmark::State& state)
{
    OpenTable t;
    // A fixed seed gives the same sequence of rows in every run. Each one is below kRows, so its
    // key exists and a miss is an error.
    std::mt19937 random(42);
    for (auto _ : state) {
        const int i = int(random() % kRows);
        if (!t.table->findKey({account(i), dateOf(i)}))
            state.SkipWithError("key not found");
    }
}
BENCHMARK(BM_FindKey)->Unit(benchmark::kMicrosecond);

void BM_Walk1000(benchmark::State& state)
{
    OpenTable t;
    std::mt19937 random(7);
    // Looked up once: the same field object gives the current row's value after each next().
    Field* value = t.table->fieldByName(QStringLiteral("VRDBMVK"));
    for (auto _ : state) {
        const int i = int(random() % (kRows / 2));
        // Seeks on the account alone, the first part of the key. With 500 rows per account, a full
        // run's walk goes on into the following accounts, and eof() ends one that starts too near
        // the end of the index.
        t.table->findKey({account(i)});
        double sum = 0;
        for (int n = 0; n < 1000 && !t.table->eof(); ++n) {
            sum += value->asFloat();
            t.table->next();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Walk1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ensureTable();
    // Read before the benchmarks start, to tell the memory of building or checking the table from
    // the peak of the whole program.
    const long afterBuild = peakRssKb();
    benchmark::Initialize(&argc, argv);
    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("Memoria máxima: %.1f MB (tras crear o abrir la tabla: %.1f MB)\n", peakRssKb() / 1024.0,
                afterBuild / 1024.0);
    // Names must match the registered functions, and units the Unit() each was registered with,
    // since the reporter keeps times in that unit.
    const struct
    {
        const char* name;
        const char* label;
        const char* unit;
    } runs[] = {{"BM_OpenTable", "Abrir tabla de 1.000.000 filas", "ms"},
                {"BM_FindKey", "Búsqueda por llave", "µs"},
                {"BM_Walk1000", "Recorrer 1.000 filas", "ms"}};
    for (const auto& r : runs) {
        // A benchmark left out by a command-line filter has time 0 and gets no figure.
        if (const double t = reporter.find(r.name); t > 0)
            zav::bench::figure(QString::fromUtf8(r.label),
                               QStringLiteral("%1 %2").arg(t, 0, 'f', 2).arg(QString::fromUtf8(r.unit)), {}, -1);
    }
    return reporter.failed() ? 1 : 0;
}
