// Filters that grow with their text, compiled and then applied to a table.
//
// A list of values of one field (CODIGO = 'C1' OR CODIGO = 'C2' ...) goes to
// the engine as one bound value, so compiling it and opening a table with it
// grow in proportion to its length, on both engines. A chain of other
// comparisons is prepared by both engines in a time that grows with the
// square of its length, so the data layer takes at most 256 of them and
// refuses a longer chain, in a time that grows with its text. STR(LEN(
// nested in itself grows by a fixed amount per level.
//
// Google Benchmark fits each family's times; the summary states, per family,
// the time per term (or level) of the largest filter over that of the
// smallest (1 when the growth is linear; a quadratic growth multiplies it by
// the ratio of their lengths) and the peak heap one compile takes per term.
// The open runs on SQLite in a temporary folder and, when the ZAV_TEST_PG_*
// variables name a test server (scripts/bench.sh starts one), on PostgreSQL.
#include "BenchSupport.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Expression.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define ZAV_BENCH_COUNTS_HEAP 1
#endif

using namespace zav::data;

namespace {

// Bytes on the heap now and at their highest since the last reset. Qt takes
// its text buffers with malloc(), not operator new, so malloc() itself is
// counted (below).
std::atomic<long long> g_heapInUse{0};
std::atomic<long long> g_heapPeak{0};

void noteHeap(long long delta)
{
    const long long now = g_heapInUse.fetch_add(delta, std::memory_order_relaxed) + delta;
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

} // namespace

#ifdef ZAV_BENCH_COUNTS_HEAP
// The C library's own allocator under the names every library of the program
// calls: what passes through them is counted.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) noexcept
{
    void* block = __libc_malloc(size);
    if (block)
        noteHeap(static_cast<long long>(malloc_usable_size(block)));
    return block;
}

void* calloc(size_t count, size_t size) noexcept
{
    void* block = __libc_calloc(count, size);
    if (block)
        noteHeap(static_cast<long long>(malloc_usable_size(block)));
    return block;
}

void* realloc(void* block, size_t size) noexcept
{
    const long long before = block ? static_cast<long long>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved)
        noteHeap(static_cast<long long>(malloc_usable_size(moved)) - before);
    else if (size == 0)
        noteHeap(-before); // freed
    return moved;
}

void* memalign(size_t alignment, size_t size) noexcept
{
    void* block = __libc_memalign(alignment, size);
    if (block)
        noteHeap(static_cast<long long>(malloc_usable_size(block)));
    return block;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    void* block = memalign(alignment, size);
    if (!block)
        return 12; // ENOMEM
    *out = block;
    return 0;
}

void free(void* block) noexcept
{
    if (block)
        noteHeap(-static_cast<long long>(malloc_usable_size(block)));
    __libc_free(block);
}
}
#endif

