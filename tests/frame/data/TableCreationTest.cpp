// Creating a company-year table from the ZAVSTRUC/ZAVFILES rows of the global
// folder, and deleting a folder tree.
#include "frame/data/TableCreation.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace table_creation_test {

using namespace zav::data;
using zav::test::ScriptedDialogs;
using zav::test::TempStore;

namespace {

// Dictionary text in the form Dictionary::parse reads. TBLKONHI carries a unique tag, a
// conditional one and one keyed on an expression. TBLPAIVA has no tag, and its name is the
// beginning of TBLPAIVA2.
const char* kCompany = R"(
table TBLKONHI
  CDGOCTA Character 20
  SAN01   Numeric 16 2
  MDB01   Numeric 16 2
  USER    Character 10
  FCORTE  Date
index CDGOCTA unique: CDGOCTA
index CONMOV: CDGOCTA for: MDB01 <> 0
index FECHA: DTOS(FCORTE)+CDGOCTA
table TBLPAIVA
  CDGOIVA Character 2
  PORCIVA Numeric 6 2
table TBLPAIVA2
  CDGOIVA Character 2
  CUENTA  Character 20
  OTRO    Character 1
index CDGOIVA: CDGOIVA
)";

// The global folder: ZAVSTRUC and ZAVFILES as the repository defines them,
// filled from kCompany.
class TableCreation : public ::testing::Test
{
protected:
    // The order matters: both dictionary tables must exist in the global store before
    // fillDictionaryTables writes their rows, and the Table objects then work on that same store
    // through its connection.
    void SetUp() override
    {
        const QDir dict(QDir(zav::test::sourceDir()).filePath(QStringLiteral("data/dictionary/global")));
        global.store()->createTable(
            *Dictionary::loadFile(dict.filePath(QStringLiteral("ZAVSTRUC.tbl"))).find(QStringLiteral("ZAVSTRUC")));
        global.store()->createTable(
            *Dictionary::loadFile(dict.filePath(QStringLiteral("ZAVFILES.tbl"))).find(QStringLiteral("ZAVFILES")));
        DictionaryInstaller::fillDictionaryTables(*global.store(), Dictionary::parse(QString::fromUtf8(kCompany)));
        estructura = std::make_unique<Table>(&global.connection());
        estructura->setTableName(QStringLiteral("ZAVSTRUC.DBF"));
        estructura->setIndexName(QStringLiteral("MAESTRO"));
        indices = std::make_unique<Table>(&global.connection());
        indices->setTableName(QStringLiteral("ZAVFILES.DBF"));
        indices->setIndexName(QStringLiteral("MAESTRO"));
    }

    // Adds a ZAVFILES row by hand: slots as {key, unique, condition, name}.
    void addIndexRow(const char* table, int noKeys, const QList<QStringList>& slots)
    {
        // NO_KEYS is given apart from the slots, so a row can declare fewer keys than it fills in.
        QStringList fields{QStringLiteral("MAESTRO"), QStringLiteral("NO_KEYS")};
        QVariantList values{QString::fromUtf8(table), noKeys};
        // Each slot adds four columns and must bring exactly four strings in the same order; a
        // shorter or longer slot would shift the values after it into the wrong columns.
        for (int k = 0; k < slots.size(); ++k) {
            const QString suffix = DictionaryInstaller::slotSuffix(k);
            fields << QStringLiteral("KEY") + suffix << QStringLiteral("UNIQUE") + suffix
                   << QStringLiteral("CONDIT") + suffix << QStringLiteral("KNME") + suffix;
            for (const QString& v : slots[k])
                values << v;
        }
        BulkInsert bulk(*global.store(), QStringLiteral("ZAVFILES"), fields);
        bulk.add(values);
        bulk.finish();
    }

    // Writes no ZAVFILES row, so a table described only through this helper gets no tags.
    void addFieldRow(const char* table, const char* field, const char* type, int len, int dec)
    {
        global.insertRows(QStringLiteral("ZAVSTRUC"), {"MAESTRO", "FIELD_NAME", "FIELD_TYPE", "FIELD_LEN", "FIELD_DEC"},
                          {{QString::fromUtf8(table), QString::fromUtf8(field), QString::fromUtf8(type), len, dec}});
    }

    // Passes the two dictionary tables explicitly, so it does not depend on what
    // SetDictionaryTables has registered.
    bool create(const char* table)
    {
        return zav::CreateTableFromDictionary(year.path(), QString::fromUtf8(table), *estructura, *indices);
    }

    // Null when the table was not created; tests that dereference the result first assert that
    // create() succeeded.
    std::shared_ptr<const TableSchema> created(const char* table)
    {
        return year.store()->findSchema(QString::fromUtf8(table));
    }

    // Members are destroyed in reverse order, so the two Table objects go before the global store
    // whose connection they point to.
    ScriptedDialogs dialogs;
    TempStore global;
    TempStore year;
    std::unique_ptr<Table> estructura;
    std::unique_ptr<Table> indices;
};

