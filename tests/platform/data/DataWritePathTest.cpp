// The path of a row write: what a post sends to the store (the fields set,
// and only those), what the dataset shows after it (the row as stored, at its
// place under the table's conditions), edits inside a unit of work that must
// see what this process wrote since the row was read, a refused write that
// leaves the rest of its unit standing, and statements the store keeps
// prepared across schema changes and a reconnect.
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "platform/data/WorkTable.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace data_write_path_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

const char* kLayout = R"(
table CUENTAS
  CDGOCTA Character 10
  NOMBCTA Character 20
  SALDO   Numeric 12 2
  FECHA   Date
index CDGOCTA unique: CDGOCTA
index NOMBRE: UPPER(NOMBCTA)
)";

void fill(TempStore& ts)
{
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA", "NOMBCTA", "SALDO", "FECHA"},
                  {
                      {"1105", "Caja", 10.0, QDate(2024, 1, 31)},
                      {"1110", "Bancos", 5.0, QDate(2024, 2, 29)},
                      {"1305", "Deudores", 7.0, QVariant()},
                      {"2205", "Proveedores", 3.0, QVariant()},
                  });
}

QString text(Table& t, const char* field)
{
    return t.fieldByName(QString::fromLatin1(field))->asString();
}

double amount(Table& t, const char* field)
{
    return t.fieldByName(QString::fromLatin1(field))->asFloat();
}

// Every account code stored, in code order.
QStringList storedCodes(TempStore& ts)
{
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    QStringList codes;
    for (t->first(); !t->eof(); t->next())
        codes << text(*t, "CDGOCTA");
    return codes;
}

void appendAccount(Table& t, const QString& code)
{
    t.append();
    t.fieldByName(QStringLiteral("CDGOCTA"))->setValue(code);
    t.post();
}

} // namespace

class DataWritePath : public zav::test::StoreEngineTest
{
};

TEST_P(DataWritePath, PostWritesEveryFieldSetEvenBackToItsValueOrToNothingAndNoOtherField)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(t->findKey({"1105"}));
    t->edit();
    // Meanwhile a writer that takes no record lock (program SQL) changes
    // three fields of the row.
    ts.store()->executeUpdate(QStringLiteral("UPDATE CUENTAS SET NOMBCTA = ?, SALDO = ?, FECHA = ? WHERE CDGOCTA = ?"),
                              {QStringLiteral("Caja general"), 99.0, QDate(2025, 1, 1), QStringLiteral("1105")});
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("Caja")); // the value edit() read
    t->fieldByName(QStringLiteral("FECHA"))->clear();
    t->post();

    auto check = [](Table& row) {
        EXPECT_EQ(text(row, "NOMBCTA"), QStringLiteral("Caja")) << "a field set back to its value is written";
        EXPECT_TRUE(row.fieldByName(QStringLiteral("FECHA"))->isNull()) << "a field cleared is written";
        EXPECT_DOUBLE_EQ(amount(row, "SALDO"), 99.0) << "a field not set is not written";
    };
    check(*t); // the dataset shows the row as stored, not as it was edited
    auto again = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(again->findKey({"1105"}));
    check(*again);
}

TEST_P(DataWritePath, PostedRowGoesOnFromItsNewPlaceInTheOrder)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("NOMBRE"));
    // Bancos, Caja, Deudores, Proveedores.
    ASSERT_TRUE(t->findKey({"bancos"}));
    t->edit();
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("zeta"));
    t->post();
    EXPECT_EQ(text(*t, "NOMBCTA"), QStringLiteral("zeta"));
    t->next();
    EXPECT_TRUE(t->eof()) << "nothing sorts after ZETA";
    t->prior();
    EXPECT_EQ(text(*t, "NOMBCTA"), QStringLiteral("Proveedores"));

    ASSERT_TRUE(t->findKey({"CAJA"}));
    t->edit();
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("Abono"));
    t->post();
    t->prior();
    EXPECT_TRUE(t->bof()) << "ABONO sorts first";
    EXPECT_EQ(text(*t, "NOMBCTA"), QStringLiteral("Abono"));
    t->next();
    EXPECT_EQ(text(*t, "NOMBCTA"), QStringLiteral("Deudores"));

    t->append();
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("4135"));
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("Mercado"));
    t->post();
    EXPECT_EQ(text(*t, "CDGOCTA"), QStringLiteral("4135"));
    t->next();
    EXPECT_EQ(text(*t, "NOMBCTA"), QStringLiteral("Proveedores"));
    t->prior();
    t->prior();
    EXPECT_EQ(text(*t, "NOMBCTA"), QStringLiteral("Deudores"));
}

