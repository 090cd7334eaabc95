// Table datasets: paging navigation, seeks, ranges and locates on index keys
// (checked to be index searches), filters, master-detail links, deleted rows,
// the stored form of values, editing with its events and record locks.
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/RecordLocker.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace data_table_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

// Two related tables shared by every test here. MOVTOS carries the account code of CUENTAS, and
// the indexes differ on purpose: a unique one, one on an expression, one holding just rows with a
// balance, one on a date that may be empty, and one of three parts joined into a single key.
// Changing a width, a decimal count or an index expression changes expected values below, such as
// the cut at 20 characters or the order of equal names.
const char* kLayout = R"(
table CUENTAS
  CDGOCTA Character 10
  NOMBCTA Character 20
  SALDO   Numeric 12 2
  NIVEL   Short
  FECHA   Date
  ACTIVA  Logical
  NOTAS   Memo
index CDGOCTA unique: CDGOCTA
index NOMBRE: UPPER(NOMBCTA)
index CONSALDO: CDGOCTA for: SALDO <> 0
index FECHA: FECHA
table MOVTOS
  CDGOCTA Character 10
  FECHA   Date
  NUMERO  Integer
  VALOR   Numeric 14 2
  DESCR   Character 30
index CTAFECH: CDGOCTA+DTOS(FECHA)+STR(NUMERO,6)
index NUMERO: NUMERO
)";

// Reads one field of each row in the active order, within whatever range, filter or master link is
// set. It starts again from the first row, so the caller's position is lost and the cursor ends at
// eof. No rows gives an empty list.
QStringList walk(Table& t, const QString& field)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(field)->asString();
    return out;
}

// The mirror of walk: it starts at the last row and ends at bof, so the list comes out in
// descending order. Comparing the two shows that paging backward meets the same rows as paging
// forward.
QStringList walkBack(Table& t, const QString& field)
{
    QStringList out;
    for (t.last(); !t.bof(); t.prior())
        out << t.fieldByName(field)->asString();
    return out;
}

// The rows go in out of key order so that natural order and index order can be told apart: "11" is
// inserted last but sorts first. 110505 has no logical value and 2205 has no date, which gives the
// empty cases. 1105 and 110505 share a date and the start of their name, so a search on either
// must choose between two rows.
void fillAccounts(TempStore& ts)
{
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA", "NOMBCTA", "SALDO", "FECHA", "ACTIVA"},
                  {
                      {"1105", "caja general", 10.0, QDate(2024, 1, 31), true},
                      {"1110", "Bancos", 0.0, QDate(2024, 2, 15), false},
                      {"110505", "Caja menor", 5.5, QDate(2024, 1, 31), QVariant()},
                      {"2205", "Proveedores", -3.0, QVariant(), true},
                      {"11", "DISPONIBLE", 0.0, QDate(2023, 12, 31), false},
                  });
}

// Records the SQL a store runs, to ask the engine how it runs it.
struct PlanRecorder
{
    // Recording starts at construction, so build it after the table is open if the statements of
    // the opening are not to be judged. Both the TempStore and its store must outlive it.
    explicit PlanRecorder(TempStore& ts) : m_ts(ts), m_store(*ts.store())
    {
        // The observer captures this recorder, which is why it is taken off again in the
        // destructor; left in place it would write to a dead object at the next statement.
        m_store.setStatementObserver([this](const QString& sql, const QVariantList& values) {
            // Keeps just the reads of data tables. Writes and other statements would add plans
            // that say nothing about how a seek or a range is run.
            if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("ZAV_T_"), Qt::CaseInsensitive))
                m_statements.append({sql, values});
        });
    }
    ~PlanRecorder() { m_store.setStatementObserver({}); }
    void clear() { m_statements.clear(); }
    // The engine's plan of every recorded statement.
    QStringList plans()
    {
        // Works on a copy taken before the engine is asked, so the list being walked cannot change
        // under the loop.
        const auto statements = m_statements;
        // Asking for a plan may itself run SQL through the store, so recording stops first. It is
        // not started again: statements run after this call are not recorded by this object.
        m_store.setStatementObserver({});
        QStringList out;
        for (const auto& [sql, values] : statements)
            out << m_ts.plan(sql, values);
        return out;
    }

    TempStore& m_ts;
    Store& m_store;
    // Each SQL text with the values bound to it, in the order run; both are handed to the engine
    // when its plan is asked for.
    QList<std::pair<QString, QVariantList>> m_statements;
};

// Stands in for the real locker and hands out or refuses locks on demand, so that a busy record
// can be tested without a second process.
class FakeLocker : public RecordLocker
{
public:
    // A refused attempt is logged too but never reaches held, so held lists just the locks really
    // granted.
    void lockRecord(const QString& table, qint64 recNo) override
    {
        calls << QStringLiteral("lock %1 %2").arg(table).arg(recNo);
        if (busyTimes > 0) {
            // Counted down before the throw, so busyTimes = 2 refuses two attempts and grants the
            // third. This is what lets a retry loop come to an end.
            --busyTimes;
            throw LockError(QStringLiteral("Registro Ocupado Por Otro Usuario"));
        }
        held.insert(recNo);
    }
    void unlockRecord(const QString& table, qint64 recNo) override
    {
        calls << QStringLiteral("unlock %1 %2").arg(table).arg(recNo);
        held.remove(recNo);
    }
    QStringList calls;
    // Record numbers alone, without the table name; the tests that read it lock rows of a single
    // table.
    QSet<qint64> held;
    // How many of the next lock attempts are to fail; 0 grants them at once.
    int busyTimes = 0;
};

} // namespace

// The tests are parameterised by database engine: engine() gives the one of the current run, and
// each test builds its own TempStore on it, so no rows pass from one test to another.
class DataTable : public zav::test::StoreEngineTest
{
};

// ---------------------------------------------------------------------------
// Navigation

TEST_P(DataTable, OpensOnTheFirstRowAndWalksBothWaysInIndexOrder)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // bof is already true without a call to prior(): opening leaves the cursor at the start, on a
    // row that can be read.
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("11"));
    const QStringList ordered{"11", "1105", "110505", "1110", "2205"};
    EXPECT_EQ(walk(*t, QStringLiteral("CDGOCTA")), ordered);
    QStringList reversed = ordered;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(walkBack(*t, QStringLiteral("CDGOCTA")), reversed);
    // Natural order is insertion order.
    t->setIndexName({});
    EXPECT_EQ(walk(*t, QStringLiteral("CDGOCTA")), (QStringList{"1105", "1110", "110505", "2205", "11"}));
    // An expression tag orders by its value.
    t->setIndexName(QStringLiteral("NOMBRE"));
    // The index compares UPPER(NOMBCTA), so "caja general" comes between "Bancos" and "Caja
    // menor". Compared by character code as written, the lower case name would come after
    // "Proveedores".
    EXPECT_EQ(walk(*t, QStringLiteral("NOMBCTA")),
              (QStringList{"Bancos", "caja general", "Caja menor", "DISPONIBLE", "Proveedores"}));
    // An empty date sorts before every date.
    t->setIndexName(QStringLiteral("FECHA"));
    EXPECT_EQ(walk(*t, QStringLiteral("CDGOCTA")).first(), QStringLiteral("2205"));
}