namespace {

const QList<FieldDef> kFields = {
    {QStringLiteral("CODIGO"), FieldType::Character, 10, 0},
    {QStringLiteral("NOMBRE"), FieldType::Character, 30, 0},
    {QStringLiteral("NUMERO"), FieldType::Integer, 0, 0},
};

FieldLookup lookup()
{
    return [](const QString& name) -> std::optional<FieldDef> {
        for (const FieldDef& f : kFields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        }
        return std::nullopt;
    };
}

const Dialect& dialectOf(Dialect::Engine engine)
{
    return engine == Dialect::Engine::Sqlite ? Dialect::sqlite() : Dialect::postgres();
}

// Codes C0, C1, ...: the table holds the first kRows of them.
QString valueList(int terms)
{
    QStringList parts;
    parts.reserve(terms);
    for (int i = 0; i < terms; ++i)
        parts << QStringLiteral("CODIGO = 'C%1'").arg(i * 97);
    return parts.join(QStringLiteral(" OR "));
}

QString andOfComparisons(int terms)
{
    QStringList parts;
    parts.reserve(terms);
    for (int i = 0; i < terms; ++i)
        parts << QStringLiteral("NUMERO < %1").arg(100000 + i);
    return parts.join(QStringLiteral(" AND "));
}

QString strLenTower(int pairs)
{
    return QStringLiteral("STR(LEN(").repeated(pairs) + QStringLiteral("NOMBRE") +
           QStringLiteral("))").repeated(pairs) + QStringLiteral(" = 'x'");
}

// Peak heap of one compile per term or level, by benchmark run name, for
// the summary.
std::map<std::string, double> g_heapPerUnit;

void compileGrowing(benchmark::State& state, const char* family, Dialect::Engine engine, QString (*filterOf)(int))
{
    const int n = int(state.range(0));
    const QString filter = filterOf(n);
    const Dialect& d = dialectOf(engine);
    const FieldLookup fields = lookup();
    qsizetype sqlSize = 0;
    for (auto _ : state) {
        const SqlFragment f = compileFilter(filter, fields, d);
        sqlSize = f.sql.size();
        benchmark::DoNotOptimize(f.sql.constData());
    }
    state.SetComplexityN(n);
    state.counters["sql_bytes_per_unit"] = double(sqlSize) * 2 / n;
#ifdef ZAV_BENCH_COUNTS_HEAP
    const long long base = g_heapInUse.load();
    g_heapPeak.store(base);
    {
        const SqlFragment f = compileFilter(filter, fields, d);
        benchmark::DoNotOptimize(f.sql.constData());
    }
    const double perUnit = double(g_heapPeak.load() - base) / n;
    state.counters["heap_bytes_per_unit"] = perUnit;
    g_heapPerUnit[std::string(family) + (engine == Dialect::Engine::Sqlite ? "/sqlite/" : "/postgres/") +
                  std::to_string(n)] = perUnit;
#endif
}

void BM_ValueList(benchmark::State& state, Dialect::Engine engine)
{
    compileGrowing(state, "BM_ValueList", engine, valueList);
}

void BM_AndOfComparisons(benchmark::State& state, Dialect::Engine engine)
{
    compileGrowing(state, "BM_AndOfComparisons", engine, andOfComparisons);
}

void BM_StrLenTower(benchmark::State& state, Dialect::Engine engine)
{
    compileGrowing(state, "BM_StrLenTower", engine, strLenTower);
}

// A chain past the limit: the time until the data layer refuses it.
void BM_RefusedChain(benchmark::State& state, Dialect::Engine engine)
{
    const int n = int(state.range(0));
    const QString filter = andOfComparisons(n);
    const Dialect& d = dialectOf(engine);
    const FieldLookup fields = lookup();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(compileFilter(filter, fields, d).sql.constData());
            state.SkipWithError("a chain past the limit was taken");
            return;
        } catch (const DataError&) {
        }
    }
    state.SetComplexityN(n);
}

// Values in a list, comparisons in an accepted chain, comparisons in a
// refused chain, and pairs of the tower up to the deepest nesting a filter
// may have (200 levels).
using Sizes = std::vector<int>;
const Sizes kListSizes = zav::bench::sized<Sizes>({1000, 5000, 20000, 100000}, {10, 20});
const Sizes kChainSizes = zav::bench::sized<Sizes>({16, 32, 64, 128, 256}, {4, 8});
const Sizes kRefusedSizes = zav::bench::sized<Sizes>({1000, 5000, 20000, 50000}, {1000, 2000});
const Sizes kTowerSizes = zav::bench::sized<Sizes>({10, 20, 40, 60, 80, 100}, {2, 4});

void sizes(benchmark::internal::Benchmark* b, const Sizes& of, benchmark::TimeUnit unit)
{
    for (int n : of)
        b->Arg(n);
    b->Unit(unit)->Complexity(benchmark::oN);
}

// --- Opening a table with the filter ------------------------------------------

const int kRows = zav::bench::sized(20000, 200);

const char* kLayout = R"(
table FILTRO
  CODIGO Character 10
  NOMBRE Character 30
  NUMERO Integer
index CODIGO: CODIGO
index NUMERO: NUMERO
)";

PostgresBackend::Settings testServer()
{
    PostgresBackend::Settings settings;
    settings.engine = zav::os::InstallConfig::Engine::Postgresql;
    settings.host = qEnvironmentVariable("ZAV_TEST_PG_HOST");
    settings.port = qEnvironmentVariable("ZAV_TEST_PG_PORT").toInt();
    settings.user = qEnvironmentVariable("ZAV_TEST_PG_USER");
    settings.database = qEnvironmentVariable("ZAV_TEST_PG_DB");
    return settings;
}