TEST_P(DataWritePath, PostedRowTheFilterNoLongerShowsLeavesTheDatasetOnTheRowAfterIt)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    t->setFilter(QStringLiteral("SALDO > 4"));
    t->setFiltered(true);
    // 1105 (10), 1110 (5), 1305 (7); 2205 (3) does not show.
    ASSERT_TRUE(t->findKey({"1110"}));
    t->edit();
    t->fieldByName(QStringLiteral("SALDO"))->setValue(0);
    t->post();
    EXPECT_EQ(text(*t, "CDGOCTA"), QStringLiteral("1305"));
    EXPECT_EQ(t->recordCount(), 2);

    t->append();
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("1200"));
    t->post(); // no balance: it does not show
    EXPECT_EQ(text(*t, "CDGOCTA"), QStringLiteral("1305"));

    t->append();
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("9999"));
    t->post(); // after every row that shows: on the last one
    EXPECT_EQ(text(*t, "CDGOCTA"), QStringLiteral("1305"));
    EXPECT_FALSE(t->isEmpty());
}

TEST_P(DataWritePath, EditInsideAUnitSeesWhatThisProcessWroteSinceTheRowWasRead)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    auto mine = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    auto other = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    {
        Transaction unit(*ts.store());
        ASSERT_TRUE(mine->findKey({"1105"}));
        ASSERT_TRUE(other->findKey({"1105"}));
        other->edit();
        other->fieldByName(QStringLiteral("SALDO"))->setValue(20);
        other->post();

        mine->edit();
        EXPECT_DOUBLE_EQ(amount(*mine, "SALDO"), 20.0) << "another dataset's post";
        mine->fieldByName(QStringLiteral("SALDO"))->setValue(amount(*mine, "SALDO") + 1);
        mine->post();

        ts.store()->executeUpdate(QStringLiteral("UPDATE CUENTAS SET SALDO = SALDO + 100 WHERE CDGOCTA = ?"),
                                  {QStringLiteral("1105")});
        mine->edit();
        EXPECT_DOUBLE_EQ(amount(*mine, "SALDO"), 121.0) << "program SQL";
        mine->cancel();

        // Nothing written since: the row as read is the row as stored.
        mine->edit();
        mine->fieldByName(QStringLiteral("SALDO"))->setValue(amount(*mine, "SALDO") + 1);
        mine->post();
        unit.commit();
    }
    auto again = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(again->findKey({"1105"}));
    EXPECT_DOUBLE_EQ(amount(*again, "SALDO"), 122.0);
}

TEST_P(DataWritePath, RefusedWriteLeavesTheRestOfItsUnitStanding)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    Store& store = *ts.store();
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    const auto refusedAppend = [&](const QString& code) {
        EXPECT_THROW(appendAccount(*t, code), DuplicateKeyError) << code.toStdString();
        t->cancel();
    };
    {
        // Refused after other writes, twice in a row, through a dataset and
        // through program SQL.
        Transaction unit(store);
        appendAccount(*t, QStringLiteral("A"));
        appendAccount(*t, QStringLiteral("B"));
        refusedAppend(QStringLiteral("A"));
        EXPECT_THROW(store.executeUpdate(QStringLiteral("INSERT INTO CUENTAS (CDGOCTA) VALUES (?)"), {"B"}),
                     DuplicateKeyError);
        appendAccount(*t, QStringLiteral("C"));
        unit.commit();
    }
    EXPECT_EQ(storedCodes(ts), (QStringList{"A", "B", "C"}));
    {
        // Refused as the unit's first write, and after rows loaded in bulk.
        Transaction unit(store);
        refusedAppend(QStringLiteral("A"));
        BulkInsert bulk(store, QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA")});
        bulk.add({QStringLiteral("D")});
        bulk.finish();
        refusedAppend(QStringLiteral("B"));
        appendAccount(*t, QStringLiteral("E"));
        unit.commit();
    }
    EXPECT_EQ(storedCodes(ts), (QStringList{"A", "B", "C", "D", "E"}));
}