TEST_P(DataTable, EmptyTableIsBofAndEofAndRefusesDelete)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->bof());
    EXPECT_TRUE(t->eof());
    // Moving on an empty table is no error; the cursor stays where it is, with both ends still
    // true.
    t->next();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recordCount(), 0);
    // 0 stands for no current row.
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_THROW(t->deleteRecord(), DataError);
}

TEST_P(DataTable, PagesThroughManyRowsWithRepeatedKeysWithoutLosingAny)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // The key parts repeat with periods 7, 3 and 5, so a whole key of CTAFECH comes back every 105
    // rows and is shared by four or five of them. VALOR is the insertion number, different in each
    // row, and so tells apart rows whose keys are equal. A page that resumed from the key alone
    // would skip or repeat some of these.
    QList<QVariantList> rows;
    // 500 rows over 7 accounts: long runs of equal keys across page borders.
    for (int i = 0; i < 500; ++i)
        rows << QVariantList{QStringLiteral("A%1").arg(i % 7), QDate(2024, 1, 1).addDays(i % 3), i % 5, i, QString()};
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHA", "NUMERO", "VALOR", "DESCR"}, rows);
    auto t = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    QList<double> forward;
    for (t->first(); !t->eof(); t->next())
        forward << t->fieldByName(QStringLiteral("VALOR"))->asFloat();
    // An assertion that stops the test, since the comparisons that follow make no sense on a walk
    // that lost rows.
    ASSERT_EQ(forward.size(), 500);
    QList<double> backward;
    for (t->last(); !t->bof(); t->prior())
        backward << t->fieldByName(QStringLiteral("VALOR"))->asFloat();
    std::reverse(backward.begin(), backward.end());
    // Equal both ways, ties included: rows with the same key must be ordered by the same tie-break
    // whether the page is read forward or backward.
    EXPECT_EQ(forward, backward);
    // With 500 values read and 500 different ones, no row was given twice in place of another.
    EXPECT_EQ(QSet<double>(forward.begin(), forward.end()).size(), 500);
    EXPECT_EQ(t->recordCount(), 500);
    // Equal keys keep the natural order.
    t->setIndexName(QStringLiteral("NUMERO"));
    t->first();
    // NUMERO is i % 5, so the key 0 belongs to rows 0, 5, 10 and so on, in the order they were
    // inserted.
    EXPECT_EQ(t->fieldByName(QStringLiteral("VALOR"))->asFloat(), 0.0);
    t->next();
    EXPECT_EQ(t->fieldByName(QStringLiteral("VALOR"))->asFloat(), 5.0);
    // moveBy returns the rows really moved. From the second row of the run, VALOR 5, ten steps
    // forward reach 55 and three back reach 40.
    EXPECT_EQ(t->moveBy(10), 10);
    EXPECT_EQ(t->moveBy(-3), -3);
    EXPECT_EQ(t->fieldByName(QStringLiteral("VALOR"))->asFloat(), 40.0);
}

// ---------------------------------------------------------------------------
// Seeks, ranges, locates

TEST_P(DataTable, FindKeyAndFindNearestOnSingleCompoundDateAndPartialKeys)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // In the order of CTAFECH these rows give VALOR 5, 2, 1, 3, 4: the empty date leads its
    // account, and within 5 January NUMERO 1 comes before 2 although it was inserted after it.
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHA", "NUMERO", "VALOR"},
                  {
                      {"1105", QDate(2024, 1, 5), 2, 1.0},
                      {"1105", QDate(2024, 1, 5), 1, 2.0},
                      {"1105", QDate(2024, 2, 1), 7, 3.0},
                      {"1110", QDate(2024, 1, 5), 3, 4.0},
                      {"1105", QVariant(), 9, 5.0},
                  });
    auto t = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    struct Case
    {
        // One value for each leading part of the index expression. Fewer values than parts make a
        // partial key, which matches the first row that agrees on the parts given.
        QVariantList key;
        bool found;
        double valor; // VALOR of the row found
    };
    const Case cases[] = {
        {{"1105"}, true, 5.0},                    // partial: first of the account (empty date first)
        {{"1105   "}, true, 5.0},                 // blank equals empty
        {{"1105", QDate(2024, 1, 5)}, true, 2.0}, // date part as QDate
        {{"1105", "20240105", 2}, true, 1.0},     // full key, STR part from a number
        {{"1105", QDate(2024, 1, 5), 8}, false, 0},
        {{"1110", QDate(2024, 1, 5)}, true, 4.0},
        {{"110"}, false, 0},            // FindKey is exact on each part given
        {{"1105", QDate()}, true, 5.0}, // the empty date is a key too
    };
    for (const Case& c : cases) {
        // Each case starts from the row with VALOR 5, so a failed seek that moved the cursor
        // anyway would show.
        t->first();
        const bool found = t->findKey(c.key);
        EXPECT_EQ(found, c.found) << qPrintable(c.key.first().toString()) << " " << c.key.size();
        // Checked just when the seek did what was expected; a wrong answer has been reported
        // already, and VALOR would then say nothing more.
        if (found && c.found) {
            EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("VALOR"))->asFloat(), c.valor);
        }
        if (!found) {
            EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("VALOR"))->asFloat(),
                             5.0); // did not move from the first row
        }
    }
    // No key is 1106, so the cursor goes to the first one above it, the row of 1110.
    t->findNearest({"1106"});
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1110"));
    EXPECT_FALSE(t->eof());
    // No key is as high as 9. The cursor is then past the end, but a row can still be read: eof
    // with the last row as the current one.
    t->findNearest({"9"});
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1110")); // on the last row
    // Walking on from a seek continues in key order.
    ASSERT_TRUE(t->findKey({"1105", QDate(2024, 1, 5)}));
    t->next();
    EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("VALOR"))->asFloat(), 1.0);
    // Two steps: the first reaches the February row of 1105 with VALOR 3, the second leaves the
    // account.
    t->next();
    t->next();
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1110"));
}