// One folder with a table of kRows rows (codes C0 .. C19999), on one engine.
struct Folder
{
    explicit Folder(Dialect::Engine engine) : engine(engine), connection(std::make_unique<Connection>())
    {
        if (engine == Dialect::Engine::Postgres) {
            const auto settings = testServer();
            Store::setBackendFactory([settings]() { return std::make_unique<PostgresBackend>(settings); });
        }
        connection->setConnectPath(dir.path());
        connection->connect();
        Store::setBackendFactory({});
        Store& store = *connection->store();
        const Dictionary dictionary = Dictionary::parse(QString::fromLatin1(kLayout), QStringLiteral("bench"));
        for (const TableDef& t : dictionary.tables())
            store.createTable(t);
        BulkInsert bulk(store, QStringLiteral("FILTRO"),
                        {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("NUMERO")});
        for (int i = 0; i < kRows; ++i)
            bulk.add({QStringLiteral("C%1").arg(i), QStringLiteral("FILA %1").arg(i), i});
        bulk.finish();
    }

    ~Folder()
    {
        connection.reset();
        if (engine != Dialect::Engine::Postgres)
            return;
        // The folder's schema goes with the folder.
        const QString name = QStringLiteral("zav_bench_cleanup");
        {
            QSqlDatabase db = PostgresBackend::connect(testServer(), name);
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA ") +
                               Dialect::postgres().quoteIdentifier(PostgresBackend::schemaName(dir.path())) +
                               QStringLiteral(" CASCADE"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    Dialect::Engine engine;
    QTemporaryDir dir;
    std::unique_ptr<Connection> connection;
};

// The table opened on the filter and every row it selects read: what a
// window does with it.
void openFiltered(benchmark::State& state, Folder* folder, QString (*filterOf)(int))
{
    const int n = int(state.range(0));
    const QString filter = filterOf(n);
    qint64 rows = 0;
    for (auto _ : state) {
        Table t(folder->connection.get());
        t.setTableName(QStringLiteral("FILTRO"));
        t.setIndexName(QStringLiteral("CODIGO"));
        t.setFilter(filter);
        t.setFiltered(true);
        t.open();
        rows = 0;
        for (t.first(); !t.eof(); t.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
    state.SetComplexityN(n);
}

void BM_OpenValueList(benchmark::State& state, Folder* folder)
{
    openFiltered(state, folder, valueList);
}

void BM_OpenAndOfComparisons(benchmark::State& state, Folder* folder)
{
    openFiltered(state, folder, andOfComparisons);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    for (const auto& [engine, name] : {std::pair{Dialect::Engine::Sqlite, "sqlite"},
                                        std::pair{Dialect::Engine::Postgres, "postgres"}}) {
        const std::string suffix = std::string("/") + name;
        sizes(benchmark::RegisterBenchmark(("BM_ValueList" + suffix).c_str(), BM_ValueList, engine), kListSizes,
              benchmark::kMillisecond);
        sizes(benchmark::RegisterBenchmark(("BM_AndOfComparisons" + suffix).c_str(), BM_AndOfComparisons, engine),
              kChainSizes, benchmark::kMicrosecond);
        sizes(benchmark::RegisterBenchmark(("BM_RefusedChain" + suffix).c_str(), BM_RefusedChain, engine),
              kRefusedSizes, benchmark::kMillisecond);
        sizes(benchmark::RegisterBenchmark(("BM_StrLenTower" + suffix).c_str(), BM_StrLenTower, engine), kTowerSizes,
              benchmark::kMicrosecond);
    }

    std::vector<std::pair<std::string, std::unique_ptr<Folder>>> folders;
    folders.emplace_back("sqlite", std::make_unique<Folder>(Dialect::Engine::Sqlite));
    bool postgres = false;
    if (qEnvironmentVariable("ZAV_TEST_PG_HOST").isEmpty()) {
        std::printf("PostgreSQL: no test server (ZAV_TEST_PG_HOST), its open figures are not measured\n");
    } else {
        try {
            folders.emplace_back("postgres", std::make_unique<Folder>(Dialect::Engine::Postgres));
            postgres = true;
        } catch (const DataError& e) {
            std::printf("PostgreSQL: test server not reachable (%s), its open figures are not measured\n",
                        e.message().toLocal8Bit().constData());
        }
    }
    for (auto& [name, folder] : folders) {
        sizes(benchmark::RegisterBenchmark(("BM_OpenValueList/" + name).c_str(), BM_OpenValueList, folder.get()),
              kListSizes, benchmark::kMillisecond);
        sizes(benchmark::RegisterBenchmark(("BM_OpenAndOfComparisons/" + name).c_str(), BM_OpenAndOfComparisons,
                                           folder.get()),
              kChainSizes, benchmark::kMillisecond);
    }

    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Linear growth keeps the cost per term (or level) of the largest filter
    // near that of the smallest; a quadratic one multiplies it by the ratio
    // of their lengths (100 for the lists, 16 for the accepted chains, 50
    // for the refused ones, 10 for the tower).
    struct Family
    {
        std::string run;
        QString label;
        const char* unit;
        int smallest;
        int largest;
        bool heap;
    };
    std::vector<Family> families;
    for (const char* engine : {"sqlite", "postgres"}) {
        const QString on = QStringLiteral(" (%1)").arg(QString::fromLatin1(engine));
        const std::string e = std::string("/") + engine;
        families.push_back({"BM_ValueList" + e, QStringLiteral("Filtro, lista de valores") + on, "valor",
                            kListSizes.front(), kListSizes.back(), true});
        families.push_back({"BM_AndOfComparisons" + e, QStringLiteral("Filtro, AND de comparaciones") + on,
                            "término", kChainSizes.front(), kChainSizes.back(), true});
        families.push_back({"BM_RefusedChain" + e, QStringLiteral("Filtro rechazado, AND de comparaciones") + on,
                            "término", kRefusedSizes.front(), kRefusedSizes.back(), false});
        families.push_back({"BM_StrLenTower" + e, QStringLiteral("Filtro, STR(LEN( anidado") + on, "nivel",
                            kTowerSizes.front(), kTowerSizes.back(), true});
    }
    for (const auto& [name, folder] : folders) {
        const QString on = QStringLiteral(" (%1)").arg(QString::fromStdString(name));
        families.push_back({"BM_OpenValueList/" + name, QStringLiteral("Abrir tabla, lista de valores") + on,
                            "valor", kListSizes.front(), kListSizes.back(), false});
        families.push_back({"BM_OpenAndOfComparisons/" + name,
                            QStringLiteral("Abrir tabla, AND de comparaciones") + on, "término", kChainSizes.front(),
                            kChainSizes.back(), false});
    }
    for (const Family& f : families) {
        const std::string small = f.run + "/" + std::to_string(f.smallest);
        const std::string large = f.run + "/" + std::to_string(f.largest);
        const double timeSmall = reporter.find(small) / f.smallest;
        const double timeLarge = reporter.find(large) / f.largest;
        if (timeSmall > 0 && timeLarge > 0) {
            const double ratio = timeLarge / timeSmall;
            zav::bench::figure(QStringLiteral("%1: tiempo por %2, %3 / %4")
                                   .arg(f.label, QString::fromUtf8(f.unit))
                                   .arg(f.largest)
                                   .arg(f.smallest),
                               QString::number(ratio, 'f', 2), QStringLiteral("<= 2"), ratio <= 2);
        }
        if (!f.heap)
            continue;
        const auto heapSmall = g_heapPerUnit.find(small);
        const auto heapLarge = g_heapPerUnit.find(large);
        if (heapSmall != g_heapPerUnit.end() && heapLarge != g_heapPerUnit.end() && heapSmall->second > 0) {
            const double ratio = heapLarge->second / heapSmall->second;
            zav::bench::figure(QStringLiteral("%1: memoria por %2, %3 / %4")
                                   .arg(f.label, QString::fromUtf8(f.unit))
                                   .arg(f.largest)
                                   .arg(f.smallest),
                               QString::number(ratio, 'f', 2), QStringLiteral("<= 2"), ratio <= 2);
        }
    }
    if (!postgres) {
        zav::bench::figure(QStringLiteral("Abrir tabla con filtros largos (postgres)"), QStringLiteral("no medida"),
                           QStringLiteral("<= 2"), -1);
    }
    return reporter.failed() ? 1 : 0;
}
