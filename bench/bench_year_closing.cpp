// Time of one year-end closing run over a chart of 3,000 detail accounts of
// classes 4 to 7 with 30,000 third-party and cost-centre history rows
// (15,000 of each): the exclusive use, the checks, the year flag and the
// closing's one unit of work. Between runs the closing is reverted, out of
// the timing. The aim is under 10 s per run.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "ledger/rules/YearClosing.h"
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

// At 3,000 accounts and five rows per account, each of the two subsidiary histories gets 15,000
// rows.
const int kAccounts = bench::sized(3000, 30);
constexpr int kRowsPerAccount = 5; // per subsidiary history

// The folders are declared before the connections, so on destruction the connections close first
// and the folders are removed afterwards.
struct Fixture
{
    QTemporaryDir globalDir;
    QTemporaryDir yearDir;
    data::Connection global;
    data::Connection year;

    Fixture()
    {
        global.setConnectPath(globalDir.path());
        global.connect();
        year.setConnectPath(yearDir.path());
        year.connect();
        bench::createDictionaryTables(*global.store(), QStringLiteral("global"), {QStringLiteral("ZavEjerc")});
        // Of these tables only TBLKONCB, TBLKONHI, TBLKONTH and TBLCTOHI receive rows below; the
        // others are created empty.
        bench::createDictionaryTables(*year.store(), QStringLiteral("company"),
                                      {"TBLKONCB", "TBLKONDC", "TBLKONTR", "TBLCLIHI", "TBLANAHI", "TBLCTOHI",
                                       "TBLKONHI", "TBLKONTH", "TBLPRVHI", "TBLINVHI", "TBLCLIFC", "TBLPRVFC",
                                       "TBLINVHB", "TBLINVMC", "TBLINVRC"});
        data::BulkInsert years(*global.store(), QStringLiteral("ZavEjerc"),
                               {QStringLiteral("CODI_EMPRE"), QStringLiteral("YEAR"), QStringLiteral("A_CIERRE")});
        // The fiscal year matches the one the benchmark asks to close, and its A_CIERRE flag
        // starts out false.
        years.add({QStringLiteral("1"), 2006, false});
        years.finish();

        data::Store& store = *year.store();
        data::BulkInsert chart(store, QStringLiteral("TBLKONCB"),
                               {"CDGOCTA", "NOMBCTA", "TIPOCTA", "CIERCTA", "CIERTER", "PAGTCTA", "IFCCTO", "CIANCTA",
                                "CIANCTO", "IFSECTA"});
        data::BulkInsert balances(store, QStringLiteral("TBLKONHI"), {"CDGOCTA", "SALDO", "CLOSE"});
        data::BulkInsert parties(store, QStringLiteral("TBLKONTH"), {"CDGOCTA", "NITBCTA", "SALDO", "CLOSE"});
        data::BulkInsert centres(store, QStringLiteral("TBLCTOHI"), {"CDGOCTA", "CDGOCTO", "SALDO", "CLOSE"});
        // The CIERCTA column forms a chain: the generated accounts name 590505, that account names
        // 360505, and 360505 names none.
        chart.add({QStringLiteral("360505"), QStringLiteral("UTILIDAD DEL EJERCICIO"), QStringLiteral("D"), QString(),
                   QString(), false, false, false, false, QStringLiteral("0")});
        chart.add({QStringLiteral("590505"), QStringLiteral("GANANCIAS Y PERDIDAS"), QStringLiteral("D"),
                   QStringLiteral("360505"), QString(), false, false, false, false, QStringLiteral("0")});
        for (int i = 0; i < kAccounts; ++i) {
            // The first digit cycles through classes 4 to 7 and the rest is the counter: i = 0
            // gives 40000000 and i = 5 gives 50000005.
            const QString code = QStringLiteral("%1%2").arg(4 + i % 4).arg(i, 7, 10, QLatin1Char('0'));
            const bool byParty = i % 2 == 0;
            // Even accounts set PAGTCTA and odd ones IFCCTO, while every third sets CIANCTA and
            // every fifth CIANCTO, so the run meets different combinations of flags.
            chart.add({code, QString(QStringLiteral("CUENTA ") + code), QStringLiteral("D"), QStringLiteral("590505"),
                       QStringLiteral("999"), byParty, !byParty, i % 3 == 0, i % 5 == 0, QStringLiteral("0")});
            // Balances range from -3703.5 to 3703.5, and one account in seven has a zero balance,
            // for example i = 3.
            const double saldo = (i % 7 - 3) * 1234.5;
            balances.add({code, saldo, saldo});
            for (int r = 0; r < kRowsPerAccount; ++r) {
                // The five parts add up to five times i % 11, independently of the account's
                // balance. For i = 12 they are -199.5, -99.25, 1, 101.25 and 201.5, which total 5.
                // Cost centres get the same amounts with the sign reversed.
                const double part = (r - 2) * 100.25 + i % 11;
                parties.add({code, QStringLiteral("NIT%1").arg(r), part, part});
                centres.add({code, QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0')), -part, -part});
            }
        }
        // The loop feeds the four inserts side by side, so they are finished together once the
        // last row has been added.
        for (data::BulkInsert* b : {&chart, &balances, &parties, &centres})
            b->finish();
    }
};

// Built on the first call rather than at program start, because the connections need the
// application object that main() creates first.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_YearClosing(benchmark::State& state)
{
    Fixture& f = fixture();
    YearClosing::ClosingRun run;
    run.year = &f.year;
    run.global = &f.global;
    run.companyCode = QStringLiteral("     1");
    run.fiscalYear = 2006;
    run.userName = QStringLiteral("BENCH");
    for (auto _ : state) {
        // One full closing per iteration. Filling in the run's parameters stays outside the loop
        // and is not timed.
        const YearClosing::Outcome outcome = YearClosing::RunYearClosing(run);
        if (!outcome.done) {
            // SkipWithError() marks the benchmark as failed but does not leave the loop, hence the
            // break.
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
        state.PauseTiming();
        // Undoes the closing so that the next iteration starts from an open year; the clock is
        // stopped meanwhile.
        YearClosing::RevertYearClosing(f.year, f.global, run.companyCode, run.fiscalYear, run.userName);
        state.ResumeTiming();
    }
}
// Measured in wall-clock time, because time spent waiting for the disk would not show in CPU time.
// The iteration count is fixed at three.
BENCHMARK(BM_YearClosing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the data is laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The figure is in milliseconds, the unit the benchmark is registered with: 4200 is reported
    // as 4.20 s and compared with 10000.
    const double ms = reporter.find("BM_YearClosing");
    if (ms > 0) {
        bench::figure(QStringLiteral("Cierre de año: 3.000 cuentas, 30.000 filas de terceros y centros (SQLite)"),
                      QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2), QStringLiteral("< 10 s"), ms < 10000);
        std::printf("Year-end closing: %.2f s per run (aim: under 10 s)\n", ms / 1000.0);
    }
    return reporter.failed() ? 1 : 0;
}
