// The shared dataset routines on a real store: lookups, sums, counts and the
// open-or-abort protocol.
#include "frame/data/DataUtils.h"
#include "frame/core/SilentAbort.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QDate>
#include <gtest/gtest.h>

namespace data_utils_test {

using namespace zav;
using zav::test::ScriptedDialogs;
using zav::test::TempStore;

namespace {

// The date and logical columns can stay empty in a row, and MDB01 and MDB02 are there to be summed
// together. The unique index is the one closedTable selects by name.
const char* kTables = R"(
table CUENTAS
  CDGOCTA Character 20
  NOMBCTA Character 40
  SALDO   Numeric 16 2
  MDB01   Numeric 16 2
  MDB02   Numeric 16 2
  FECHA   Date
  ACTIVA  Logical
index CDGOCTA unique: CDGOCTA
)";

// Gives each test its own temporary store with three accounts, so filters, read-only flags and
// cursor moves in one test cannot reach another.
class DataUtils : public ::testing::Test
{
protected:
    // Each row has a part to play: 1105 is complete, 1110 has no date and no logical value, and
    // the key O'Brien holds a quote that would break a statement built by joining texts. The
    // balances 100.5, 200.25 and 7 are the figures behind the sums below.
    void SetUp() override
    {
        ts.insertRows(QStringLiteral("CUENTAS"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("SALDO"),
                       QStringLiteral("MDB01"), QStringLiteral("MDB02"), QStringLiteral("FECHA"),
                       QStringLiteral("ACTIVA")},
                      {{QStringLiteral("1105"), QStringLiteral("CAJA"), 100.5, 1.0, 2.0, QDate(2024, 3, 1), true},
                       {QStringLiteral("1110"), QStringLiteral("BANCOS"), 200.25, 3.0, 4.0, QVariant(), QVariant()},
                       {QStringLiteral("O'Brien"), QStringLiteral("COMILLA"), 7.0, 5.0, 6.0, QVariant(), false}});
    }

    // Hands out a table that is set up but not open, so the routine under test has to open it. The
    // caller owns it, but it works on the fixture's connection and must not outlive the fixture.
    // The .DBF ending is part of the case: the name has to resolve to the table CUENTAS.
    std::unique_ptr<data::Table> closedTable()
    {
        auto t = std::make_unique<data::Table>(&ts.connection());
        t->setTableName(QStringLiteral("CUENTAS.DBF"));
        t->setIndexName(QStringLiteral("CDGOCTA"));
        return t;
    }

    TempStore ts{QString::fromLatin1(kTables)};
};

// The message comes first and SilentAbort after it, so the user sees one dialog and the code above
// has nothing more to report. Only the part up to the carriage return is compared, since the rest
// gives the cause.
TEST_F(DataUtils, MissingTableShowsItsNameAndAbortsSilently)
{
    ScriptedDialogs dialogs;
    data::Table t(&ts.connection());
    t.setTableName(QStringLiteral("NOEXISTE.DBF"));
    EXPECT_THROW(OpenTableOrAbort(t), SilentAbort);
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("No se Puede Abrir la Tabla: NOEXISTE.DBF\r")));
}

