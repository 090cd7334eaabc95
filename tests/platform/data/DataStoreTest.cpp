// Stores: tables created from the dictionary with their hidden columns and
// index tags, the live-row view seen by SQL, units of work, pack, aliases and
// the column whitelist.
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "support/PrivateServer.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace data_store_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

const char* kLayout = R"(
table CUENTAS
  CDGOCTA Character 10
  NOMBCTA Character 20
  SALDO   Numeric 12 2
  FECHA   Date
  ACTIVA  Logical
index CDGOCTA unique: CDGOCTA
index CONSALDO unique: NOMBCTA for: SALDO <> 0
table SINTAGS
  A Character 5
)";

QStringList columnsOf(Store& store, const QString& sql)
{
    QSqlQuery q = store.execute(sql);
    QStringList names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toUpper();
    return names;
}

int liveCount(Store& store, const QString& table)
{
    QSqlQuery q = store.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

} // namespace

class DataStore : public zav::test::StoreEngineTest
{
};

TEST_P(DataStore, CreatedTableKeepsColumnOrderAndShowsLiveRowsUnderItsName)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // SELECT * through the table's own name: the fields in dictionary order,
    // then the record number; the deleted flag and key columns stay hidden.
    EXPECT_EQ(columnsOf(*ts.store(), QStringLiteral("SELECT * FROM CUENTAS")),
              (QStringList{"CDGOCTA", "NOMBCTA", "SALDO", "FECHA", "ACTIVA", "RECNO"}));
    EXPECT_EQ(ts.store()->schema(QStringLiteral("cuentas.dbf"))->def.indexes.size(), 2);
    EXPECT_TRUE(ts.store()->schema(QStringLiteral("SINTAGS"))->def.indexes.isEmpty());
    EXPECT_EQ(ts.store()->tableNames(), (QStringList{"CUENTAS", "SINTAGS"}));
}

TEST_P(DataStore, RefusesAnEmptyFieldListAndATableThatExists)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    TableDef empty;
    empty.name = QStringLiteral("VACIA");
    EXPECT_THROW(ts.store()->createTable(empty), DataError);
    EXPECT_FALSE(ts.store()->hasTable(QStringLiteral("VACIA")));
    TableDef again;
    again.name = QStringLiteral("CUENTAS");
    again.fields = {FieldDef{QStringLiteral("X"), FieldType::Integer, 0, 0}};
    EXPECT_THROW(ts.store()->createTable(again), DataError);
}

TEST_P(DataStore, BadIndexKeyRefusesTheWholeTable)
{
    TempStore ts(engine());
    TableDef def;
    def.name = QStringLiteral("MALA");
    def.fields = {FieldDef{QStringLiteral("A"), FieldType::Character, 4, 0}};
    def.indexes = {IndexDef{QStringLiteral("X"), QStringLiteral("NOEXISTE"), {}, false}};
    EXPECT_THROW(ts.store()->createTable(def), DataError);
    EXPECT_FALSE(ts.store()->hasTable(QStringLiteral("MALA")));
}

TEST_P(DataStore, UniqueTagsCountOnlyLiveRowsTheirForConditionAdmits)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    auto t = ts.openTable(QStringLiteral("CUENTAS"));
    const auto add = [&](const char* code, const char* name, double saldo) {
        t->append();
        t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QString::fromUtf8(code));
        t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QString::fromUtf8(name));
        t->fieldByName(QStringLiteral("SALDO"))->setValue(saldo);
        t->post();
    };
    add("1105", "CAJA", 0);
    EXPECT_THROW(add("1105", "OTRA", 0), DataError); // unique code
    t->cancel();
    add("1110", "CAJA", 0); // same name, but SALDO = 0 is outside CONSALDO
    add("1115", "BANCOS", 5);
    EXPECT_THROW(add("1120", "BANCOS", 7), DataError);
    t->cancel();
    // A deleted row frees its key.
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105")));
    t->deleteRecord();
    EXPECT_NO_THROW(add("1105", "CAJA NUEVA", 0));
}