TEST_P(DataTable, RangesOnFullAndPartialKeys)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // NUMERO runs from 1 to 15, three to an account in month order: 1105 has 1 to 3, 1110 has 4 to
    // 6, 1115 has 7 to 9, and so on. The expected lists can be worked out from that.
    QList<QVariantList> rows;
    const char* accounts[] = {"1105", "1110", "1115", "1120", "2205"};
    int n = 0;
    for (const char* a : accounts) {
        for (int m = 1; m <= 3; ++m)
            rows << QVariantList{QString::fromUtf8(a), QDate(2024, m, 10), ++n, double(n)};
    }
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHA", "NUMERO", "VALOR"}, rows);
    auto t = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    struct Case
    {
        QVariantList start, end;
        QStringList expected; // NUMERO in order
    };
    // The bounds are compared as whole keys, not part by part. From 1110 in February to 1115 in
    // February gives 5, 6, 7, 8: March of 1110 and January of 1115 lie between the two keys,
    // though a test of the month alone would leave them out. Both bounds are included, and a
    // partial upper bound takes in all rows that begin with it. From "3" to "4" there is nothing,
    // which must give an empty walk and not an error.
    const Case cases[] = {
        {{"1110"}, {"1110"}, {"4", "5", "6"}},
        {{"1110"}, {"1115"}, {"4", "5", "6", "7", "8", "9"}},
        {{"1110", "20240210"}, {"1115", "20240210"}, {"5", "6", "7", "8"}},
        {{"1120", QDate(2024, 2, 1)}, {"1120", QDate(2024, 12, 31)}, {"11", "12"}},
        {{"3"}, {"4"}, {}},
    };
    for (const Case& c : cases) {
        // A new range replaces the one before it, so there is no cancelRange between the cases.
        t->setRange(c.start, c.end);
        EXPECT_EQ(walk(*t, QStringLiteral("NUMERO")), c.expected) << qPrintable(c.start.first().toString());
        // The count, the forward walk and the backward walk must all keep to the range, since each
        // of them can read the rows in its own way.
        EXPECT_EQ(t->recordCount(), c.expected.size());
        EXPECT_EQ(walkBack(*t, QStringLiteral("NUMERO")).size(), c.expected.size());
    }
    t->setRange({"1110"}, {"1110"});
    // Seeks work inside a range; February of 1110 is NUMERO 5, the row that must still be current
    // once the range is gone.
    ASSERT_TRUE(t->findKey({"1110", QDate(2024, 2, 10)}));
    t->cancelRange();
    EXPECT_EQ(t->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 5); // cancelling keeps the row
    EXPECT_EQ(t->recordCount(), 15);
}

TEST_P(DataTable, LocateExactPartialAndCaseInsensitiveOnOneAndSeveralFields)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    struct Case
    {
        const char* fields;
        // One value for one field, or a list with a value for each name when fields holds several
        // separated by semicolons.
        QVariant values;
        LocateOptions options;
        const char* expected; // CDGOCTA found, nullptr when none
    };
    // Where more than one row matches, the first in the active order wins: the date of 31 January
    // and the name starting with "caja" fit both 1105 and 110505, and 1105 is expected. Trailing
    // blanks do not count, so "1105  " is an exact match, while "111" needs LocatePartialKey to
    // match anything. An empty value is a search of its own and finds the row without a date.
    const Case cases[] = {
        {"CDGOCTA", "1110", 0, "1110"},
        {"CDGOCTA", "111", 0, nullptr},
        {"CDGOCTA", "1105  ", 0, "1105"},
        {"CDGOCTA", "1105", LocatePartialKey, "1105"},
        {"CDGOCTA", "11050", LocatePartialKey, "110505"},
        {"NOMBCTA", "CAJA MENOR", 0, nullptr},
        {"NOMBCTA", "CAJA MENOR", LocateCaseInsensitive, "110505"},
        {"NOMBCTA", "caja", LocateCaseInsensitive | LocatePartialKey, "1105"},
        {"NOMBCTA;SALDO", QVariantList{"Bancos", 0}, 0, "1110"},
        {"NOMBCTA;SALDO", QVariantList{"Bancos", 1}, 0, nullptr},
        {"FECHA", QDate(2024, 1, 31), 0, "1105"},
        {"FECHA", QVariant(), 0, "2205"},
        {"ACTIVA", false, 0, "11"},
    };
    for (const Case& c : cases) {
        // Starting on the last row, 2205, shows two things: the search covers the whole table and
        // not just the rows after the cursor, and a failed one leaves the cursor where it was.
        t->last();
        const bool found = t->locate(QString::fromUtf8(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.expected != nullptr) << c.fields << " " << qPrintable(c.values.toString());
        if (c.expected) {
            EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QString::fromUtf8(c.expected)) << c.fields;
        } else {
            EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205")); // stayed
        }
    }
    t->last();
    // One result field gives its value alone; several give a list in the order asked for. A key
    // that is not found gives an invalid QVariant, which is how the caller tells a missing row
    // from an empty field.
    EXPECT_EQ(t->lookup(QStringLiteral("CDGOCTA"), QStringLiteral("1110"), QStringLiteral("NOMBCTA")).toString(),
              QStringLiteral("Bancos"));
    EXPECT_EQ(
        t->lookup(QStringLiteral("CDGOCTA"), QStringLiteral("1110"), QStringLiteral("NOMBCTA;SALDO")).toList().size(),
        2);
    EXPECT_FALSE(t->lookup(QStringLiteral("CDGOCTA"), QStringLiteral("9"), QStringLiteral("NOMBCTA")).isValid());
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205")); // lookup does not move
}

TEST_P(DataTable, SeeksRangesAndLocatesOnKeysAreIndexSearches)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // Enough rows for the walks to need more than one page. The codes run from 1000 to 1299, and
    // SALDO is 0 in every fourth row, so the index CONSALDO leaves out a quarter of them.
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows << QVariantList{QStringLiteral("%1").arg(1000 + i), QStringLiteral("Nombre %1").arg(i), double(i % 4),
                             QDate(2024, 1, 1).addDays(i)};
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA", "NOMBCTA", "SALDO", "FECHA"}, rows);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // Made after the table is open and before the first seek, so everything recorded comes from
    // the operations under test.
    PlanRecorder rec(ts);
    ASSERT_TRUE(t->findKey({"1150"}));
    for (int i = 0; i < 100; ++i)
        t->next(); // pages on past the first window
    t->findNearest({"1200"});
    t->setRange({"1010"}, {"1020"});
    walk(*t, QStringLiteral("CDGOCTA"));
    t->cancelRange();
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1290")));
    // The table is ordered by CDGOCTA here, yet this search must find its way through the index on
    // UPPER(NOMBCTA). The same holds for the date below: a locate may use an index other than the
    // active one.
    ASSERT_TRUE(t->locate(QStringLiteral("NOMBCTA"), QStringLiteral("NOMBRE 7"), LocateCaseInsensitive));
    ASSERT_TRUE(t->locate(QStringLiteral("FECHA"), QDate(2024, 3, 1)));
    t->setIndexName(QStringLiteral("NOMBRE"));
    t->findKey({"NOMBRE 250"});
    t->next();
    t->setIndexName(QStringLiteral("CONSALDO"));
    // A conditional index can serve a read just when the statement repeats its condition, so this
    // also checks that the SQL of the range carries SALDO <> 0 in a form the engine matches to the
    // index.
    t->setRange({"1100"}, {"1110"});
    walk(*t, QStringLiteral("CDGOCTA"));
    t->setIndexName(QStringLiteral("FECHA"));
    ASSERT_TRUE(t->findKey({QDate(2024, 5, 1)}));
    // Ends the recording; operations to be checked have to come before this line.
    const QStringList plans = rec.plans();
    // With nothing recorded the loop below would pass without testing anything, as it would if the
    // form of the SQL changed and the recorder's test no longer matched it.
    ASSERT_FALSE(plans.isEmpty());
    for (const QString& plan : plans)
        EXPECT_FALSE(TempStore::planScansTable(engine(), plan)) << qPrintable(plan);
    // Setting this environment variable prints the statements and their plans, to see why a plan
    // became a table scan.
    if (qEnvironmentVariableIsSet("ZAV_SHOW_PLANS"))
        for (const auto& [sql, values] : rec.m_statements)
            qDebug().noquote() << sql;
    if (qEnvironmentVariableIsSet("ZAV_SHOW_PLANS"))
        for (const QString& plan : plans)
            qDebug().noquote() << plan;
}

