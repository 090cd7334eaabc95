// Units of work: 10,000 single-row units (seek, Edit with its record lock,
// update, Post, commit) against the same writes as raw prepared statements
// (read, update, one commit per row). Prints both rates and their ratio for
// SQLite and, when the ZAV_TEST_PG_* variables name a reachable test server
// (scripts/bench.sh starts one), for PostgreSQL; the aim is a ratio within
// 1.5 on both.
#include "BenchSupport.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace zav::data;

namespace {

// Both benchmarks get this count as a fixed number of iterations, so the two rates compare the
// same amount of work. At 10,000 units over 1,000 rows, each counter is written ten times per
// benchmark.
const int kUnits = zav::bench::sized(10000, 20);
// Rows laid out per engine. Both loops wrap at this count, so they stay within record numbers 1 to
// kRows.
constexpr int kRows = 1000;

// The six characters of CODIGO match the zero-padded codes the fixture inserts, and the unique
// index requires those codes to differ.
const char* kLayout = R"(
table CONTADOR
  CODIGO Character 6
  VALOR  Numeric 14 2
index CODIGO unique: CODIGO
)";

// Reads the server from the environment at each call, so the fixture's setup and its cleanup
// connect with the same settings. A port that is unset or not a number becomes 0.
PostgresBackend::Settings testServer()
{
    PostgresBackend::Settings settings;
    settings.engine = zav::os::InstallConfig::Engine::Postgresql;
    settings.host = qEnvironmentVariable("ZAV_TEST_PG_HOST");
    settings.port = qEnvironmentVariable("ZAV_TEST_PG_PORT").toInt();
    settings.user = qEnvironmentVariable("ZAV_TEST_PG_USER");
    settings.database = qEnvironmentVariable("ZAV_TEST_PG_DB");
    return settings;
}