TEST_P(DataStore, SqlThroughTheTableNameSeesAndWritesOnlyLiveRows)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    Store& s = *ts.store();
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA", "NOMBCTA"}, {{"1", "A"}, {"2", "B"}, {"3", "C"}});
    Query q(&ts.connection());
    q.setSql(QStringLiteral("DELETE FROM CUENTAS WHERE CDGOCTA = :c"));
    q.bind(QStringLiteral("c"), QStringLiteral("2"));
    q.execSql();
    EXPECT_EQ(liveCount(s, QStringLiteral("CUENTAS")), 2);
    // The row is only marked: a dataset that asks for deleted rows sees it.
    auto t = ts.openTable(QStringLiteral("CUENTAS"));
    t->setShowDeleted(true);
    EXPECT_EQ(t->recordCount(), 3);
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("2")));
    EXPECT_TRUE(t->isDeleted());

    // Inserts and updates through the name follow the dataset's rules.
    q.setSql(QStringLiteral("INSERT INTO CUENTAS (CDGOCTA, NOMBCTA) VALUES (:c, :n)"));
    q.setParams({{"c", "4"}, {"n", "UN NOMBRE DEMASIADO LARGO PARA EL CAMPO   "}});
    q.execSql();
    q.setSql(QStringLiteral("UPDATE CUENTAS SET SALDO = SALDO + :v WHERE CDGOCTA = :c"));
    q.setParams({{"c", "4"}, {"v", 10.5}});
    EXPECT_EQ(q.execSql(), 1);
    Query check(&ts.connection());
    check.setSql(QStringLiteral("SELECT NOMBCTA, SALDO FROM CUENTAS WHERE CDGOCTA = '4'"));
    check.open();
    EXPECT_EQ(check.fieldByName(QStringLiteral("NOMBCTA"))->asString(), QStringLiteral("UN NOMBRE DEMASIADO"));
    EXPECT_DOUBLE_EQ(check.fieldByName(QStringLiteral("SALDO"))->asFloat(), 10.5);
}

TEST_P(DataStore, PackRemovesDeletedRowsForGood)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA"}, {{"1"}, {"2"}, {"3"}});
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(t->findKey({QStringLiteral("2")}));
    t->deleteRecord();
    t->pack();
    t->setShowDeleted(true);
    EXPECT_EQ(t->recordCount(), 2);
}

TEST_P(DataStore, UnitOfWorkCommitsWholeOrNothing)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    Store& s = *ts.store();
    {
        Transaction tx(s);
        ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA"}, {{"1"}, {"2"}});
        // leaves without commit
    }
    EXPECT_EQ(liveCount(s, QStringLiteral("CUENTAS")), 0);
    {
        Transaction outer(s);
        ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA"}, {{"1"}});
        {
            Transaction inner(s);
            ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA"}, {{"2"}});
            inner.rollback();
        }
        EXPECT_THROW(outer.commit(), DataError); // a rolled-back part dooms the whole unit
    }
    EXPECT_EQ(liveCount(s, QStringLiteral("CUENTAS")), 0);
    {
        Transaction tx(s);
        ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA"}, {{"1"}, {"2"}});
        tx.commit();
    }
    EXPECT_EQ(liveCount(s, QStringLiteral("CUENTAS")), 2);
}

TEST_P(DataStore, BulkInsertCommitsInBatchesAndRollsBackAnUnfinishedOne)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    {
        BulkInsert bulk(*ts.store(), QStringLiteral("CUENTAS"), {"CDGOCTA"}, 2);
        bulk.add({"1"});
        bulk.add({"2"}); // batch committed here
        bulk.add({"3"});
        // destroyed without finish(): row 3 is not kept
    }
    EXPECT_EQ(liveCount(*ts.store(), QStringLiteral("CUENTAS")), 2);
}

