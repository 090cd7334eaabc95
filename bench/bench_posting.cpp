// Posting rate of one voucher line: its four history postings (account, third
// party, cost centre, analysis code) committed as one unit per line, against
// the raw cost of the same row writes (one UPDATE per history row carrying the
// month and the cascade, in one transaction per line, each statement kept
// prepared from line to line as a hand-written program would). Prints both
// rates and their ratio; the aim is a ratio within 1.5.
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
#include <cstdio>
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

void BM_PostingLine(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state)
        f.postLine(i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostingLine)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_RawRowWrites(benchmark::State& state)
{
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state)
        f.rawLine(i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawRowWrites)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Keeps each benchmark's time per line to print the ratio at the end.
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double posting = reporter.find("BM_PostingLine");
    const double raw = reporter.find("BM_RawRowWrites");
    if (posting > 0 && raw > 0) {
        bench::figure(QStringLiteral("Línea contabilizada / escrituras directas (SQLite)"),
                      QString::number(posting / raw, 'f', 2), QStringLiteral("<= 1.5"), posting / raw <= 1.5);
        std::printf("Posting lines: %.0f/s, raw row writes: %.0f/s, ratio %.2f (aim: within 1.5)\n", 1e6 / posting,
                    1e6 / raw, posting / raw);
    }
    return 0;
}