// One folder with kRows counters, on one engine.
struct Fixture
{
    // The backend factory has to be in place before connect(), and the table is opened only after
    // the bulk insert has finished, so it opens on the full set of rows.
    explicit Fixture(Dialect::Engine engine) : engine(engine), connection(std::make_unique<Connection>())
    {
        if (engine == Dialect::Engine::Postgres) {
            const auto settings = testServer();
            // The settings are captured by value because the factory is used after this block's
            // local copy has gone.
            Store::setBackendFactory([settings]() { return std::make_unique<PostgresBackend>(settings); });
        }
        connection->setConnectPath(dir.path());
        connection->connect();
        // The factory is shared by all stores, so it is cleared once this connection is made;
        // otherwise a fixture built later would inherit this engine.
        Store::setBackendFactory({});
        Store& store = *connection->store();
        const Dictionary dictionary = Dictionary::parse(QString::fromLatin1(kLayout), QStringLiteral("bench"));
        for (const TableDef& t : dictionary.tables())
            store.createTable(t);
        BulkInsert bulk(store, QStringLiteral("CONTADOR"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")});
        // Codes run from 000001 to 001000 and each counter starts at 0. The benchmarks address
        // these rows by record number, starting from 1.
        for (int i = 1; i <= kRows; ++i)
            bulk.add({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), 0});
        bulk.finish();
        table = std::make_unique<Table>(connection.get());
        table->setTableName(QStringLiteral("CONTADOR"));
        table->open();
    }

    // The table holds a pointer to the connection, so it goes first. The rest applies to
    // PostgreSQL, where the data lives in a schema on the server and would outlast the temporary
    // folder.
    ~Fixture()
    {
        table.reset();
        connection.reset();
        if (engine != Dialect::Engine::Postgres)
            return;
        // The folder's schema goes with the folder.
        const QString name = QStringLiteral("zav_bench_cleanup");
        {
            // The inner block ends the life of the database handle before removeDatabase() is
            // called; Qt warns that a connection is still in use if a handle to it remains.
            QSqlDatabase db = PostgresBackend::connect(testServer(), name);
            // The schema name is derived from the folder's path, which still exists here because
            // members are destroyed after the destructor's body. CASCADE takes the counter table
            // along with the schema.
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA ") +
                               Dialect::postgres().quoteIdentifier(PostgresBackend::schemaName(dir.path())) +
                               QStringLiteral(" CASCADE"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    Dialect::Engine engine;
    // Declared before the connection and therefore destroyed after it, so the folder is not
    // removed under an open database.
    QTemporaryDir dir;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<Table> table;
};

// Times the full path through the data layer: position by record number, edit, change one field,
// post, all inside one unit per iteration.
void BM_UnitOfWork(benchmark::State& state, Fixture* f)
{
    Store& store = *f->connection->store();
    Table& t = *f->table;
    int i = 0;
    for (auto _ : state) {
        // Walks the rows in a circle: i = 0 gives record 1, i = 999 gives record 1000 and i = 1000
        // gives record 1 again.
        const qint64 recNo = 1 + (i++ % kRows);
        UnitOfWork::run(store, [&] {
            t.gotoBookmark(recNo);
            t.edit();
            Field* v = t.fieldByName(QStringLiteral("VALOR"));
            // The value is read after edit(), inside the unit, and raised by 1, the same read and
            // write that the raw statements perform.
            v->setAsFloat(v->asFloat() + 1);
            t.post();
        });
    }
    state.SetItemsProcessed(state.iterations());
}

// The baseline: the same read and update by record number with one transaction per row. Statements
// are prepared once outside the loop, so their preparation is not timed.
void BM_RawPreparedStatements(benchmark::State& state, Fixture* f)
{
    Store& store = *f->connection->store();
    QSqlDatabase db = store.database();
    const auto schema = store.schema(QStringLiteral("CONTADOR"));
    // The raw SQL needs the names as they stand in the database, so the record number column is
    // quoted by the store's dialect and the others come from the store's schema.
    const QString recno = store.dialect().quoteIdentifier(Dialect::recnoColumn());
    const QString valor = schema->column(QStringLiteral("VALOR"));
    QSqlQuery begin(db), commit(db), read(db), write(db);
    // Each engine's own way to open a write transaction, as its units do:
    // SQLite takes the write lock at once.
    begin.prepare(f->engine == Dialect::Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    commit.prepare(QStringLiteral("COMMIT"));
    read.prepare(QStringLiteral("SELECT ") + valor + QStringLiteral(" FROM ") + schema->physical +
                 QStringLiteral(" WHERE ") + recno + QStringLiteral(" = ?"));
    write.prepare(QStringLiteral("UPDATE ") + schema->physical + QStringLiteral(" SET ") + valor +
                  QStringLiteral(" = ? WHERE ") + recno + QStringLiteral(" = ?"));
    int i = 0;
    for (auto _ : state) {
        const qint64 recNo = 1 + (i++ % kRows);
        begin.exec();
        // Values are bound by position. After an exec() the next addBindValue() starts again at
        // the first placeholder, so the prepared queries can be reused without clearing them.
        read.addBindValue(recNo);
        read.exec();
        read.next();
        const double value = read.value(0).toDouble();
        // Releases the result of the SELECT, so the read is no longer active when the update and
        // the commit run.
        read.finish();
        write.addBindValue(value + 1);
        // The record number comes second because the WHERE placeholder follows the SET placeholder
        // in the statement.
        write.addBindValue(recNo);
        write.exec();
        commit.exec();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's database drivers need an application object, so it is created before the first fixture
    // connects.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The benchmarks keep raw pointers to the fixtures. Holding each through a unique_ptr keeps
    // its address fixed when the vector grows.
    std::vector<std::pair<std::string, std::unique_ptr<Fixture>>> engines;
    engines.emplace_back("SQLite", std::make_unique<Fixture>(Dialect::Engine::Sqlite));
    if (qEnvironmentVariable("ZAV_TEST_PG_HOST").isEmpty()) {
        std::printf("PostgreSQL: no test server (ZAV_TEST_PG_HOST), its figure is not measured\n");
        // The last argument is -1 where a measured engine passes whether the aim was met, so a
        // skipped engine counts as neither.
        zav::bench::figure(QStringLiteral("Unidad de trabajo / sentencias directas (PostgreSQL)"),
                           QStringLiteral("no medida"), QStringLiteral("<= 1.5"), -1);
    } else {
        // A data error while the fixture is built leaves this engine out of the list, and the
        // SQLite benchmarks still run.
        try {
            engines.emplace_back("PostgreSQL", std::make_unique<Fixture>(Dialect::Engine::Postgres));
        } catch (const DataError& e) {
            std::printf("PostgreSQL: test server not reachable (%s), its figure is not measured\n",
                        e.message().toLocal8Bit().constData());
            zav::bench::figure(QStringLiteral("Unidad de trabajo / sentencias directas (PostgreSQL)"),
                               QStringLiteral("no medida"), QStringLiteral("<= 1.5"), -1);
        }
    }
    // Registered at run time because the list of engines is known only now. The unit is
    // microseconds, which the rate calculation below relies on.
    for (auto& [name, fixture] : engines) {
        benchmark::RegisterBenchmark(("BM_UnitOfWork/" + name).c_str(), BM_UnitOfWork, fixture.get())
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kUnits);
        benchmark::RegisterBenchmark(("BM_RawPreparedStatements/" + name).c_str(), BM_RawPreparedStatements,
                                     fixture.get())
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kUnits);
    }

    zav::bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, fixture] : engines) {
        const double units = reporter.find("BM_UnitOfWork/" + name);
        const double raw = reporter.find("BM_RawPreparedStatements/" + name);
        // Both times must be positive before they are divided; an engine without both prints no
        // ratio.
        if (units > 0 && raw > 0) {
            // The times are microseconds per iteration, so 1e6 divided by one is a rate. With 300
            // for units and 200 for raw it prints 3333/s, 5000/s and a ratio of 1.50, which still
            // meets the aim.
            std::printf("%s: units of work: %.0f/s, raw prepared statements: %.0f/s, ratio %.2f (aim: within 1.5)\n",
                        name.c_str(), 1e6 / units, 1e6 / raw, units / raw);
            zav::bench::figure(
                QStringLiteral("Unidad de trabajo / sentencias directas (%1)").arg(QString::fromStdString(name)),
                QString::number(units / raw, 'f', 2), QStringLiteral("<= 1.5"), units / raw <= 1.5);
        }
    }
    // Destroyed only after the runs have finished using them; this also drops the PostgreSQL
    // schema before the program returns.
    engines.clear();
    return reporter.failed() ? 1 : 0;
}