// ---------------------------------------------------------------------------
// Filters

TEST_P(DataTable, FiltersWithQuotesWildcardsDatesAndLogicals)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    // A sixth account given just a code and a name, so its date, balance and logical are empty.
    // Its apostrophe has to be doubled in a literal and left as it is in a parameter.
    ts.insertRows(QStringLiteral("CUENTAS"), {"CDGOCTA", "NOMBCTA"}, {{"3", "D'Alessandro"}});
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    struct Case
    {
        const char* filter;
        QVariantMap params;
        QStringList expected;
    };
    // A star at the end of a literal matches any ending, so '11*' finds four codes, while the
    // parameter "1105" does not find 110505. An empty logical counts as not true: NOT ACTIVA
    // returns 110505 and 3, which have no value, beside 11 and 1110, which hold false. With dates
    // from 1 January and a balance, 1110 drops out because its SALDO is 0.
    const Case cases[] = {
        {"NOMBCTA = 'D''Alessandro'", {}, {"3"}},
        {"NOMBCTA = :n", {{"n", "D'Alessandro"}}, {"3"}},
        {"CDGOCTA = '11*'", {}, {"11", "1105", "110505", "1110"}},
        {"CDGOCTA = :c", {{"c", "1105"}}, {"1105"}},
        {"FECHA = :f", {{"f", QDate(2024, 1, 31)}}, {"1105", "110505"}},
        {"FECHA >= :f AND SALDO <> 0", {{"f", QDate(2024, 1, 1)}}, {"1105", "110505"}},
        {"ACTIVA", {}, {"1105", "2205"}},
        {"NOT ACTIVA", {}, {"11", "110505", "1110", "3"}},
        {"ACTIVA = :a", {{"a", true}}, {"1105", "2205"}},
    };
    for (const Case& c : cases) {
        // The filter text is set while filtering is off, so it has no effect until the next line
        // switches it on.
        t->setFilter(QString::fromUtf8(c.filter), c.params);
        t->setFiltered(true);
        EXPECT_EQ(walk(*t, QStringLiteral("CDGOCTA")), c.expected) << c.filter;
        t->setFiltered(false);
    }
    EXPECT_EQ(t->recordCount(), 6);
    EXPECT_NO_THROW(t->setFilter(QStringLiteral("NOEXISTE = 1"))); // read when switched on
    EXPECT_THROW(t->setFiltered(true), DataError);
    // When the filter cannot be read the switch stays off, and the table goes on without a filter.
    EXPECT_FALSE(t->filtered());
}

TEST_P(DataTable, InjectionTextIsStoredAndFoundVerbatim)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    // Put into SQL text as it stands, the quote would end the literal and the rest would become
    // part of the condition. The test sends it through each route a value takes: a post, a filter
    // parameter, a locate and a bound query parameter. It has to come back unchanged and match its
    // own row alone.
    const QString evil = QStringLiteral("' OR 1=1 --");
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    t->append();
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("9"));
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(evil);
    t->post();
    EXPECT_EQ(t->fieldByName(QStringLiteral("NOMBCTA"))->asString(), evil);

    t->setFilter(QStringLiteral("NOMBCTA = :n"), {{"n", evil}});
    t->setFiltered(true);
    // Just the new row: had the text been read as a condition, the other accounts would come too.
    EXPECT_EQ(walk(*t, QStringLiteral("CDGOCTA")), QStringList{"9"});
    t->setFiltered(false);

    t->first();
    ASSERT_TRUE(t->locate(QStringLiteral("NOMBCTA"), evil));
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("9"));

    Query q(&ts.connection());
    q.setSql(QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM CUENTAS WHERE NOMBCTA = :n"));
    q.bind(QStringLiteral("n"), evil);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NOMBCTA"))->asString(), evil);
    // Five accounts and the one added, with filtering off again.
    EXPECT_EQ(t->recordCount(), 6);
}

// ---------------------------------------------------------------------------
// Master and detail

TEST_P(DataTable, DetailFollowsItsMasterAndCanBeDetachedAndRestored)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "NUMERO"},
                  {{"1105", 1}, {"1110", 2}, {"1105", 3}, {"2205", 4}});
    auto master = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // Declared between master and detail because the detail keeps a pointer to it: locals are
    // destroyed in reverse order, so the detail goes first, then the source, then the master.
    DataSource ds(master.get());
    auto detail = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    // No detail fields are named here, so the master's value is matched with the leading part of
    // the active index, and that part has to be the account code. CTAFECH begins with CDGOCTA.
    detail->setMasterFields(QStringLiteral("CDGOCTA"));
    detail->setMasterSource(&ds);

    ASSERT_TRUE(master->findKey({"1105"}));
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), (QStringList{"1", "3"}));
    master->next(); // 110505: no movements
    EXPECT_TRUE(detail->isEmpty());
    master->next(); // 1110
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), QStringList{"2"});

    // A new detail row takes the master's key.
    detail->append();
    EXPECT_EQ(detail->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1110"));
    detail->fieldByName(QStringLiteral("NUMERO"))->setValue(5);
    detail->post();
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), (QStringList{"2", "5"}));

    // Detaching returns the link as a value, to be put back later. Without it the detail shows the
    // whole table, the four rows inserted and the one just posted.
    const MasterLink link = detail->detachMaster();
    EXPECT_EQ(detail->recordCount(), 5);
    ASSERT_TRUE(detail->locate(QStringLiteral("NUMERO"), 4));
    master->first(); // no longer followed
    EXPECT_EQ(detail->recordCount(), 5);
    // The link takes effect at once, against the row the master is on now and not the one it was
    // on when detached.
    detail->setMasterLink(link);
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), QStringList{}); // master on "11"
    ASSERT_TRUE(master->findKey({"2205"}));
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), QStringList{"4"});
}

