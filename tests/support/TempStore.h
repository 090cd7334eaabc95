#pragma once
// A throw-away folder with its own store, for tests that need stored tables:
// tables come from dictionary text written inline in the test, rows from
// insertRows(). Everything is deleted when the fixture goes.
//
//     TempStore ts(R"(
//     table CUENTAS
//       CDGOCTA Character 20
//       NOMBCTA Character 40
//     index CDGOCTA unique: CDGOCTA
//     )");
//     ts.insertRows("CUENTAS", {"CDGOCTA", "NOMBCTA"}, {{"1105", "CAJA"}});
//     auto t = ts.openTable("CUENTAS", "CDGOCTA");
//
// Given an engine, the fixture's store is of that engine: on PostgreSQL the
// folder's schema on the test server (ZAV_TEST_PG_*), dropped with the
// fixture. Without an engine it is SQLite.
#include "platform/data/Dialect.h"
#include "platform/os/InstallConfig.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace zav::data {
class Connection;
class Store;
class Table;
} // namespace zav::data

namespace zav::test {

class TempStore
{
public:
    explicit TempStore(const QString& dictionaryText = {});
    explicit TempStore(data::Dialect::Engine engine, const QString& dictionaryText = {});
    ~TempStore();
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    QString path() const;
    data::Connection& connection() { return *m_connection; }
    std::shared_ptr<data::Store> store();

    // Creates every table the dictionary text defines.
    void createTables(const QString& dictionaryText);
    // Appends rows; each row gives the listed fields in order.
    void insertRows(const QString& table, const QStringList& fields, const QList<QVariantList>& rows);
    // A table component on this folder, opened, in the given index order.
    std::unique_ptr<data::Table> openTable(const QString& table, const QString& indexName = {});

    data::Dialect::Engine engine() const { return m_engine; }
    // The engine's plan of a statement, one line per step, and whether a
    // plan reads a whole table instead of seeking an index. PostgreSQL is
    // asked to avoid whole-table reads wherever an index serves, as its
    // planner would on tables of real size.
    QString plan(const QString& sql, const QVariantList& values);
    static bool planScansTable(data::Dialect::Engine engine, const QString& plan);

    // False, with the reason, when the engine cannot be tested here.
    static bool engineAvailable(data::Dialect::Engine engine, QString* whyNot = nullptr);
    // Makes the engine the one new stores use.
    static void useEngine(data::Dialect::Engine engine);
    // The engine useEngine() last made the one in use (the default at
    // first).
    static data::Dialect::Engine engineInUse();
    // The engine of a fixture made without one: SQLite, or the test
    // server's when ZAV_TEST_ENGINE=postgres (every suite on the server).
    static data::Dialect::Engine defaultEngine();
    // The settings of the test server (ZAV_TEST_PG_*), as a config names a
    // server; for the embedded engine, the embedded engine's.
    static os::InstallConfig::Database settingsOf(data::Dialect::Engine engine);
    // Drops the server schemas of every folder below root that has one.
    static void dropServerSchemasBelow(const QString& root);
    // Drops every schema the server engine made for the folder (its live
    // one and any set aside), on the test server.
    static void dropServerSchemas(const QString& folder);

private:
    data::Dialect::Engine m_engine = data::Dialect::Engine::Sqlite;
    QTemporaryDir m_dir;
    std::unique_ptr<data::Connection> m_connection;
};

} // namespace zav::test