TEST_P(DataWritePath, KeptStatementsServeAfterSchemaChangesBehindTheStoresBackAndAfterAReconnect)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    const auto addToBalance = [&](const char* code, double amountToAdd) {
        ASSERT_TRUE(t->findKey({QString::fromLatin1(code)})) << code;
        t->edit();
        t->fieldByName(QStringLiteral("SALDO"))->setValue(amount(*t, "SALDO") + amountToAdd);
        t->post();
    };
    addToBalance("1105", 1); // the seek, the row read and the write are kept now
    {
        // As another program would: a column added and the seek's index
        // made again, on the store's connection without the store knowing.
        const auto schema = ts.store()->schema(QStringLiteral("CUENTAS"));
        const Dialect& d = ts.store()->dialect();
        const QString index = d.quoteIdentifier(d.indexName(schema->physicalName, QStringLiteral("CDGOCTA")));
        QSqlQuery ddl(ts.store()->database());
        ASSERT_TRUE(ddl.exec(QStringLiteral("ALTER TABLE ") + schema->physical + QStringLiteral(" ADD COLUMN ") +
                             d.quoteIdentifier(QStringLiteral("EXTRA")) + QStringLiteral(" INTEGER")))
            << ddl.lastError().text().toStdString();
        ASSERT_TRUE(ddl.exec(QStringLiteral("DROP INDEX ") + index)) << ddl.lastError().text().toStdString();
        ASSERT_TRUE(ddl.exec(QStringLiteral("CREATE INDEX ") + index + QStringLiteral(" ON ") + schema->physical +
                             QStringLiteral(" (") + d.quoteIdentifier(QStringLiteral("CDGOCTA")) + QStringLiteral(")")))
            << ddl.lastError().text().toStdString();
    }
    addToBalance("1105", 1);
    addToBalance("2205", 1);
    // And through the store: a new tag, which the table, opened again, then
    // orders by.
    ts.store()->createIndex(QStringLiteral("CUENTAS"), {QStringLiteral("SALDO"), QStringLiteral("SALDO"), {}, false});
    addToBalance("1110", 1);
    t->close();
    t->open();
    t->setIndexName(QStringLiteral("SALDO"));
    t->first();
    EXPECT_EQ(text(*t, "CDGOCTA"), QStringLiteral("2205")); // 4.00
    t->setIndexName(QStringLiteral("CDGOCTA"));

    t->close();
    ts.connection().disconnect();
    ts.connection().connect();
    t->open();
    addToBalance("1105", 1);
    addToBalance("1305", 1);
    const auto again = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    QStringList balances;
    for (again->first(); !again->eof(); again->next())
        balances << text(*again, "CDGOCTA") + QLatin1Char('=') + text(*again, "SALDO");
    EXPECT_EQ(balances, (QStringList{"1105=13", "1110=6", "1305=8", "2205=4"}));
}

// A set-based rebuild's UPDATE written straight to the stored rows: live
// rows only, each value stored as a write through the table stores it (cut
// to width and trimmed, rounded to the decimals), only the rows that change
// when asked, and a field the table lacks refused before any SQL runs.
TEST_P(DataWritePath, SetBasedUpdateWritesLiveRowsAsStoredAndOnlyThoseThatChange)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    Store& store = *ts.store();
    store.executeUpdate(QStringLiteral("DELETE FROM CUENTAS WHERE CDGOCTA = ?"), {QStringLiteral("2205")});
    const QList<Store::Assignment> assignments{
        {QStringLiteral("NOMBCTA"), QStringLiteral("'Cuenta ' || C.CDGOCTA || ' de la empresa'")},
        {QStringLiteral("SALDO"), QStringLiteral("C.SALDO * 1.0001")}};
    const QVariantList values{QStringLiteral("1110")};
    EXPECT_EQ(store.updateLiveRows(QStringLiteral("CUENTAS"), QStringLiteral("C"), assignments, {},
                                   QStringLiteral("C.CDGOCTA >= ?"), values),
              2);
    QStringList rows;
    store.executeRows(QStringLiteral("SELECT CDGOCTA, NOMBCTA, SALDO FROM ") + store.schema("CUENTAS")->physical +
                          QStringLiteral(" ORDER BY CDGOCTA"),
                      {}, [&](const QSqlQuery& q) {
                          rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                                      QString::number(q.value(2).toDouble());
                      });
    EXPECT_EQ(rows, (QStringList{"1105|Caja|10", "1110|Cuenta 1110 de la em|5", "1305|Cuenta 1305 de la em|7",
                                 "2205|Proveedores|3"}));
    // Run again, the rows already hold what it writes.
    EXPECT_EQ(store.updateLiveRows(QStringLiteral("CUENTAS"), QStringLiteral("C"), assignments, {},
                                   QStringLiteral("C.CDGOCTA >= ?"), values, true),
              0);
    EXPECT_THROW(store.updateLiveRows(QStringLiteral("CUENTAS"), QStringLiteral("C"),
                                      {{QStringLiteral("SALDO; DROP TABLE CUENTAS"), QStringLiteral("0")}}, {}, {}, {}),
                 DataError);
    EXPECT_THROW(store.updateLiveRows(QStringLiteral("CUENTAS"), QStringLiteral("C"),
                                      {{QStringLiteral("SALDO"), QStringLiteral("?")}}, {}, {}, {1.0}, true),
                 DataError);
    EXPECT_EQ(storedCodes(ts).size(), 3);
}