TEST_P(DataStore, ConnectionResolvesAliasesThroughTheResolver)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    const QString folder = ts.path();
    Connection::setAliasResolver([folder](const QString& alias) -> std::optional<QString> {
        if (alias.compare(QStringLiteral("ZavrinoTablas"), Qt::CaseInsensitive) == 0)
            return folder;
        return std::nullopt;
    });
    Connection c;
    c.setAliasName(QStringLiteral("ZavrinoTablas"));
    EXPECT_EQ(c.store(), ts.store()); // one store per folder in the process
    Table t(&c);
    t.setTableName(QStringLiteral("CUENTAS.DBF"));
    t.open();
    c.disconnect();
    EXPECT_FALSE(t.active()); // disconnecting closes the connection's datasets
    Connection unknown;
    unknown.setAliasName(QStringLiteral("NoExiste"));
    EXPECT_THROW(unknown.connect(), DataError);
    Connection::setAliasResolver({});
}

TEST_P(DataStore, OnlyColumnsOfTheTableReachSql)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    auto schema = ts.store()->schema(QStringLiteral("CUENTAS"));
    EXPECT_EQ(schema->column(QStringLiteral("saldo")), ts.store()->dialect().quoteIdentifier(QStringLiteral("SALDO")));
    EXPECT_THROW(schema->column(QStringLiteral("SALDO; DROP TABLE CUENTAS")), DataError);
    EXPECT_THROW(schema->column(QStringLiteral("MDB13")), DataError);
    auto t = ts.openTable(QStringLiteral("CUENTAS"));
    EXPECT_THROW(t->fieldByName(QStringLiteral("MDB") + QStringLiteral("13")), DataError);
}

