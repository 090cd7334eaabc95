// Time and peak memory of a whole-year balance recalculation ("Año
// Completo") over 1,000,000 movement lines: 200,000 vouchers of five lines
// over 210 accounts (a third of the lines with a third party, some with an
// analysis code and a cost centre), dated over the year. Beside it, in the
// same run, one SELECT ... GROUP BY pass summing the same lines by account
// and month: the aim is a recalculation within twice that pass. The
// histories start empty, so the run creates every row and every voucher
// header it needs, as a recalculation of imported lines does.
#include "BenchSupport.h"
#include "admin/rules/BalanceRecalculation.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <algorithm>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

using namespace zav;

namespace {

// ZAV_BENCH_VOUCHERS shrinks the set for a quick look at how the run scales.
const int kVouchers = qEnvironmentVariableIsSet("ZAV_BENCH_VOUCHERS") ? qEnvironmentVariableIntValue("ZAV_BENCH_VOUCHERS")
                                                                        : bench::sized(200000, 200);
// The first four lines of a voucher are debits and the fifth is the credit that balances them.
constexpr int kLinesPerVoucher = 5;
constexpr int kAccounts = 210;

// High-water mark of the process's resident memory, which Linux gives in kilobytes. It never goes
// down, so a later reading also covers what loading the data once took.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The folder is declared before the connection, so on destruction the connection goes first and
// the folder is removed after it.
struct Fixture
{
    QTemporaryDir yearDir;
    data::Connection year;
    long peakBeforeKb = 0;

