// The dictionary text format: what it accepts, what it refuses and with which
// line, and that the real dictionary of the repository loads and every one of
// its tables can be created.
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDir>
#include <gtest/gtest.h>

namespace data_dictionary_test {

using namespace zav::data;

namespace {

// Both installer tests pass this folder whole to DictionaryInstaller::install, then load its
// global or company subfolder themselves to learn which tables to expect.
QString dictionaryRoot()
{
    return QDir(zav::test::sourceDir()).filePath(QStringLiteral("data/dictionary"));
}

} // namespace

// Adds nothing to the base. It gives the store tests a suite of their own to run per engine, while
// the parsing tests need no store and stay plain TESTs under another suite name.
class DataDictionary : public zav::test::StoreEngineTest
{
};

TEST(DataDictionaryText, ParsesFieldsInColumnOrderWithTypesAndTags)
{
    // The sample mixes what the parser must tolerate: an empty first line, a # comment, uneven
    // spacing and a type written in lower case.
    const Dictionary d = Dictionary::parse(QStringLiteral(R"(
# a comment
table ZavEjemplo
  CODIGO     Character 10
  VALOR      Numeric   14 2
  NUMERO     Integer
  CORTO      Short
  REAL       Double
  FECHA      Date
  ACTIVO     logical
  NOTAS      Memo
  MOMENTO    Timestamp

index CODIGO unique: CODIGO
index PEND: CODIGO+DTOS(FECHA) for: VALOR <> 0 AND NOTAS = 'for: x'
)"));
    ASSERT_EQ(d.tables().size(), 1);
    // The name is looked up in lower case but must come back as written, ZavEjemplo.
    const TableDef* t = d.find(QStringLiteral("zavejemplo"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, QStringLiteral("ZavEjemplo"));
    const QList<FieldType> types = {FieldType::Character, FieldType::Numeric, FieldType::Integer,
                                    FieldType::Short,     FieldType::Double,  FieldType::Date,
                                    FieldType::Logical,   FieldType::Memo,    FieldType::Timestamp};
    // Fatal on a mismatch, because the loop below indexes both lists by the same position.
    ASSERT_EQ(t->fields.size(), types.size());
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(t->fields[i].type, types[i]) << i;
    EXPECT_EQ(t->fields[0].length, 10);
    EXPECT_EQ(t->fields[1].length, 14);
    EXPECT_EQ(t->fields[1].decimals, 2);
    ASSERT_EQ(t->indexes.size(), 2);
    EXPECT_TRUE(t->indexes[0].unique);
    EXPECT_EQ(t->indexes[0].expression, QStringLiteral("CODIGO"));
    EXPECT_FALSE(t->indexes[1].unique);
    EXPECT_EQ(t->indexes[1].expression, QStringLiteral("CODIGO+DTOS(FECHA)"));
    // The second "for:" sits inside a quoted literal and must stay in the condition. Cutting at
    // the last one instead of the first would leave x' as the condition and the rest in the key
    // expression.
    EXPECT_EQ(t->indexes[1].condition, QStringLiteral("VALOR <> 0 AND NOTAS = 'for: x'"));
}

TEST(DataDictionaryText, RefusesMalformedTextNamingTheLine)
{
    struct Case
    {
        const char* text;
        const char* fragment; // part of the message
    };
    // Lines count from 1, so a field before any table is reported at :1: and a length given to a
    // Date on the second line at :2:. Numeric 4 4 is refused because decimals may not take up the
    // whole length.
    const Case cases[] = {
        {"  CODIGO Character 10\n", ":1:"},
        {"table T\n  CODIGO Caracter 10\n", "desconocido"},
        {"table T\n  CODIGO Character\n", "longitud"},
        {"table T\n  FECHA Date 8\n", ":2:"},
        {"table T\n  A Character 1\n  A Character 2\n", "repetido"},
        {"table T\n  RECNO Integer\n", "reservado"},
        {"table T\n  DELETED Logical\n", "reservado"},
        {"table T\n", "no tiene campos"},
        {"table T\n  A Character 1\nindex X A\n", ":3:"},
        {"table T\n  A Character 1\ntable T\n  B Character 1\n", "ya fue definida"},
        {"table T\n  N Numeric 4 4\n", "decimales"},
    };
    for (const Case& c : cases) {
        try {
            Dictionary::parse(QString::fromUtf8(c.text), QStringLiteral("x.tbl"));
            // Reached only when parse returned normally. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fragment))) << qPrintable(e.message());
        }
    }
}

TEST(DataDictionaryText, RefusesMoreThanFifteenTags)
{
    QString text = QStringLiteral("table T\n  A Character 1\n");
    // Sixteen tags, I0 to I15, one over the limit. Their names differ, so a repeated name cannot
    // be the reason for the refusal.
    for (int i = 0; i < 16; ++i)
        text += QStringLiteral("index I%1: A\n").arg(i);
    EXPECT_THROW(Dictionary::parse(text), DataError);
}

TEST_P(DataDictionary, InstallCreatesEveryGlobalTableOfTheRepository)
{
    zav::test::TempStore global(engine());
    DictionaryInstaller::install(*global.store(), dictionaryRoot());
    const Dictionary globalDict = Dictionary::loadFolder(QDir(dictionaryRoot()).filePath(QStringLiteral("global")));
    // An empty dictionary would let the loop below pass without checking a single table, so one
    // known table is required first.
    ASSERT_NE(globalDict.find(QStringLiteral("ZAVSTRUC")), nullptr);
    for (const TableDef& t : globalDict.tables())
        EXPECT_TRUE(global.store()->hasTable(t.name)) << qPrintable(t.name);
    // Installing again keeps the tables and replaces the dictionary rows.
    EXPECT_NO_THROW(DictionaryInstaller::install(*global.store(), dictionaryRoot()));
}

TEST_P(DataDictionary, EveryCompanyTableOfTheRepositoryCanBeCreatedFromItsRows)
{
    const QString companyFolder = QDir(dictionaryRoot()).filePath(QStringLiteral("company"));
    // Skipping returns from the test here, before any store is made.
    if (!QDir(companyFolder).exists())
        GTEST_SKIP() << "the repository has no company dictionary yet";
    zav::test::TempStore global(engine());
    DictionaryInstaller::install(*global.store(), dictionaryRoot());
    const Dictionary company = Dictionary::loadFolder(companyFolder);
    // A second store, apart from the installed one, receives the company tables. They are built
    // from the parsed files; the installed rows are only counted.
    zav::test::TempStore year(engine());
    for (const TableDef& t : company.tables())
        EXPECT_NO_THROW(year.store()->createTable(t)) << qPrintable(t.name);
    auto structure = global.openTable(QStringLiteral("ZAVSTRUC"));
    int fields = 0;
    for (const TableDef& t : company.tables())
        fields += int(t.fields.size());
    // ZAVSTRUC must hold one row per company field and ZAVFILES one per company table: two tables
    // of 3 and 4 fields would give 7 and 2. Rows for the global tables would break both counts.
    EXPECT_EQ(structure->recordCount(), fields);
    auto files = global.openTable(QStringLiteral("ZAVFILES"));
    EXPECT_EQ(files->recordCount(), company.tables().size());
}

// TEST_P cases run only once their suite is instantiated, so without this line the two install
// tests would not run.
ZAV_INSTANTIATE_ENGINE_SUITE(DataDictionary);

}  // namespace data_dictionary_test