TEST_P(DataStore, FolderDeletedAndMadeAgainGetsAFreshDatabase)
{
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("MVTO2024"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto first = Store::open(folder);
    first->createTable(*Dictionary::parse(QString::fromUtf8(kLayout)).find(QStringLiteral("SINTAGS")));
    // Someone still holds the old store while the folder is deleted and
    // created again: the folder's new database must not be the old one.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    auto second = Store::open(folder);
    EXPECT_NE(first, second);
    EXPECT_FALSE(second->hasTable(QStringLiteral("SINTAGS")));
    first.reset();
    second.reset();
    if (engine() == Dialect::Engine::Postgres)
        TempStore::dropServerSchemas(folder);
}

// A folder opened for what it holds (a session's, another year's) is never
// given a database: one without, one holding only the other engine's file,
// one whose server marker another installation rewrote and one moved from
// the path its schema was made for are refused, saying why, and nothing is
// made, renamed or written. The database a step made is opened as it is.
TEST_P(DataStore, AFolderOpenedForWhatItHoldsIsRefusedWithoutItsDatabaseAndNothingIsMade)
{
    const bool server = engine() == Dialect::Engine::Postgres;
    QTemporaryDir base;
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const auto schemasOf = [](const QString& folder) {
        const QString hash = PostgresBackend::schemaName(folder).mid(2, 16);
        return zav::test::PrivateServer::psql(
            TempStore::settingsOf(Dialect::Engine::Postgres),
            QStringLiteral("SELECT string_agg(nspname, ' ' ORDER BY nspname) FROM pg_namespace WHERE nspname "
                           "LIKE '%\\_%1%'")
                .arg(hash));
    };
    const auto refusal = [](const QString& folder) {
        try {
            Store::open(folder, Store::Opening::ExistingOnly);
        } catch (const DataError& e) {
            return e.message();
        }
        return QString();
    };

    // Empty, and holding only the other engine's file.
    const QString empty = base.filePath(QStringLiteral("vacia"));
    const QString other = base.filePath(QStringLiteral("otra"));
    ASSERT_TRUE(QDir().mkpath(empty) && QDir().mkpath(other));
    QFile foreign(QDir(other).filePath(server ? QStringLiteral("zavrino.db") : PostgresBackend::markerFileName()));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    for (const QString& folder : {empty, other}) {
        const QStringList before = entries(folder);
        EXPECT_TRUE(refusal(folder).contains(QDir::toNativeSeparators(QDir(folder).canonicalPath())))
            << refusal(folder).toStdString();
        EXPECT_EQ(entries(folder), before);
        if (server)
            EXPECT_EQ(schemasOf(folder), QString());
    }

    // Made by a step that makes tables, it opens as it is.
    const QString made = base.filePath(QStringLiteral("MVTO2024"));
    ASSERT_TRUE(QDir().mkpath(made));
    Store::open(made)->createTable(*Dictionary::parse(QString::fromUtf8(kLayout)).find(QStringLiteral("SINTAGS")));
    EXPECT_TRUE(Store::open(made, Store::Opening::ExistingOnly)->hasTable(QStringLiteral("SINTAGS")));

    if (server) {
        const QString schema = PostgresBackend::schemaName(made);
        QFile marker(QDir(made).filePath(PostgresBackend::markerFileName()));
        ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
        const QByteArray kept = marker.readAll();
        marker.close();

        // The same folder under another path (moved, or restored elsewhere):
        // refused, naming the rename that would bring its data back.
        const QString moved = base.filePath(QStringLiteral("movida/MVTO2024"));
        ASSERT_TRUE(QDir().mkpath(moved));
        ASSERT_TRUE(QFile::copy(marker.fileName(), QDir(moved).filePath(PostgresBackend::markerFileName())));
        const QString told = refusal(moved);
        EXPECT_TRUE(told.contains(
            QStringLiteral("ALTER SCHEMA \"%1\" RENAME TO \"%2\"").arg(schema, PostgresBackend::schemaName(moved))))
            << told.toStdString();
        EXPECT_EQ(schemasOf(moved), QString());

        // Its marker rewritten by another installation's start: refused, the
        // schema neither set aside nor replaced, the marker as it was.
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
        marker.write(QByteArray("schema=") + schema.toUtf8() + "\ntoken=0123456789abcdef\n");
        marker.close();
        EXPECT_TRUE(refusal(made).contains(PostgresBackend::markerFileName()));
        EXPECT_EQ(schemasOf(made), schema);
        ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
        EXPECT_EQ(marker.readAll(), QByteArray("schema=") + schema.toUtf8() + "\ntoken=0123456789abcdef\n");
        marker.close();
        TempStore::dropServerSchemas(made);
    }
}

TEST_P(DataStore, ProgramSqlWithUnquotedUpperCaseNamesReachesTheStoredTables)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA", "NOMBCTA", "SALDO"},
                  {{"1105", "CAJA", 2.5}, {"1110", "BANCOS", 4.0}, {"1120", "OTRA", 1.0}});
    Query q(&ts.connection());
    q.setSql(QStringLiteral("SELECT SUM(SALDO) AS TOTAL FROM CUENTAS WHERE CDGOCTA <= :c"));
    q.bind(QStringLiteral("c"), QStringLiteral("1110"));
    q.open();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TOTAL"))->asFloat(), 6.5);
    q.close();
    // Quoted the way the engine quotes them, and in lower case, the names
    // reach the same table.
    const Dialect& d = ts.store()->dialect();
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM ") + d.quoteIdentifier(QStringLiteral("CUENTAS")) +
             QStringLiteral(" WHERE ") + d.quoteIdentifier(QStringLiteral("CDGOCTA")) +
             QStringLiteral(" <= :c AND cdgocta <= :c"));
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 2);
}

ZAV_INSTANTIATE_ENGINE_SUITE(DataStore);

namespace {

// The text a window shows for a failure: the engine's own message, accents
// intact, for its errors; the exception's UTF-8 text for any other.
TEST(DataErrorText, EngineMessageOrTheExceptionsOwnText)
{
    const QString accented = QStringLiteral("Índice duplicado en la sección");
    EXPECT_EQ(ErrorText(DataError(accented)), accented);
    EXPECT_EQ(ErrorText(LockError(QStringLiteral("Registro en uso"))), QStringLiteral("Registro en uso"));
    EXPECT_EQ(ErrorText(std::runtime_error(accented.toStdString())), accented);
    EXPECT_EQ(ErrorText(std::bad_alloc()), QString::fromUtf8(std::bad_alloc().what()));
}

} // namespace

}  // namespace data_store_test
