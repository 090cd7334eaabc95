// What the two engines spell differently. The SQL of both is checked as text
// here; the engine suites run it (SQLite always, PostgreSQL on its server).
#include "platform/data/Dialect.h"
#include "platform/data/DataError.h"
#include "platform/data/Expression.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

namespace dialect_test {

using namespace zav::data;

namespace {

// Held as references because the driver test below compares addresses; a copy would have an
// address of its own and fail there.
const Dialect& lite = Dialect::sqlite();
const Dialect& pg = Dialect::postgres();

const QList<FieldDef> kFields = {
    {QStringLiteral("NAME"), FieldType::Character, 30, 0},
    {QStringLiteral("QTY"), FieldType::Integer, 0, 0},
    {QStringLiteral("DAY"), FieldType::Date, 0, 0},
    {QStringLiteral("FLAG"), FieldType::Logical, 0, 0},
};

// The closure captures nothing and reads a table of static lifetime, so it can outlive this call.
// A name that is not in the table gives nullopt, and case is ignored: day and DAY find the same
// definition.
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

} // namespace

TEST(Dialect, DriverNamePicksTheEngine)
{
    // The addresses are compared, so the lookup has to return the very object of sqlite() or
    // postgres(), not an equal one. A driver name outside these two raises DataError instead of
    // falling back to one of them.
    EXPECT_EQ(&Dialect::forDriver(QStringLiteral("QSQLITE")), &lite);
    EXPECT_EQ(&Dialect::forDriver(QStringLiteral("QPSQL")), &pg);
    EXPECT_THROW(Dialect::forDriver(QStringLiteral("QODBC")), DataError);
}

TEST(Dialect, ColumnTypesKeepByteOrderTextAndSortableDates)
{
    // PostgreSQL text needs the "C" collation to sort by bytes, while SQLite's default collation
    // already does. SQLite has no date type, so dates are text there, and they sort correctly as
    // long as the year comes first and has a fixed width.
    const struct
    {
        FieldType type;
        const char* sqlite;
        const char* postgres;
    } cases[] = {
        {FieldType::Character, "TEXT", "text COLLATE \"C\""},
        {FieldType::Memo, "TEXT", "text COLLATE \"C\""},
        {FieldType::Numeric, "REAL", "double precision"},
        {FieldType::Double, "REAL", "double precision"},
        {FieldType::Integer, "INTEGER", "integer"},
        {FieldType::Short, "INTEGER", "smallint"},
        {FieldType::Date, "TEXT", "date"},
        {FieldType::Logical, "INTEGER", "boolean"},
        {FieldType::Timestamp, "TEXT", "timestamp"},
    };
    for (const auto& c : cases) {
        // Length 10 and 2 decimals are given to every type, yet no expected type shows them: a
        // Numeric is plain REAL or double precision, without a size.
        const FieldDef f{QStringLiteral("F"), c.type, 10, 2};
        EXPECT_EQ(lite.sqlType(f), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(pg.sqlType(f), QString::fromUtf8(c.postgres));
    }
}

TEST(Dialect, HiddenColumns)
{
    // In SQLite an INTEGER PRIMARY KEY is the row's own rowid, so it is numbered on insertion
    // without being named. The PostgreSQL identity column does the same, and GENERATED ALWAYS
    // refuses an ordinary INSERT that supplies its own number.
    EXPECT_EQ(lite.recnoColumnDefinition(), QStringLiteral("\"RECNO\" INTEGER PRIMARY KEY"));
    EXPECT_EQ(pg.recnoColumnDefinition(), QStringLiteral("\"recno\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY"));
    EXPECT_EQ(lite.deletedColumnDefinition(), QStringLiteral("\"DELETED\" INTEGER NOT NULL DEFAULT 0"));
    EXPECT_EQ(pg.deletedColumnDefinition(), QStringLiteral("\"deleted\" boolean NOT NULL DEFAULT FALSE"));
    // Each condition fits the column type above it: PostgreSQL does not compare a boolean with 0,
    // so it uses NOT. Both columns are NOT NULL, so the condition cannot come out as NULL and lose
    // a row.
    EXPECT_EQ(lite.liveRowCondition(), QStringLiteral("\"DELETED\" = 0"));
    EXPECT_EQ(pg.liveRowCondition(), QStringLiteral("NOT \"deleted\""));
}

TEST(Dialect, IdentifiersAreQuotedWithEmbeddedQuotesDoubled)
{
    // The name A"B becomes "A""B": the inner quote is doubled so that it does not end the
    // identifier. An empty name or one holding a NUL character gives no SQL at all but a
    // DataError.
    EXPECT_EQ(lite.quoteIdentifier(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
    EXPECT_THROW(lite.quoteIdentifier(QString()), DataError);
    EXPECT_THROW(pg.quoteIdentifier(QStringLiteral("A") + QChar(0)), DataError);
}

TEST(Dialect, PostgresNamesAreTheLowerCaseAnUnquotedNameFoldsTo)
{
    // Quoting makes PostgreSQL take a name letter for letter, so the name is folded first;
    // otherwise "TBLKONHI" would miss a table created as plain TBLKONHI, which the server stores
    // as tblkonhi. SQLite ignores ASCII case even in quoted names, so there the name stays as
    // written.
    EXPECT_EQ(pg.quoteIdentifier(QStringLiteral("TBLKONHI")), QStringLiteral("\"tblkonhi\""));
    EXPECT_EQ(pg.quoteIdentifier(QStringLiteral("Zav_T_MDB01")), QStringLiteral("\"zav_t_mdb01\""));
    // Only ASCII letters fold, as the server folds them.
    EXPECT_EQ(pg.quoteIdentifier(QStringLiteral("AÑO")), QStringLiteral("\"aÑo\""));
    EXPECT_EQ(lite.quoteIdentifier(QStringLiteral("TBLKONHI")), QStringLiteral("\"TBLKONHI\""));
}

TEST(Dialect, LimitAndOffset)
{
    // A limit of -1 means no limit, and an offset of 0 is left out. SQLite accepts OFFSET only
    // after a LIMIT, so {-1, 20} has to write LIMIT -1 there, while PostgreSQL takes OFFSET 20
    // alone.
    const struct
    {
        qint64 limit, offset;
        const char* sqlite;
        const char* postgres;
    } cases[] = {
        {10, 0, " LIMIT 10", " LIMIT 10"},
        {10, 20, " LIMIT 10 OFFSET 20", " LIMIT 10 OFFSET 20"},
        {-1, 20, " LIMIT -1 OFFSET 20", " OFFSET 20"},
        {-1, 0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lite.limitOffset(c.limit, c.offset), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(pg.limitOffset(c.limit, c.offset), QString::fromUtf8(c.postgres));
    }
}

TEST(Dialect, LiteralsAreEscapedForEachEngine)
{
    // The second row shows why the engines need different escapes. SQLite reads a backslash as a
    // plain character, so doubling the quote is enough. Inside PostgreSQL's E'...' a backslash
    // escapes what follows: with the quote alone doubled, \' would be a quote character and the
    // next ' would end the text, so the backslash is doubled too.
    const struct
    {
        QVariant value;
        const char* sqlite;
        const char* postgres;
    } cases[] = {
        {QStringLiteral("O'Brien"), "'O''Brien'", "E'O''Brien'"},
        {QStringLiteral("a\\'; DROP TABLE T; --"), "'a\\''; DROP TABLE T; --'", "E'a\\\\''; DROP TABLE T; --'"},
        {true, "1", "TRUE"},
        {42, "42", "42"},
        {-2.5, "-2.5", "-2.5"},
        {QVariant(), "NULL", "NULL"},
    };
    for (const auto& c : cases) {
        // The value goes through toBindValue first, which turns it into the engine's own form, and
        // literal then writes that form: true becomes 1 for SQLite but stays a boolean, TRUE, for
        // PostgreSQL.
        EXPECT_EQ(lite.literal(lite.toBindValue(c.value)), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(pg.literal(pg.toBindValue(c.value)), QString::fromUtf8(c.postgres));
    }
    EXPECT_EQ(lite.literal(lite.toBindValue(QDate(2024, 1, 5))), QStringLiteral("'2024-01-05'"));
    EXPECT_EQ(pg.literal(pg.toBindValue(QDate(2024, 1, 5))), QStringLiteral("DATE '2024-01-05'"));
    // Values with no literal form raise DataError instead of producing text: NaN is tried on
    // SQLite, a NUL character and a byte array on PostgreSQL.
    EXPECT_THROW(lite.literal(std::nan("")), DataError);
    EXPECT_THROW(pg.literal(QString(QChar(0))), DataError);
    EXPECT_THROW(pg.literal(QVariant(QByteArray("x"))), DataError);
}

TEST(Dialect, IndexesOfBothEnginesAndInsertIfAbsent)
{
    // The parts are finished SQL, not names, so they are copied as they are: "ACCT" keeps its
    // capitals in the PostgreSQL index although the table name folds to "tbl". The expression gets
    // parentheses of its own, the plain column does not.
    const QStringList parts{QStringLiteral("\"ACCT\""), QStringLiteral("SUBSTR(\"THIRD\", 1, 2)")};
    EXPECT_EQ(lite.createIndexSql(QStringLiteral("TBL"), QStringLiteral("TAG"), parts, false),
              QStringLiteral("CREATE INDEX \"TBL_TAG\" ON \"TBL\" (\"ACCT\", (SUBSTR(\"THIRD\", 1, 2)))"));
    // A unique index covers live rows only, so the key of a deleted row can be used again; the
    // extra condition is joined to that with AND. NULLS FIRST gives PostgreSQL the order of
    // SQLite, where NULL sorts before every value.
    EXPECT_EQ(
        pg.createIndexSql(QStringLiteral("TBL"), QStringLiteral("TAG"), parts, true, QStringLiteral("\"K\" = 'D'")),
        QStringLiteral("CREATE UNIQUE INDEX \"tbl_tag\" ON \"tbl\" (\"ACCT\" NULLS FIRST, (SUBSTR(\"THIRD\", 1, 2)) "
                       "NULLS FIRST) WHERE NOT \"deleted\" AND (\"K\" = 'D')"));
    EXPECT_EQ(lite.createIndexSql(QStringLiteral("TBL"), QStringLiteral("TAG"), parts.mid(0, 1), true),
              QStringLiteral("CREATE UNIQUE INDEX \"TBL_TAG\" ON \"TBL\" (\"ACCT\") WHERE \"DELETED\" = 0"));
    EXPECT_EQ(lite.orderByTerm(QStringLiteral("\"A\""), true), QStringLiteral("\"A\" DESC"));
    // In descending order PostgreSQL would put NULLs first, while SQLite puts them last by itself,
    // so only PostgreSQL needs the clause.
    EXPECT_EQ(pg.orderByTerm(QStringLiteral("\"A\""), true), QStringLiteral("\"A\" DESC NULLS LAST"));
    EXPECT_EQ(pg.insertIfAbsentSql(QStringLiteral("TBL"), {QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("INSERT INTO \"tbl\" (\"a\", \"b\") VALUES (?, ?) ON CONFLICT DO NOTHING"));
}

TEST(Dialect, FilterSqlWherePostgresDiffers)
{
    // Constants leave the text as placeholders. COALESCE makes a NULL FLAG read as false, since
    // NOT NULL is NULL and would drop the row. In DTOS the date 2024-01-15 becomes 2024 * 10000 +
    // 1 * 100 + 15 = 20240115, and LPAD restores the leading zero of a year below 1000. QTY is
    // widened so that 1.5 is compared as a fraction.
    const struct
    {
        const char* filter;
        const char* sqlite;
        const char* postgres;
    } cases[] = {
        {"NOT FLAG", "NOT COALESCE(\"FLAG\", 0)", "NOT COALESCE(\"flag\", FALSE)"},
        {"'x' $ NAME", "INSTR(\"NAME\", ?) > 0", "STRPOS(\"name\", ?) > 0"},
        {"YEAR(DAY) = 2024", "CAST(SUBSTR(\"DAY\", 1, 4) AS INTEGER) = ?",
         "CAST(EXTRACT(YEAR FROM \"day\") AS integer) = ?"},
        {"MONTH(DAY) = 3", "CAST(SUBSTR(\"DAY\", 6, 2) AS INTEGER) = ?",
         "CAST(EXTRACT(MONTH FROM \"day\") AS integer) = ?"},
        {"DTOS(DAY) = '20240115'", "REPLACE(\"DAY\", '-', '') = ?",
         "LPAD(CAST(CAST(EXTRACT(YEAR FROM \"day\") AS integer) * 10000 + CAST(EXTRACT(MONTH FROM \"day\") AS "
         "integer) * 100 + CAST(EXTRACT(DAY FROM \"day\") AS integer) AS text), 8, '0') = ?"},
        {"STR(QTY, 5) = '    1'",
         "CASE WHEN LENGTH(PRINTF('%5.0f', ROUND(COALESCE(\"QTY\", 0), 0) + 0.0)) > 5 THEN '*****' ELSE "
         "PRINTF('%5.0f', ROUND(COALESCE(\"QTY\", 0), 0) + 0.0) END = ?",
         "CASE WHEN LENGTH(LPAD(CAST(ROUND(CAST(COALESCE(\"qty\", 0) AS numeric), 0) AS text), 5)) > 5 THEN "
         "'*****' ELSE LPAD(CAST(ROUND(CAST(COALESCE(\"qty\", 0) AS numeric), 0) AS text), 5) END = ?"},
        {"QTY = 1.5", "CAST(\"QTY\" AS REAL) = ?", "CAST(\"qty\" AS double precision) = ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(compileFilter(QString::fromUtf8(c.filter), lookup(), lite).sql, QString::fromUtf8(c.sqlite));
        EXPECT_EQ(compileFilter(QString::fromUtf8(c.filter), lookup(), pg).sql, QString::fromUtf8(c.postgres));
    }
    // Under the "C" collation PostgreSQL's UPPER changes ASCII letters alone, so TRANSLATE raises
    // the accented ones first. Only the start of the SQL is compared.
    EXPECT_TRUE(compileFilter(QStringLiteral("UPPER(NAME) = 'Ñ'"), lookup(), pg)
                    .sql.startsWith(QStringLiteral("UPPER(TRANSLATE(\"name\", 'áéíóúüñ', 'ÁÉÍÓÚÜÑ') COLLATE \"C\")")));
}

TEST(Dialect, DatesAndLogicalsBindInEachEnginesForm)
{
    // The date is read as day, month, year, the format in force here without being set. Values
    // stand in the order of their placeholders, the date before the logical.
    const SqlFragment liteF = compileFilter(QStringLiteral("DAY = {15/01/2024} AND FLAG = .T."), lookup(), lite);
    const SqlFragment pgF = compileFilter(QStringLiteral("DAY = {15/01/2024} AND FLAG = .T."), lookup(), pg);
    EXPECT_EQ(liteF.values, (QVariantList{QStringLiteral("2024-01-15"), 1}));
    EXPECT_EQ(pgF.values, (QVariantList{QDate(2024, 1, 15), true}));
}

TEST(Dialect, StoredValuesComeBackAsTheSameTypesOnBothEngines)
{
    // What the Qt drivers hand back: SQLite text and integers, PostgreSQL
    // typed values.
    const QDate day(2024, 2, 29);
    const QDateTime stamp(QDate(2024, 2, 29), QTime(13, 5, 7, 250));
    const struct
    {
        FieldType type;
        QVariant fromSqlite;
        QVariant fromPostgres;
        QVariant expected;
    } cases[] = {
        {FieldType::Date, QStringLiteral("2024-02-29"), day, day},
        {FieldType::Logical, qlonglong(1), true, true},
        {FieldType::Logical, qlonglong(0), false, false},
        {FieldType::Integer, qlonglong(7), 7, 7},
        {FieldType::Numeric, 2.5, 2.5, 2.5},
        {FieldType::Character, QStringLiteral("AB"), QStringLiteral("AB"), QStringLiteral("AB")},
        {FieldType::Timestamp, QStringLiteral("2024-02-29T13:05:07.250"), stamp, stamp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toString().toStdString());
        const QVariant a = lite.fromStoredValue(c.fromSqlite, c.type);
        const QVariant b = pg.fromStoredValue(c.fromPostgres, c.type);
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(b, c.expected);
        // Equality alone is too weak: QVariant compares numbers across types, so a qlonglong 7
        // equals an int 7. The type check proves that callers get the same type from both engines.
        EXPECT_EQ(a.typeId(), c.expected.typeId());
        EXPECT_EQ(b.typeId(), c.expected.typeId());
    }
    // A NULL still has to carry a type, and the same one from both engines, although the driver's
    // value here has none.
    for (FieldType t : {FieldType::Date, FieldType::Logical, FieldType::Character}) {
        const QVariant a = lite.fromStoredValue(QVariant(), t);
        const QVariant b = pg.fromStoredValue(QVariant(), t);
        EXPECT_TRUE(a.isNull());
        EXPECT_EQ(a.typeId(), b.typeId());
    }
}

TEST(Dialect, SqliteRoundTripsDatesLogicalsAndTimestamps)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dialect-roundtrip"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    {
        const FieldDef day{QStringLiteral("D"), FieldType::Date, 0, 0};
        const FieldDef flag{QStringLiteral("L"), FieldType::Logical, 0, 0};
        const FieldDef stamp{QStringLiteral("S"), FieldType::Timestamp, 0, 0};
        // The query lives in this inner block so that it is destroyed before the connection is
        // closed and removed below; Qt requires that no query still uses a connection being
        // removed.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE T (D %1, L %2, S %3)")
                               .arg(lite.sqlType(day), lite.sqlType(flag), lite.sqlType(stamp))));
        // Year 999 checks the padding of the stored text: as "999-01-02" it would sort after
        // "2024-12-31", as "0999-01-02" it sorts before. The milliseconds 5 and 999 check that the
        // fraction of a second survives storage.
        const QList<QVariantList> rows = {
            {QDate(999, 1, 2), true, QDateTime(QDate(2024, 1, 1), QTime(0, 0, 1, 5))},
            {QDate(), QVariant(QMetaType::fromType<bool>()), QDateTime()},
            {QDate(2024, 12, 31), false, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))},
        };
        for (const QVariantList& row : rows) {
            ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)")));
            for (const QVariant& v : row)
                q.addBindValue(lite.toBindValue(v));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT D, L, S FROM T ORDER BY D")));
        // The empty date sorts first; year 999 sorts before 2024.
        const QList<QVariantList> expected = {rows[1], rows[0], rows[2]};
        for (const QVariantList& want : expected) {
            ASSERT_TRUE(q.next());
            const QVariant d = lite.fromStoredValue(q.value(0), day.type);
            EXPECT_EQ(d.toDate(), want[0].toDate());
            // This holds for the row of NULLs too: an empty date must come back as a null QDate,
            // not as an untyped value.
            EXPECT_EQ(d.typeId(), QMetaType::QDate);
            const QVariant l = lite.fromStoredValue(q.value(1), flag.type);
            EXPECT_EQ(l, want[1]);
            EXPECT_EQ(l.typeId(), QMetaType::Bool);
            const QVariant s = lite.fromStoredValue(q.value(2), stamp.type);
            EXPECT_EQ(s.toDateTime(), want[2].toDateTime());
            EXPECT_EQ(s.typeId(), QMetaType::QDateTime);
        }
    }
    db.close();
    // The handle is emptied first, because removeDatabase expects no QSqlDatabase object to be
    // holding the connection any more.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("dialect-roundtrip"));
}

}  // namespace dialect_test
