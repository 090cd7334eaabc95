// The installation-data loader: a text wider than its field is refused with
// the file, the line and the field named, never cut into another value; and
// every file the program carries (installation rows, demo company) loads.
#include "frame/data/CsvTableLoader.h"

#include "frame/data/FiscalYearSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zav;

namespace CsvTableLoaderTest {

int rowsIn(data::Store& store, const QString& table)
{
    QSqlQuery q = store.execute(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

TEST(CsvTableLoader, ATextWiderThanItsFieldIsRefusedByFileLineAndField)
{
    test::TempStore ts(QStringLiteral("table REFER\n  TPADRE Character 5\n  CPADRE Character 32\n"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("REFER.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A quoted field over two lines and a blank line before the bad row: the
    // line named is the file's, not the row's number. Trailing blanks are
    // no width: values are stored without them.
    file.write("TPADRE,CPADRE\nKONCB,\"CDGOCTA;\nNITBCTA;\"\n\nPARFT  ,CDGOFTE;\nSERIAL,CODIGO;\n");
    file.close();
    try {
        CsvTableLoader::load(*ts.store(), QStringLiteral("REFER"), path);
        ADD_FAILURE() << "a six-character code went into a five-character field";
    } catch (const data::DataError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("REFER.csv, línea 6: el valor \"SERIAL\" de TPADRE tiene 6 caracteres y el "
                                 "campo admite 5"));
    }
    EXPECT_EQ(rowsIn(*ts.store(), QStringLiteral("REFER")), 0) << "nothing of the file is loaded";
}

// The rows the program carries, each file into the table it names, as the
// installer and the demo load them.
TEST(CsvTableLoader, EveryInstallationAndDemoFileLoads)
{
    const QString data = test::sourcePath(QStringLiteral("data"));
    test::TempStore global;
    const data::Dictionary globalTables =
        data::Dictionary::loadFolder(QDir(data).filePath(QStringLiteral("dictionary/global")));
    for (const data::TableDef& table : globalTables.tables())
        global.store()->createTable(table);
    const QDir install(QDir(data).filePath(QStringLiteral("install")));
    const QStringList installFiles = install.entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_FALSE(installFiles.isEmpty());
    for (const QString& file : installFiles) {
        SCOPED_TRACE(file.toStdString());
        const QString table = QFileInfo(file).completeBaseName();
        EXPECT_GT(CsvTableLoader::load(*global.store(), table, install.filePath(file)), 0);
    }

    test::TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    ASSERT_TRUE(inst.addCompanyYear(QStringLiteral("DEMO"), 2024));
    auto year = data::Store::open(
        FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("DEMO"), 2024));
    const QDir demo(QDir(data).filePath(QStringLiteral("demo")));
    const QStringList demoFiles = demo.entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_FALSE(demoFiles.isEmpty());
    for (const QString& file : demoFiles) {
        SCOPED_TRACE(file.toStdString());
        const QString table = QFileInfo(file).completeBaseName();
        const int before = rowsIn(*year, table);
        const qint64 loaded = CsvTableLoader::load(*year, table, demo.filePath(file));
        EXPECT_GT(loaded, 0);
        EXPECT_EQ(rowsIn(*year, table), before + loaded);
    }
}

} // namespace CsvTableLoaderTest
