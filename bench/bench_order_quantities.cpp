// Time of the two order-figure rebuilds over 1,000,000 lines each: the units
// on order from 1,000,000 pending customer-order lines (100,000 orders of
// ten lines over 5,000 items in two warehouses), and the order-line
// recalculation replaying 1,000,000 invoice lines that dispatched them.
// Beside each, in the same run, one SELECT ... GROUP BY pass over the same
// lines: the aim is each rebuild within twice its pass. The recalculation is
// timed twice: first on lines that all carry stale figures (every line is
// written: the worst case), then on lines as the documents left them with one
// in a hundred stale, each beside a pass timed just before it.
// ZAV_BENCH_TRACE prints, after each rebuild, its statements with the time
// each took over all its ranges, longest first ("full": whole statements).
#include "BenchSupport.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "purchasing/rules/OrderQuantities.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

using namespace zav;

namespace {

// ZAV_BENCH_ORDERS shrinks the set for a quick look at how the runs scale.
const int kOrders = qEnvironmentVariableIsSet("ZAV_BENCH_ORDERS") ? qEnvironmentVariableIntValue("ZAV_BENCH_ORDERS")
                                                                    : bench::sized(100000, 200);
constexpr int kLinesPerOrder = 10;
const int kItems = bench::sized(5000, 100);

QString itemCode(int i)
{
    return QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0'));
}

struct Fixture
{
    QTemporaryDir yearDir;
    data::Connection year;

