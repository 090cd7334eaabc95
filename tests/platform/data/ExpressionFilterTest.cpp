// Filters compiled to SQL and run on a real table of each engine (SQLite in
// memory; PostgreSQL when the test server is up): each case checks the rows
// selected, not the SQL text. The last tests need no engine: errors, the
// date format, the nesting limit and how the SQL grows with the filter.
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace expression_filter_test {

using namespace zav::data;

namespace {

// Restores the engine's date format when a test changes it.
struct DateFormatGuard
{
    // The format is shared by the whole process, so a change left behind would alter how later
    // tests read dates. It is saved when the guard is built and put back by the destructor, also
    // when a failed ASSERT or an exception leaves the test early.
    QString saved = engineDateFormat();
    ~DateFormatGuard() { setEngineDateFormat(saved); }
};

// This one list both creates the table in SetUp and answers the compiler's lookups, so the columns
// and the types the filters assume cannot drift apart. A field added here also needs its value in
// addRow, or it stays NULL in every row.
const QList<FieldDef> kFields = {
    {QStringLiteral("CODE"), FieldType::Character, 10, 0}, {QStringLiteral("NAME"), FieldType::Character, 30, 0},
    {QStringLiteral("AMOUNT"), FieldType::Numeric, 12, 2}, {QStringLiteral("QTY"), FieldType::Integer, 0, 0},
    {QStringLiteral("DAY"), FieldType::Date, 0, 0},        {QStringLiteral("FLAG"), FieldType::Logical, 0, 0},
};

// An unknown name gives nullopt, which the compiler reports as an error naming the field (see NOPE
// below). The closure captures nothing, so it can be passed on freely.
FieldLookup lookup()
{
    return [](const QString& name) -> std::optional<FieldDef> {
        for (const FieldDef& f : kFields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        }
        return std::nullopt;
    };
}

// terms copies of term, its %1 counting up from first, joined by op.
QString chain(const char* term, const char* op, int terms, int first)
{
    // For example, chain("QTY > %1", " OR ", 3, 1000) gives QTY > 1000 OR QTY > 1001 OR QTY >
    // 1002. Zero terms give an empty text.
    QStringList parts;
    for (int i = 0; i < terms; ++i)
        parts << QString::fromUtf8(term).arg(first + i);
    return parts.join(QString::fromUtf8(op));
}

// The expected codes have to be in the order the rows were inserted, because they are joined with
// blanks and compared with the text that select() returns.
struct Case
{
    const char* filter;
    QStringList expected;
};

// An empty database of one engine for one test: SQLite in memory, or a fresh
// schema on the PostgreSQL test server named by the ZAV_TEST_PG_* variables.
class EngineDatabase
{
public:
    // False, with the reason, when the engine is not at hand.
    bool open(Dialect::Engine engine, const QString& connection, QString* whyNot)
    {
        // Stored before the connection is added, so the destructor also removes a connection that
        // was added but failed to open.
        m_connection = connection;
        if (engine == Dialect::Engine::Sqlite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral(":memory:"));
            // The comma operator keeps the driver's error text and makes the whole expression
            // false.
            return db.open() || (*whyNot = db.lastError().text(), false);
        }
        // This is checked before any connection is added: without a host there is nothing to try,
        // and the test is skipped instead of failing.
        if (qEnvironmentVariable("ZAV_TEST_PG_HOST").isEmpty()) {
            *whyNot = QStringLiteral("no PostgreSQL test server (ZAV_TEST_PG_HOST)");
            return false;
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(qEnvironmentVariable("ZAV_TEST_PG_HOST"));
        db.setPort(qEnvironmentVariable("ZAV_TEST_PG_PORT").toInt());
        db.setUserName(qEnvironmentVariable("ZAV_TEST_PG_USER"));
        db.setDatabaseName(qEnvironmentVariable("ZAV_TEST_PG_DB"));
        if (!db.open()) {
            *whyNot = db.lastError().text();
            return false;
        }
        // The random number keeps runs that share a server out of each other's tables. The schema
        // name is used without quotes below, so hyphens must go: connection expression-filter with
        // number 123 gives zav_expression_filter_123.
        m_schema = QStringLiteral("zav_%1_%2").arg(connection).arg(QRandomGenerator::global()->generate());
        m_schema.replace(QLatin1Char('-'), QLatin1Char('_'));
        QSqlQuery q(db);
        // The three statements run in order and stop at the first failure. The search path is what
        // sends the unqualified table T into the new schema, and it lasts as long as this
        // connection, so queries must run on the same one.
        return q.exec(QStringLiteral("SET client_min_messages TO warning")) &&
               q.exec(QStringLiteral("CREATE SCHEMA ") + m_schema) &&
               q.exec(QStringLiteral("SET search_path TO ") + m_schema);
    }

    ~EngineDatabase()
    {
        // Dropping the schema needs the connection still open, so it comes first; CASCADE takes
        // the tables with it. With SQLite the schema name stays empty and there is nothing to
        // drop, as the memory database ends with its connection.
        if (db.isOpen() && !m_schema.isEmpty())
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
        db.close();
        // The member handle is released before the connection is removed by name. Copies held
        // elsewhere must be gone by then too; the fixture's member order sees to that.
        db = QSqlDatabase();
        if (!m_connection.isEmpty())
            QSqlDatabase::removeDatabase(m_connection);
    }

    QSqlDatabase db;

private:
    QString m_connection;
    QString m_schema;
};

// Becomes the last part of each test's name, as in
// Engines/ExpressionFilter.DollarTestsContainment/Sqlite. GoogleTest wants these names unique and
// made of letters, digits and underscores.
std::string engineName(const ::testing::TestParamInfo<Dialect::Engine>& info)
{
    return info.param == Dialect::Engine::Sqlite ? "Sqlite" : "Postgres";
}

// Each test runs on a new database with the same seven rows, once per engine, so a test may not
// rely on what another one left. A test states a filter and the codes it should select; the
// fixture compiles, binds and runs it.
class ExpressionFilter : public ::testing::TestWithParam<Dialect::Engine>
{
protected:
    void SetUp() override
    {
        QString whyNot;
        // GTEST_SKIP leaves SetUp at once, and GoogleTest then does not run the test body, so no
        // test meets a missing table.
        if (!m_engineDb.open(GetParam(), QStringLiteral("expression-filter"), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        m_db = m_engineDb.db;
        // The record number column is created here but left out of the INSERT in addRow, so the
        // engine numbers the rows as they arrive. Ordering by RECNO therefore gives the order of
        // the addRow calls.
        QStringList columns{d.recnoColumnDefinition(), d.deletedColumnDefinition()};
        for (const FieldDef& f : kFields)
            columns << d.quoteIdentifier(f.name) + QLatin1Char(' ') + d.sqlType(f);
        exec(QStringLiteral("CREATE TABLE T (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'), {});

        // An invalid QVariant, which the drivers bind as NULL.
        const QVariant null;
        // CODE, NAME, AMOUNT, QTY, DAY, FLAG, DELETED; NULLs are columns never written.
        addRow("A1", QStringLiteral("O'Brien"), 10.0, 1, QDate(2024, 1, 15), true);
        addRow("A2", QStringLiteral("Say \"hi\""), 0.0, 0, QDate(2024, 2, 1), false);
        // B1 has NULL in every field after CODE, while C0 below stores an empty text, zeros and
        // false. Where a test expects both, NULL and the stored empty value must read alike.
        addRow("B1", null, null, null, null, null);
        addRow("B_2", QStringLiteral("Núñez"), -5.5, 3, QDate(2023, 12, 31), true);
        // QString("") is empty but not null; a null QString would be bound as NULL and C0 would
        // then no longer differ from B1 in NAME.
        addRow("C0", QString(""), 0.0, 0, null, false);
        addRow("A%", QStringLiteral("50% off"), 1.0, 1, QDate(2024, 1, 15), false);
        // AB is the one row marked deleted. select() adds no condition on deleted rows, so AB
        // appears in the expected codes wherever the filter itself does not exclude it.
        addRow("AB", QStringLiteral("' OR 1=1 --"), 2.5, 2, QDate(2024, 3, 10), true, true);
    }

    void addRow(const char* code, const QVariant& name, const QVariant& amount, const QVariant& qty,
                const QVariant& day, const QVariant& flag, bool deleted = false)
    {
        // The names are written without quotes, which works on PostgreSQL because the table was
        // created with lower-case names. The date and the two logicals are converted to the
        // engine's form first; the text and the numbers are bound as they are.
        exec(QStringLiteral("INSERT INTO T (CODE, NAME, AMOUNT, QTY, DAY, FLAG, DELETED) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromUtf8(code), name, amount, qty, d.toBindValue(day), d.toBindValue(flag),
              d.toBindValue(deleted)});
    }

    // Returns void because the ASSERT macros can be used only in such a function. They leave this
    // function alone, so after a failure the caller goes on with its next statement.
    void exec(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q(m_db);
        if (values.isEmpty()) { // PostgreSQL prepares no DDL
            ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
            return;
        }
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }

    // Codes of the rows the filter selects, in record order, blank-separated.
    QString select(const QString& filter, const QVariantMap& params = {})
    {
        // An invalid filter throws DataError from here, so a mistake in a test's filter ends that
        // test. The fragment's values must be bound in their order, because its placeholders have
        // no names.
        const SqlFragment f = compileFilter(filter, lookup(), d, params);
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("SELECT CODE FROM T WHERE ") + f.sql + QStringLiteral(" ORDER BY RECNO");
        // A failed statement is returned as text instead of being asserted. It cannot equal a list
        // of codes, so the caller's comparison fails and shows both the engine's message and the
        // SQL.
        if (!q.prepare(sql))
            return QStringLiteral("prepare failed: ") + q.lastError().text() + QLatin1Char(' ') + sql;
        for (const QVariant& v : f.values)
            q.addBindValue(v);
        if (!q.exec())
            return QStringLiteral("exec failed: ") + q.lastError().text() + QLatin1Char(' ') + sql;
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        return codes.join(QLatin1Char(' '));
    }

    void expectRows(const QList<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.filter);
            EXPECT_EQ(select(QString::fromUtf8(c.filter)), c.expected.join(QLatin1Char(' ')));
        }
    }

    // Initialised from the test parameter before SetUp runs, so SetUp and addRow can already use
    // it to write column types and convert values.
    const Dialect& d = GetParam() == Dialect::Engine::Sqlite ? Dialect::sqlite() : Dialect::postgres();
    // Must stay declared before m_db. Members are destroyed in reverse order, so the m_db copy is
    // gone by the time this object's destructor removes the connection.
    EngineDatabase m_engineDb;
    QSqlDatabase m_db;
};

} // namespace

TEST_P(ExpressionFilter, StringLiteralsTakeEitherQuoteAndDoubledQuotes)
{
    // A text ends at the same kind of quote that opened it. The other kind needs no doubling
    // inside, and its own kind, written twice, stands for one: 'O''Brien' and "O'Brien" both find
    // A1.
    expectRows({
        {R"(NAME = "O'Brien")", {"A1"}},
        {R"(NAME = 'O''Brien')", {"A1"}},
        {R"(NAME = 'Say "hi"')", {"A2"}},
        {R"(NAME = "Say ""hi""")", {"A2"}},
        {R"(NAME = "' OR 1=1 --")", {"AB"}},
    });
}

TEST_P(ExpressionFilter, ValuesTravelAsParametersNeverAsSqlText)
{
    const QString hostile = QStringLiteral("' OR 1=1 --");
    // The same text comes in by both routes, as a literal and as a parameter. Neither SQL may hold
    // a piece of it, nor a single quote, and the values must hold it whole.
    for (const SqlFragment& f :
         {compileFilter(QStringLiteral(R"(NAME = "' OR 1=1 --")"), lookup(), d),
          compileFilter(QStringLiteral("NAME = :n"), lookup(), d, {{QStringLiteral("n"), hostile}})}) {
        EXPECT_FALSE(f.sql.contains(QStringLiteral("1=1"))) << f.sql.toStdString();
        EXPECT_FALSE(f.sql.contains(QLatin1Char('\''))) << f.sql.toStdString();
        EXPECT_TRUE(f.values.contains(QVariant(hostile)));
    }
    // Run for real, the text matches just the row whose NAME equals it. Had it been read as SQL,
    // OR 1=1 would have selected all seven rows.
    EXPECT_EQ(select(QStringLiteral("NAME = :n"), {{QStringLiteral("n"), hostile}}), QStringLiteral("AB"));
}

TEST_P(ExpressionFilter, TrailingStarMeansStartsWithAndPercentOrUnderscoreAreLiteral)
{
    // The star counts on either side of =, but not with ==, which looks for a code that is
    // literally A*. 'B_*' finds B_2 and not B1, as it would if the underscore matched any
    // character. 'Ñ*' does not find Núñez, because N and Ñ are different letters, and 'a*' finds
    // nothing because case counts.
    expectRows({
        {"CODE = 'A*'", {"A1", "A2", "A%", "AB"}},
        {"'A*' = CODE", {"A1", "A2", "A%", "AB"}},
        {"CODE = 'A%*'", {"A%"}},
        {"CODE = 'B_*'", {"B_2"}},
        {"CODE = '*'", {"A1", "A2", "B1", "B_2", "C0", "A%", "AB"}},
        {"CODE == 'A*'", {}},
        {"CODE = 'a*'", {}},
        {"NAME = 'Ñ*'", {}},
        {"NAME = 'N*'", {"B_2"}},
    });
    // A parameter is a value, never a pattern.
    EXPECT_EQ(select(QStringLiteral("CODE = :c"), {{QStringLiteral("c"), QStringLiteral("A*")}}), QString());
}

TEST_P(ExpressionFilter, ComparisonsAreCaseSensitiveExactAndIgnoreTrailingBlanks)
{
    // 'A' does not find A1, so = is no test of the beginning unless a star is written, while the
    // blanks after 'A1' are dropped. The range from 'B' to below 'C' leaves out C0, since the
    // longer text sorts after its prefix. Field names and operators may be in any case, and <>, #
    // and != mean the same.
    expectRows({
        {"CODE = 'A1'", {"A1"}},
        {"CODE = 'A1    '", {"A1"}},
        {"CODE = 'a1'", {}},
        {"CODE = 'A'", {}},
        {"CODE >= 'B' AND CODE < 'C'", {"B1", "B_2"}},
        {"code = 'A1' and Qty = 1", {"A1"}},
        {"CODE <> 'A1' .AND. CODE # 'A2' .AND. CODE != 'B1'", {"B_2", "C0", "A%", "AB"}},
    });
}

TEST_P(ExpressionFilter, NullColumnsReadAsTheEmptyValueOfTheirType)
{
    // B1 is the row to watch. In plain SQL a comparison with NULL is NULL, also under NOT, and B1
    // would be missing from both AMOUNT = 0 and NOT AMOUNT > 0. In FLAG = (QTY = 1) both sides are
    // false for B1, so it is selected, while A% has FLAG false and QTY 1 and is not.
    expectRows({
        {"NAME = ''", {"B1", "C0"}},
        {"NAME = ' '", {"B1", "C0"}},
        {"NAME <> ''", {"A1", "A2", "B_2", "A%", "AB"}},
        {"NOT NAME = 'Núñez'", {"A1", "A2", "B1", "C0", "A%", "AB"}},
        {"AMOUNT = 0", {"A2", "B1", "C0"}},
        {"AMOUNT < 1", {"A2", "B1", "B_2", "C0"}},
        {"NOT AMOUNT > 0", {"A2", "B1", "B_2", "C0"}},
        {"QTY <> 0", {"A1", "B_2", "A%", "AB"}},
        {"LEN(RTRIM(NAME)) = 0", {"B1", "C0"}},
        {"LEN(RTRIM(NAME)) > 0", {"A1", "A2", "B_2", "A%", "AB"}},
        {"AMOUNT > QTY", {"A1", "AB"}},
        {"NOT (AMOUNT = QTY)", {"A1", "B_2", "AB"}},
        {"DAY >= DAY", {"A1", "A2", "B1", "B_2", "C0", "A%", "AB"}},
        // A condition compared as a value: NULL QTY reads 0, so QTY = 1 is false.
        {"FLAG = (QTY = 1)", {"A1", "A2", "B1", "C0"}},
    });
}

TEST_P(ExpressionFilter, EmptyTestsEachType)
{
    // A logical is empty when it is false, a number when it is 0. In the last case the fourth
    // character of both Say "hi" and 50% off is a blank, so A2 and A% join the two rows without a
    // name.
    expectRows({
        {"EMPTY(NAME)", {"B1", "C0"}},
        {"EMPTY(AMOUNT)", {"A2", "B1", "C0"}},
        {"EMPTY(QTY)", {"A2", "B1", "C0"}},
        {"EMPTY(DAY)", {"B1", "C0"}},
        {"EMPTY(FLAG)", {"A2", "B1", "C0", "A%"}},
        {"NOT EMPTY(DAY)", {"A1", "A2", "B_2", "A%", "AB"}},
        // A blank inside the text is empty once trailing blanks are dropped.
        {"EMPTY(SUBSTR(NAME, 4, 1))", {"A2", "B1", "C0", "A%"}},
    });
}

TEST_P(ExpressionFilter, LogicalFieldsAndBooleanLiterals)
{
    // NOT takes in the whole comparison, so NOT FLAG = FALSE means that FLAG is true; together
    // with NOT FLAG it selects nothing. DELETED() reads the hidden column, and deleted rows are
    // left out only when the filter asks for it.
    expectRows({
        {"FLAG", {"A1", "B_2", "AB"}},
        {"FLAG = .T.", {"A1", "B_2", "AB"}},
        {"FLAG = TRUE", {"A1", "B_2", "AB"}},
        {"FLAG = .F.", {"A2", "B1", "C0", "A%"}},
        {"FLAG = false", {"A2", "B1", "C0", "A%"}},
        {"NOT FLAG", {"A2", "B1", "C0", "A%"}},
        {".NOT. FLAG .AND. QTY = 0", {"A2", "B1", "C0"}},
        {"NOT FLAG AND NOT FLAG = FALSE", {}},
        {"DELETED()", {"AB"}},
        {"NOT DELETED() AND FLAG", {"A1", "B_2"}},
        {".T.", {"A1", "A2", "B1", "B_2", "C0", "A%", "AB"}},
        {".F. OR CODE = 'C0'", {"C0"}},
    });
}

TEST_P(ExpressionFilter, NotBindsTighterThanAndWhichBindsTighterThanOr)
{
    // The last case depends on the grouping. Read as QTY = 1 OR (NOT QTY = 1 AND AMOUNT > 2), it
    // takes A% through its QTY of 1. If OR were grouped first, AMOUNT > 2 would apply to all rows
    // and A%, with AMOUNT 1, would drop out.
    expectRows({
        {"CODE = 'A1' OR CODE = 'A2' AND QTY = 1", {"A1"}},
        {"(CODE = 'A1' OR CODE = 'A2') AND QTY = 0", {"A2"}},
        {"NOT CODE = 'A1' AND QTY = 1", {"A%"}},
        {"NOT (CODE = 'A1' AND QTY = 1)", {"A2", "B1", "B_2", "C0", "A%", "AB"}},
        {"QTY = 1 .OR. .NOT. QTY = 1 .AND. AMOUNT > 2", {"A1", "A%", "AB"}},
    });
}

TEST_P(ExpressionFilter, DollarTestsContainment)
{
    // The left side is sought in the right, and either may be the field: A1 and B_2 both occur in
    // 'xxA1B_2'. The percent sign is an ordinary character here. An empty text counts as contained
    // in no row, and a NULL name contains nothing, so NOT selects B1.
    expectRows({
        {"'Br' $ NAME", {"A1"}},
        {"'%' $ NAME", {"A%"}},
        {"'br' $ NAME", {}},
        {"CODE $ 'xxA1B_2'", {"A1", "B_2"}},
        {"'' $ NAME", {}},
        {"NOT 'O' $ NAME", {"A2", "B1", "B_2", "C0", "A%"}},
    });
}

TEST_P(ExpressionFilter, FunctionsOfTheLanguage)
{
    // Without a length SUBSTR runs to the end. STR without a width pads to 10, and the decimals
    // come from the column: AMOUNT has two, so 2.5 prints as eight blanks and 2.50, while
    // YEAR(DAY) has none. DTOS of an empty date sorts before '2024', so B1 and C0 are selected
    // with B_2.
    expectRows({
        {"UPPER(NAME) = 'NÚÑEZ'", {"B_2"}},
        {"UPPER(NAME) = 'O''BRIEN'", {"A1"}},
        {"SUBSTR(CODE, 2, 1) = '1'", {"A1", "B1"}},
        {"SUBSTR(CODE, 2) = '_2'", {"B_2"}},
        {"LEFT(CODE, 1) = 'B'", {"B1", "B_2"}},
        {"TRIM(NAME) = 'x'", {}},
        {"LEN(CODE) = 3", {"B_2"}},
        {"DTOS(DAY) = '20240115'", {"A1", "A%"}},
        {"DTOS(DAY) < '2024'", {"B1", "B_2", "C0"}},
        {"STR(QTY, 3) = '  3'", {"B_2"}},
        {"STR(AMOUNT, 6, 2) = ' -5.50'", {"B_2"}},
        {"STR(AMOUNT) = '        2.50'", {"AB"}},
        {"STR(AMOUNT, 3) = '  0'", {"A2", "B1", "C0"}},
        {"YEAR(DAY) = 2023", {"B_2"}},
        {"MONTH(DAY) = 1 AND YEAR(DAY) = 2024", {"A1", "A%"}},
        {"QTY = 1.5", {}},
        {"AMOUNT = -5.5", {"B_2"}},
        // STR() of an expression, not a column: an empty name has length 0.
        {"STR(LEN(NAME), 2) = ' 7'", {"A1", "A%"}},
        {"STR(LEN(NAME), 4, 1) = ' 0.0'", {"B1", "C0"}},
        {"STR(MONTH(DAY), 4, 1) = '12.0'", {"B_2"}},
        {"STR(YEAR(DAY)) = '      2023'", {"B_2"}},
    });
}

// STR() of an expression is written with its argument once; it must print
// every number exactly as STR() of a column does.
TEST_P(ExpressionFilter, StrOfAnExpressionPrintsAsStrOfAColumn)
{
    const QVariant null(QMetaType::fromType<double>());
    // The numbers sit where two ways of printing may part: negative values that round to zero,
    // halves, and 999.5, which gains a digit when rounded to 1000. At width 3 with 2 decimals not
    // even 0.00 fits, as it needs four characters.
    const QVariantList numbers{0.0,   -0.004, 0.004, 5.0,         -5.5, 12.345, 99.995,
                               999.5, -99.5,  -0.5,  1234567.891, 1e15, -1e15,  null};
    const struct
    {
        int len;
        int dec;
    } widths[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}, {10, 0}, {3, 2}, {12, 4}};
    for (const auto& w : widths) {
        const QString sql = QStringLiteral("SELECT ") + d.str(QStringLiteral("v"), w.len, w.dec) +
                            QStringLiteral(", ") + d.strOnce(QStringLiteral("v"), w.len, w.dec) +
                            QStringLiteral(" FROM (SELECT ") + d.toDouble(QStringLiteral("?")) +
                            QStringLiteral(" AS v) AS s");
        for (const QVariant& n : numbers) {
            SCOPED_TRACE(QStringLiteral("STR(%1, %2, %3)").arg(n.toString()).arg(w.len).arg(w.dec).toStdString());
            QSqlQuery q(m_db);
            ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
            q.addBindValue(n);
            ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
            // NULL is compared separately because it converts to an empty text, so the comparison
            // of texts below could not tell it from an empty result.
            EXPECT_EQ(q.value(1).isNull(), q.value(0).isNull());
            EXPECT_EQ(q.value(1).toString().toStdString(), q.value(0).toString().toStdString());
        }
    }
}

// Chains up to the longest the data layer takes are flat lists the engines
// take (pairs in parentheses nested past SQLite's parser at 88 terms), and
// every value still meets its own placeholder; one comparison more is refused.
TEST_P(ExpressionFilter, ChainsUpToTheLimitSelectAsTheirTermsSayAndLongerAreRefused)
{
    // Each function builds a filter of exactly n comparisons, which is why a chain of n - 1 is
    // joined to one more. The chained terms are all true or all false for the rows that matter, so
    // a single term decides the result. It stands last in some filters and first in others, and a
    // value bound to the wrong placeholder would change the rows.
    const struct
    {
        QString (*filter)(int terms);
        const char* rows;
    } cases[] = {
        {[](int n) -> QString { return chain("QTY > %1", " OR ", n - 1, 1000) + QStringLiteral(" OR NAME = 'Núñez'"); },
         "B_2"},
        {[](int n) -> QString {
             return QStringLiteral("NAME = 'Núñez' .OR. ") + chain("AMOUNT >= %1", " .OR. ", n - 1, 1000);
         },
         "B_2"},
        // An empty QTY is 0, below every bound.
        {[](int n) -> QString { return chain("QTY < %1", " AND ", n, 3); }, "A1 A2 B1 C0 A% AB"},
        {[](int n) -> QString {
             return chain("CODE <> 'X%1'", " AND ", n - 1, 0) + QStringLiteral(" AND AMOUNT > 1");
         },
         "A1 AB"},
    };
    for (int terms : {88, 256}) {
        for (const auto& c : cases) {
            const QString filter = c.filter(terms);
            SCOPED_TRACE(filter.left(60).toStdString());
            // Cut to 200 characters because a failed statement comes back with its SQL, which is
            // very long for these chains.
            EXPECT_EQ(select(filter).left(200).toStdString(), c.rows);
        }
    }
    for (const auto& c : cases) {
        const QString filter = c.filter(257);
        SCOPED_TRACE(filter.left(60).toStdString());
        // The exception is caught by hand, not with EXPECT_THROW, so that the whole message can be
        // compared: it tells the user how to write a long list that still counts as one condition.
        try {
            compileFilter(filter, lookup(), d);
            ADD_FAILURE() << "a chain of 257 comparisons was taken";
        } catch (const DataError& e) {
            EXPECT_EQ(e.message().toStdString(),
                      "Expresión no válida: el filtro reúne más de 256 condiciones (los valores de un mismo campo "
                      "unidos con OR, CAMPO = 'A' OR CAMPO = 'B' ..., forman una lista que cuenta como una sola "
                      "condición)");
        }
    }
}

// Lists longer than a few dozen values go in as one bound value; they select
// what their terms would, for every kind of value, the text of quotes,
// backslashes and accents included, and count as one condition.
TEST_P(ExpressionFilter, LongListsOfValuesSelectAsTheirTermsWould)
{
    // The values sought, then enough others that match nothing.
    auto list = [](const char* field, const QStringList& sought, const char* filler) {
        QStringList terms;
        // The values arrive as literals complete with their quotes or braces, so the same helper
        // serves texts, numbers and dates.
        for (const QString& v : sought)
            terms << QString::fromUtf8(field) + QStringLiteral(" = ") + v;
        // Three hundred fillers, numbered 1000 to 1299, make the list long enough to be sent as
        // one value. They are also more than the 256 conditions allowed, so the filter would be
        // refused if they were counted one by one.
        for (int i = 0; i < 300; ++i)
            terms << QString::fromUtf8(field) + QStringLiteral(" = ") + QString::fromUtf8(filler).arg(1000 + i);
        return terms.join(QStringLiteral(" OR "));
    };
    const struct
    {
        QString filter;
        const char* rows;
    } cases[] = {
        {list("CODE", {"'A2'", "'B_2'", "'A%'"}, "'Z%1'"), "A2 B_2 A%"},
        {list("NAME", {"\"O'Brien\"", "'Say \"hi\"'", "'Núñez'", "'50% off'"}, "'a\\b\"%1'"), "A1 A2 B_2 A%"},
        {list("AMOUNT", {"-5.5", "10"}, "1000%1.25"), "A1 B_2"},
        {list("QTY", {"3", "1"}, "5000%1"), "A1 B_2 A%"},
        {list("DAY", {"{15/01/2024}", "{31/12/2023}"}, "{01/01/%1}"), "A1 B_2 A%"},
        {list("UPPER(NAME)", {"'NÚÑEZ'"}, "'X%1'") + QStringLiteral(" OR CODE = 'C0'"), "B_2 C0"},
        {QStringLiteral("QTY > 2 AND (") + list("CODE", {"'A1'", "'B_2'"}, "'Y%1'") + QLatin1Char(')'), "B_2"},
    };
    DateFormatGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.left(80).toStdString());
        const SqlFragment f = compileFilter(c.filter, lookup(), d);
        // Two and not one, because some filters hold another constant beside the list, such as
        // 'C0' or the 2 in QTY > 2.
        EXPECT_LE(f.values.size(), 2) << "the list goes in as one value";
        EXPECT_EQ(select(c.filter).toStdString(), c.rows);
    }
    // A list counts as one condition, so the chain around it may be long.
    const QString withChain = list("CODE", {"'B_2'"}, "'W%1'") + QStringLiteral(" OR (") +
                              chain("QTY <> %1", " AND ", 250, 100) + QStringLiteral(" AND CODE = 'A2')");
    // The count is 1 for the list of 301 equalities, 250 for the chain and 1 for CODE = 'A2', so
    // 252 in all, below the limit of 256.
    EXPECT_EQ(select(withChain).toStdString(), "A2 B_2");
}

// OR'ed equalities on one value are sent as one list; the rows are those of
// the terms, whatever else the chain holds and in whatever order.
TEST_P(ExpressionFilter, OrOfEqualitiesOnOneValueSelectsAsTheTermsWould)
{
    // The equalities are mixed with terms that cannot simply join a list: 'A*' is a beginning, QTY
    // = 0 and DAY = {} must also find NULL, and .F. is a constant. The terms on one field need not
    // stand side by side. Equalities under NOT or beside AND keep their own group, so the last two
    // rows with QTY 1 or 2 remain.
    expectRows({
        {"CODE = 'Z1' OR NAME = 'O''Brien' OR CODE = 'A2'", {"A1", "A2"}},
        {"NAME = 'Say \"hi\"' OR CODE = 'C0' OR NAME = '50% off' OR CODE = 'Z9'", {"A2", "C0", "A%"}},
        // Equal to the empty value: NULL rows too, kept out of the list.
        {"QTY = 0 OR QTY = 3 OR QTY = 7", {"A2", "B1", "B_2", "C0"}},
        {"CODE = 'A*' OR CODE = 'B1' OR CODE == 'C0'", {"A1", "A2", "B1", "C0", "A%", "AB"}},
        {"DAY = {15/01/2024} OR DAY = {01/02/2024} OR DAY = {}", {"A1", "A2", "B1", "C0", "A%"}},
        {"NOT (CODE = 'A1' OR CODE = 'A2') AND (QTY = 1 OR QTY = 2)", {"A%", "AB"}},
        {"FLAG = .T. OR FLAG = .T.", {"A1", "B_2", "AB"}},
        {"UPPER(NAME) = 'NÚÑEZ' OR UPPER(NAME) = 'O''BRIEN'", {"A1", "B_2"}},
        {"AMOUNT = 2.5 OR QTY = 1.5 OR AMOUNT = -5.5", {"B_2", "AB"}},
        {"(CODE = 'A1' OR .F.) OR CODE = 'AB'", {"A1", "AB"}},
    });
}

TEST_P(ExpressionFilter, DatesReadInTheEngineFormat)
{
    DateFormatGuard guard;
    // These cases rely on the day-first format in force when the test starts. A plain text
    // compared with a date field is read as a date, so '31/01/2024' leaves February and March and
    // is not compared letter by letter.
    expectRows({
        {"DAY = {15/01/2024}", {"A1", "A%"}},
        {"DAY = '15/01/2024'", {"A1", "A%"}},
        {"(DAY >= CTOD('01/01/2024')  AND DAY <= CTOD('31/01/2024'))", {"A1", "A%"}},
        {"DAY > '31/01/2024'", {"A2", "AB"}},
        // The empty date sorts before every date.
        {"DAY < {01/01/2024}", {"B1", "B_2", "C0"}},
        {"DAY = {}", {"B1", "C0"}},
        {"DAY = CTOD('  /  /    ')", {"B1", "C0"}},
        {"DAY <> {  /  /    }", {"A1", "A2", "B_2", "A%", "AB"}},
        {"DAY >= {}", {"A1", "A2", "B1", "B_2", "C0", "A%", "AB"}},
    });

    // The format applies to filters compiled from here on. '2/1/2024' is now 1 February and finds
    // A2, single digits being accepted. In the check at the end 15 stands where the month belongs,
    // so the same text that was valid above is refused.
    setEngineDateFormat(QStringLiteral("MM/DD/CCYY"));
    expectRows({
        {"DAY = {01/15/2024}", {"A1", "A%"}},
        {"DAY = CTOD('2/1/2024')", {"A2"}},
        {"DAY >= '03/01/2024'", {"AB"}},
    });
    EXPECT_THROW(compileFilter(QStringLiteral("DAY = {15/01/2024}"), lookup(), d), DataError);
}

TEST_P(ExpressionFilter, ParametersBindByNameWithTheirTypes)
{
    // A filter takes the parameters it names and ignores the others in the map. Names match
    // without regard to case, as :F finds f. A text given for a date is read in the engine's
    // format, so 01/02/2024 is 1 February, and a null QDate is the empty date, which NULL rows
    // match.
    const QVariantMap params{{QStringLiteral("c"), QStringLiteral("A*")},
                             {QStringLiteral("q"), 1},
                             {QStringLiteral("d"), QDate(2024, 1, 15)},
                             {QStringLiteral("s"), QStringLiteral("01/02/2024")},
                             {QStringLiteral("f"), true},
                             {QStringLiteral("e"), QDate()}};
    EXPECT_EQ(select(QStringLiteral("QTY >= :q AND DAY = :d"), params), QStringLiteral("A1 A%"));
    EXPECT_EQ(select(QStringLiteral("DAY = :s"), params), QStringLiteral("A2"));
    EXPECT_EQ(select(QStringLiteral("FLAG = :F AND QTY > :q"), params), QStringLiteral("B_2 AB"));
    EXPECT_EQ(select(QStringLiteral("DAY = :e"), params), QStringLiteral("B1 C0"));
    EXPECT_EQ(select(QStringLiteral("DAY = CTOD(:s)"), params), QStringLiteral("A2"));
}

TEST_P(ExpressionFilter, EmptyExpressionIsNoFilter)
{
    // Blanks alone are no error, unlike an unfinished comparison. The fragment has no SQL to put
    // after WHERE, so a caller has to ask isEmpty() before building its statement.
    EXPECT_TRUE(compileFilter(QStringLiteral("   "), lookup(), d).isEmpty());
}

// Runs each TEST_P above once per engine. The PostgreSQL runs are skipped in SetUp when no server
// is named.
INSTANTIATE_TEST_SUITE_P(Engines, ExpressionFilter,
                         ::testing::Values(Dialect::Engine::Sqlite, Dialect::Engine::Postgres), engineName);

TEST(ExpressionFilterErrors, BadExpressionsRaiseDataErrorNamingTheProblem)
{
    // Only a piece of each message is checked, the field, function or fault it must name. Some
    // cases are faults of grammar, some of type, such as UPPER of a number or a plain QTY used as
    // a condition. Others are faults of value: 31 February, or a year of two digits.
    const struct
    {
        const char* filter;
        const char* mentions;
    } cases[] = {
        {"NOPE = 1", "NOPE"},
        {"CODE = ", "incompleta"},
        {"CODE = 'abc", "cerrar el texto"},
        {"(CODE = 'A1'", "\")\""},
        {"CODE = 'A1')", "sobra"},
        {"CODE = 1", "comparar"},
        {"CODE", "condición"},
        {"CODE = 'A' 'B'", "sobra"},
        {"DAY = {31/02/2024}", "Fecha no válida"},
        {"DAY = '15/01/24'", "Fecha no válida"},
        {"DAY = 'mañana'", "Fecha no válida"},
        {"CODE = :missing", ":missing"},
        {"FOO(CODE) = 1", "FOO"},
        {"SUBSTR(CODE, QTY) = 'x'", "SUBSTR"},
        {"UPPER(QTY) = 'x'", "UPPER"},
        {"CODE = 'A' AND QTY", "condición"},
        {"CODE ; 1", "inesperado"},
        {"CTOD(CODE) = DAY", "CTOD"},
        {"1 $ CODE", "textos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            // The map holds another parameter, so :missing is reported because that name is
            // absent, not because no parameters were passed.
            compileFilter(QString::fromUtf8(c.filter), lookup(), Dialect::sqlite(), {{QStringLiteral("q"), 1}});
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mentions))) << e.message().toStdString();
        }
    }
}

TEST(ExpressionDateFormat, ParsesAndWritesDatesInTheFormatSet)
{
    DateFormatGuard guard;
    // Reading is looser than writing: outer blanks and missing zeros are accepted, so " 5/3/2024 "
    // is read, but it is written back as 05/03/2024. The format M/D writes without zeros. The
    // empty date is written with blanks in place of digits and the separators kept, a text that
    // reads as the empty date again.
    const struct
    {
        const char* format;
        const char* text;
        QDate date;
        const char* written;
    } cases[] = {
        {"DD/MM/CCYY", "05/03/2024", QDate(2024, 3, 5), "05/03/2024"},
        {"DD/MM/CCYY", " 5/3/2024 ", QDate(2024, 3, 5), "05/03/2024"},
        {"M/D/CCYY", "3/5/2024", QDate(2024, 3, 5), "3/5/2024"},
        {"CCYY-MM-DD", "2024-03-05", QDate(2024, 3, 5), "2024-03-05"},
        {"ddmmccyy", "05032024", QDate(2024, 3, 5), "05032024"},
        {"DD/MM/CCYY", "  /  /    ", QDate(), "  /  /    "},
        {"DD/MM/CCYY", "", QDate(), "  /  /    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        setEngineDateFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(parseEngineDate(QString::fromUtf8(c.text)), c.date);
        EXPECT_EQ(formatEngineDate(c.date), QString::fromUtf8(c.written));
    }
}

TEST(ExpressionDateFormat, OnlyBlanksAndTheFormatsSeparatorsMakeTheEmptyDate)
{
    DateFormatGuard guard;
    // Blanks count as the empty date only together with the separator of the current format: "-"
    // is refused under DD/MM/CCYY and "/" under CCYY-MM-DD. Digits of other scripts are refused
    // too, even one among ASCII digits. QChar::isDigit would accept them, so it is no substitute
    // for a check of 0 to 9.
    const struct
    {
        const char* format;
        const char* text;
        bool empty; // false: refused
    } cases[] = {
        {"DD/MM/CCYY", "//", true},
        {"CCYY-MM-DD", "    -  -  ", true},
        {"ddmmccyy", "    ", true},
        {"DD/MM/CCYY", "';--", false},
        {"DD/MM/CCYY", "-", false},
        {"DD/MM/CCYY", "  -  -    ", false},
        {"CCYY-MM-DD", "  /  /    ", false},
        {"DD/MM/CCYY", "١٥/٠١/٢٠٢٤", false},
        {"DD/MM/CCYY", "15/01/２０２４", false},
        {"DD/MM/CCYY", "1٥/01/2024", false},
        {"DD/MM/CCYY", "٣", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        setEngineDateFormat(QString::fromUtf8(c.format));
        if (c.empty)
            EXPECT_EQ(parseEngineDate(QString::fromUtf8(c.text)), QDate());
        else
            EXPECT_THROW(parseEngineDate(QString::fromUtf8(c.text)), DataError);
    }
}

TEST(ExpressionDateFormat, FormatWithoutDayMonthAndFourDigitYearIsRefusedAndTheOldOneKept)
{
    DateFormatGuard guard;
    // Set here so that the comparison in the loop does not depend on the format an earlier test
    // started from.
    setEngineDateFormat(QStringLiteral("DD/MM/CCYY"));
    // The formats fail for different reasons: a year of two digits, no day, nothing at all, the
    // day given twice, a month of three letters, and letters the format does not know.
    for (const char* bad : {"DD/MM/YY", "MM/CCYY", "", "DD/MM/CCYY/DD", "DD.MMM.CCYY", "yyyy"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(setEngineDateFormat(QString::fromUtf8(bad)), DataError);
        // A refused format must leave the current one untouched, so that a caller who catches the
        // error can go on reading dates as before.
        EXPECT_EQ(engineDateFormat(), QStringLiteral("DD/MM/CCYY"));
    }
}

TEST(ExpressionEngineUpper, UpperCasesAsciiAndSpanishAccentedLettersOnly)
{
    // The letters ç, à and ß stay as they are, whereas QString::toUpper would change them and turn
    // ß into SS. The set has to agree with what UPPER() does in the SQL, or a constant and a
    // column raised in different ways would not match.
    EXPECT_EQ(engineUpper(QStringLiteral("núñez pingüino áéíó çà ß abc")),
              QStringLiteral("NÚÑEZ PINGÜINO ÁÉÍÓ çà ß ABC"));
}

// Nesting (parentheses, function calls, NOT) is refused past a fixed depth,
// with the data layer's error, before the parser's recursion could exhaust
// the stack; up to that depth it compiles.
TEST(ExpressionNesting, DeepestNestingCompilesAndOneLevelMoreIsRefused)
{
    // Repeats the limit held by the compiler, which also appears in the message checked below; all
    // three change together.
    constexpr int kDeepest = 200;
    // A filter is built as open repeated, inner, close repeated, after. UPPER( gives a text, not a
    // condition, so it needs the comparison in after; NOT has nothing to close.
    const struct
    {
        const char* open;
        const char* close;
        const char* inner;
        const char* after;
    } cases[] = {
        {"(", ")", "FLAG", ""},      {"NOT ", "", "FLAG", ""},
        {".NOT. ", "", "FLAG", ""},  {"UPPER(", ")", "NAME", " = 'X'"},
        {"EMPTY(", ")", "NAME", ""},
    };
    for (const auto& c : cases) {
        for (int levels : {kDeepest, kDeepest + 1}) {
            SCOPED_TRACE(std::string(c.open) + " x " + std::to_string(levels));
            const QString filter = QString::fromUtf8(c.open).repeated(levels) + QString::fromUtf8(c.inner) +
                                   QString::fromUtf8(c.close).repeated(levels) + QString::fromUtf8(c.after);
            if (levels == kDeepest) {
                EXPECT_FALSE(compileFilter(filter, lookup(), Dialect::sqlite()).isEmpty());
                continue;
            }
            try {
                compileFilter(filter, lookup(), Dialect::postgres());
                ADD_FAILURE() << "no error";
            } catch (const DataError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("anida más de 200 niveles")))
                    << e.message().left(200).toStdString();
            }
        }
    }
    // Levels count where they nest, not where they follow each other.
    const QString side = QStringLiteral("(").repeated(150) + QStringLiteral("FLAG") + QStringLiteral(")").repeated(150);
    // There are 300 pairs of parentheses here, more than the limit, but no more than 150 are open
    // at once, so the filter is accepted. A counter that was not lowered on leaving a level would
    // refuse it.
    EXPECT_FALSE(compileFilter(side + QStringLiteral(" AND ") + side, lookup(), Dialect::sqlite()).isEmpty());
}

// The SQL of nested functions grows by the same amount for each level, on
// both engines: no level writes its argument twice.
TEST(ExpressionSqlSize, EachLevelOfNestedStrAndLenAddsTheSameText)
{
    for (const Dialect* d : {&Dialect::sqlite(), &Dialect::postgres()}) {
        SCOPED_TRACE(d->driverName().toStdString());
        const auto size = [d](int pairs) {
            // Two pairs give STR(LEN(STR(LEN(NAME)))) = 'x'. From the second pair on, STR and LEN
            // take an expression and not the bare column, which is the case that could repeat its
            // argument.
            const QString filter = QStringLiteral("STR(LEN(").repeated(pairs) + QStringLiteral("NAME") +
                                   QStringLiteral("))").repeated(pairs) + QStringLiteral(" = 'x'");
            return compileFilter(filter, lookup(), *d).sql.size();
        };
        // The step is taken between two and three pairs, past the innermost one that works on the
        // column. It must be above zero, or sizes that did not change at all would pass the loop.
        const qsizetype step = size(3) - size(2);
        EXPECT_GT(step, 0);
        // The last size taken is that of 100 pairs, 200 nested calls, the deepest nesting the
        // compiler accepts. If a level wrote its argument twice, the difference would double from
        // pair to pair and fail at once.
        for (int pairs = 3; pairs < 100; ++pairs)
            ASSERT_EQ(size(pairs + 1) - size(pairs), step) << pairs;
    }
}

// A chain at the limit nests two levels of parentheses, and its values come
// in the order of their terms; a list of 50,000 values is one value in a
// statement as short as that of a list of a hundred.
TEST(ExpressionSqlSize, ChainAtTheLimitNestsTwoLevelsAndAListStaysShort)
{
    // The most comparisons one filter may hold. They are written with > because equalities on one
    // field would be merged into a list and leave no chain to measure.
    constexpr int kTerms = 256;
    QStringList terms;
    for (int i = 0; i < kTerms; ++i)
        terms << QStringLiteral("QTY > %1").arg(i);
    for (const char* op : {" OR ", " AND "}) {
        SCOPED_TRACE(op);
        const SqlFragment f = compileFilter(terms.join(QString::fromUtf8(op)), lookup(), Dialect::sqlite());
        int depth = 0;
        int deepest = 0;
        // Counting characters is enough to find the depth, because the constants are bound and no
        // quoted text in this SQL holds a parenthesis.
        for (QChar c : f.sql) {
            if (c == QLatin1Char('('))
                deepest = std::max(deepest, ++depth);
            else if (c == QLatin1Char(')'))
                --depth;
        }
        EXPECT_EQ(deepest, 2);
        ASSERT_EQ(f.values.size(), kTerms);
        // Term i compares with i, so the value at position i shows that its placeholder belongs to
        // the right term.
        for (int i = 0; i < kTerms; ++i)
            ASSERT_EQ(f.values[i].toLongLong(), i) << i;
    }
    // codes(3) gives CODE = 'C0' OR CODE = 'C1' OR CODE = 'C2', which counts as one condition
    // however many codes it holds.
    auto codes = [](int n) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << QStringLiteral("CODE = 'C%1'").arg(i);
        return parts.join(QStringLiteral(" OR "));
    };
    for (const Dialect* d : {&Dialect::sqlite(), &Dialect::postgres()}) {
        const SqlFragment hundred = compileFilter(codes(100), lookup(), *d);
        const SqlFragment fiftyThousand = compileFilter(codes(50000), lookup(), *d);
        // A hundred values are already enough to be sent as one, so from there on the statement no
        // longer depends on the length of the list; the bound value alone grows.
        EXPECT_EQ(fiftyThousand.sql, hundred.sql);
        ASSERT_EQ(fiftyThousand.values.size(), 1);
        // The last code, C49999, is looked for inside the single value with its double quotes, to
        // show that the list was not cut short.
        EXPECT_TRUE(fiftyThousand.values[0].toString().contains(QStringLiteral("\"C49999\"")));
    }
}

}  // namespace expression_filter_test