QStringList fieldNames(const TableSchema& schema)
{
    QStringList names;
    for (const FieldDef& f : schema.def.fields)
        names << f.name;
    return names;
}

} // namespace

TEST_F(TableCreation, CreatesColumnsInDictionaryOrderWithEveryTag)
{
    ASSERT_TRUE(create("TBLKONHI"));
    EXPECT_TRUE(dialogs.requests().isEmpty());
    auto schema = created("TBLKONHI");
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(fieldNames(*schema), (QStringList{"CDGOCTA", "SAN01", "MDB01", "USER", "FCORTE"}));
    EXPECT_EQ(schema->def.fields[1].type, FieldType::Numeric);
    EXPECT_EQ(schema->def.fields[1].length, 16);
    EXPECT_EQ(schema->def.fields[1].decimals, 2);
    ASSERT_EQ(schema->def.indexes.size(), 3);
    EXPECT_EQ(schema->def.indexes[0].name, QStringLiteral("CDGOCTA"));
    EXPECT_TRUE(schema->def.indexes[0].unique);
    EXPECT_EQ(schema->def.indexes[1].condition, QStringLiteral("MDB01 <> 0"));
    EXPECT_FALSE(schema->def.indexes[1].unique);
    EXPECT_EQ(schema->def.indexes[2].expression, QStringLiteral("DTOS(FCORTE)+CDGOCTA"));
}

TEST_F(TableCreation, NameIsMatchedWholeNotAsAPrefix)
{
    ASSERT_TRUE(create("TBLPAIVA"));
    // Matching by prefix would also bring in the columns of TBLPAIVA2, such as CUENTA and OTRO.
    EXPECT_EQ(fieldNames(*created("TBLPAIVA")), (QStringList{"CDGOIVA", "PORCIVA"}));
    EXPECT_TRUE(created("TBLPAIVA")->def.indexes.isEmpty()); // NO_KEYS 0
    ASSERT_TRUE(create("TBLPAIVA2"));
    EXPECT_EQ(created("TBLPAIVA2")->def.indexes.size(), 1);
}