    Fixture()
    {
        year.setConnectPath(yearDir.path());
        year.connect();
        data::Store& store = *year.store();
        bench::createDictionaryTables(store, QStringLiteral("company"),
                                      {"TBLINVHB", "TBLPDCCB", "TBLPDCIT", "TBLOCPIT", "TBLKONTR"});
        data::BulkInsert stock(store, QStringLiteral("TBLINVHB"), {"CDGOINV", "BDGAMIN"});
        for (int i = 0; i < kItems; ++i)
            for (const char* w : {"01", "02"})
                stock.add({itemCode(i), QLatin1String(w)});
        stock.finish();
        data::BulkInsert orders(store, QStringLiteral("TBLPDCCB"), {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC"});
        data::BulkInsert lines(store, QStringLiteral("TBLPDCIT"),
                               {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "BODSPDC", "CAPDPDC", "CADSPDC",
                                "VUNIPDC", "ULUSPDC"});
        data::BulkInsert dispatches(store, QStringLiteral("TBLKONTR"),
                                    {"FNTEMVK", "CBTEMVK", "FECHMVK", "NPEDMVI", "CDGOINT", "NUCJMVK", "CANSMVI",
                                     "VRCRMVK", "ORITMVK"});
        for (int o = 0; o < kOrders; ++o) {
            const QString number = QStringLiteral("%1").arg(o, 6, 10, QLatin1Char('0'));
            const QDate date = QDate(2024, 1, 2).addDays(o % 300);
            orders.add({number, QStringLiteral("C1"), date, date.addDays(20)});
            for (int l = 0; l < kLinesPerOrder; ++l) {
                const QString item = itemCode((o * 7 + l * 13) % kItems);
                const QString sequence = QString::number(l);
                lines.add({number, QStringLiteral("C1"), item, sequence, l % 2 ? QStringLiteral("02")
                                                                               : QStringLiteral("01"),
                           10.0, 2.0, 5.0, QStringLiteral("U")});
                dispatches.add({QStringLiteral("F1"), number, date.addDays(10), number, item, sequence, 2.0, 10.0,
                                QStringLiteral("46")});
            }
        }
        orders.finish();
        lines.finish();
        dispatches.finish();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The time of each statement of a rebuild (from its start to the next
// statement's), summed by statement text while the object lives.
class Trace
{
public:
    explicit Trace(data::Store& store) : m_store(store), m_on(qEnvironmentVariableIsSet("ZAV_BENCH_TRACE"))
    {
        if (!m_on)
            return;
        m_clock.start();
        m_store.setStatementObserver([this](const QString& sql, const QVariantList&) {
            m_spent[m_last] += m_clock.nsecsElapsed() / 1e9;
            m_clock.restart();
            m_last = sql;
        });
    }
    ~Trace()
    {
        if (!m_on)
            return;
        m_spent[m_last] += m_clock.nsecsElapsed() / 1e9;
        m_store.setStatementObserver({});
        QList<std::pair<double, QString>> top;
        for (auto it = m_spent.begin(); it != m_spent.end(); ++it)
            top << std::pair{it.value(), it.key()};
        std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [seconds, sql] : top)
            std::printf("%8.3f s  %s\n", seconds, qPrintable(m_full ? sql.simplified() : sql.simplified().left(300)));
    }

private:
    data::Store& m_store;
    bool m_on;
    bool m_full = qEnvironmentVariable("ZAV_BENCH_TRACE") == QLatin1String("full");
    QElapsedTimer m_clock;
    QString m_last;
    QMap<QString, double> m_spent;
};

void runPass(benchmark::State& state, const QString& sql)
{
    data::Store& store = *fixture().year.store();
    for (auto _ : state) {
        QSqlQuery q = store.execute(sql);
        int rows = 0;
        while (q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

void BM_PendingLinesPass(benchmark::State& state)
{
    const data::Dialect& d = fixture().year.store()->dialect();
    runPass(state, QStringLiteral("SELECT L.CDGOINV, L.BODSPDC, ") + d.month(QStringLiteral("H.FLLEPDC")) +
                       QStringLiteral(", SUM(L.CAPDPDC - L.CADSPDC) FROM TBLPDCIT L JOIN TBLPDCCB H ON "
                                      "H.NUMEPDC = L.NUMEPDC GROUP BY L.CDGOINV, L.BODSPDC, ") +
                       d.month(QStringLiteral("H.FLLEPDC")));
}
BENCHMARK(BM_PendingLinesPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnitsOnOrder(benchmark::State& state)
{
    for (auto _ : state) {
        const Trace trace(*fixture().year.store());
        const OrderQuantities::Outcome outcome = OrderQuantities::RebuildUnitsOnOrder(fixture().year, 2024);
        if (!outcome.done) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
    }
}
BENCHMARK(BM_UnitsOnOrder)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DispatchLinesPass(benchmark::State& state)
{
    const data::Dialect& d = fixture().year.store()->dialect();
    runPass(state, QStringLiteral("SELECT NPEDMVI, CDGOINT, NUCJMVK, ") + d.month(QStringLiteral("FECHMVK")) +
                       QStringLiteral(", SUM(CANSMVI), SUM(VRCRMVK) FROM TBLKONTR GROUP BY NPEDMVI, CDGOINT, "
                                      "NUCJMVK, ") +
                       d.month(QStringLiteral("FECHMVK")));
}
BENCHMARK(BM_DispatchLinesPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

bool g_linesRebuilt = false;

void rebuildLines(benchmark::State& state)
{
    for (auto _ : state) {
        const Trace trace(*fixture().year.store());
        const OrderQuantities::Outcome outcome =
            OrderQuantities::RebuildOrderLineBalances(fixture().year, QDate(2024, 1, 1));
        if (!outcome.done) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
    }
    g_linesRebuilt = true;
}

// The lines as laid out: no month figures at all, so every line changes.
void BM_OrderLineBalances(benchmark::State& state)
{
    rebuildLines(state);
}
BENCHMARK(BM_OrderLineBalances)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK(BM_DispatchLinesPass)->Name("BM_DispatchLinesPassAgain")->Unit(benchmark::kMillisecond)->Iterations(3)
    ->UseRealTime();

// The lines as the documents left them (a run before, untimed when the
// first benchmark was filtered out), the first line of one order in ten
// stale: 10,000 lines to write.
void BM_OrderLineBalancesFewStale(benchmark::State& state)
{
    data::Store& store = *fixture().year.store();
    if (!g_linesRebuilt)
        OrderQuantities::RebuildOrderLineBalances(fixture().year, QDate(2024, 1, 1));
    store.executeUpdate(QStringLiteral("UPDATE TBLPDCIT SET SALDOU = 0, MCRU05 = 0, SANU12 = 0 "
                                       "WHERE SEQUPDC = '0' AND NUMEPDC LIKE '%0'"));
    rebuildLines(state);
}
BENCHMARK(BM_OrderLineBalancesFewStale)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void report(bench::RunsReporter& reporter, const char* pass, const char* run, const QString& name)
{
    const double p = reporter.find(pass);
    const double r = reporter.find(run);
    if (p <= 0 || r <= 0)
        return;
    const double ratio = r / p;
    bench::figure(name, QStringLiteral("%1 s (%2 × la suma de %3 s)").arg(r / 1000.0, 0, 'f', 2).arg(ratio, 0, 'f', 1)
                            .arg(p / 1000.0, 0, 'f', 2),
                  QStringLiteral("≤ 2 × la suma"), ratio <= 2.0);
    std::printf("%s: %.2f s, GROUP BY pass %.2f s, ratio %.1f (aim: at most 2)\n", run, r / 1000.0, p / 1000.0, ratio);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    fixture(); // the lines are laid out before any timing
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter, "BM_PendingLinesPass", "BM_UnitsOnOrder",
           QStringLiteral("Cálculo de pedidos y órdenes, 1.000.000 de líneas pendientes (SQLite)"));
    report(reporter, "BM_DispatchLinesPass", "BM_OrderLineBalances",
           QStringLiteral("Recálculo de items de pedido, 1.000.000 de líneas despachadas, todas desactualizadas "
                          "(SQLite)"));
    report(reporter, "BM_DispatchLinesPassAgain", "BM_OrderLineBalancesFewStale",
           QStringLiteral("Recálculo de items de pedido, 1.000.000 de líneas despachadas, como las dejaron los "
                          "documentos, 1 de cada 100 desactualizada (SQLite)"));
    return reporter.failed() ? 1 : 0;
}
