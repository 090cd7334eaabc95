// The global data module: the engine date format taken from the system's
// short-date pattern, the separators, and the alias file its connections
// resolve through.
#include "frame/data/TdmGlobal.h"
#include "frame/core/Parametros.h"
#include "frame/data/AdsAlias.h"
#include "platform/data/Connection.h"
#include "platform/data/Expression.h"
#include "platform/os/IniFile.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Formato de Fecha errado\rVerifique su configuración de Windows\r")));
    EXPECT_GT(r.text.size(), QStringLiteral("Formato de Fecha errado\rVerifique su configuración de Windows\r").size());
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

TEST_F(GlobalModule, LocalConnectionGoesToLastWrittenFolderOrWaitsWithoutOne)
{
    LocaleFixture locale(settings(QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')));
    {
        TdmGlobal dm;
        EXPECT_FALSE(dm.AdsLocal()->isConnected());
    }
    zav::test::TempStore folder;
    ASSERT_TRUE(WriteAdsAlias(QStringLiteral("ZavrinoTablas"), folder.path()));
    TdmGlobal dm;
    EXPECT_TRUE(dm.AdsLocal()->isConnected());
    EXPECT_EQ(QDir(dm.AdsLocal()->path()).canonicalPath(), QDir(folder.path()).canonicalPath());
}

} // namespace

}  // namespace tdm_global_test
