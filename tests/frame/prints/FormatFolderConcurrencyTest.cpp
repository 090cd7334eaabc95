// Two processes making format folders at once on one installation: every
// module ends with one folder and no two folders share a number.
#include "frame/prints/FormatCatalogue.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/PeerTests.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace format_folder_concurrency_test {

using namespace zav;

// The parent sets these variables and the child reads them, both through the same constants, so
// the two sides cannot disagree on a name.
const char* const kFolderVariable = "ZAV_FOLDER_PEER_STORE";
const char* const kEngineVariable = "ZAV_FOLDER_PEER_ENGINE";
const char* const kOrderVariable = "ZAV_FOLDER_PEER_ORDER";
// One character per module: 9 digits and 26 letters make 35 folders. The child creates them from
// this string and the parent builds its expected list from it.
const QString kModules = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

QString folderDictionary()
{
    QFile f(test::sourcePath(QStringLiteral("data/dictionary/global/RBFOLDER.tbl")));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Run only as a child of the test below: makes the folder of every module,
// in the order it is told.
TEST(FormatFolderConcurrencyTest, DISABLED_PeerMakesEveryModulesFolder)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // The DISABLED_ prefix keeps this out of ordinary runs; the skip covers a run that includes
    // disabled tests without the parent's variables.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection connection;
    connection.setConnectPath(folder);
    FormatCatalogue catalogue(connection);
    QString modules = kModules;
    // One process goes from 1 to Z and the other from Z to 1. They compete for folder numbers
    // throughout, and at an even pace they ask for the same module around I, the middle one.
    if (qEnvironmentVariable(kOrderVariable) == QLatin1String("reverse"))
        std::reverse(modules.begin(), modules.end());
    for (const QChar module : modules)
        EXPECT_GT(catalogue.CreateFormatFolder(QString(module), QStringLiteral("Formatos ") + module), 0);
}

class FormatFolderConcurrency : public test::StoreEngineTest
{
};

TEST_P(FormatFolderConcurrency, TwoProcessesEndWithOneFolderPerModuleEachNumberedApart)
{
    test::TempStore store(engine(), folderDictionary());
    const char* const orders[] = {"forward", "reverse"};
    test::RunPeerCopies(
        QStringLiteral("FormatFolderConcurrencyTest.DISABLED_PeerMakesEveryModulesFolder"), 2,
        [&](int copy) -> QList<std::pair<QString, QString>> {
            // Copy 0 goes forward and copy 1 in reverse, so the number of copies must not exceed
            // the entries in orders.
            const char* order = orders[copy];
            return {{QLatin1String(kFolderVariable), store.path()},
                    {QLatin1String(kOrderVariable), QLatin1String(order)},
                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
        },
        5 * 60 * 1000);

    auto folders = store.openTable(QStringLiteral("RBFOLDER"));
    // The set drops repeats and the list keeps them. A module with two folders would give 36 names
    // instead of 35; two modules sharing a number would leave 35 names but only 34 numbers.
    QSet<int> numbers;
    QStringList modules;
    for (folders->first(); !folders->eof(); folders->next()) {
        numbers.insert(folders->fieldByName(QStringLiteral("FOLDERID"))->asInteger());
        modules << folders->fieldByName(QStringLiteral("MODULO"))->asString();
    }
    // Both lists are sorted because row order depends on which process got there first.
    modules.sort();
    QStringList expected;
    for (const QChar m : kModules)
        expected << QString(m);
    expected.sort();
    EXPECT_EQ(modules, expected);
    EXPECT_EQ(numbers.size(), int(kModules.size()));
}

ZAV_INSTANTIATE_ENGINE_SUITE(FormatFolderConcurrency);

} // namespace format_folder_concurrency_test