// A successful search leaves the table on the row found, which is why NOMBCTA can be read straight
// afterwards.
TEST_F(DataUtils, KeyWithQuoteIsFoundVerbatim)
{
    ScriptedDialogs dialogs;
    auto t = closedTable();
    EXPECT_TRUE(FindOrWarn(*t, QStringLiteral("CDGOCTA"), QStringLiteral("No existe"), QStringLiteral("O'Brien")));
    EXPECT_EQ(t->fieldByName(QStringLiteral("NOMBCTA"))->asString(), QStringLiteral("COMILLA"));
    LocateOrWarn(*t, QStringLiteral("CDGOCTA"), QStringLiteral("No existe"), QStringLiteral("1105"));
    EXPECT_TRUE(dialogs.requests().isEmpty());

    // "O'" is only the beginning of an existing key and the other text has the shape of an SQL
    // condition. Neither may match, which shows that keys are compared whole and as data. Each
    // miss shows the caller's message once.
    EXPECT_FALSE(FindOrWarn(*t, QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta no existe"), QStringLiteral("O'")));
    LocateOrWarn(*t, QStringLiteral("CDGOCTA"), QStringLiteral("Otra no existe"), QStringLiteral("1' OR '1'='1"));
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Cuenta no existe"), QStringLiteral("Otra no existe")}));
}

// Three outcomes have to be told apart: a filled column gives its value, an empty column in an
// existing row gives the text "0", not a number, and a missing key gives the caller's default,
// here 9.
TEST_F(DataUtils, LookupValueGivesTextZeroForEmptyColumnAndDefaultWhenMissing)
{
    auto t = closedTable();
    EXPECT_EQ(LookupValue(*t, QStringLiteral("CDGOCTA"), QStringLiteral("FECHA"), QStringLiteral("1110"), 9),
              QVariant(QStringLiteral("0")));
    EXPECT_EQ(LookupValue(*t, QStringLiteral("CDGOCTA"), QStringLiteral("SALDO"), QStringLiteral("1110"), 9).toDouble(),
              200.25);
    EXPECT_EQ(LookupValue(*t, QStringLiteral("CDGOCTA"), QStringLiteral("SALDO"), QStringLiteral("9999"), 9),
              QVariant(9));
}

// Each letter sets how the name at the same position is read: C as text, F as a number, D as a
// date and L as a logical value. X is unknown, so the fifth result is null although NOMBCTA has a
// value and is read properly at the first position.
TEST_F(DataUtils, LookupFieldsReadsByLetterAndUnknownLetterGivesNull)
{
    auto t = closedTable();
    const QStringList names{QStringLiteral("NOMBCTA"), QStringLiteral("SALDO"), QStringLiteral("FECHA"),
                            QStringLiteral("ACTIVA"), QStringLiteral("NOMBCTA")};
    const QVariantList found =
        LookupFields(*t, QStringLiteral("CDGOCTA"), QStringLiteral("1105"), names, QStringLiteral("CFDLX"));
    ASSERT_EQ(found.size(), 5);
    EXPECT_EQ(found[0], QVariant(QStringLiteral("CAJA")));
    EXPECT_EQ(found[1].toDouble(), 100.5);
    EXPECT_EQ(found[2].toDateTime().date(), QDate(2024, 3, 1));
    EXPECT_EQ(found[3], QVariant(true));
    EXPECT_TRUE(found[4].isNull());

    // An empty date stays null here, while LookupValue turns the same column into the text "0".
    const QVariantList empty =
        LookupFields(*t, QStringLiteral("CDGOCTA"), QStringLiteral("1110"), names, QStringLiteral("CFDLC"));
    EXPECT_TRUE(empty[2].isNull());
    // A missing key still gives one entry for each name, all null, so the caller can read by
    // position without checking the size.
    const QVariantList missing =
        LookupFields(*t, QStringLiteral("CDGOCTA"), QStringLiteral("9999"), names, QStringLiteral("CFDLC"));
    ASSERT_EQ(missing.size(), 5);
    for (const QVariant& v : missing)
        EXPECT_TRUE(v.isNull());
}

// The first argument may be an expression: for O'Brien it gives 5 + 6 = 11. Several conditions
// must all hold: a balance over 100 leaves 100.5 and 200.25, and excluding 1105 leaves 200.25.
// Joined by "or" they would take in all three rows and give 307.75.
TEST_F(DataUtils, SumSqlBindsConditionValuesAndGivesZeroWithoutRows)
{
    ScriptedDialogs dialogs;
    data::Query q(&ts.connection());
    EXPECT_DOUBLE_EQ(SumSQL(QStringLiteral("MDB01 + MDB02"), QStringLiteral("CUENTAS"),
                            {QStringLiteral("CDGOCTA = :c")}, q, {{QStringLiteral("c"), QStringLiteral("O'Brien")}}),
                     11.0);
    EXPECT_DOUBLE_EQ(SumSQL(QStringLiteral("SALDO"), QStringLiteral("CUENTAS.DBF"),
                            {QStringLiteral("SALDO > :m"), QStringLiteral("CDGOCTA <> :c")}, q,
                            {{QStringLiteral("m"), 100}, {QStringLiteral("c"), QStringLiteral("1105")}}),
                     200.25);
    // SQL gives null for a sum over no rows; it has to arrive as 0, and without a message, because
    // finding nothing is no error.
    EXPECT_EQ(SumSQL(QStringLiteral("SALDO"), QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA = :c")}, q,
                     {{QStringLiteral("c"), QStringLiteral("9999")}}),
              0.0);
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(DataUtils, SumSqlRefusesWhatIsNoColumnOrTableWithMessageAndZero)
{
    // Each pair is an expression and a table name: an unknown column, further statements added to
    // the expression, one added to the table name, and an unknown table.
    const QStringList bad[] = {
        {QStringLiteral("NOCOLUMNA"), QStringLiteral("CUENTAS")},
        {QStringLiteral("SALDO) FROM CUENTAS; DELETE FROM CUENTAS; --"), QStringLiteral("CUENTAS")},
        {QStringLiteral("SALDO"), QStringLiteral("CUENTAS; DROP TABLE CUENTAS")},
        {QStringLiteral("SALDO"), QStringLiteral("NOEXISTE")},
    };
    for (const QStringList& c : bad) {
        // Made anew for each case, so the count of one message applies to that case alone.
        ScriptedDialogs dialogs;
        data::Query q(&ts.connection());
        EXPECT_EQ(SumSQL(c[0], c[1], {}, q), 0.0) << c.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Error calculando totales\r")));
    }
    // Three rows remain, so neither the DELETE nor the DROP in the texts above was carried out.
    EXPECT_EQ(CountTableRows(QStringLiteral("CUENTAS"), &ts.connection()), 3);
}

TEST_F(DataUtils, SumFieldFilteredPutsTheTablesFilterBack)
{
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // The filter has its text set but is not switched on, so it must not affect the first sum:
    // without 1110 that is 100.5 + 7 = 107.5, whereas a balance over 150 would leave no row at
    // all.
    t->setFilter(QStringLiteral("SALDO > :m"), {{QStringLiteral("m"), 150}});
    EXPECT_DOUBLE_EQ(SumFieldFiltered(QStringLiteral("SALDO"), QStringLiteral("CDGOCTA <> :c"), *t,
                                      {{QStringLiteral("c"), QStringLiteral("1110")}}),
                     107.5);
    EXPECT_EQ(t->filter(), QStringLiteral("SALDO > :m"));
    EXPECT_FALSE(t->filtered());
    // Controls left disabled would stop following the table after the sum.
    EXPECT_FALSE(t->controlsDisabled());

    t->setFiltered(true);
    // Here the given condition takes the place of the active filter: 1105 and O'Brien are below
    // 150, which gives 1 + 2 + 5 + 6 = 14. Both conditions together would match nothing. Unlike
    // SumFieldFiltered, this routine leaves its condition on the table.
    EXPECT_DOUBLE_EQ(SumFieldsFiltered({QStringLiteral("MDB01"), QStringLiteral("MDB02")}, QStringLiteral("SALDO < :m"),
                                       *t, 5, {{QStringLiteral("m"), 150}}),
                     14.0);
    EXPECT_EQ(t->filter(), QStringLiteral("SALDO < :m"));
}

// Counting moves the cursor: it starts on the last row here and ends on the first. A caller that
// needs its place must save it before counting.
TEST_F(DataUtils, CountRecordsLeavesTheFirstRowCurrent)
{
    auto t = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    t->last();
    EXPECT_EQ(CountRecords(*t), 3);
    EXPECT_EQ(t->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("1105"));

    data::Query q(&ts.connection());
    // A query that was never opened counts as 0 and raises no error.
    EXPECT_EQ(CountQueryRecords(q), 0);
    q.setSql(QStringLiteral("SELECT CDGOCTA FROM CUENTAS WHERE SALDO > :m"));
    q.bind(QStringLiteral("m"), 50);
    q.open();
    q.last();
    // Two balances, 100.5 and 200.25, are above 50. Record numbers start at 1, so recNo confirms
    // the return to the first row.
    EXPECT_EQ(CountQueryRecords(q), 2);
    EXPECT_EQ(q.recNo(), 1);
}

// The whole text must be a table name of the catalog. Were it simply placed in a statement, this
// one would run and report 0 rows, which looks like an empty table.
TEST_F(DataUtils, CountTableRowsRefusesNameOutsideCatalog)
{
    EXPECT_THROW(CountTableRows(QStringLiteral("CUENTAS WHERE 1=0"), &ts.connection()), data::DataError);
}

// A window's datasets are those its data sources relay, however deep in
// its object tree; a dataset on a source of another window stays open.
TEST_F(DataUtils, CloseFormDataSetsClosesOnlyTheWindowsOwnDatasets)
{
    auto own = closedTable();
    auto nested = closedTable();
    auto other = closedTable();
    for (data::Table* t : {own.get(), nested.get(), other.get()})
        t->open();
    // Declared after the tables, so it is destroyed before them, and the data sources it owns go
    // while their tables still exist.
    QObject window;
    new data::DataSource(own.get(), &window);
    // Adds a level to the tree: the second source is a grandchild of the window, so a search among
    // direct children alone would miss it.
    auto* page = new QObject(&window);
    new data::DataSource(nested.get(), page);
    // Has no parent and so lies outside the window's tree.
    data::DataSource elsewhere(other.get());

    CloseFormDataSets(&window);
    EXPECT_FALSE(own->active());
    EXPECT_FALSE(nested->active());
    EXPECT_TRUE(other->active());
}

// The table is opened first because the fields are then looked up by name. Names and flags pair up
// by position, so with three names and two flags the third field keeps its state.
TEST_F(DataUtils, FieldsTakeTheReadOnlyFlagAtTheirPositionAndTheChoicesPick)
{
    auto t = closedTable();
    t->open();
    SetFieldsReadOnly(*t, {QStringLiteral("NOMBCTA"), QStringLiteral("SALDO"), QStringLiteral("FECHA")}, {true, false});
    EXPECT_TRUE(t->fieldByName(QStringLiteral("NOMBCTA"))->readOnly());
    EXPECT_FALSE(t->fieldByName(QStringLiteral("SALDO"))->readOnly());
    EXPECT_FALSE(t->fieldByName(QStringLiteral("FECHA"))->readOnly()) << "a name without its flag is left alone";
    // A false flag lifts the lock again: the routine sets the state in both directions.
    SetFieldsReadOnly(*t, {QStringLiteral("NOMBCTA")}, {false});
    EXPECT_FALSE(t->fieldByName(QStringLiteral("NOMBCTA"))->readOnly());

    // The two choices may differ in type, and the one picked keeps its own: a text or a number.
    EXPECT_EQ(IfThenVariant(true, QStringLiteral("SI"), 0), QVariant(QStringLiteral("SI")));
    EXPECT_EQ(IfThenVariant(false, QStringLiteral("SI"), 0), QVariant(0));
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
}

} // namespace

}  // namespace data_utils_test
