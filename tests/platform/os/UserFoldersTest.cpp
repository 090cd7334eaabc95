// The per-user folders of a test program: its own, in a temporary folder,
// never the real user's configuration or runtime folders; a test that would
// leave later code on the real ones fails.
#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace user_folders_test {

using namespace zav;

namespace {

TEST(UserFolders, ATestProgramWorksInUserFoldersOfItsOwn)
{
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    const QString config = QDir(os::userConfigDir()).canonicalPath();
    const QString runtime = QDir(os::userRuntimeDir()).canonicalPath();
    for (const QString& folder : {config, runtime}) {
        EXPECT_TRUE(folder.startsWith(temp + QLatin1Char('/'))) << folder.toStdString();
        EXPECT_FALSE(folder.startsWith(QDir::homePath() + QLatin1Char('/'))) << folder.toStdString();
    }
    // One folder of the program's own holds both.
    EXPECT_EQ(config.section(QLatin1Char('/'), 0, temp.count(QLatin1Char('/')) + 1),
              runtime.section(QLatin1Char('/'), 0, temp.count(QLatin1Char('/')) + 1));
}

// Run only by the test below: leaves the variable of the user folder unset,
// as a careless test would.
TEST(UserFolders, DISABLED_LeavesTheUserFolderUnset)
{
    qunsetenv("ZAVRINO_USER_DIR");
}

TEST(UserFolders, ATestThatLeavesLaterCodeOnTheRealUsersFoldersFails)
{
    QProcess copy;
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=UserFolders.DISABLED_LeavesTheUserFolderUnset")});
    ASSERT_TRUE(copy.waitForFinished(60000));
    const QString printed = QString::fromLocal8Bit(copy.readAll());
    EXPECT_NE(copy.exitCode(), 0) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("ZAVRINO_USER_DIR was left"))) << printed.toStdString();
}

} // namespace

} // namespace user_folders_test
