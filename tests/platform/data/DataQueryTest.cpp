// Queries: :name parameters bound as values, read-only results navigated like
// tables, column types taken from the dictionary.
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/RowView.h"
#include "platform/data/Store.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <stdexcept>

namespace data_query_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

// Dictionary text that TempStore turns into a table. The index is not unique, which lets the tests
// store code 1105 more than once.
const char* kLayout = R"(
table MOVTOS
  CDGOCTA Character 10
  FECHMVK Date
  VALOR   Numeric 14 2
index CDGOCTA: CDGOCTA
)";

} // namespace

class DataQuery : public zav::test::StoreEngineTest
{
};

TEST(DataQueryText, PositionalTextKeepsLiteralsCommentsAndCasts)
{
    QVariantList values;
    // Markers inside the string, the quoted identifier and both kinds of comment must survive
    // untouched, and the double colon of the cast must not be read as the start of a parameter.
    const QString sql = Query::positional(
        QStringLiteral("SELECT ':no', \"a:b\" FROM T -- :nada\nWHERE A = :a AND B = :A AND C::text = :b /* :x */"),
        {{"a", 1}, {"B", "dos"}}, &values);
    EXPECT_EQ(sql,
              QStringLiteral("SELECT ':no', \"a:b\" FROM T -- :nada\nWHERE A = ? AND B = ? AND C::text = ? /* :x */"));
    // One value per marker, in order of appearance: :a and :A both take 1, then :b takes "dos"
    // from the key "B". Names therefore match in any case, and a repeated name repeats its value.
    EXPECT_EQ(values, (QVariantList{1, 1, "dos"}));
    // A marker without a value is an error, not a silent null.
    EXPECT_THROW(Query::positional(QStringLiteral("SELECT :falta"), {}, nullptr), DataError);
}

TEST_P(DataQuery, ReadsTypedRowsWithParametersAndNavigatesLikeATable)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // The row of 1 March falls after :hasta, so two of the three rows reach the result.
    ts.insertRows(
        QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHMVK", "VALOR"},
        {{"1105", QDate(2024, 1, 10), 5.0}, {"1105", QDate(2024, 2, 10), 7.0}, {"1110", QDate(2024, 3, 1), 1.0}});
    Query q(&ts.connection());
    q.setSql(QStringLiteral("SELECT CDGOCTA, FECHMVK, VALOR FROM MOVTOS WHERE FECHMVK >= :desde AND FECHMVK <= :hasta "
                            "ORDER BY FECHMVK"));
    q.bind(QStringLiteral("desde"), QDate(2024, 1, 1));
    // The name may be given with or without its colon.
    q.bind(QStringLiteral(":hasta"), QDate(2024, 2, 28));
    q.open();
    // Read straight after open, with no next first: an opened query already stands on its first
    // row.
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHMVK"))->dataType(), FieldType::Date);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHMVK"))->asDateTime().date(), QDate(2024, 1, 10));
    q.next();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR"))->asFloat(), 7.0);
    // In a query the record number is the position in the result, counted from 1.
    EXPECT_EQ(q.recNo(), 2);
    q.next();
    EXPECT_TRUE(q.eof());
    // Passing the end leaves the cursor on the last row, so prior goes from row 2 to row 1 rather
    // than back to row 2. The start is flagged only by one more prior, tried from row 1.
    q.prior(); // from the last row
    EXPECT_FALSE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_TRUE(q.locate(QStringLiteral("VALOR"), 7.0));
    // Results are read-only, so an edit is refused.
    EXPECT_THROW(q.edit(), DataError);

    Query sum(&ts.connection());
    sum.setSql(QStringLiteral("SELECT SUM(VALOR) AS TOTAL FROM MOVTOS WHERE CDGOCTA = :c"));
    sum.bind(QStringLiteral("c"), QStringLiteral("1105"));
    sum.open();
    EXPECT_DOUBLE_EQ(sum.field(0)->asFloat(), 12.0);
    // Closing keeps the SQL text; a new value and another open are enough to run it again.
    sum.close();
    sum.bind(QStringLiteral("c"), QStringLiteral("9999"));
    sum.open();
    // SUM over no rows still returns one row, holding null, and the field must report that null
    // rather than a zero.
    EXPECT_TRUE(sum.field(0)->isNull());
}