TEST_P(DataTable, DetailLinkedByNamedFieldsIsOrderedByAnyIndex)
{
    // A document's lines shown in the order of an index that does not start
    // with the document's key: the link compares the named fields, the index
    // only orders, and paging keeps every row of the link and none other.
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    QList<QVariantList> rows;
    // Inserted from 150 down to 1, so natural order is the reverse of the order by NUMERO and the
    // two cannot be confused. Multiples of 3 go to 2205, which makes 50 rows against 100 for 1105,
    // and the rows of the two accounts are mixed throughout the index.
    for (int n = 150; n >= 1; --n)
        rows.append(QVariantList{n % 3 == 0 ? "2205" : "1105", n});
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "NUMERO"}, rows);
    auto master = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    DataSource ds(master.get());
    auto detail = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    detail->setMasterFields(QStringLiteral("CDGOCTA"));
    detail->setMasterSource(&ds);
    // From here the link compares this field by name, which frees the choice of index.
    detail->setDetailFields(QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(master->findKey({"2205"}));

    QStringList expected;
    for (int n = 3; n <= 150; n += 3)
        expected << QString::number(n);
    // The index NUMERO has one part, the link one: before, a shorter or
    // foreign index compared its own leading part with the master's code.
    detail->setIndexName(QStringLiteral("NUMERO"));
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), expected);
    detail->last();
    EXPECT_EQ(detail->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 150);
    QStringList backwards;
    // Prepending turns the backward walk round, so it can be compared with the same expected list.
    for (; !detail->bof(); detail->prior())
        backwards.prepend(detail->fieldByName(QStringLiteral("NUMERO"))->asString());
    EXPECT_EQ(backwards, expected);
    // The seek uses the key of the active index but stays within the link: 42 is a multiple of 3
    // and belongs to 2205, while 41 exists under 1105 and must not be found.
    ASSERT_TRUE(detail->findKey({42}));
    EXPECT_FALSE(detail->findKey({41})); // another account's row

    // The natural order: insertion, so the highest number first.
    detail->setIndexName(QString());
    detail->first();
    EXPECT_EQ(detail->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 150);
    EXPECT_EQ(detail->recordCount(), 50);

    // A new row takes the master's code in the named field; the link survives
    // being detached and put back, and the master moving.
    detail->setIndexName(QStringLiteral("NUMERO"));
    detail->append();
    EXPECT_EQ(detail->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205"));
    // 0 comes before 3, the lowest number so far, so the new row must turn up first.
    detail->fieldByName(QStringLiteral("NUMERO"))->setValue(0);
    detail->post();
    detail->first();
    EXPECT_EQ(detail->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 0);
    detail->setMasterLink(detail->detachMaster());
    // The link carries the field names too; losing them here would bring back the match on the
    // index's leading part, which is NUMERO and not the code.
    EXPECT_EQ(detail->detailFields(), QStringLiteral("CDGOCTA"));
    EXPECT_EQ(detail->recordCount(), 51);
    ASSERT_TRUE(master->findKey({"1105"}));
    QStringList others;
    for (int n = 1; n <= 150; ++n)
        if (n % 3 != 0)
            others << QString::number(n);
    EXPECT_EQ(walk(*detail, QStringLiteral("NUMERO")), others); // past a page of rows
    EXPECT_EQ(walkBack(*detail, QStringLiteral("NUMERO")).size(), 100);
}

TEST_P(DataTable, EveryDetailFollowsItsMasterAndALineTypedUnderADeletedRowGoesWithIt)
{
    // A document with two line grids: a refusal in one must not leave the
    // other on the rows of the header the cursor has left, and a line being
    // typed when its header is deleted is dropped, not saved under no header
    // nor stopping the delete.
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "NUMERO"},
                  {{"1105", 1}, {"1110", 2}, {"1105", 3}, {"2205", 4}});
    auto master = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    DataSource ds(master.get());
    // Linked before the other table, so that its refusal can come while the other is still waiting
    // to be told about the move.
    auto refusing = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    auto other = ts.openTable(QStringLiteral("MOVTOS"), QStringLiteral("CTAFECH"));
    for (auto* d : {refusing.get(), other.get()}) {
        d->setMasterFields(QStringLiteral("CDGOCTA"));
        d->setMasterSource(&ds);
    }
    // Switched on for a single move of the master; left on, it would also make the setup and the
    // later walks throw.
    bool refuse = false;
    refusing->afterScroll = [&](Dataset&) {
        if (refuse)
            throw DataError(QStringLiteral("rechazado"));
    };
    // Refuses every save, so the delete further down can succeed just by dropping the line and not
    // by trying to post it.
    refusing->beforePost = [](Dataset&) { throw DataError(QStringLiteral("Línea incompleta")); };

    ASSERT_TRUE(master->findKey({"1105"}));
    refuse = true;
    // The error reaches the caller, but the master has already moved. Both details must then show
    // the rows of 1110, the one that refused included.
    EXPECT_THROW(master->findKey({"1110"}), DataError);
    refuse = false;
    EXPECT_EQ(walk(*other, QStringLiteral("NUMERO")), QStringList{"2"});
    EXPECT_EQ(walk(*refusing, QStringLiteral("NUMERO")), QStringList{"2"});

    // A line being typed under the header that is deleted, whose save would
    // be refused: the delete goes through and the line is not stored.
    refusing->append();
    refusing->fieldByName(QStringLiteral("NUMERO"))->setValue(9);
    master->deleteRecord();
    EXPECT_FALSE(refusing->isEditing());
    // Asked of the database directly, because the linked table would show just the lines of its
    // current master.
    Query q(&ts.connection());
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM MOVTOS WHERE NUMERO = 9"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N"))->asInteger(), 0);
    // After the delete the master stands on the next account, and the other detail has followed it
    // there.
    EXPECT_EQ(master->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205"));
    EXPECT_EQ(walk(*other, QStringLiteral("NUMERO")), QStringList{"4"});
}

// ---------------------------------------------------------------------------
// Deleted rows

TEST_P(DataTable, DeletedRowsAreHiddenStampedAndRecalled)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(t->findKey({"1110"}));
    // The bookmark names the row itself, not a position. It stops working in this table while the
    // row is deleted, yet works in another one that shows deleted rows.
    const qint64 mark = t->bookmark();
    t->deleteRecord();
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205")); // moved to the next row
    EXPECT_FALSE(t->findKey({"1110"}));
    EXPECT_EQ(t->recordCount(), 4);
    EXPECT_FALSE(t->gotoBookmark(mark));

    // A second cursor that asks for deleted rows stamps who deleted it.
    auto stamp = ts.openTable(QStringLiteral("CUENTAS"));
    // Deleting marks the row and does not remove it; with this set the marked rows can be reached,
    // and edited, like the rest.
    stamp->setShowDeleted(true);
    ASSERT_TRUE(stamp->gotoBookmark(mark));
    EXPECT_TRUE(stamp->isDeleted());
    stamp->edit();
    stamp->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("BORRADO POR ANA"));
    stamp->fieldByName(QStringLiteral("FECHA"))->setValue(QDate(2024, 6, 30));
    stamp->post();
    // Posting a change to a deleted row leaves it deleted. Just recall() brings it back.
    EXPECT_TRUE(stamp->isDeleted());
    t->refresh();
    EXPECT_EQ(t->recordCount(), 4);

    stamp->recall();
    EXPECT_FALSE(stamp->isDeleted());
    // Found by the first table without another refresh: a seek reads the store again.
    ASSERT_TRUE(t->findKey({"1110"}));
    EXPECT_EQ(t->fieldByName(QStringLiteral("NOMBCTA"))->asString(), QStringLiteral("BORRADO POR ANA"));

    // Deleting the last row moves to the one before it.
    t->last();
    // Here there is no next row to move to, so the cursor goes back from 2205 to 1110.
    t->deleteRecord();
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1110"));
}

