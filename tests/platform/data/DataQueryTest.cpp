// Queries: :name parameters bound as values, read-only results navigated like
// tables, column types taken from the dictionary.
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDate>
#include <gtest/gtest.h>

namespace data_query_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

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
    const QString sql = Query::positional(
        QStringLiteral("SELECT ':no', \"a:b\" FROM T -- :nada\nWHERE A = :a AND B = :A AND C::text = :b /* :x */"),
        {{"a", 1}, {"B", "dos"}}, &values);
    EXPECT_EQ(sql,
              QStringLiteral("SELECT ':no', \"a:b\" FROM T -- :nada\nWHERE A = ? AND B = ? AND C::text = ? /* :x */"));
    EXPECT_EQ(values, (QVariantList{1, 1, "dos"}));
    EXPECT_THROW(Query::positional(QStringLiteral("SELECT :falta"), {}, nullptr), DataError);
}

TEST_P(DataQuery, ReadsTypedRowsWithParametersAndNavigatesLikeATable)
{
    TempStore ts(engine(), QString::fromUtf8(kLayout));
    ts.insertRows(
        QStringLiteral("MOVTOS"), {"CDGOCTA", "FECHMVK", "VALOR"},
        {{"1105", QDate(2024, 1, 10), 5.0}, {"1105", QDate(2024, 2, 10), 7.0}, {"1110", QDate(2024, 3, 1), 1.0}});
    Query q(&ts.connection());
    q.setSql(QStringLiteral("SELECT CDGOCTA, FECHMVK, VALOR FROM MOVTOS WHERE FECHMVK >= :desde AND FECHMVK <= :hasta "
                            "ORDER BY FECHMVK"));
    q.bind(QStringLiteral("desde"), QDate(2024, 1, 1));
    q.bind(QStringLiteral(":hasta"), QDate(2024, 2, 28));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHMVK"))->dataType(), FieldType::Date);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FECHMVK"))->asDateTime().date(), QDate(2024, 1, 10));
    q.next();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("VALOR"))->asFloat(), 7.0);
    EXPECT_EQ(q.recNo(), 2);
    q.next();
    EXPECT_TRUE(q.eof());
    q.prior(); // from the last row
    EXPECT_FALSE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_TRUE(q.locate(QStringLiteral("VALOR"), 7.0));
    EXPECT_THROW(q.edit(), DataError);

    Query sum(&ts.connection());
    sum.setSql(QStringLiteral("SELECT SUM(VALOR) AS TOTAL FROM MOVTOS WHERE CDGOCTA = :c"));
    sum.bind(QStringLiteral("c"), QStringLiteral("1105"));
    sum.open();
    EXPECT_DOUBLE_EQ(sum.field(0)->asFloat(), 12.0);
    sum.close();
    sum.bind(QStringLiteral("c"), QStringLiteral("9999"));
    sum.open();
    EXPECT_TRUE(sum.field(0)->isNull());
}

ZAV_INSTANTIATE_ENGINE_SUITE(DataQuery);

}  // namespace data_query_test