// A large read hands each row read where the engine holds it: the same
// texts (accents included), dates, numbers and nulls a row-by-row read gives,
// with its values bound. Only a read is taken; a statement the engine refuses
// is a DataError, and a reader that stops half-way leaves the store usable.
TEST_P(DataQuery, ALargeReadGivesWhatARowByRowReadGives)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // Insertion order gives RECNO 1 to 4. The third row has no date, to compare how both readers
    // give a null, and the fourth is cut off by VALOR < 50.
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHMVK", "VALOR"},
                  {{QString::fromUtf8("Año ñú"), QDate(2024, 1, 10), 5.25},
                   {"1105", QDate(2024, 2, 29), -7.5},
                   {"1110", QDate(), 1.0},
                   {"9999", QDate(2024, 3, 1), 99.0}});
    zav::data::Store& store = *ts.store();
    // The store's own calls take ? markers with values in order, not names. The constant NULL and
    // the padded text are there to exercise isNull and trimmedText.
    const QString sql = QStringLiteral("SELECT CDGOCTA, FECHMVK, VALOR, RECNO, NULL, ' x y ' FROM MOVTOS "
                                       "WHERE VALOR < ? AND CDGOCTA <> ? ORDER BY VALOR");
    const QVariantList values{50, QStringLiteral("nada")};
    QStringList byRow, inPlace;
    // Both readers format their rows the same way, so the two lists can be compared as plain text.
    store.executeRows(sql, values, [&](const QSqlQuery& q) {
        byRow << QStringList{q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                             QString::number(q.value(2).toDouble()), QString::number(q.value(3).toLongLong()),
                             q.value(4).isNull() ? "null" : "set", q.value(5).toString().trimmed()}
                     .join(u'|');
    });
    store.readRows(sql, values, [&](const RowView& r) {
        inPlace << QStringList{r.text(0), r.date(1).toString(Qt::ISODate), QString::number(r.number(2)),
                               QString::number(r.integer(3)), r.isNull(4) ? "null" : "set", r.trimmedText(5)}
                       .join(u'|');
    });
    // Two empty lists would also be equal, so the number of rows is fixed before comparing them.
    ASSERT_EQ(byRow.size(), 3);
    EXPECT_EQ(inPlace, byRow);
    // Ordered by VALOR the rows come as -7.5, 1 and 5.25, so the second row inserted is first and
    // the accented one last.
    EXPECT_EQ(inPlace.value(0), QStringLiteral("1105|2024-02-29|-7.5|2|null|x y"));
    EXPECT_TRUE(inPlace.value(2).startsWith(QString::fromUtf8("Año ñú|2024-01-10|5.25|1|")));

    EXPECT_THROW(store.readRows(QStringLiteral("UPDATE MOVTOS SET VALOR = 0"), {}, {}), DataError);
    EXPECT_THROW(store.readRows(QStringLiteral("SELECT NO_EXISTE FROM MOVTOS"), {}, {}), DataError);
    // The exception thrown by the reader must come out with its own type, not wrapped in a
    // DataError.
    EXPECT_THROW(store.readRows(QStringLiteral("SELECT VALOR FROM MOVTOS"), {},
                                [](const RowView&) { throw std::runtime_error("alto"); }),
                 std::runtime_error);
    int rows = 0;
    // Run on the same store right after the interrupted read, which must not have left it blocked.
    // With no condition it counts all four rows.
    store.readRows(QStringLiteral("SELECT VALOR FROM MOVTOS"), {}, [&](const RowView&) { ++rows; });
    EXPECT_EQ(rows, 4);
}