TEST_P(DataTable, RecallRefusedWhenALiveRowHoldsTheUniqueKey)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(t->findKey({"1110"}));
    t->deleteRecord();
    t->append();
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("1110"));
    // Accepted although the deleted row still holds 1110: uniqueness is asked of live rows alone.
    t->post();
    t->setShowDeleted(true);
    // In natural order the deleted row, which is the older one, comes before its live twin, so the
    // locate below lands on the row that is to be recalled.
    t->setIndexName({});
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1110")));
    ASSERT_TRUE(t->isDeleted());
    EXPECT_THROW(t->recall(), DataError);
}

TEST_P(DataTable, ALocateOnAWholeUniqueKeyFindsItsLiveRowUnsortedAndAPartOfItStillInOrder)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("NOMBRE"));
    // A deleted twin of the key, older than the live row.
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1110")));
    t->deleteRecord();
    t->append();
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("1110"));
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("Bancos nuevos"));
    t->post();
    // Leaves the row just posted, so the locate that follows has to find it and cannot pass by
    // standing still.
    t->first();

    QStringList reads;
    // Set after the preparation, so reads holds just the SELECTs of the searches that follow.
    ts.store()->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("SELECT")))
            reads << sql;
    });
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1110  ")));
    EXPECT_EQ(t->fieldByName(QStringLiteral("NOMBCTA"))->asString(), QStringLiteral("Bancos nuevos"));
    EXPECT_FALSE(t->isDeleted());
    EXPECT_EQ(t->lookup(QStringLiteral("CDGOCTA"), QStringLiteral("1110"), QStringLiteral("NOMBCTA")).toString(),
              QStringLiteral("Bancos nuevos"));
    // One read for the locate and one for the lookup. The unique index lets at most one live row
    // match the whole key, so there is nothing to sort and no second read to make.
    ASSERT_EQ(reads.size(), 2);
    for (const QString& sql : reads)
        EXPECT_FALSE(sql.contains(QLatin1String("ORDER BY"))) << qPrintable(sql);

    // A part of the key, or a key that is not unique, picks the first row
    // of the active order.
    reads.clear();
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("11"), LocatePartialKey));
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1110")); // "Bancos nuevos" first
    // Two accounts have this date. By UPPER(NOMBCTA) "CAJA GENERAL" comes before "CAJA MENOR", so
    // 1105 is the one expected.
    ASSERT_TRUE(t->locate(QStringLiteral("FECHA"), QDate(2024, 1, 31)));
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1105"));
    ASSERT_EQ(reads.size(), 2);
    for (const QString& sql : reads)
        EXPECT_TRUE(sql.contains(QLatin1String("ORDER BY"))) << qPrintable(sql);
    // The observer holds a reference to reads, which is destroyed before the store; it has to come
    // off while the list is still there.
    ts.store()->setStatementObserver({});

    // Asked for deleted rows too, the key is no longer one row's.
    t->setShowDeleted(true);
    t->setIndexName({});
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1110")));
    EXPECT_TRUE(t->isDeleted());
}

// ---------------------------------------------------------------------------
// Stored values

TEST_P(DataTable, ValuesTakeTheirStoredForm)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    t->append();
    // Fields of a new row start empty: '' text, 0 numbers, no date, no logical.
    EXPECT_TRUE(t->fieldByName(QStringLiteral("CDGOCTA"))->isNull());
    // An empty number is a real 0.0 and is not null, unlike an empty text, date or logical. Code
    // that tests isNull() on a number does not learn whether one was typed.
    EXPECT_EQ(t->fieldByName(QStringLiteral("SALDO"))->value(), QVariant(0.0));
    EXPECT_FALSE(t->fieldByName(QStringLiteral("SALDO"))->isNull());
    EXPECT_TRUE(t->fieldByName(QStringLiteral("FECHA"))->isNull());
    EXPECT_TRUE(t->fieldByName(QStringLiteral("ACTIVA"))->isNull());
    struct Case
    {
        const char* field;
        QVariant given;
        QVariant stored;
    };
    // Applied one after another to the same new row, so the last value given to a field is the one
    // stored: SALDO ends as 1234.5 and FECHA as empty. The long name is cut to 20 characters, and
    // the twentieth is the blank after LARGO, so 19 remain. Leading blanks are kept, since they
    // are part of a code.
    const Case cases[] = {
        {"CDGOCTA", "  1105   ", "  1105"},                                    // right-trimmed only
        {"NOMBCTA", "UN NOMBRE MUY LARGO QUE NO CABE", "UN NOMBRE MUY LARGO"}, // cut to 20, trimmed again
        {"SALDO", 10.005, 10.01},                                              // the field's decimals
        {"SALDO", "1234.5", 1234.5},
        {"NIVEL", 2.6, 3},
        {"FECHA", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"FECHA", "", QVariant(QMetaType::fromType<QDate>())},
        {"ACTIVA", "T", true},
        {"NOTAS", "texto  ", "texto  "}, // memos keep their text
    };
    for (const Case& c : cases) {
        // The conversion is made as the value is set, so the field shows the stored form before
        // any post.
        t->fieldByName(QString::fromUtf8(c.field))->setValue(c.given);
        EXPECT_EQ(t->fieldByName(QString::fromUtf8(c.field))->value(), c.stored) << c.field;
    }
    t->post();
    const qint64 recNo = t->recNo();
    // Read through another table, so the values come from the store and not from the buffer of the
    // table that wrote them.
    auto again = ts.openTable(QStringLiteral("CUENTAS"));
    // A record number serves as a bookmark.
    ASSERT_TRUE(again->gotoBookmark(recNo));
    EXPECT_EQ(again->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("  1105"));
    EXPECT_EQ(again->fieldByName(QStringLiteral("NOMBCTA"))->asString(), QStringLiteral("UN NOMBRE MUY LARGO"));
    EXPECT_DOUBLE_EQ(again->fieldByName(QStringLiteral("SALDO"))->asFloat(), 1234.5);
    EXPECT_EQ(again->fieldByName(QStringLiteral("NIVEL"))->asInteger(), 3);
    EXPECT_TRUE(again->fieldByName(QStringLiteral("FECHA"))->isNull());
    EXPECT_TRUE(again->fieldByName(QStringLiteral("ACTIVA"))->asBoolean());
    EXPECT_EQ(again->fieldByName(QStringLiteral("NOTAS"))->asString(), QStringLiteral("texto  "));
    EXPECT_THROW(again->fieldByName(QStringLiteral("NIVEL"))->setValue(1), DataError) << "not in edit state";
}