TEST_F(TableCreation, IndexRowsDecideWhichTagsAreMade)
{
    struct Case
    {
        const char* table;
        // -1 stands for no ZAVFILES row at all: the loop adds one only for 0 or more.
        int noKeys;
        QList<QStringList> slots;
        QStringList expected; // tags created
    };
    // Tags come from the slots below NO_KEYS whose key is not empty. In MASALLA, NO_KEYS is 2:
    // slot 0 makes TA, slot 1 has an empty key and makes none, and slot 2 lies past the limit, so
    // TB is not made.
    const QList<Case> cases = {
        {"SINFILA", -1, {}, {}},                    // no ZAVFILES row
        {"CEROKEYS", 0, {{"A", "1", "", "A"}}, {}}, // NO_KEYS 0: slots ignored
        {"MASALLA", 2, {{"A", "1", "", "TA"}, {"", "", "", "VACIA"}, {"B", "", "", "TB"}}, {"TA"}},
        {"TRES", 3, {{"A", "", "", "TA"}, {"B", "1", "A <> ''", "TB"}, {"A+B", "", "", "TAB"}}, {"TA", "TB", "TAB"}},
    };
    // All cases share one pair of stores, so each needs a table name of its own.
    for (const Case& c : cases) {
        addFieldRow(c.table, "A", "Character", 5, 0);
        addFieldRow(c.table, "B", "Character", 5, 0);
        if (c.noKeys >= 0)
            addIndexRow(c.table, c.noKeys, c.slots);
        ASSERT_TRUE(create(c.table)) << c.table;
        QStringList tags;
        for (const IndexDef& idx : created(c.table)->def.indexes)
            tags << idx.name;
        EXPECT_EQ(tags, c.expected) << c.table;
    }
    EXPECT_TRUE(created("TRES")->index(QStringLiteral("TB"))->def.unique);
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

// Each failure must return false and show its own message. The dialogs are cleared between steps
// so that a message from an earlier step cannot satisfy a later check.
TEST_F(TableCreation, FailuresAreShownAndGiveFalse)
{
    // No ZAVSTRUC rows: an empty field list, refused.
    EXPECT_FALSE(create("NOEXISTE"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Fallo Creando Tabla NOEXISTE.DBF")));
    EXPECT_EQ(created("NOEXISTE"), nullptr);

    // A tag the engine cannot build.
    addFieldRow("MALINDICE", "A", "Character", 5, 0);
    // The key names a column the table does not have; its only field is A.
    addIndexRow("MALINDICE", 1, {{"NOEXISTE", "", "", "MAL"}});
    dialogs.clear();
    EXPECT_FALSE(create("MALINDICE"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Fallo Creando Tabla MALINDICE.DBF")));

    // A folder that cannot be reached.
    dialogs.clear();
    const QString missing = year.path() + QStringLiteral("/no/existe");
    EXPECT_FALSE(zav::CreateTableFromDictionary(missing, QStringLiteral("TBLPAIVA"), *estructura, *indices));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Error de Conexión Al Directorio \r") + missing));

    // Without registered dictionary tables the routine cannot work.
    dialogs.clear();
    // The registration outlives a single call and serves the overload without table arguments, so
    // null pointers make that overload fail.
    zav::SetDictionaryTables(nullptr, nullptr);
    EXPECT_FALSE(zav::CreateTableFromDictionary(year.path(), QStringLiteral("TBLPAIVA")));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Fallo Creando Objeto para TBLPAIVA.DBF")));
    zav::SetDictionaryTables(estructura.get(), indices.get());
    // The same call succeeds once the tables are registered, which shows that only the
    // registration was lacking before.
    EXPECT_TRUE(zav::CreateTableFromDictionary(year.path(), QStringLiteral("TBLPAIVA")));
    // The fixture destroys both tables after the test, so the registered pointers must be dropped
    // before they dangle.
    zav::SetDictionaryTables(nullptr, nullptr);
}

TEST_F(TableCreation, FieldDefinitionAndIndexSlotsReadTheCurrentRow)
{
    estructura->open();
    // The filter leaves only the rows of TBLKONHI, so first, next and last step through its fields
    // in dictionary order.
    estructura->setFilter(QStringLiteral("MAESTRO = :m"), {{"m", "TBLKONHI"}});
    estructura->setFiltered(true);
    estructura->first();
    // One definition is name, type, length and decimals joined by commas and closed by a
    // semicolon; decimals the dictionary omits come out as 0.
    EXPECT_EQ(zav::BuildFieldDefinition(*estructura), QStringLiteral("CDGOCTA,Character,20,0;"));
    estructura->next();
    EXPECT_EQ(zav::BuildFieldDefinition(*estructura), QStringLiteral("SAN01,Numeric,16,2;"));
    estructura->last();
    // The dictionary gives a Date no width, so its length is written as 0.
    EXPECT_EQ(zav::BuildFieldDefinition(*estructura), QStringLiteral("FCORTE,Date,0,0;"));

    indices->open();
    // ReadIndexDefinitions reads the row the table stands on, so the row has to be located first.
    ASSERT_TRUE(indices->locate(QStringLiteral("MAESTRO"), QStringLiteral("TBLKONHI")));
    // The leftover "x" shows that the list is replaced, not appended to: afterwards it holds
    // kIndexSlots entries and begins with CDGOCTA.
    QStringList keys{"x"}, conditions, names, uniques;
    zav::ReadIndexDefinitions(*indices, keys, conditions, names, uniques);
    ASSERT_EQ(keys.size(), zav::kIndexSlots);
    // Slots past the third tag are still returned, as empty strings, so the position in the list
    // equals the slot number.
    EXPECT_EQ(keys.mid(0, 4), (QStringList{"CDGOCTA", "CDGOCTA", "DTOS(FCORTE)+CDGOCTA", ""}));
    EXPECT_EQ(uniques.mid(0, 3), (QStringList{"1", "", ""}));
    EXPECT_EQ(conditions[1], QStringLiteral("MDB01 <> 0"));
    EXPECT_EQ(names.mid(0, 3), (QStringList{"CDGOCTA", "CONMOV", "FECHA"}));
    EXPECT_EQ(names.last(), QString());
}

TEST(DeleteDirectoryTree, RemovesTheWholeTreeWithoutFollowingLinks)
{
    ScriptedDialogs dialogs;
    // The link's target lives in a separate temporary folder, so keep.txt can vanish only if the
    // deletion goes through the link.
    QTemporaryDir outside;
    QFile keep(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("EMPRESA"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/MVTO2024/sub")));
    QFile f(root + QStringLiteral("/MVTO2024/sub/datos.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // On Unix a leading dot hides the file from a plain directory listing. Were it skipped, the
    // root would not be empty and could not be removed.
    QFile hidden(root + QStringLiteral("/.oculto"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    ASSERT_TRUE(QFile::link(outside.path(), root + QStringLiteral("/enlace")));
    EXPECT_TRUE(zav::DeleteDirectoryTree(root));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(keep.exists()); // the link was removed, not followed
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST(DeleteDirectoryTree, ReadOnlySubfolderIsReportedForItsParent)
{
    ScriptedDialogs dialogs;
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("EMPRESA"));
    const QString locked = root + QStringLiteral("/SOLOLECTURA");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile f(locked + QStringLiteral("/a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Removing a file needs write permission on the folder that holds it. Without it a.txt stays,
    // so SOLOLECTURA is not empty and cannot be removed either.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(zav::DeleteDirectoryTree(root));
    // Comparing the whole list also proves that a single message is shown, naming the root and not
    // the locked subfolder.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Error al intentar eliminar directorio ") + root});
    // Write permission is given back so that the temporary folder can clear what is left when it
    // is destroyed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace table_creation_test
