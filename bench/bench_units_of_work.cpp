// Units of work on SQLite: 10,000 single-row units (seek, Edit with its record
// lock, update, Post, commit) against the same writes as raw prepared
// statements (read, update, one commit per row). Prints both rates and their
// ratio; the aim is a ratio within 2.
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace zav::data;

namespace {

constexpr int kUnits = 10000;
constexpr int kRows = 1000;

const char* kLayout = R"(
table CONTADOR
  CODIGO Character 6
  VALOR  Numeric 14 2
index CODIGO unique: CODIGO
)";

struct Fixture
{
    QTemporaryDir dir;
    Connection connection;
    std::unique_ptr<Table> table;

    Fixture()
    {
        connection.setConnectPath(dir.path());
        connection.connect();
        Store& store = *connection.store();
        const Dictionary dictionary = Dictionary::parse(QString::fromLatin1(kLayout), QStringLiteral("bench"));
        for (const TableDef& t : dictionary.tables())
            store.createTable(t);
        BulkInsert bulk(store, QStringLiteral("CONTADOR"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")});
        for (int i = 1; i <= kRows; ++i)
            bulk.add({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), 0});
        bulk.finish();
        table = std::make_unique<Table>(&connection);
        table->setTableName(QStringLiteral("CONTADOR"));
        table->open();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_UnitOfWork(benchmark::State& state)
{
    Fixture& f = fixture();
    Store& store = *f.connection.store();
    Table& t = *f.table;
    int i = 0;
    for (auto _ : state) {
        const qint64 recNo = 1 + (i++ % kRows);
        UnitOfWork::run(store, [&] {
            t.gotoBookmark(recNo);
            t.edit();
            Field* v = t.fieldByName(QStringLiteral("VALOR"));
            v->setAsFloat(v->asFloat() + 1);
            t.post();
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnitOfWork)->Unit(benchmark::kMicrosecond)->Iterations(kUnits);

void BM_RawPreparedStatements(benchmark::State& state)
{
    Fixture& f = fixture();
    QSqlDatabase db = f.connection.store()->database();
    QSqlQuery begin(db), commit(db), read(db), write(db);
    begin.prepare(QStringLiteral("BEGIN IMMEDIATE"));
    commit.prepare(QStringLiteral("COMMIT"));
    read.prepare(QStringLiteral("SELECT VALOR FROM ZAV_T_CONTADOR WHERE RECNO = ?"));
    write.prepare(QStringLiteral("UPDATE ZAV_T_CONTADOR SET VALOR = ? WHERE RECNO = ?"));
    int i = 0;
    for (auto _ : state) {
        const qint64 recNo = 1 + (i++ % kRows);
        begin.exec();
        read.addBindValue(recNo);
        read.exec();
        read.next();
        const double value = read.value(0).toDouble();
        read.finish();
        write.addBindValue(value + 1);
        write.addBindValue(recNo);
        write.exec();
        commit.exec();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPreparedStatements)->Unit(benchmark::kMicrosecond)->Iterations(kUnits);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            perUnit[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perUnit;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double units = 0;
    double raw = 0;
    for (const auto& [name, perUnit] : reporter.perUnit) {
        if (name.rfind("BM_UnitOfWork", 0) == 0)
            units = perUnit;
        else if (name.rfind("BM_RawPreparedStatements", 0) == 0)
            raw = perUnit;
    }
    if (units > 0 && raw > 0)
        std::printf("Units of work: %.0f/s, raw prepared statements: %.0f/s, ratio %.2f (aim: within 2)\n",
                    1e6 / units, 1e6 / raw, units / raw);
    return 0;
}
