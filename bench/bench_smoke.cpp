#include <benchmark/benchmark.h>
#include <QString>

// Placeholder until the first real benchmark lands: keeps bench.sh honest.
static void BM_QStringBuild(benchmark::State& state)
{
    for (auto _ : state) {
        QString s = QStringLiteral("TBL") + QString::number(state.iterations());
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_QStringBuild);
BENCHMARK_MAIN();
