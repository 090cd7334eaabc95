// Compiling filters that grow with their text: OR'ed equalities on one field
// (sent as one list), AND'ed comparisons (flat lists of terms) and STR(LEN(
// nested in itself. Their time and memory must grow in proportion to the
// length of the filter. Google Benchmark fits each family's times to O(N);
// every run also reports the peak heap one compile takes and the SQL it
// builds, each per term or per level. The compile alone is measured, on the
// dialect of each engine: no database is opened.
#include "BenchSupport.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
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

QString orOfEqualities(int terms)
{
    QStringList parts;
    for (int i = 0; i < terms; ++i)
        parts << QStringLiteral("CODIGO = 'C%1'").arg(i);
    return parts.join(QStringLiteral(" OR "));
}

QString andOfComparisons(int terms)
{
    QStringList parts;
    for (int i = 0; i < terms; ++i)
        parts << QStringLiteral("NUMERO < %1").arg(i + 1);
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

void BM_OrOfEqualities(benchmark::State& state, Dialect::Engine engine)
{
    compileGrowing(state, "BM_OrOfEqualities", engine, orOfEqualities);
}

void BM_AndOfComparisons(benchmark::State& state, Dialect::Engine engine)
{
    compileGrowing(state, "BM_AndOfComparisons", engine, andOfComparisons);
}

void BM_StrLenTower(benchmark::State& state, Dialect::Engine engine)
{
    compileGrowing(state, "BM_StrLenTower", engine, strLenTower);
}

// Terms of a chain, and pairs of the tower up to the deepest nesting a
// filter may have (200 levels).
constexpr int kChainSizes[] = {1000, 2000, 5000, 10000, 20000, 50000};
constexpr int kTowerSizes[] = {10, 20, 40, 60, 80, 100};

void chainSizes(benchmark::internal::Benchmark* b)
{
    for (int n : kChainSizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

void towerSizes(benchmark::internal::Benchmark* b)
{
    for (int n : kTowerSizes)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
}

BENCHMARK_CAPTURE(BM_OrOfEqualities, sqlite, Dialect::Engine::Sqlite)->Apply(chainSizes);
BENCHMARK_CAPTURE(BM_OrOfEqualities, postgres, Dialect::Engine::Postgres)->Apply(chainSizes);
BENCHMARK_CAPTURE(BM_AndOfComparisons, sqlite, Dialect::Engine::Sqlite)->Apply(chainSizes);
BENCHMARK_CAPTURE(BM_AndOfComparisons, postgres, Dialect::Engine::Postgres)->Apply(chainSizes);
BENCHMARK_CAPTURE(BM_StrLenTower, sqlite, Dialect::Engine::Sqlite)->Apply(towerSizes);
BENCHMARK_CAPTURE(BM_StrLenTower, postgres, Dialect::Engine::Postgres)->Apply(towerSizes);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Linear growth keeps the cost per term (or level) of the largest filter
    // near that of the smallest; a quadratic one multiplies it by the ratio
    // of their lengths (50 for the chains, 10 for the tower).
    const struct
    {
        const char* run;
        const char* label;
        const char* unit;
        int smallest;
        int largest;
    } families[] = {
        {"BM_OrOfEqualities/sqlite", "OR de igualdades", "término", kChainSizes[0], std::end(kChainSizes)[-1]},
        {"BM_AndOfComparisons/sqlite", "AND de comparaciones", "término", kChainSizes[0], std::end(kChainSizes)[-1]},
        {"BM_StrLenTower/sqlite", "STR(LEN( anidado", "nivel", kTowerSizes[0], std::end(kTowerSizes)[-1]},
    };
    for (const auto& f : families) {
        const std::string small = std::string(f.run) + "/" + std::to_string(f.smallest);
        const std::string large = std::string(f.run) + "/" + std::to_string(f.largest);
        const double timeSmall = reporter.find(small) / f.smallest;
        const double timeLarge = reporter.find(large) / f.largest;
        if (timeSmall > 0 && timeLarge > 0) {
            const double ratio = timeLarge / timeSmall;
            zav::bench::figure(QStringLiteral("Filtro %1: tiempo por %2, %3 / %4")
                                   .arg(QString::fromUtf8(f.label), QString::fromUtf8(f.unit))
                                   .arg(f.largest)
                                   .arg(f.smallest),
                               QString::number(ratio, 'f', 2), QStringLiteral("<= 2"), ratio <= 2);
        }
        const auto heapSmall = g_heapPerUnit.find(small);
        const auto heapLarge = g_heapPerUnit.find(large);
        if (heapSmall != g_heapPerUnit.end() && heapLarge != g_heapPerUnit.end() && heapSmall->second > 0) {
            const double ratio = heapLarge->second / heapSmall->second;
            zav::bench::figure(QStringLiteral("Filtro %1: memoria por %2, %3 / %4")
                                   .arg(QString::fromUtf8(f.label), QString::fromUtf8(f.unit))
                                   .arg(f.largest)
                                   .arg(f.smallest),
                               QString::number(ratio, 'f', 2), QStringLiteral("<= 2"), ratio <= 2);
        }
    }
    return 0;
}
