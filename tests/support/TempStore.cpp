/*
 * Builds temporary stores on either engine, with the engine choice held for the whole process:
 * useEngine() records it and sets the backend factory for stores opened afterwards. A fixture
 * selects its engine, connects to its temporary folder and then creates its tables; its destructor
 * closes the connection before dropping the folder's server schemas. The destructor does not undo
 * the selection, which stays until the next useEngine() call.
 */
#include "support/TempStore.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Table.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace zav::test {

namespace {

data::PostgresBackend::Settings testServer()
{
    data::PostgresBackend::Settings settings;
    settings.engine = os::InstallConfig::Engine::Postgresql;
    settings.host = qEnvironmentVariable("ZAV_TEST_PG_HOST");
    // An unset or non-numeric variable gives port 0, the result of a failed toInt().
    settings.port = qEnvironmentVariable("ZAV_TEST_PG_PORT").toInt();
    settings.user = qEnvironmentVariable("ZAV_TEST_PG_USER");
    settings.database = qEnvironmentVariable("ZAV_TEST_PG_DB");
    return settings;
}

// The values of positional "?" marks written in as literals (outside quoted
// text), for EXPLAIN, which the server does not prepare.
QString withLiterals(const QString& sql, const QVariantList& values, const data::Dialect& d)
{
    QString out;
    int next = 0;
    QChar quote;
    for (const QChar c : sql) {
        // Quoted text is copied until the same quote character returns, so the mark in 'a?b' stays
        // text. A doubled quote closes and at once reopens the quoted part.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?') && next < values.size()) {
            // Marks take the values in order: "A = ? AND B = ?" with 5 and 7 becomes "A = 5 AND B
            // = 7". Marks beyond the last value are copied unchanged.
            out += d.literal(d.toBindValue(values[next++]));
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

bool TempStore::engineAvailable(data::Dialect::Engine engine, QString* whyNot)
{
    if (engine == data::Dialect::Engine::Sqlite)
        return true;
    // Only the host variable is looked at; no connection is tried here.
    if (qEnvironmentVariable("ZAV_TEST_PG_HOST").isEmpty()) {
        if (whyNot)
            *whyNot = QStringLiteral("no PostgreSQL test server (ZAV_TEST_PG_HOST)");
        return false;
    }
    return true;
}

static data::Dialect::Engine& engineSet()
{
    // Starts at the default on the first call and from then on holds what useEngine() stored.
    static data::Dialect::Engine engine = TempStore::defaultEngine();
    return engine;
}

data::Dialect::Engine TempStore::defaultEngine()
{
    // Read once per process, so a later change of ZAV_TEST_ENGINE has no effect. Asking for
    // postgres without a host gives SQLite.
    static const bool server = qEnvironmentVariable("ZAV_TEST_ENGINE") == QLatin1String("postgres") &&
                               engineAvailable(data::Dialect::Engine::Postgres);
    return server ? data::Dialect::Engine::Postgres : data::Dialect::Engine::Sqlite;
}

data::Dialect::Engine TempStore::engineInUse()
{
    return engineSet();
}

os::InstallConfig::Database TempStore::settingsOf(data::Dialect::Engine engine)
{
    return engine == data::Dialect::Engine::Postgres ? testServer() : os::InstallConfig::Database{};
}

void TempStore::dropServerSchemasBelow(const QString& root)
{
    if (!engineAvailable(data::Dialect::Engine::Postgres))
        return;
    // The folder that holds a marker file is the one whose schemas are dropped, so this must run
    // while the tree is still on disk.
    QDirIterator markers(root, {data::PostgresBackend::markerFileName()}, QDir::Files, QDirIterator::Subdirectories);
    while (markers.hasNext())
        dropServerSchemas(QFileInfo(markers.next()).absolutePath());
}

void TempStore::useEngine(data::Dialect::Engine engine)
{
    engineSet() = engine;
    if (engine == data::Dialect::Engine::Sqlite) {
        data::Store::setBackendFactory({});
        return;
    }
    // The settings are copied into the factory, so later changes to the variables reach new stores
    // only after another useEngine() call.
    const auto settings = testServer();
    data::Store::setBackendFactory([settings]() { return std::make_unique<data::PostgresBackend>(settings); });
}

void TempStore::dropServerSchemas(const QString& folder)
{
    if (!engineAvailable(data::Dialect::Engine::Postgres))
        return;
    // "f_" + hash of the folder (+ tail), or "r_" + the same hash when set aside.
    const QString hash = data::PostgresBackend::schemaName(folder).mid(2, 16);
    const QString name = QStringLiteral("zav_test_cleanup");
    {
        QSqlDatabase db = data::PostgresBackend::connect(testServer(), name);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname LIKE ? OR nspname LIKE ?"));
        // The backslash makes the underscore literal, as a bare one matches any character in LIKE;
        // the final % accepts any tail after the hash.
        q.addBindValue(QString(QStringLiteral("f\\_") + hash + QLatin1Char('%')));
        q.addBindValue(QString(QStringLiteral("r\\_") + hash + QLatin1Char('%')));
        // The names are gathered before the first DROP, so the catalog query has been read to its
        // end by then. If it fails, the list stays empty and nothing is dropped.
        QStringList schemas;
        if (q.exec()) {
            while (q.next())
                schemas << q.value(0).toString();
        }
        for (const QString& schema : schemas)
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA ") + data::Dialect::postgres().quoteIdentifier(schema) +
                               QStringLiteral(" CASCADE"));
        // The prepared query is let go while its connection is open: freed
        // after the close, it had no connection to free its statement on.
        q = QSqlQuery();
        db.close();
    }
    // Qt wants no database handle or query of a connection left when it is removed, which is why
    // both live in the inner block.
    QSqlDatabase::removeDatabase(name);
}

TempStore::TempStore(const QString& dictionaryText) : TempStore(defaultEngine(), dictionaryText) {}

TempStore::TempStore(data::Dialect::Engine engine, const QString& dictionaryText)
    : m_engine(engine), m_connection(std::make_unique<data::Connection>())
{
    // Must come before connect(), so that the store is made by this engine's backend.
    useEngine(engine);
    if (!m_dir.isValid())
        throw data::DataError(QStringLiteral("No se pudo crear la carpeta temporal"));
    m_connection->setConnectPath(m_dir.path());
    m_connection->connect();
    if (!dictionaryText.trimmed().isEmpty())
        createTables(dictionaryText);
}

TempStore::~TempStore()
{
    // The connection goes first, so the fixture's own session cannot hold locks on the schema
    // being dropped. The folder still exists here, as m_dir deletes it only after this body.
    m_connection.reset();
    if (m_engine == data::Dialect::Engine::Postgres)
        dropServerSchemas(m_dir.path());
}

QString TempStore::plan(const QString& sql, const QVariantList& values)
{
    data::Store& s = *store();
    QString text;
    if (m_engine == data::Dialect::Engine::Sqlite) {
        QSqlQuery q = s.execute(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
        // Column 3 of SQLite's query plan is the readable detail; the columns before it are
        // numbers.
        while (q.next())
            text += q.value(3).toString() + QLatin1Char('\n');
        return text;
    }
    // This makes sequential scans look very costly without forbidding them, so one that remains in
    // the plan means no index could serve.
    s.execute(QStringLiteral("SET enable_seqscan = off"));
    QSqlQuery q = s.execute(QStringLiteral("EXPLAIN ") + withLiterals(sql, values, s.dialect()));
    while (q.next())
        text += q.value(0).toString() + QLatin1Char('\n');
    q = QSqlQuery();
    // The setting belongs to the session and would otherwise change the plans of later statements
    // on this store.
    s.execute(QStringLiteral("RESET enable_seqscan"));
    return text;
}

bool TempStore::planScansTable(data::Dialect::Engine engine, const QString& plan)
{
    // SQLite writes SCAN for a pass over all rows and SEARCH for a seek; PostgreSQL writes "Seq
    // Scan". The match is case-sensitive.
    return plan.contains(engine == data::Dialect::Engine::Sqlite ? QLatin1String("SCAN") : QLatin1String("Seq Scan"));
}

QString TempStore::path() const
{
    return m_dir.path();
}

std::shared_ptr<data::Store> TempStore::store()
{
    return m_connection->store();
}

void TempStore::createTables(const QString& dictionaryText)
{
    const data::Dictionary dict = data::Dictionary::parse(dictionaryText, QStringLiteral("prueba"));
    for (const data::TableDef& t : dict.tables())
        store()->createTable(t);
}

void TempStore::insertRows(const QString& table, const QStringList& fields, const QList<QVariantList>& rows)
{
    data::BulkInsert bulk(*store(), table, fields);
    for (const QVariantList& row : rows)
        bulk.add(row);
    bulk.finish();
}

std::unique_ptr<data::Table> TempStore::openTable(const QString& table, const QString& indexName)
{
    // The table gets a plain pointer to the fixture's connection, so it must not outlive the
    // fixture.
    auto t = std::make_unique<data::Table>(m_connection.get());
    t->setTableName(table);
    t->setIndexName(indexName);
    t->open();
    return t;
}

} // namespace zav::test
