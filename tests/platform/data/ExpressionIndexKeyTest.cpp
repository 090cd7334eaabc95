// Index key expressions parsed into key parts, created as real indexes on each
// engine (SQLite in memory; PostgreSQL when the test server is up) and used: the rows come back in key order, a seek on
// a part uses the index, and a unique tag with a FOR condition refuses exactly the duplicates it covers.
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace expression_index_key_test {

using namespace zav::data;

namespace {

// Rows passed to insert() are matched to these columns by position, so reordering, adding or
// removing an entry changes what the four base rows and the x rows in the tests mean. The two
// numbers are width and decimals: AMT is 8 wide with 2 decimals, which is where STR(AMT) gets its
// format.
const QList<FieldDef> kFields = {
    {QStringLiteral("CODE"), FieldType::Character, 4, 0},  {QStringLiteral("ACCT"), FieldType::Character, 6, 0},
    {QStringLiteral("THIRD"), FieldType::Character, 4, 0}, {QStringLiteral("NAME"), FieldType::Character, 20, 0},
    {QStringLiteral("DAY"), FieldType::Date, 0, 0},        {QStringLiteral("NUM"), FieldType::Numeric, 6, 0},
    {QStringLiteral("AMT"), FieldType::Numeric, 8, 2},     {QStringLiteral("KIND"), FieldType::Character, 1, 0},
    {QStringLiteral("ACTIVE"), FieldType::Logical, 0, 0},
};

// Gives the parser its view of table K. Names match in any case and the declared spelling is
// returned, so the key "acct + Third" yields the fields ACCT and THIRD.
FieldLookup lookup()
{
    return [](const QString& name) -> std::optional<FieldDef> {
        for (const FieldDef& f : kFields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        }
        // An unknown name is reported as absent rather than thrown here; parseIndexKey turns it
        // into the DataError that the key NOPE expects.
        return std::nullopt;
    };
}

// An empty database of one engine for one test: SQLite in memory, or a fresh
// schema on the PostgreSQL test server named by the ZAV_TEST_PG_* variables.
class EngineDatabase
{
public:
    // False, with the reason, when the engine is not at hand.
    bool open(Dialect::Engine engine, const QString& connection, QString* whyNot)
    {
        // Recorded before anything can fail, so the destructor also removes a connection that was
        // added but did not open.
        m_connection = connection;
        if (engine == Dialect::Engine::Sqlite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral(":memory:"));
            // The comma expression stores the driver's message when opening fails and then yields
            // false.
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
        // The random suffix keeps runs that share one server out of each other's tables. The name
        // is used unquoted in SQL, where a hyphen is not allowed, so "expression-index" becomes
        // "expression_index" inside it.
        m_schema = QStringLiteral("zav_%1_%2").arg(connection).arg(QRandomGenerator::global()->generate());
        m_schema.replace(QLatin1Char('-'), QLatin1Char('_'));
        QSqlQuery q(db);
        // The search path belongs to the session: from here on a plain K is created and found in
        // the new schema, provided the statements go through this same connection.
        return q.exec(QStringLiteral("SET client_min_messages TO warning")) &&
               q.exec(QStringLiteral("CREATE SCHEMA ") + m_schema) &&
               q.exec(QStringLiteral("SET search_path TO ") + m_schema);
    }

    // The order matters: the schema can be dropped only while the connection is open, and Qt wants
    // no handle left on a connection when it is removed, hence the assignment of an empty
    // QSqlDatabase first. Removal frees the name, which the next test registers again.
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

// Becomes the suffix of each test's name, where googletest accepts only letters, digits and
// underscores.
std::string engineName(const ::testing::TestParamInfo<Dialect::Engine>& info)
{
    return info.param == Dialect::Engine::Sqlite ? "Sqlite" : "Postgres";
}

// Runs each test against a fresh table K on one engine. SetUp() opens the database, creates K from
// kFields and inserts r1 to r4; the tests then parse a key, build an index from its SQL parts
// through exec(), and check the outcome with codes() and plan().
class ExpressionIndexKey : public ::testing::TestWithParam<Dialect::Engine>
{
protected:
    // Skipping or failing an assertion here keeps the test body from running, so the tests may
    // take the open database and the four live rows for granted.
    void SetUp() override
    {
        QString whyNot;
        if (!m_engineDb.open(GetParam(), QStringLiteral("expression-index"), &whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        m_db = m_engineDb.db;
        // The record number and the deleted mark are not in kFields, so they are added here.
        // insert() never supplies the record number; the tests order by it to get the rows in the
        // order they were inserted.
        QStringList columns{d.recnoColumnDefinition(), d.deletedColumnDefinition()};
        for (const FieldDef& f : kFields)
            columns << d.quoteIdentifier(f.name) + QLatin1Char(' ') + d.sqlType(f);
        ASSERT_TRUE(exec(QStringLiteral("CREATE TABLE K (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')')));
        const QVariant null;
        // CODE, ACCT, THIRD, NAME, DAY, NUM, AMT, KIND, ACTIVE
        ASSERT_TRUE(insert({"r1", "1105", "B", QStringLiteral("núñez"), QDate(2024, 2, 1), 12, 3.5, "D", true}))
            << m_lastError.toStdString();
        ASSERT_TRUE(insert({"r2", "1105", "A", "Zapata", QDate(2024, 1, 15), 7, -1.0, "G", false}))
            << m_lastError.toStdString();
        ASSERT_TRUE(insert({"r3", "110505", "", "alba", null, 100, 0.0, "D", null})) << m_lastError.toStdString();
        ASSERT_TRUE(insert({"r4", "2205", "A", QStringLiteral("Ñandú"), QDate(2023, 12, 31), 7, 12.25, "D", true}))
            << m_lastError.toStdString();
    }

    // True only when the statement ran and added exactly one row. A refused duplicate therefore
    // reads as false whether the engine raises an error or merely inserts nothing.
    bool insert(const QVariantList& row, bool deleted = false)
    {
        QStringList names;
        QVariantList values;
        for (qsizetype i = 0; i < row.size(); ++i) {
            names << kFields[i].name;
            values << d.toBindValue(row[i]);
        }
        names << Dialect::deletedColumn();
        values << d.toBindValue(deleted);
        return exec(d.insertIfAbsentSql(QStringLiteral("K"), names), values) && m_lastChanges == 1;
    }

    // Statements without values run directly, the rest are prepared and bound in order.
    // m_lastError is filled after a success too, so it means something only when the result is
    // false.
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(m_db);
        bool ok = false;
        if (values.isEmpty()) { // PostgreSQL prepares no DDL
            ok = q.exec(sql);
        } else {
            if (!q.prepare(sql)) {
                m_lastError = q.lastError().text() + QLatin1Char(' ') + sql;
                return false;
            }
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        m_lastError = q.lastError().text() + QLatin1Char(' ') + sql;
        m_lastChanges = q.numRowsAffected();
        return ok;
    }

    // The codes of the rows a query returns, blank-separated.
    QString codes(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(m_db);
        // A database error comes back as the result text, so a failed comparison shows the
        // engine's own message instead of an empty list.
        if (!q.prepare(sql))
            return q.lastError().text();
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return q.lastError().text();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char(' '));
    }

    // The query plan of a seek on expr. A test's own value is written as a
    // literal: PostgreSQL cannot prepare an EXPLAIN. Its planner would scan
    // a table this small, so scans are priced out.
    QString plan(const QString& expr, const QVariant& value)
    {
        const QString seek =
            QStringLiteral("SELECT CODE FROM K WHERE ") + expr + QStringLiteral(" = ") + d.literal(value);
        QSqlQuery q(m_db);
        QString text;
        if (d.engine() == Dialect::Engine::Sqlite) {
            if (!q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + seek))
                return q.lastError().text();
            // SQLite puts the readable step, with the index name, in the fourth column of its
            // plan; PostgreSQL returns plain text lines in a single column.
            while (q.next())
                text += q.value(3).toString() + QLatin1Char('\n');
        } else {
            // This setting stays on for the rest of the session. It makes sequential scans look
            // very costly without forbidding them, so a key the index cannot serve would still
            // show a scan.
            if (!q.exec(QStringLiteral("SET enable_seqscan = off")) || !q.exec(QStringLiteral("EXPLAIN ") + seek))
                return q.lastError().text();
            while (q.next())
                text += q.value(0).toString() + QLatin1Char('\n');
        }
        return text;
    }

    static QStringList sqlOf(const IndexKey& key)
    {
        QStringList parts;
        for (const KeyPart& p : key.parts)
            parts << p.sql;
        return parts;
    }

    const Dialect& d = GetParam() == Dialect::Engine::Sqlite ? Dialect::sqlite() : Dialect::postgres();
    EngineDatabase m_engineDb;
    // A second handle on the connection owned by m_engineDb. It must stay declared after it:
    // members are destroyed in reverse order, so this handle is gone before the connection is
    // removed.
    QSqlDatabase m_db;
    QString m_lastError;
    int m_lastChanges = 0;
};

} // namespace

TEST_P(ExpressionIndexKey, KeyExpressionsSplitIntoOrderedParts)
{
    const struct
    {
        const char* key;
        // The four lists run in parallel, one entry per key part, and must have the same length. A
        // length of 0 marks a part without a width of its own, and valueTypes holds the type of
        // the part's result: DTOS of the date field DAY is Character.
        QList<KeyPart::Kind> kinds;
        QStringList fields;
        QList<int> lengths;
        QList<FieldType> valueTypes;
    } cases[] = {
        {"ACCT", {KeyPart::Plain}, {"ACCT"}, {0}, {FieldType::Character}},
        {"DAY", {KeyPart::Plain}, {"DAY"}, {0}, {FieldType::Date}},
        {"acct + Third",
         {KeyPart::Plain, KeyPart::Plain},
         {"ACCT", "THIRD"},
         {0, 0},
         {FieldType::Character, FieldType::Character}},
        {"DTOS(DAY)+STR(NUM,6)",
         {KeyPart::Dtos, KeyPart::Str},
         {"DAY", "NUM"},
         {0, 6},
         {FieldType::Character, FieldType::Character}},
        {"UPPER(NAME)", {KeyPart::Upper}, {"NAME"}, {0}, {FieldType::Character}},
        {"SUBSTR(ACCT,1,4)+THIRD",
         {KeyPart::Substr, KeyPart::Plain},
         {"ACCT", "THIRD"},
         {4, 0},
         {FieldType::Character, FieldType::Character}},
        {"SUBSTR(ACCT,3)", {KeyPart::Substr}, {"ACCT"}, {4}, {FieldType::Character}},
        {"LEFT(ACCT,2)", {KeyPart::Substr}, {"ACCT"}, {2}, {FieldType::Character}},
        {"STR(AMT)", {KeyPart::Str}, {"AMT"}, {8}, {FieldType::Character}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const IndexKey key = parseIndexKey(QString::fromUtf8(c.key), {}, lookup(), d);
        // Stops the test on a wrong count, since the loop below indexes the expected lists by the
        // parsed parts. SUBSTR(ACCT,3), for instance, gives one part of length 4: positions 3 to 6
        // of a 6-wide field.
        ASSERT_EQ(key.parts.size(), c.kinds.size());
        for (qsizetype i = 0; i < key.parts.size(); ++i) {
            EXPECT_EQ(key.parts[i].kind, c.kinds[i]);
            EXPECT_EQ(key.parts[i].field.name, c.fields[i]);
            EXPECT_EQ(key.parts[i].length, c.lengths[i]);
            EXPECT_EQ(key.parts[i].valueType, c.valueTypes[i]);
        }
        EXPECT_TRUE(key.forCondition.isEmpty());
    }
    // Decimals and start position are not in the table above. STR without arguments takes the
    // field's 2 decimals.
    const IndexKey str = parseIndexKey(QStringLiteral("STR(AMT)"), {}, lookup(), d);
    EXPECT_EQ(str.parts[0].decimals, 2);
    const IndexKey sub = parseIndexKey(QStringLiteral("SUBSTR(ACCT,3)"), {}, lookup(), d);
    EXPECT_EQ(sub.parts[0].start, 3);
}

// Parts are compared one after another, not as joined text: r2 (1105, A) precedes r3 (110505,
// empty), although "110505" sorts before "1105A". STR(AMT) sorts as right-aligned text, so "
// -1.00" follows "    3.50", and UPPER(NAME) puts Ñ after Z.
TEST_P(ExpressionIndexKey, IndexesOrderRowsByTheirKeyAndServeSeeks)
{
    const struct
    {
        const char* key;
        const char* order;
        QVariant seek; // a value of the first part
        const char* found;
    } cases[] = {
        {"ACCT+THIRD", "r2 r1 r3 r4", QStringLiteral("1105"), "r1 r2"},
        // The empty date sorts first.
        {"DTOS(DAY)+STR(NUM,6)", "r3 r4 r2 r1", QStringLiteral("20240115"), "r2"},
        {"UPPER(NAME)", "r3 r1 r2 r4", engineUpper(QStringLiteral("Núñez")), "r1"},
        {"SUBSTR(ACCT,1,4)+THIRD", "r3 r2 r1 r4", QStringLiteral("1105"), "r1 r2 r3"},
        {"STR(AMT)", "r3 r1 r2 r4", QStringLiteral("   -1.00"), "r2"},
        {"DAY", "r3 r4 r2 r1", d.toBindValue(QDate(2024, 2, 1)), "r1"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString tag = QStringLiteral("TAG%1").arg(++n);
        const IndexKey key = parseIndexKey(QString::fromUtf8(c.key), {}, lookup(), d);
        ASSERT_TRUE(exec(d.createIndexSql(QStringLiteral("K"), tag, sqlOf(key), false))) << m_lastError.toStdString();

        QStringList orderBy;
        for (const QString& part : sqlOf(key))
            orderBy << d.orderByTerm(part);
        // The record number settles ties, as rows with equal keys could otherwise come back in any
        // order.
        orderBy << d.orderByTerm(d.quoteIdentifier(Dialect::recnoColumn()));
        EXPECT_EQ(codes(QStringLiteral("SELECT CODE FROM K ORDER BY ") + orderBy.join(QStringLiteral(", "))),
                  QString::fromUtf8(c.order));

        // Seeks on the first part alone, so c.seek must be a value of that part in its stored
        // form. The result is in record order, not key order: 1105 finds "r1 r2" although the key
        // sorts r2 first.
        const QString seek =
            QStringLiteral("SELECT CODE FROM K WHERE ") + key.parts[0].sql + QStringLiteral(" = ? ORDER BY RECNO");
        EXPECT_EQ(codes(seek, {c.seek}), QString::fromUtf8(c.found));
        const QString indexName = d.indexName(QStringLiteral("K"), tag);
        // Right rows alone would not prove that the index was used, as a scan finds them too; the
        // plan has to name it.
        EXPECT_TRUE(plan(key.parts[0].sql, c.seek).contains(indexName, Qt::CaseInsensitive))
            << plan(key.parts[0].sql, c.seek).toStdString();
        // Leaves one index at a time on K, so a plan cannot pick one left over from an earlier
        // case.
        ASSERT_TRUE(exec(QStringLiteral("DROP INDEX ") + d.quoteIdentifier(d.indexName(QStringLiteral("K"), tag))));
    }
}

TEST_P(ExpressionIndexKey, UniqueTagWithForConditionRefusesOnlyCoveredLiveDuplicates)
{
    const IndexKey key =
        parseIndexKey(QStringLiteral("ACCT+THIRD"), QStringLiteral("KIND = 'D' .AND. ACTIVE"), lookup(), d);
    ASSERT_FALSE(key.forCondition.isEmpty());
    // An index definition cannot take bound parameters, so the constants must already be in the
    // condition's SQL.
    EXPECT_TRUE(key.forCondition.values.isEmpty());
    ASSERT_TRUE(
        exec(d.createIndexSql(QStringLiteral("K"), QStringLiteral("UNI"), sqlOf(key), true, key.forCondition.sql)))
        << m_lastError.toStdString();

    const QVariant null;
    // r1 is 1105/B, KIND D, active: a live copy of it is absent no more.
    EXPECT_FALSE(insert({"x1", "1105", "B", "", null, 0, 0.0, "D", true}));
    EXPECT_TRUE(insert({"x2", "1105", "B", "", null, 0, 0.0, "G", true}));       // FOR condition leaves it out
    EXPECT_TRUE(insert({"x3", "1105", "B", "", null, 0, 0.0, "D", false}));      // not active
    // Meets the FOR condition in full and repeats r1's key; the deleted mark is the one thing that
    // sets it apart from x1.
    EXPECT_TRUE(insert({"x4", "1105", "B", "", null, 0, 0.0, "D", true}, true)); // deleted
    // The missing x1 confirms that the refused insert left no row behind.
    EXPECT_EQ(codes(QStringLiteral("SELECT CODE FROM K WHERE ACCT = '1105' AND THIRD = 'B' "
                                   "ORDER BY RECNO")),
              QStringLiteral("r1 x2 x3 x4"));
}

// The text constant holds an apostrophe, which must be doubled to stay inside its SQL literal. The
// condition then has to work both in the index and in a query: r1 and r2 are dated 2024, r4 falls
// on the last day of 2023 and r3 has no date.
TEST_P(ExpressionIndexKey, ForConditionValuesAreEscapedLiterals)
{
    const IndexKey key = parseIndexKey(QStringLiteral("NAME"),
                                       QStringLiteral("NAME <> \"O'Brien\" AND DAY >= {01/01/2024}"), lookup(), d);
    EXPECT_TRUE(key.forCondition.values.isEmpty());
    EXPECT_TRUE(key.forCondition.sql.contains(QStringLiteral("'O''Brien'"))) << key.forCondition.sql.toStdString();
    EXPECT_TRUE(key.forCondition.sql.contains(QStringLiteral("'2024-01-01'"))) << key.forCondition.sql.toStdString();
    ASSERT_TRUE(
        exec(d.createIndexSql(QStringLiteral("K"), QStringLiteral("F"), sqlOf(key), false, key.forCondition.sql)))
        << m_lastError.toStdString();
    EXPECT_EQ(
        codes(QStringLiteral("SELECT CODE FROM K WHERE ") + key.forCondition.sql + QStringLiteral(" ORDER BY RECNO")),
        QStringLiteral("r1 r2"));

    // A named parameter has no value when the index is created, so it is refused while parsing.
    EXPECT_THROW(parseIndexKey(QStringLiteral("NAME"), QStringLiteral("NAME = :n"), lookup(), d), DataError);
}

// A FOR condition may hold what filters hold: STR() of an expression and
// OR'ed equalities on one column, which neither engine may refuse in an index.
TEST_P(ExpressionIndexKey, ForConditionWithStrOfAnExpressionAndOrOfValuesMakesAnIndex)
{
    // r3 qualifies by its six-character account, which STR turns into ' 6', and r2 by its KIND G.
    // r1 and r4 hold four characters in the same 6-wide field, so LEN must count the content and
    // not the declared width.
    const IndexKey key = parseIndexKey(
        QStringLiteral("NAME"), QStringLiteral("STR(LEN(ACCT), 2) = ' 6' OR KIND = 'G' OR KIND = 'X'"), lookup(), d);
    EXPECT_TRUE(key.forCondition.values.isEmpty());
    ASSERT_TRUE(
        exec(d.createIndexSql(QStringLiteral("K"), QStringLiteral("F"), sqlOf(key), false, key.forCondition.sql)))
        << m_lastError.toStdString();
    EXPECT_EQ(
        codes(QStringLiteral("SELECT CODE FROM K WHERE ") + key.forCondition.sql + QStringLiteral(" ORDER BY RECNO")),
        QStringLiteral("r2 r3"));
}

// Besides broken syntax and unknown fields, these cover functions given the wrong field type,
// missing arguments, a start position of 0 where counting begins at 1, a constant with no field,
// and one function nested in another. The last check shows that a sound key does not excuse an
// unfinished FOR condition.
TEST_P(ExpressionIndexKey, MalformedKeysRaiseDataError)
{
    for (const char* bad :
         {"", "NOPE", "ACCT+", "ACCT-THIRD", "UPPER(DAY)", "DTOS(ACCT)", "STR(ACCT)", "SUBSTR(ACCT)",
          "SUBSTR(ACCT,0,2)", "LEFT(ACCT)", "IIF(ACCT)", "UPPER(NAME", "'ACCT'", "UPPER(SUBSTR(NAME,1,2))"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseIndexKey(QString::fromUtf8(bad), {}, lookup(), d), DataError);
    }
    EXPECT_THROW(parseIndexKey(QStringLiteral("ACCT"), QStringLiteral("KIND ="), lookup(), d), DataError);
}

// Each test above runs once per engine; without a PostgreSQL server its half is reported as
// skipped, not failed.
INSTANTIATE_TEST_SUITE_P(Engines, ExpressionIndexKey,
                         ::testing::Values(Dialect::Engine::Sqlite, Dialect::Engine::Postgres), engineName);

}  // namespace expression_index_key_test