// The same write for rows named by record number, each taking its values
// from its one row of a work table: only live rows named there are written,
// each value stored as the table stores it, and the same refusals.
TEST_P(DataWritePath, UpdateByRecordWritesOnlyTheLiveRowsItsSourceNamesAsStored)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fill(ts);
    Store& store = *ts.store();
    store.executeUpdate(QStringLiteral("DELETE FROM CUENTAS WHERE CDGOCTA = ?"), {QStringLiteral("2205")});
    const QString recno = Dialect::recnoColumn();
    WorkTable work(ts.store(), QStringLiteral("nuevos"),
                   {{recno, FieldType::Integer, 0, 0},
                    {QStringLiteral("NOMBRE"), FieldType::Character, 40, 0},
                    {QStringLiteral("VALOR"), FieldType::Double, 0, 0}});
    work.createIndex({recno});
    // 1105 is not named; 2205 is named but deleted.
    EXPECT_EQ(work.fill(QStringLiteral("SELECT C.") + recno +
                            QStringLiteral(", 'Cuenta ' || C.CDGOCTA || ' de la empresa', C.SALDO + 0.126 FROM ") +
                            store.schema("CUENTAS")->physical + QStringLiteral(" C WHERE C.CDGOCTA <> ?"),
                        {QStringLiteral("1105")}),
              3);
    const QList<Store::Assignment> assignments{{QStringLiteral("NOMBCTA"), QStringLiteral("w.NOMBRE")},
                                               {QStringLiteral("SALDO"), QStringLiteral("w.VALOR")}};
    EXPECT_EQ(store.updateLiveRowsByRecord(QStringLiteral("CUENTAS"), QStringLiteral("C"), assignments, work.name(),
                                           QStringLiteral("w")),
              2);
    QStringList rows;
    store.executeRows(QStringLiteral("SELECT CDGOCTA, NOMBCTA, SALDO FROM ") + store.schema("CUENTAS")->physical +
                          QStringLiteral(" ORDER BY CDGOCTA"),
                      {}, [&](const QSqlQuery& q) {
                          rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                                      QString::number(q.value(2).toDouble());
                      });
    EXPECT_EQ(rows, (QStringList{"1105|Caja|10", "1110|Cuenta 1110 de la em|5.13", "1305|Cuenta 1305 de la em|7.13",
                                 "2205|Proveedores|3"}));
    EXPECT_THROW(store.updateLiveRowsByRecord(QStringLiteral("CUENTAS"), QStringLiteral("C"),
                                              {{QStringLiteral("SALDO; DROP TABLE CUENTAS"), QStringLiteral("0")}},
                                              work.name(), QStringLiteral("w")),
                 DataError);
    EXPECT_THROW(store.updateLiveRowsByRecord(QStringLiteral("CUENTAS"), QStringLiteral("C"),
                                              {{QStringLiteral("SALDO"), QStringLiteral("?")}}, work.name(),
                                              QStringLiteral("w")),
                 DataError);
    EXPECT_EQ(storedCodes(ts).size(), 3);
}

ZAV_INSTANTIATE_ENGINE_SUITE(DataWritePath);

}  // namespace data_write_path_test