// A statement of fixed lines and slots: a slot is carried only while it is
// switched on, with its values bound (a quote, "%" or "_" is only itself),
// a value given again replaces the last, and a condition compiled from a
// filter keeps the filter's meaning of empty values.
TEST_P(DataQuery, ATemplateCarriesTheSlotsSwitchedOnWithTheirValuesBound)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    // The codes hold a quote, a percent sign, an underscore and nothing at all. The last row is
    // dated the day before :desde, so it stays out of every result below.
    ts.insertRows(QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHMVK", "VALOR"},
                  {{"1105", QDate(2024, 1, 10), 5.0},
                   {"1'05", QDate(2024, 1, 11), 7.0},
                   {"1%05", QDate(2024, 2, 1), 1.0},
                   {"1_05", QDate(2024, 2, 1), 3.0},
                   {"", QDate(2024, 2, 2), 2.0},
                   {"1105", QDate(2023, 12, 31), 9.0}});
    // The slot cuenta carries its whole condition, while filtro has just the AND that a compiled
    // filter completes. With both off, the text is the SELECT, the date condition and the ORDER
    // BY.
    QueryTemplate sql{"SELECT CDGOCTA, VALOR FROM MOVTOS", "WHERE FECHMVK >= :desde",
                      QueryTemplate::slot(QStringLiteral("cuenta"), QStringLiteral("AND CDGOCTA = :cuenta")),
                      QueryTemplate::slot(QStringLiteral("filtro"), QStringLiteral("AND")), "ORDER BY VALOR"};
    sql.bind(QStringLiteral("desde"), QDate(2024, 1, 1));
    const auto rows = [&] {
        // The statement is built anew on each call, so the lambda reflects the slots and values as
        // they stand at that moment.
        const SqlFragment statement = sql.statement();
        QStringList out;
        ts.store()->executeRows(statement.sql, statement.values, [&out](const QSqlQuery& q) {
            out << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
        });
        return out.join(u'|').toStdString();
    };
    // The entry with nothing before its equals sign is the row with the empty code.
    EXPECT_EQ(rows(), "1%05=1|=2|1_05=3|1105=5|1'05=7");
    // The code 1% finds nothing although 1%05 is stored: the percent sign is compared as a
    // character, not as a wildcard.
    const struct
    {
        const char* code;
        const char* rows;
    } codes[] = {{"1'05", "1'05=7"}, {"1%05", "1%05=1"}, {"1_05", "1_05=3"}, {"1%", ""}, {"1105", "1105=5"}};
    for (const auto& c : codes) {
        // Switched on again without an off in between, so every code must replace the one before
        // it.
        sql.on(QStringLiteral("cuenta"), {{QStringLiteral("cuenta"), QString::fromUtf8(c.code)}});
        EXPECT_TRUE(sql.isOn(QStringLiteral("CUENTA")));
        EXPECT_EQ(rows(), c.rows) << c.code;
    }
    // Otherwise the last code, 1105, would still narrow the rows the filter is tested on.
    sql.off(QStringLiteral("cuenta"));
    sql.on(QStringLiteral("filtro"),
           QueryTemplate::compiledFilter(*ts.store(), QStringLiteral("MOVTOS"),
                                         QStringLiteral("NOT (CDGOCTA = :c OR VALOR > :v)"),
                                         {{QStringLiteral("c"), QStringLiteral("1105")}, {QStringLiteral("v"), 6}}));
    // The filter drops 1105 by its code and 1'05 because 7 is over 6. The empty code must stay:
    // compared as a null in plain SQL, it would make the NOT unknown and lose the row.
    EXPECT_EQ(rows(), "1%05=1|=2|1_05=3");
    // A slot name the template does not have is refused.
    EXPECT_THROW(sql.on(QStringLiteral("otra")), DataError);
    QueryTemplate missing{"SELECT CDGOCTA FROM MOVTOS WHERE CDGOCTA = :falta"};
    // A missing value is noticed when the statement is built, not when the template is, since
    // values may be bound in between.
    EXPECT_THROW(missing.statement(), DataError);

    // A window shows the template's rows through a query over the same
    // statement; new text of its own drops the statement's values.
    Query shown(&ts.connection());
    sql.off(QStringLiteral("filtro"));
    sql.on(QStringLiteral("cuenta"), {{QStringLiteral("cuenta"), QStringLiteral("1'05")}});
    shown.setStatement(sql.statement());
    shown.open();
    EXPECT_EQ(shown.recordCount(), 1);
    EXPECT_EQ(shown.fieldByName(QStringLiteral("VALOR"))->asFloat(), 7);
    // The former statement carried two values, the date and the code, and this text has one
    // marker. Values left over from it would no longer match, so new text must start with none.
    shown.setSql(QStringLiteral("SELECT CDGOCTA FROM MOVTOS WHERE CDGOCTA = :c"));
    shown.bind(QStringLiteral("c"), QStringLiteral("1%05"));
    shown.open();
    EXPECT_EQ(shown.recordCount(), 1);
}

// Instantiates the TEST_P cases above; the positional text test is a plain TEST and does not
// depend on it.
ZAV_INSTANTIATE_ENGINE_SUITE(DataQuery);

}  // namespace data_query_test
