// The global data module: the engine date format taken from the short-date
// pattern, the separators, the alias file (written, never followed by its
// connections) and the folders its connections may reach.
#include "frame/data/TdmGlobal.h"
#include "frame/core/Parametros.h"
#include "frame/data/AdsAlias.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Expression.h"
#include "platform/data/Store.h"
#include "platform/os/IniFile.h"
#include "support/LocaleFixture.h"
#include "support/PeerTests.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>

namespace tdm_global_test {

using namespace zav;
using zav::test::LocaleFixture;
using zav::test::ScriptedDialogs;

namespace {

// Every test gets its own per-user folder (the alias file lives there) and
// leaves the engine's date format and the alias resolver as it found them.
class GlobalModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousUserDir = qgetenv("ZAVRINO_USER_DIR");
        qputenv("ZAVRINO_USER_DIR", m_userDir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        data::setEngineDateFormat(QStringLiteral("DD/MM/CCYY"));
        data::Connection::setAliasResolver({});
        if (m_previousUserDir.isEmpty())
            qunsetenv("ZAVRINO_USER_DIR");
        else
            qputenv("ZAVRINO_USER_DIR", m_previousUserDir);
    }

    static os::LocaleSettings settings(const QString& pattern, QChar separator)
    {
        return os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), pattern, separator};
    }

    QTemporaryDir m_userDir;
    QByteArray m_previousUserDir;
};

struct FormatCase
{
    const char* pattern;
    char separator;
    const char* expected;
};

class DateFormatDerivation : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(DateFormatDerivation, YearPartBecomesFourDigitsOthersUpperCased)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(TdmGlobal::EngineDateFormatFor(QString::fromLatin1(c.pattern), QLatin1Char(c.separator)),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Patterns, DateFormatDerivation,
                         ::testing::Values(FormatCase{"dd/MM/yyyy", '/', "DD/MM/CCYY"},
                                           FormatCase{"M/d/yy", '/', "M/D/CCYY"},
                                           FormatCase{"yyyy-MM-dd", '-', "CCYY-MM-DD"},
                                           FormatCase{"yyyy/MM/dd", '/', "CCYY/MM/DD"},
                                           FormatCase{"d.M.yy", '.', "D.M.CCYY"},
                                           // No year part: only the third part is left.
                                           FormatCase{"dd/MM", '/', "MM"}));

