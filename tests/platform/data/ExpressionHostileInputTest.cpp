// Filters nobody would write on purpose, as a user may still type them where
// a window takes a filter: nestings thousands deep, chains of tens of
// thousands of terms, digits of other scripts and dates made of punctuation.
// Each one, given to a table of each engine, either selects exactly the rows
// it describes or is refused with the data layer's error; none may crash the
// program or run for minutes.
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace expression_hostile_input_test {

using namespace zav::data;
using zav::test::TempStore;

namespace {

const char* kLayout = R"(
table HOSTIL
  CODIGO Character 6
  NOMBRE Character 20
  NUMERO Integer
  VALOR  Numeric 10 2
  FECHA  Date
  ACTIVO Logical
index CODIGO: CODIGO
)";

QString repeated(const char* text, int times)
{
    return QString::fromUtf8(text).repeated(times);
}

// A chain of terms "NUMERO = <first> OR NUMERO = <first + 1> ...".
QString numberChain(const char* op, int terms, int first)
{
    QStringList parts;
    parts.reserve(terms);
    for (int i = 0; i < terms; ++i)
        parts << QStringLiteral("NUMERO = %1").arg(first + i);
    return parts.join(QLatin1Char(' ') + QString::fromUtf8(op) + QLatin1Char(' '));
}

// The filter as STR(LEN(...)) nested pairs deep around NOMBRE.
QString strLenTower(int pairs)
{
    return repeated("STR(LEN(", pairs) + QStringLiteral("NOMBRE") + repeated("))", pairs);
}

class ExpressionHostileInput : public zav::test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        m_store = std::make_unique<TempStore>(engine(), QString::fromUtf8(kLayout));
        m_store->insertRows(QStringLiteral("HOSTIL"), {"CODIGO", "NOMBRE", "NUMERO", "VALOR", "FECHA", "ACTIVO"},
                            {
                                {"R1", "caja", 3, 12.5, QDate(2024, 1, 15), true},
                                {"R2", "bancos", 0, 0.0, QVariant(), false},
                                {"R3", "", 1234, -3.0, QDate(2023, 12, 31), QVariant()},
                                {"R4", "proveedores", 12, 7.0, QDate(2024, 3, 1), true},
                            });
        m_table = m_store->openTable(QStringLiteral("HOSTIL"), QStringLiteral("CODIGO"));
    }

    // The codes the filter selects, blank-separated, or the message of the
    // data layer's error prefixed with "error: ".
    QString select(const QString& filter)
    {
        try {
            m_table->setFiltered(false);
            m_table->setFilter(filter);
            m_table->setFiltered(true);
            QStringList codes;
            for (m_table->first(); !m_table->eof(); m_table->next())
                codes << m_table->fieldByName(QStringLiteral("CODIGO"))->asString();
            return codes.join(QLatin1Char(' '));
        } catch (const DataError& e) {
            return QStringLiteral("error: ") + e.message();
        }
    }

    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<Table> m_table;
};

} // namespace

TEST_P(ExpressionHostileInput, EachGivesTheRightRowsOrTheDataLayersError)
{
    // What the filter gives: the rows it selects, or, when refused is set,
    // the compiler's error naming the problem. SQL nested as deep as the
    // towers may be beyond SQLite's parser, which then refuses it: the data
    // layer's error too.
    const struct
    {
        const char* name;
        QString filter;
        const char* rows;
        const char* refused;
        bool deepSql = false;
    } cases[] = {
        {"2,400 parentheses", repeated("(", 2400) + QStringLiteral("ACTIVO") + repeated(")", 2400), nullptr, "anida"},
        {"NOT 5,300 times", repeated("NOT ", 5300) + QStringLiteral("ACTIVO"), nullptr, "anida"},
        {"UPPER( 1,900 deep", repeated("UPPER(", 1900) + QStringLiteral("NOMBRE") + repeated(")", 1900) + " = 'CAJA'",
         nullptr, "anida"},
        {"150 parentheses", repeated("(", 150) + QStringLiteral("ACTIVO") + repeated(")", 150), "R1 R4", nullptr},
        // LEN of a STR() without a width is 10, whatever the name.
        {"STR(LEN( 18 deep", strLenTower(18) + QStringLiteral(" = '        10'"), "R1 R2 R3 R4", nullptr, true},
        {"STR(LEN( 30 deep", strLenTower(30) + QStringLiteral(" = '        10'"), "R1 R2 R3 R4", nullptr, true},
        {"OR of 50,000 terms", numberChain("OR", 50000, 100000) + QStringLiteral(" OR NUMERO = 12"), "R4", nullptr},
        {"OR of 5,000 terms", numberChain("OR", 5000, 1000), "R3", nullptr},
        {"AND of 5,000 terms", numberChain("AND", 5000, 1), nullptr, "reúne más de 256 condiciones"},
        {"AND of 256 terms", numberChain("AND", 256, 1), "", nullptr},
        {"Arabic-Indic digit", QStringLiteral("NUMERO = ٣"), nullptr, "inesperado"},
        {"fullwidth digit", QStringLiteral("NUMERO = １"), nullptr, "inesperado"},
        {"digit of another script inside a number", QStringLiteral("NUMERO = 12٣4"), nullptr, "inesperado"},
        {"LEFT() length in another script", QStringLiteral("LEFT(NOMBRE, ٢) = 'ca'"), nullptr, "inesperado"},
        {"ASCII digits", QStringLiteral("NUMERO = 3 OR NUMERO = 1234"), "R1 R3", nullptr},
        {"date of punctuation", QStringLiteral("FECHA >= {';--}"), nullptr, "Fecha no válida"},
        {"date of punctuation, equal", QStringLiteral("FECHA = {';--}"), nullptr, "Fecha no válida"},
        {"empty date as written", QStringLiteral("FECHA = {  /  /    }"), "R2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = select(c.filter);
        if (c.refused) {
            EXPECT_TRUE(got.startsWith(QStringLiteral("error: Expresión no válida")) &&
                        got.contains(QString::fromUtf8(c.refused)))
                << got.left(300).toStdString();
        } else if (!(c.deepSql && engine() == Dialect::Engine::Sqlite &&
                     got.startsWith(QStringLiteral("error: Error de base de datos")))) {
            EXPECT_EQ(got.left(300).toStdString(), c.rows);
        }
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(ExpressionHostileInput);

}  // namespace expression_hostile_input_test
