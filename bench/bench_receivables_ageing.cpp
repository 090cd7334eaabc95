// Time of the receivables ageing over 2,000 customers with 50,000 open
// documents (25 each, spread over the ranges and a few with no balance in
// the month's column): the customers in code order, each customer's
// documents read through its index, aged and summed. The aim is under 10 s
// per run.
#include "BenchSupport.h"
#include "partners/rules/ReceivablesReports.h"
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

const int kCustomers = bench::sized(2000, 20);
constexpr int kDocumentsPerCustomer = 25;
// The documents fill only SAN07. Movements of one month change the SAN columns from the next month
// on, so SAN07 holds the balance at the end of June, the date analysed here.
const QDate kAnalysis(2024, 6, 30);

// The folder is declared before the connection and so outlives it on destruction.
struct Fixture
{
    QTemporaryDir dir;
    data::Connection year;

    Fixture()
    {
        year.setConnectPath(dir.path());
        year.connect();
        data::Store& store = *year.store();
        bench::createDictionaryTables(
            store, QStringLiteral("company"),
            {QStringLiteral("TBLCLICB"), QStringLiteral("TBLCLIFC"), QStringLiteral("TBLRPVCB")});
        data::BulkInsert customers(store, QStringLiteral("TBLCLICB"),
                                   {"CDGOCLI", "NOMBCLI", "ZONAMCL", "VENDMCL", "CDGOCTA"});
        data::BulkInsert documents(
            store, QStringLiteral("TBLCLIFC"),
            {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "FCHCMFC", "CODKMFC", "SAN07"});
        // Runs on from customer to customer without a reset, so no two documents share a number.
        int number = 0;
        for (int c = 0; c < kCustomers; ++c) {
            const QString code = QStringLiteral("C%1").arg(c, 6, 10, QLatin1Char('0'));
            customers.add({code, QStringLiteral("CLIENTE %1").arg(c),
                           QStringLiteral("%1").arg(c % 10, 2, 10, QLatin1Char('0')), QStringLiteral("01"),
                           QStringLiteral("130505")});
            for (int d = 0; d < kDocumentsPerCustomer; ++d, ++number) {
                // Due dates go from 30 days after the analysis date (d = 0) to 117 days before it
                // (d = 21). With ranges of 30, 60 and 90 days every range gets documents: d = 5 is
                // 5 days late, d = 10 is 40, d = 15 is 75 and d = 18 is 96.
                const QDate due = kAnalysis.addDays(30 - (d * 7) % 150);
                // Documents 0, 9 and 18 of each customer have no balance, which leaves 22 that do.
                // The others go from 100 to 478.
                const double balance = d % 9 == 0 ? 0.0 : 100.0 + (number % 37) * 10.5;
                documents.add({code, QStringLiteral("FV"), QString(),
                               QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')), due, due.addDays(-30),
                               QStringLiteral("130505"), balance});
            }
        }
        customers.finish();
        documents.finish();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ReceivablesAgeing(benchmark::State& state)
{
    Fixture& f = fixture();
    // No conditions are given, and the selection is built outside the loop, so its cost is not
    // timed.
    const CustomerSelection everyone = BuildCustomerSelection({}).selection;
    for (auto _ : state) {
        const AgeingReport report =
            ReceivablesAgeing(f.year, everyone, QStringLiteral("CDGOCLI"), {}, kAnalysis, AgeingBuckets{30, 60, 90});
        benchmark::DoNotOptimize(report.totals.balance);
        // Every customer has documents with a balance, so a report of any other size means the run
        // did not do the whole work and its time is worthless.
        if (report.customers.size() != kCustomers) {
            state.SkipWithError("no se listaron todos los clientes");
            break;
        }
    }
}
BENCHMARK(BM_ReceivablesAgeing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// The exit code follows the reporter, so a run marked as an error fails the program.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the data is laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ms = reporter.find("BM_ReceivablesAgeing");
    // Without a positive time there is nothing to compare with the aim, and no figure is written.
    if (ms > 0) {
        bench::figure(QStringLiteral("Análisis de cartera: 2.000 clientes, 50.000 documentos abiertos (SQLite)"),
                      QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2), QStringLiteral("< 10 s"), ms < 10000);
        std::printf("Receivables ageing: %.2f s per run (aim: under 10 s)\n", ms / 1000.0);
    }
    return reporter.failed() ? 1 : 0;
}
