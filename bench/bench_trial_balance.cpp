// Time to build the trial balance of a 5,000-account chart at its last
// level from the account history, accumulated to June (the model only: the
// rules' figures, no rendering). The aim is under 50 ms.
#include "BenchSupport.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/TrialBalance.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zav;

namespace {

// Fills a temporary company database with a made-up chart of accounts and a year of monthly
// movements, then times TrialBalance on it. The data is worked out from each account's index
// alone, so every run starts from the same figures. main builds the shared fixture before the
// benchmarks start, and the benchmark passes its connection to TrialBalance and checks the number
// of lines that come back.
const int kAccounts = bench::sized(5000, 50);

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
                                      {QStringLiteral("TBLKONCB"), QStringLiteral("TBLKONHI")});
        data::BulkInsert chart(store, QStringLiteral("TBLKONCB"),
                               {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "CFINCTA"});
        // These names must keep the order of the values in the history rows below: the code,
        // SAN01, then MDB and MCR month by month, 26 columns in all.
        QStringList columns{"CDGOCTA", "SAN01"};
        for (int m = 1; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            columns << QStringLiteral("MDB") + mm << QStringLiteral("MCR") + mm;
        }
        data::BulkInsert history(store, QStringLiteral("TBLKONHI"), columns);
        // Nine classes, each with its groups and accounts above the last
        // level, and 5,000 detail accounts spread over them.
        for (int c = 1; c <= 9; ++c)
            chart.add({QString::number(c), QStringLiteral("CLASE %1").arg(c), 1, "G", QString::number(c)});
        // The class goes round 1 to 9 and the index keeps the codes unique: a = 10 gives class 2
        // and code 20000010, with 100 in SAN01 and, for month 06, 16 in MDB06 and 19 in MCR06. The
        // classes themselves get no history row.
        for (int a = 0; a < kAccounts; ++a) {
            const int c = 1 + a % 9;
            const QString code = QStringLiteral("%1%2").arg(c).arg(a, 7, 10, QLatin1Char('0'));
            chart.add({code, QStringLiteral("CUENTA %1").arg(a), 4, "D", QString::number(c)});
            QVariantList row{code, double(a % 97) * 10};
            for (int m = 1; m <= 12; ++m)
                row << double((a + m) % 53) << double((a * m) % 41);
            history.add(row);
        }
        chart.finish();
        history.finish();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The month, the period and the cut-off date describe the same month and must be changed together.
PostingContext june()
{
    PostingContext c;
    c.month = QStringLiteral("06");
    c.firstMonth = 1;
    c.periodStart = QDate(2024, 6, 1);
    c.periodEnd = c.cutOffDate = QDate(2024, 6, 30);
    return c;
}

void BM_TrialBalanceLastLevel(benchmark::State& state)
{
    Fixture& f = fixture();
    TrialBalanceOptions options;
    options.level = 4;
    options.accumulated = true;
    for (auto _ : state) {
        const TrialBalanceFigures figures = TrialBalance(f.year, june(), options);
        benchmark::DoNotOptimize(figures.totals.grand[0].left);
        // One line is expected for each detail account and none for the nine classes: 5000, not
        // 5009. An incomplete listing could pass for a fast one, so it stops the run with an
        // error.
        if (figures.lines.size() != kAccounts) {
            state.SkipWithError("no se listaron todas las cuentas");
            break;
        }
    }
}
// Wall-clock time is used, so waiting on the database's files counts as well as processor time.
BENCHMARK(BM_TrialBalanceLastLevel)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the data is laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ms = reporter.find("BM_TrialBalanceLastLevel");
    if (ms > 0) {
        bench::figure(QStringLiteral("Balance de comprobación: 5.000 cuentas al último nivel (SQLite)"),
                      QStringLiteral("%1 ms").arg(ms, 0, 'f', 1), QStringLiteral("< 50 ms"), ms < 50);
        std::printf("Trial balance of 5,000 accounts: %.1f ms per run (aim: under 50 ms)\n", ms);
    }
    return reporter.failed() ? 1 : 0;
}
