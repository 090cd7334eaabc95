// Filters compiled to SQL and run on a real table of each engine (SQLite in
// memory; PostgreSQL when the test server is up): each case checks the rows
// selected, not the SQL text.
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace zav::data;

namespace {

// Restores the engine's date format when a test changes it.
struct DateFormatGuard
{
    QString saved = engineDateFormat();
    ~DateFormatGuard() { setEngineDateFormat(saved); }
};

const QList<FieldDef> kFields = {
    {QStringLiteral("CODE"), FieldType::Character, 10, 0}, {QStringLiteral("NAME"), FieldType::Character, 30, 0},
    {QStringLiteral("AMOUNT"), FieldType::Numeric, 12, 2}, {QStringLiteral("QTY"), FieldType::Integer, 0, 0},
    {QStringLiteral("DAY"), FieldType::Date, 0, 0},        {QStringLiteral("FLAG"), FieldType::Logical, 0, 0},
};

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
        m_connection = connection;
        if (engine == Dialect::Engine::Sqlite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral(":memory:"));
            return db.open() || (*whyNot = db.lastError().text(), false);
        }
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
        m_schema = QStringLiteral("zav_%1_%2").arg(connection).arg(QRandomGenerator::global()->generate());
        m_schema.replace(QLatin1Char('-'), QLatin1Char('_'));
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SET client_min_messages TO warning")) &&
               q.exec(QStringLiteral("CREATE SCHEMA ") + m_schema) &&
               q.exec(QStringLiteral("SET search_path TO ") + m_schema);
    }

    ~EngineDatabase()
    {
        if (db.isOpen() && !m_schema.isEmpty())
            QSqlQuery(db).exec(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
        db.close();
        db = QSqlDatabase();
        if (!m_connection.isEmpty())
            QSqlDatabase::removeDatabase(m_connection);
    }

    QSqlDatabase db;

private:
    QString m_connection;
    QString m_schema;
};

std::string engineName(const ::testing::TestParamInfo<Dialect::Engine>& info)
{
    return info.param == Dialect::Engine::Sqlite ? "Sqlite" : "Postgres";
}

class ExpressionFilter : public ::testing::TestWithParam<Dialect::Engine>
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!m_engineDb.open(GetParam(), QStringLiteral("expression-filter"), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        m_db = m_engineDb.db;
        QStringList columns{d.recnoColumnDefinition(), d.deletedColumnDefinition()};
        for (const FieldDef& f : kFields)
            columns << d.quoteIdentifier(f.name) + QLatin1Char(' ') + d.sqlType(f);
        exec(QStringLiteral("CREATE TABLE T (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'), {});

        const QVariant null;
        // CODE, NAME, AMOUNT, QTY, DAY, FLAG, DELETED; NULLs are columns never written.
        addRow("A1", QStringLiteral("O'Brien"), 10.0, 1, QDate(2024, 1, 15), true);
        addRow("A2", QStringLiteral("Say \"hi\""), 0.0, 0, QDate(2024, 2, 1), false);
        addRow("B1", null, null, null, null, null);
        addRow("B_2", QStringLiteral("Núñez"), -5.5, 3, QDate(2023, 12, 31), true);
        addRow("C0", QString(""), 0.0, 0, null, false);
        addRow("A%", QStringLiteral("50% off"), 1.0, 1, QDate(2024, 1, 15), false);
        addRow("AB", QStringLiteral("' OR 1=1 --"), 2.5, 2, QDate(2024, 3, 10), true, true);
    }

    void addRow(const char* code, const QVariant& name, const QVariant& amount, const QVariant& qty,
                const QVariant& day, const QVariant& flag, bool deleted = false)
    {
        exec(QStringLiteral("INSERT INTO T (CODE, NAME, AMOUNT, QTY, DAY, FLAG, DELETED) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {QString::fromUtf8(code), name, amount, qty, d.toBindValue(day), d.toBindValue(flag),
              d.toBindValue(deleted)});
    }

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
        const SqlFragment f = compileFilter(filter, lookup(), d, params);
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("SELECT CODE FROM T WHERE ") + f.sql + QStringLiteral(" ORDER BY RECNO");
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

    const Dialect& d = GetParam() == Dialect::Engine::Sqlite ? Dialect::sqlite() : Dialect::postgres();
    EngineDatabase m_engineDb;
    QSqlDatabase m_db;
};

} // namespace

TEST_P(ExpressionFilter, StringLiteralsTakeEitherQuoteAndDoubledQuotes)
{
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
    for (const SqlFragment& f :
         {compileFilter(QStringLiteral(R"(NAME = "' OR 1=1 --")"), lookup(), d),
          compileFilter(QStringLiteral("NAME = :n"), lookup(), d, {{QStringLiteral("n"), hostile}})}) {
        EXPECT_FALSE(f.sql.contains(QStringLiteral("1=1"))) << f.sql.toStdString();
        EXPECT_FALSE(f.sql.contains(QLatin1Char('\''))) << f.sql.toStdString();
        EXPECT_TRUE(f.values.contains(QVariant(hostile)));
    }
    EXPECT_EQ(select(QStringLiteral("NAME = :n"), {{QStringLiteral("n"), hostile}}), QStringLiteral("AB"));
}

TEST_P(ExpressionFilter, TrailingStarMeansStartsWithAndPercentOrUnderscoreAreLiteral)
{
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
    });
}

TEST_P(ExpressionFilter, DatesReadInTheEngineFormat)
{
    DateFormatGuard guard;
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
    EXPECT_TRUE(compileFilter(QStringLiteral("   "), lookup(), d).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExpressionFilter,
                         ::testing::Values(Dialect::Engine::Sqlite, Dialect::Engine::Postgres), engineName);

TEST(ExpressionFilterErrors, BadExpressionsRaiseDataErrorNamingTheProblem)
{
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

TEST(ExpressionDateFormat, FormatWithoutDayMonthAndFourDigitYearIsRefusedAndTheOldOneKept)
{
    DateFormatGuard guard;
    setEngineDateFormat(QStringLiteral("DD/MM/CCYY"));
    for (const char* bad : {"DD/MM/YY", "MM/CCYY", "", "DD/MM/CCYY/DD", "DD.MMM.CCYY", "yyyy"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(setEngineDateFormat(QString::fromUtf8(bad)), DataError);
        EXPECT_EQ(engineDateFormat(), QStringLiteral("DD/MM/CCYY"));
    }
}

TEST(ExpressionEngineUpper, UpperCasesAsciiAndSpanishAccentedLettersOnly)
{
    EXPECT_EQ(engineUpper(QStringLiteral("núñez pingüino áéíó çà ß abc")),
              QStringLiteral("NÚÑEZ PINGÜINO ÁÉÍÓ çà ß ABC"));
}