    Fixture()
    {
        // With ZAV_BENCH_KEEP set, the folder outlives the process and the loaded year can be
        // opened afterwards.
        if (qEnvironmentVariableIsSet("ZAV_BENCH_KEEP")) {
            yearDir.setAutoRemove(false);
            std::printf("year kept in %s\n", qPrintable(yearDir.path()));
        }
        year.setConnectPath(yearDir.path());
        year.connect();
        data::Store& store = *year.store();
        // Only TBLKONCB and TBLKONTR get rows below; the rest are left empty for the
        // recalculation.
        bench::createDictionaryTables(
            store, QStringLiteral("company"),
            {"TBLKONCB", "TBLKONTC", "TBLKONDC", "TBLKONCG", "TBLKONTR", "TBLKONHI", "TBLKONTH", "TBLANAHI",
             "TBLCTOHI", "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB", "TBLPRVHI", "TBLPRVFC", "TBLINVCB",
             "TBLINVHI", "TBLINVHB", "TBLINVMC", "TBLINVRC", "TBLPARIN", "TBLPARWH", "TBLINVLP", "TBLPDCIT",
             "TBLOCPIT", "TBLOCPCB", "TBLPDCCB", "TBLFACCB", "TBLFACIT", "TBLREMCB", "TBLREMIT", "TBLDEVIT", "TBLPARMX",
             "Log_recalculo"});
        data::BulkInsert chart(store, QStringLiteral("TBLKONCB"),
                               {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "AGPTCTA", "IFCCTO"});
        // Codes run from 500000 to 500209. The three flags follow the multiples of 3, 5 and 7, and
        // the lines below use the same tests to carry a third party, an analysis code or a cost
        // centre, so both places must change together.
        for (int a = 0; a < kAccounts; ++a)
            chart.add({QStringLiteral("5%1").arg(a, 5, 10, QLatin1Char('0')), QStringLiteral("CUENTA %1").arg(a),
                       QStringLiteral("D"), QStringLiteral("0"), a % 3 == 0, a % 5 == 0, a % 7 == 0});
        chart.finish();
        data::BulkInsert lines(store, QStringLiteral("TBLKONTR"),
                               {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "VRDBMVK", "VRCRMVK",
                                "ORITMVK", "NITBMVK", "CDGOANA", "CDGOCCTO"});
        for (int v = 0; v < kVouchers; ++v) {
            // 2024 is a leap year, so 365 different days run from 1 January to 30 December.
            const QDate date = QDate(2024, 1, 1).addDays(v % 365);
            const QString number = QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0'));
            // The prefix is the month of the voucher's date, 01 to 12.
            const QString prefix = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            for (int l = 0; l < kLinesPerVoucher; ++l) {
                // Steps of 31 reach 124 at most, under 210, so the five lines of a voucher fall on
                // five different accounts: voucher 1 takes 7, 38, 69, 100 and 131.
                const int a = (v * 7 + l * 31) % kAccounts;
                const double amount = 100.0 + (v % 97) * 1.25;
                const bool debit = l < kLinesPerVoucher - 1;
                // The last line credits what the other four debit. Voucher 1 has an amount of
                // 101.25, so four debits of 101.25 meet one credit of 405.
                const double value = debit ? amount : amount * (kLinesPerVoucher - 1);
                lines.add({QStringLiteral("NC"), prefix, number, date, QStringLiteral("5%1").arg(a, 5, 10, QLatin1Char('0')),
                           debit ? value : 0.0, debit ? 0.0 : value, QStringLiteral("00"),
                           a % 3 == 0 ? QStringLiteral("NIT%1").arg(v % 500) : QString(),
                           a % 5 == 0 ? QStringLiteral("A%1").arg(v % 20) : QString(),
                           a % 7 == 0 ? QStringLiteral("%1").arg(v % 30, 3, 10, QLatin1Char('0')) : QString()});
            }
        }
        lines.finish();
        // Read once the lines are loaded, to be printed beside the peak after the run.
        peakBeforeKb = peakRssKb();
    }
};

// Built on the first call and shared by both benchmarks, so they read the same lines.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_GroupByPass(benchmark::State& state)
{
    Fixture& f = fixture();
    data::Store& store = *f.year.store();
    // The month expression comes from the store's dialect and goes into both the column list and
    // the GROUP BY, which have to agree.
    const QString month = store.dialect().month(QStringLiteral("FECHMVK"));
    for (auto _ : state) {
        QSqlQuery q = store.execute(QStringLiteral("SELECT CDGOCTA, ") + month +
                                    QStringLiteral(", SUM(VRDBMVK), SUM(VRCRMVK) FROM TBLKONTR GROUP BY CDGOCTA, ") +
                                    month);
        int rows = 0;
        // Reading to the end makes the database deliver every group, at most 210 accounts by 12
        // months, or 2,520 rows.
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
// Registered before the recalculation and so run first, while the histories are still empty.
BENCHMARK(BM_GroupByPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WholeYearRecalculation(benchmark::State& state)
{
    Fixture& f = fixture();
    RecalculationRun run;
    run.year = &f.year;
    run.userName = QStringLiteral("BENCH");
    run.workFolder = f.yearDir.path();
    run.sessionYear = 2024;
    run.firstMonth = 1;
    run.choice = kRecalcWholeYear;
    run.sessionPeriodStart = QDate(2024, 1, 1);
    // ZAV_BENCH_TRACE prints the statements that took longest.
    const bool trace = qEnvironmentVariableIsSet("ZAV_BENCH_TRACE");
    QElapsedTimer clock;
    QString last;
    QMap<QString, double> spent;
    if (trace) {
        clock.start();
        // Each call charges the time since the previous call to the previous statement, so a
        // figure also holds the program's own work up to the next statement. The time before the
        // first statement goes under an empty text, and repeats of one text add up.
        f.year.store()->setStatementObserver([&](const QString& sql, const QVariantList&) {
            spent[last] += clock.nsecsElapsed() / 1e9;
            clock.restart();
            last = sql;
        });
    }
    for (auto _ : state) {
        const RecalculationOutcome outcome = RunBalanceRecalculation(run);
        if (trace) {
            // No later call closes the last statement, so its time is added here. The observer is
            // then removed, because it holds references to locals of this function.
            spent[last] += clock.nsecsElapsed() / 1e9;
            f.year.store()->setStatementObserver({});
            QList<std::pair<double, QString>> top;
            for (auto it = spent.begin(); it != spent.end(); ++it)
                top << std::pair{it.value(), it.key()};
            std::sort(top.begin(), top.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (qsizetype i = 0; i < top.size(); ++i)
                std::printf("%8.3f s  %s\n", top[i].first, qPrintable(top[i].second.simplified().left(300)));
        }
        // A failed recalculation marks the run as an error, and the loop has to be left by hand
        // after that.
        if (!outcome.done) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
    }
}
// One iteration only: a second would find the history rows and voucher headers the first one
// created, and would measure a different job.
BENCHMARK(BM_WholeYearRecalculation)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the lines are laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both benchmarks report in milliseconds, hence the divisions by 1000 below.
    const double pass = reporter.find("BM_GroupByPass");
    const double run = reporter.find("BM_WholeYearRecalculation");
    // Taken after all runs, so it covers loading, the summing pass and the recalculation.
    const long peakKb = peakRssKb();
    // This figure has no aim to meet, so the aim is empty and -1 takes the place of the verdict.
    if (pass > 0)
        bench::figure(QStringLiteral("Suma por cuenta y mes de 1.000.000 de líneas (SELECT ... GROUP BY, SQLite)"),
                      QStringLiteral("%1 s").arg(pass / 1000.0, 0, 'f', 2), QString(), -1);
    // Both times are needed for the ratio, and the test also keeps the division away from zero.
    if (run > 0 && pass > 0) {
        const double ratio = run / pass;
        bench::figure(QStringLiteral("Recálculo de saldos, Año Completo, 1.000.000 de líneas (SQLite)"),
                      QStringLiteral("%1 s (%2 × la suma)").arg(run / 1000.0, 0, 'f', 2).arg(ratio, 0, 'f', 1),
                      QStringLiteral("≤ 2 × la suma"), ratio <= 2.0);
        bench::figure(QStringLiteral("Memoria máxima del recálculo de 1.000.000 de líneas"),
                      QStringLiteral("%1 MB (datos ya cargados: %2 MB)")
                          .arg(peakKb / 1024.0, 0, 'f', 1)
                          .arg(fixture().peakBeforeKb / 1024.0, 0, 'f', 1),
                      QString(), -1);
        std::printf("Whole-year recalculation: %.2f s, GROUP BY pass %.2f s, ratio %.1f (aim: at most 2)\n",
                    run / 1000.0, pass / 1000.0, ratio);
    }
    return reporter.failed() ? 1 : 0;
}
