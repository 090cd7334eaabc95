// Posting rate of one voucher line: its four history postings (account, third
// party, cost centre, analysis code) committed as one unit per line, against
// the raw cost of the same row writes (one UPDATE per history row carrying the
// month and the cascade, in one transaction per line, each statement kept
// prepared from line to line as a hand-written program would). Prints both
// rates and their ratio; the aim is a ratio within 1.5.
//
// Both sides commit once per line with the same durability on the same
// connection, and most of a line's wall time is that commit's sync of the
// log to disk, whose latency follows whatever else the disk is doing. Timed
// one after the other, the two sides would each meet a different moment of
// the disk's load and their ratio would swing with it; so the lines are timed
// in pairs, one posted line and one raw line, taking turns at going first
// (neither side always follows the other's commit, and the log checkpoints
// that every thousand pages bring fall on both alike).
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/posting/HistoryPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

using namespace zav;

namespace {

constexpr int kAccounts = 50;

QString account(int i)
{
    return QStringLiteral("5105%1").arg(i % kAccounts, 2, 10, QLatin1Char('0'));
}

struct Fixture
{
    QTemporaryDir dir;
    data::Connection connection;
    std::shared_ptr<data::Store> store;
    std::unique_ptr<data::Table> tables[4];

    Fixture()
    {
        const QDir dictionary(QDir(bench::sourceTree()).filePath(QStringLiteral("data/dictionary/company")));
        QString text;
        for (const char* name : {"TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI"}) {
            QFile f(dictionary.filePath(QLatin1String(name) + QStringLiteral(".tbl")));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("No se encuentra el diccionario de %s", name);
            text += QString::fromUtf8(f.readAll());
        }
        connection.setConnectPath(dir.path());
        connection.connect();
        store = connection.store();
        const data::Dictionary layouts = data::Dictionary::parse(text, QStringLiteral("bench"));
        for (const data::TableDef& t : layouts.tables())
            store->createTable(t);
        const char* names[] = {"TBLKONHI.DBF", "TBLKONTH.DBF", "TBLCTOHI.DBF", "TBLANAHI.DBF"};
        for (int i = 0; i < 4; ++i) {
            tables[i] = std::make_unique<data::Table>(&connection);
            tables[i]->setTableName(QLatin1String(names[i]));
            tables[i]->open();
        }
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("BENCH");
        // Every key exists before timing: the steady state is an update.
        for (int i = 0; i < kAccounts; ++i)
            postLine(i);
    }

    void postLine(int i)
    {
        const QString cta = account(i);
        const QString month = QStringLiteral("03");
        const PostingContext context{month, QStringLiteral("BENCH"), 2};
        HistoryMovement movement;
        movement.month = month;
        movement.debit = 10.25;
        data::Transaction line(*store);
        const std::pair<const QString, QVariantList> rows[] = {
            {QStringLiteral("CDGOCTA"), {cta}},
            {QStringLiteral("CDGOCTA;NITBCTA"), {cta, QStringLiteral("800123")}},
            {QStringLiteral("CDGOCTA;CDGOCTO"), {cta, QStringLiteral("01")}},
            {QStringLiteral("CDGOCTA;CDGOANA"), {cta, QStringLiteral("A1")}},
        };
        for (int t = 0; t < 4; ++t) {
            movement.keyFields = rows[t].first;
            movement.keys = rows[t].second;
            PostHistoryMovement(*tables[t], movement, context);
        }
        line.commit();
    }

    void rawLine(int i)
    {
        static const QString cascade = []() -> QString {
            QString s = QStringLiteral(" SET MDB03 = MDB03 + ?");
            for (int k = 4; k <= 12; ++k)
                s += QStringLiteral(", SAN%1 = SAN%1 + ?").arg(k, 2, 10, QLatin1Char('0'));
            return s + QStringLiteral(", SALDO = SALDO + ? WHERE CDGOCTA = ?");
        }();
        const QString cta = account(i);
        QVariantList values;
        for (int k = 0; k < 11; ++k)
            values << 10.25;
        // Straight to the stored rows by their key, without the live-row view
        // the program's SQL goes through: the least these writes can cost.
        // A program writing line after line keeps its four statements
        // prepared, as the store keeps the program's own: each text is made
        // once and run prepared.
        static const QString statements[4] = {
            QStringLiteral("UPDATE ") + store->schema(QStringLiteral("TBLKONHI"))->physical + cascade,
            QStringLiteral("UPDATE ") + store->schema(QStringLiteral("TBLKONTH"))->physical + cascade +
                QStringLiteral(" AND NITBCTA = ?"),
            QStringLiteral("UPDATE ") + store->schema(QStringLiteral("TBLCTOHI"))->physical + cascade +
                QStringLiteral(" AND CDGOCTO = ?"),
            QStringLiteral("UPDATE ") + store->schema(QStringLiteral("TBLANAHI"))->physical + cascade +
                QStringLiteral(" AND CDGOANA = ?"),
        };
        auto update = [&](int table, const QVariantList& key) { store->executeRows(statements[table], values + key, {}); };
        data::Transaction line(*store);
        update(0, {cta});
        update(1, {cta, QStringLiteral("800123")});
        update(2, {cta, QStringLiteral("01")});
        update(3, {cta, QStringLiteral("A1")});
        line.commit();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Wall and processor time spent on each side's lines.
struct Side
{
    double wall = 0;
    double cpu = 0;
    qint64 lines = 0;
};
Side posted;
Side raw;

template <typename Line>
double timeLine(Side& side, Line&& line)
{
    const double cpu = threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    line();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    side.wall += wall;
    side.cpu += threadCpuSeconds() - cpu;
    ++side.lines;
    return wall;
}

void BM_PostedAndRawLines(benchmark::State& state)
{
    Fixture& f = fixture();
    posted = raw = Side();
    int i = 0;
    for (auto _ : state) {
        double wall = 0;
        if (i % 2 == 0) {
            wall += timeLine(posted, [&] { f.postLine(i); });
            wall += timeLine(raw, [&] { f.rawLine(i); });
        } else {
            wall += timeLine(raw, [&] { f.rawLine(i); });
            wall += timeLine(posted, [&] { f.postLine(i); });
        }
        state.SetIterationTime(wall);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["posted_us"] = benchmark::Counter(1e6 * posted.wall / double(posted.lines));
    state.counters["raw_us"] = benchmark::Counter(1e6 * raw.wall / double(raw.lines));
}
BENCHMARK(BM_PostedAndRawLines)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(bench::sized(4.0, 0.05));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    // Built before any run, so a profile of the runs holds steady lines only.
    fixture();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The sides of the last run (the one reported), each line timed alone.
    if (posted.lines > 0 && raw.lines > 0) {
        const double postedWall = posted.wall / double(posted.lines);
        const double rawWall = raw.wall / double(raw.lines);
        const double ratio = postedWall / rawWall;
        bench::figure(QStringLiteral("Línea contabilizada / escrituras directas (SQLite)"),
                      QString::number(ratio, 'f', 2), QStringLiteral("<= 1.5"), ratio <= 1.5);
        std::printf("Posting lines: %.0f/s, raw row writes: %.0f/s, ratio %.2f (aim: within 1.5)\n", 1 / postedWall,
                    1 / rawWall, ratio);
        std::printf("Processor time per line: posting %.0f us, raw %.0f us, ratio %.2f; lines %lld each\n",
                    1e6 * posted.cpu / double(posted.lines), 1e6 * raw.cpu / double(raw.lines),
                    posted.cpu / raw.cpu * double(raw.lines) / double(posted.lines), posted.lines);
    }
    return reporter.failed() ? 1 : 0;
}
