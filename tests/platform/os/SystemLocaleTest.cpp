/*
 * Checks how number and date settings are derived from a QLocale, how a date separator is picked
 * out of a pattern, and how LocaleFixture pins settings process-wide for as long as it lives. The
 * last test nests two fixtures, so it depends on scopes ending in reverse order.
 */
#include "platform/os/SystemLocale.h"
#include "support/LocaleFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace system_locale_test {

using zav::os::LocaleSettings;
using zav::os::SystemLocale;

namespace {

TEST(SystemLocale, SettingsFollowTheGivenLocale)
{
    struct Case
    {
        QLocale locale;
        QChar decimal;
        QChar thousands;
        QChar dateSeparator;
    };
    // The Swedish thousands separator is a no-break space, U+00A0, not an ordinary one. The values
    // come from the locale data Qt uses.
    const Case cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Colombia), u',', u'.', u'/'},
        {QLocale(QLocale::English, QLocale::UnitedStates), u'.', u',', u'/'},
        {QLocale(QLocale::German, QLocale::Germany), u',', u'.', u'.'},
        {QLocale(QLocale::Swedish, QLocale::Sweden), u',', QChar(0x00A0), u'-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const LocaleSettings s = SystemLocale::fromLocale(c.locale);
        EXPECT_EQ(s.decimalSeparator, c.decimal);
        EXPECT_EQ(s.thousandSeparator, c.thousands);
        EXPECT_EQ(s.shortDatePattern, c.locale.dateFormat(QLocale::ShortFormat));
        EXPECT_EQ(s.dateSeparator, c.dateSeparator);
    }
}

TEST(SystemLocale, DateSeparatorIsTheFirstNonLetterOutsideQuotes)
{
    // The colon in 'Fecha:' is quoted text and is passed over, so the slash is found. A pattern
    // with no separator, or an empty one, gives a null QChar.
    const std::pair<const char*, QChar> cases[] = {
        {"dd/MM/yyyy", u'/'},       {"yyyy-MM-dd", u'-'},  {"d.M.yy", u'.'},
        {"'Fecha:'dd/MM/yy", u'/'}, {"ddMMyyyy", QChar()}, {"", QChar()},
    };
    for (const auto& [pattern, separator] : cases)
        EXPECT_EQ(SystemLocale::dateSeparatorOf(pattern), separator) << pattern;
}

TEST(SystemLocale, FixturePinsAndRestoresWhatWasInForce)
{
    // An override left by an earlier test would make the closing check fail, so the test stops
    // here.
    ASSERT_FALSE(SystemLocale::overridden());
    const LocaleSettings system = SystemLocale::current();
    {
        zav::test::LocaleFixture outer(LocaleSettings{u',', u'.', "dd/MM/yyyy", u'/'});
        EXPECT_EQ(SystemLocale::decimalSeparator(), u',');
        {
            zav::test::LocaleFixture inner(LocaleSettings{u'.', u',', "yyyy-MM-dd", u'-'});
            EXPECT_EQ(SystemLocale::shortDatePattern(), "yyyy-MM-dd");
            EXPECT_EQ(SystemLocale::dateSeparator(), u'-');
        }
        // The end of the inner fixture brings back the outer one's settings, not the system's.
        EXPECT_EQ(SystemLocale::shortDatePattern(), "dd/MM/yyyy");
        EXPECT_EQ(SystemLocale::thousandSeparator(), u'.');
    }
    EXPECT_FALSE(SystemLocale::overridden());
    EXPECT_EQ(SystemLocale::current().shortDatePattern, system.shortDatePattern);
}

} // namespace

}  // namespace system_locale_test