TEST_F(GlobalModule, CreationSetsSeparatorsAndEngineDateFormatFromLocale)
{
    LocaleFixture locale(settings(QStringLiteral("M/d/yy"), QLatin1Char('/')));
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    EXPECT_FALSE(dm.quitRequested());
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_EQ(data::engineDateFormat(), QStringLiteral("M/D/CCYY"));
    EXPECT_EQ(gParams.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(gParams.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(dmGlobal, &dm);
    EXPECT_FALSE(dm.AdsGlobal()->isConnected());
}

// Run only by the test below, in a copy of this program started under
// another system locale: the module is made as the program makes it, with
// nothing pinned.
TEST(GlobalModuleUnderALocale, DISABLED_TakesTheProgramsOwnConventions)
{
    if (qEnvironmentVariableIsEmpty("ZAV_LOCALE_PEER"))
        GTEST_SKIP() << "only run by the locale test";
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    EXPECT_FALSE(dm.quitRequested());
    EXPECT_EQ(dialogs.texts(), QStringList{});
    EXPECT_EQ(data::engineDateFormat(), QStringLiteral("DD/MM/CCYY"));
    EXPECT_EQ(gParams.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(gParams.ThousandSeparator, QLatin1Char('.'));
}

// Whatever locale the system runs under (a bare C one has no numeric short
// date, en_US a two-digit year and "." decimals), the program starts with
// dates as dd/mm/yyyy and Colombia's separators.
TEST(GlobalModuleUnderALocale, AnySystemLocaleStartsTheProgramOnItsOwnConventions)
{
    const char* const locales[] = {"C", "en_US.UTF-8", "POSIX"};
    zav::test::RunPeerCopies(QStringLiteral("GlobalModuleUnderALocale.DISABLED_TakesTheProgramsOwnConventions"),
                             int(std::size(locales)), [&](int copy) -> QList<std::pair<QString, QString>> {
                                 const QString locale = QString::fromLatin1(locales[copy]);
                                 return {{QStringLiteral("ZAV_LOCALE_PEER"), QStringLiteral("1")},
                                         {QStringLiteral("LC_ALL"), locale},
                                         {QStringLiteral("LANG"), locale}};
                             });
}

TEST_F(GlobalModule, PatternWithoutYearShowsErrorAndAsksToQuit)
{
    LocaleFixture locale(settings(QStringLiteral("dd/MM"), QLatin1Char('/')));
    ScriptedDialogs dialogs;
    dialogs.reply(1);
    TdmGlobal dm;
    EXPECT_TRUE(dm.quitRequested());
    ASSERT_EQ(dialogs.requests().size(), 1);
    const DialogRequest& r = dialogs.requests().first();
    EXPECT_EQ(r.kind, DialogRequest::MultiButton);
    EXPECT_EQ(r.caption, QStringLiteral("Error"));
    EXPECT_EQ(r.icon, MsgIcon::Error);
    EXPECT_EQ(r.captions.value(0), QStringLiteral("Aceptar"));
    EXPECT_TRUE(r.captions.mid(1).join(QString()).isEmpty());
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Formato de Fecha errado\r")));
    EXPECT_GT(r.text.size(), QStringLiteral("Formato de Fecha errado\r").size());
    EXPECT_FALSE(r.text.contains(QStringLiteral("Windows"))) << r.text.toStdString();
    // The format in force is kept.
    EXPECT_EQ(data::engineDateFormat(), QStringLiteral("DD/MM/CCYY"));
}

TEST_F(GlobalModule, AliasIsWrittenOverwrittenAndResolved)
{
    EXPECT_EQ(GetWindowsDirectoryPath(), QDir(m_userDir.path()).filePath(QStringLiteral("config")) + QLatin1Char('/'));
    ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoTablas"), QStringLiteral("/datos/000001/MVTO2006")));
    ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoTablas"), QStringLiteral("/datos/000002/MVTO2007")));
    ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoGlobal"), QStringLiteral("/datos")));

    const os::IniFile ini(GetWindowsDirectoryPath() + QStringLiteral("ADS.INI"));
    EXPECT_EQ(ini.keys(QStringLiteral("DATABASES")).size(), 2);
    EXPECT_EQ(ini.readString(QStringLiteral("DATABASES"), QStringLiteral("ZavrinoTablas")),
              QStringLiteral("/datos/000002/MVTO2007;C"));

    InstallAdsAliasResolver();
    EXPECT_EQ(data::Connection::resolveAlias(QStringLiteral("ZavrinoTablas")),
              QStringLiteral("/datos/000002/MVTO2007"));
    EXPECT_EQ(data::Connection::resolveAlias(QStringLiteral("ZavrinoGlobal")), QStringLiteral("/datos"));
    EXPECT_FALSE(data::Connection::resolveAlias(QStringLiteral("Otro")).has_value());
}

TEST_F(GlobalModule, AliasWithLineBreakIsRefusedWithMessage)
{
    ScriptedDialogs dialogs;
    EXPECT_FALSE(WriteAdsAlias(QStringLiteral("ZavrinoTablas"), QStringLiteral("/datos\n[OTRA]")));
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("No se pudo registrar el alias ZavrinoTablas")));
    EXPECT_FALSE(ReadAdsAlias(QStringLiteral("ZavrinoTablas")).has_value());
}

// The alias file is the system user's, shared by every installation they
// start: the folder it names may be another installation's, of either
// engine. Before the log-in the module connects nothing there and makes
// nothing there, whatever the folder holds.
TEST_F(GlobalModule, TheFolderTheAliasFileNamesIsNeitherConnectedNorGivenAnythingAtCreation)
{
    LocaleFixture locale(settings(QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')));
    zav::test::TempStore withStore;
    withStore.store();
    QTemporaryDir empty;
    QTemporaryDir serverFolder;
    QFile marker(QDir(serverFolder.path()).filePath(QStringLiteral("zavrino.pgschema")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("schema=f_0123456789abcdef_mvto2024\ntoken=0123456789abcdef\n");
    marker.close();
    for (const QString& folder : {withStore.path(), empty.path(), serverFolder.path()}) {
        const auto entries = [&folder] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoTablas"), folder));
        ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoGlobal"), folder));
        {
            TdmGlobal dm;
            EXPECT_FALSE(dm.AdsLocal()->isConnected()) << folder.toStdString();
            EXPECT_FALSE(dm.AdsGlobal()->isConnected()) << folder.toStdString();
            EXPECT_THROW(dm.AdsLocal()->store(), data::DataError) << folder.toStdString();
        }
        EXPECT_EQ(entries(), before) << folder.toStdString();
    }
}

// The session's folder is one of the installation's, holding its data: any
// other is refused and left as it was.
TEST_F(GlobalModule, TheWorkFolderIsConnectedOnlyInsideTheInstallationAndWithItsData)
{
    LocaleFixture locale(settings(QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')));
    zav::test::TempStore installation;
    installation.store();
    zav::test::TempStore outside;
    outside.store();
    const QString year = QDir(installation.path()).filePath(QStringLiteral("000001/MVTO2024"));
    const QString bare = QDir(installation.path()).filePath(QStringLiteral("000001/MVTO2023"));
    ASSERT_TRUE(QDir().mkpath(year) && QDir().mkpath(bare));
    data::Store::open(year);

    TdmGlobal dm;
    dm.SetInstallationFolder(installation.path());
    for (const QString& refused : {outside.path(), bare, installation.path()}) {
        const QStringList before = QDir(refused).entryList(QDir::Files);
        EXPECT_THROW(dm.ConnectWorkFolder(refused), data::DataError) << refused.toStdString();
        EXPECT_FALSE(dm.AdsLocal()->isConnected()) << refused.toStdString();
        EXPECT_EQ(QDir(refused).entryList(QDir::Files), before) << refused.toStdString();
    }
    dm.ConnectWorkFolder(year);
    EXPECT_EQ(dm.AdsLocal()->path(), QDir(year).canonicalPath());
}

} // namespace

}  // namespace tdm_global_test