TEST_P(DataTable, ARowReadsEachColumnAsTheFieldHoldsItWhateverFormTheEngineStoredItIn)
{
    // Rows written by other programs or by hand hold numbers as integers or
    // texts, texts as bytes: a row read gives each field its own type, as
    // the driver's value converted by the field's type always gave it.
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    // The UPDATE below needs the physical names of table and columns, which the schema gives; they
    // differ from the names used in the layout.
    const auto schema = ts.store()->schema(QStringLiteral("CUENTAS"));
    const bool sqlite = engine() == zav::data::Dialect::Engine::Sqlite;
    struct Case
    {
        const char* field;
        const char* written; // SQL the stored row is given
        QVariant read;
        // SQLite lets a column hold a value of another type, so these rows can exist there.
        // Elsewhere the UPDATE itself would fail, so the case is passed over.
        bool sqliteOnly; // a server refuses the form outright
    };
    const Case cases[] = {
        {"SALDO", "7", QVariant(7.0), false},
        {"SALDO", "-2.25", QVariant(-2.25), false},
        {"SALDO", "'1,5'", QVariant(0.0), true}, // a text that is no number reads as nothing
        {"NOMBCTA", "'  Caja  '", QVariant(QStringLiteral("  Caja  ")), false},
        {"NOMBCTA", "''", QVariant(QString()), false},
        {"NOMBCTA", "X'4142'", QVariant(QStringLiteral("AB")), true},
        {"NOMBCTA", "12", QVariant(QStringLiteral("12")), true},
    };
    for (const Case& c : cases) {
        if (c.sqliteOnly && !sqlite)
            continue;
        const QString field = QString::fromUtf8(c.field);
        // Goes round the fields on purpose: setting the value through the table would convert it
        // first, and the odd form would never be stored. The names and the literal are joined into
        // the text; just the key is bound.
        ts.store()->execute(QStringLiteral("UPDATE ") + schema->physical + QStringLiteral(" SET ") +
                                schema->column(field) + QStringLiteral(" = ") + QString::fromUtf8(c.written) +
                                QStringLiteral(" WHERE ") + schema->column(QStringLiteral("CDGOCTA")) +
                                QStringLiteral(" = ?"),
                            {QStringLiteral("1105")});
        // Opened anew for each case, after the update, so no row read earlier is reused.
        auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
        ASSERT_TRUE(t->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105"))) << c.written;
        const QVariant value = t->fieldByName(field)->value();
        // Compared apart from the value because QVariant finds numbers of different types equal:
        // an integer 7 would pass for 7.0.
        EXPECT_EQ(value.typeId(), c.read.typeId()) << c.field << " " << c.written;
        EXPECT_EQ(value, c.read) << c.field << " " << c.written;
        // Even an empty text or one that is no number comes back as a value of the field's type,
        // not as null.
        EXPECT_FALSE(value.isNull()) << c.field << " " << c.written;
    }
}

// ---------------------------------------------------------------------------
// Editing, events and locks

TEST_P(DataTable, EditPostCancelDeleteRunTheirEventsAndLocksInOrder)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto locker = std::make_shared<FakeLocker>();
    ts.store()->setRecordLocker(locker);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    QStringList events;
    // Builds a handler that adds its name to the list. It holds events by reference, so the list
    // must outlive the handlers, while the name is a pointer to a literal that lasts for the whole
    // run.
    const auto log = [&events](const char* name) {
        return [&events, name](Dataset&) { events << QString::fromUtf8(name); };
    };
    t->beforeEdit = log("BeforeEdit");
    t->afterEdit = log("AfterEdit");
    t->beforePost = log("BeforePost");
    t->afterPost = log("AfterPost");
    t->beforeCancel = log("BeforeCancel");
    t->afterCancel = log("AfterCancel");
    t->beforeInsert = log("BeforeInsert");
    t->onNewRecord = [&events](Dataset& d) {
        events << QStringLiteral("OnNewRecord");
        // Sets a default from inside the event, the usual place for one; further down the row must
        // still count as unmodified.
        d.fieldByName(QStringLiteral("NIVEL"))->setValue(1);
    };
    t->afterInsert = log("AfterInsert");
    t->beforeDelete = log("BeforeDelete");
    t->afterDelete = log("AfterDelete");
    // The field object belongs to the table and not to a row, so this one pointer is used through
    // all the edits and moves below.
    Field* saldo = t->fieldByName(QStringLiteral("SALDO"));
    // Runs before the value is accepted. Throwing here refuses it: the field goes back to what it
    // held and OnChange is not raised.
    saldo->onValidate = [](Field& f) {
        if (f.asFloat() < -1000)
            throw DataError(QStringLiteral("Saldo no permitido"));
    };
    saldo->onChange = [&events](Field&) { events << QStringLiteral("OnChange"); };

    ASSERT_TRUE(t->findKey({"1105"}));
    const qint64 recNo = t->recNo();
    t->edit();
    // The lock is taken when the edit begins, not at the post, and is given back by the post or by
    // the cancel.
    EXPECT_TRUE(locker->held.contains(recNo));
    EXPECT_THROW(saldo->setValue(-5000), DataError);
    EXPECT_DOUBLE_EQ(saldo->asFloat(), 10.0); // refused value put back
    saldo->setValue(20);
    t->post();
    EXPECT_FALSE(locker->held.contains(recNo));
    t->edit();
    saldo->setValue(30);
    t->cancel();
    // Back to the 20 posted before, not to the 10 the row had at first.
    EXPECT_DOUBLE_EQ(saldo->asFloat(), 20.0);
    t->insert();
    EXPECT_EQ(t->fieldByName(QStringLiteral("NIVEL"))->asInteger(), 1);
    EXPECT_FALSE(t->modified()); // defaults of a new row are not changes
    t->next();                   // an untouched insert is dropped when moving away
    EXPECT_EQ(t->recordCount(), 5);
    t->deleteRecord();
    // The order is the contract with the forms that hang handlers here. The refused -5000 leaves
    // no OnChange, so there are two of them, for 20 and for 30. The default set in OnNewRecord
    // comes between BeforeInsert and AfterInsert. The dropped insert shows up as a cancel, not as
    // a post.
    EXPECT_EQ(events,
              (QStringList{"BeforeEdit", "AfterEdit", "OnChange", "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit",
                           "OnChange", "BeforeCancel", "AfterCancel", "BeforeInsert", "OnNewRecord", "AfterInsert",
                           "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete"}));
    // No lock is left behind by any of the paths: post, cancel, dropped insert or delete.
    EXPECT_TRUE(locker->held.isEmpty());
    ts.store()->setRecordLocker(nullptr);
}

TEST_P(DataTable, EditReadsOtherUsersChangesAndRetriesALockThroughOnEditError)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto locker = std::make_shared<FakeLocker>();
    ts.store()->setRecordLocker(locker);
    auto mine = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    auto theirs = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    ASSERT_TRUE(mine->findKey({"1105"}));
    ASSERT_TRUE(theirs->findKey({"1105"}));
    // This edit happens after the first table has read the row, which therefore still holds the
    // old balance of 10 in its buffer.
    theirs->edit();
    theirs->fieldByName(QStringLiteral("SALDO"))->setValue(99);
    theirs->post();

    locker->busyTimes = 2;
    int attempts = 0;
    mine->onEditError = [&attempts](Dataset&, const DataError& e) {
        ++attempts;
        // The handler is given the error itself, so it can tell a busy record from other failures
        // before choosing to retry.
        EXPECT_NE(dynamic_cast<const LockError*>(&e), nullptr);
        return EditErrorAction::Retry;
    };
    mine->edit();
    // Two refusals and then the lock. The handler is called once for each failure and not for the
    // attempt that succeeds.
    EXPECT_EQ(attempts, 2);
    // The row is read again once it is locked. Editing from the old buffer would show 10 and could
    // write it over the other user's 99.
    EXPECT_DOUBLE_EQ(mine->fieldByName(QStringLiteral("SALDO"))->asFloat(), 99.0); // the row as stored now
    mine->cancel();

    locker->busyTimes = 1;
    mine->onEditError = [](Dataset&, const DataError&) { return EditErrorAction::Abort; };
    // Abort replaces the lock error with OperationAborted, so callers can tell a choice to give up
    // from a failure. The table is left browsing.
    EXPECT_THROW(mine->edit(), OperationAborted);
    EXPECT_EQ(mine->state(), DatasetState::Browse);
    locker->busyTimes = 1;
    mine->onEditError = {};
    // Without a handler the lock error reaches the caller as it was thrown.
    EXPECT_THROW(mine->edit(), LockError);
    ts.store()->setRecordLocker(nullptr);
}

TEST_P(DataTable, RequiredFieldsAndFailedPostsKeepTheRowBeingEdited)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    t->fieldByName(QStringLiteral("NOMBCTA"))->setRequired(true);
    t->fieldByName(QStringLiteral("NOMBCTA"))->setDisplayLabel(QStringLiteral("Nombre"));
    t->append();
    // Two things are wrong with this row, the blank name and the repeated code. The required field
    // is checked first, so the first message is about the name.
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("1110")); // already there
    try {
        t->post();
        FAIL() << "blank required field accepted";
    } catch (const DataError& e) {
        // The message names the field by its display label and not by its column name, since users
        // read it.
        EXPECT_EQ(e.message(), QStringLiteral("El campo Nombre debe tener un valor"));
    }
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("X"));
    EXPECT_THROW(t->post(), DataError); // duplicate key
    // The failed post keeps the insert open with what was typed, so correcting the code and
    // posting again is enough; nothing has to be entered twice.
    EXPECT_EQ(t->state(), DatasetState::Insert);
    t->fieldByName(QStringLiteral("CDGOCTA"))->setValue(QStringLiteral("1199"));
    t->post();
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1199"));
    EXPECT_EQ(t->recordCount(), 6);
}

TEST_P(DataTable, CalculatedAndLookupFieldsFollowTheRow)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "NUMERO", "VALOR"}, {{"1105", 1, 100.0}, {"1110", 2, 50.0}});
    auto accounts = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // Built by hand and not with openTable, because the extra fields have to be added before it is
    // opened. It is declared after accounts, which its lookup field points at, and so is destroyed
    // first.
    Table moves(&ts.connection());
    moves.setTableName(QStringLiteral("MOVTOS"));
    moves.setIndexName(QStringLiteral("NUMERO"));
    Field* doubled = moves.addCalculatedField(QStringLiteral("DOBLE"), FieldType::Double);
    // The arguments after the size are the field here that holds the key, the table to search, its
    // key field and the field to bring back: CDGOCTA of the movement finds the account, and
    // NOMBCTA is shown.
    Field* name = moves.addLookupField(QStringLiteral("NOMBRE"), FieldType::Character, 20, QStringLiteral("CDGOCTA"),
                                       accounts.get(), QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    // Half the value, from 100 up; below, a figure that does not apply.
    Field* half = moves.addCalculatedField(QStringLiteral("MITAD"), FieldType::Double);
    // Fills the calculated fields for the row it is given. For VALOR 100 it gives 200 and 50; for
    // 50 it gives 100 and no half.
    moves.onCalcFields = [](Dataset& d) {
        const double value = d.fieldByName(QStringLiteral("VALOR"))->asFloat();
        d.fieldByName(QStringLiteral("DOBLE"))->setValue(value * 2);
        d.fieldByName(QStringLiteral("MITAD"))->setValue(value >= 100 ? QVariant(value / 2) : QVariant());
    };
    moves.open();
    EXPECT_DOUBLE_EQ(doubled->asFloat(), 200.0);
    EXPECT_DOUBLE_EQ(half->asFloat(), 50.0);
    EXPECT_EQ(name->asString(), QStringLiteral("caja general"));
    moves.next();
    EXPECT_DOUBLE_EQ(doubled->asFloat(), 100.0);
    // Given no value it stays empty, not zero.
    EXPECT_TRUE(half->isNull());
    EXPECT_DOUBLE_EQ(half->asFloat(), 0.0);
    EXPECT_EQ(name->asString(), QStringLiteral("Bancos"));
    moves.edit();
    moves.fieldByName(QStringLiteral("VALOR"))->setValue(7);
    // Worked out again as soon as a field it depends on changes, with no post in between: 7 gives
    // 14.
    EXPECT_DOUBLE_EQ(doubled->asFloat(), 14.0);
    moves.cancel();
    // Calculated fields take values from the onCalcFields handler; set from outside it, as here,
    // they refuse.
    EXPECT_THROW(doubled->setValue(1), DataError);
    // Fields survive closing and opening again with their settings.
    doubled->setDisplayLabel(QStringLiteral("Doble"));
    moves.close();
    moves.open();
    // The same object and not just one of the same name, so pointers kept by callers are still
    // good after the table is opened again.
    EXPECT_EQ(moves.fieldByName(QStringLiteral("DOBLE")), doubled);
    EXPECT_EQ(doubled->displayLabel(), QStringLiteral("Doble"));
}

TEST_P(DataTable, DataSourceTellsWidgetsAndStaysQuietWhileControlsAreDisabled)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    fillAccounts(ts);
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    DataSource ds(t.get());
    int data = 0;
    int state = 0;
    int fields = 0;
    // The three counters stand for a widget: dataChanged for a move, stateChanged for entering or
    // leaving an edit, fieldChanged for one value.
    QObject::connect(&ds, &DataSource::dataChanged, [&] { ++data; });
    QObject::connect(&ds, &DataSource::stateChanged, [&] { ++state; });
    QObject::connect(&ds, &DataSource::fieldChanged, [&](Field*) { ++fields; });
    t->next();
    EXPECT_EQ(data, 1);
    t->edit();
    t->fieldByName(QStringLiteral("NOMBCTA"))->setValue(QStringLiteral("Y"));
    EXPECT_EQ(fields, 1);
    t->post();
    // At least one for the edit and one for the post; a finer count is left open.
    EXPECT_GE(state, 2);
    const int before = data;
    t->disableControls();
    t->next();
    t->next();
    EXPECT_EQ(data, before);
    t->enableControls();
    // The two moves made in silence are told as a single change, so widgets redraw once, on the
    // final row. Each disableControls needs its enableControls, or they would stay on the old one.
    EXPECT_EQ(data, before + 1);
}

// Without this line the parameterised tests above would have no engine to run on.
ZAV_INSTANTIATE_ENGINE_SUITE(DataTable);

}  // namespace data_table_test
