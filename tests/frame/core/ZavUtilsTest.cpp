/*
 * Checks the shared helpers for rounding, padding, text lookup, dates, binary text, time keys,
 * paths and years, largely through tables of cases. The date reading tests set the system's date
 * pattern through a fixture, to show that a text in year, month, day order reads the same under
 * each one. They feed the output of DateToDottedText back into DateFromYmdText, so those two must
 * keep the same layout.
 */
#include "frame/core/ZavUtils.h"
#include "frame/core/GlobalConstants.h"
#include "support/LocaleFixture.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace zav_utils_test {

using namespace zav;

// The whole part is set aside and only the fraction is rounded, so the evenness of the whole part
// plays no role: 3.5 without decimals is 3 plus 0.5, the 0.5 goes to 0 and the result is 3.
// Rounding the full number to even would give 4.
TEST(ZavUtilsRoundToDecimals, RoundsTheFractionWithTiesToEven)
{
    struct Case
    {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.125, 2, 2.12},                                          // 12.5 is an exact tie: to the even 12
        {2.375, 2, 2.38},                                          // 37.5: to the even 38
        {2.135, 2, 2.13},                                          // stored fraction just below the tie
        {2.145, 2, 2.15},                                          // stored fraction just above the tie
        {-2.125, 2, -2.12},                                        // symmetric for negatives
        {2.5, 0, 2.0},           {3.5, 0, 3.0},                    // only the fraction is rounded: 0.5 ties to 0
        {-1.5, 0, -1.0},                                           // whole part -1, fraction -0.5 ties to 0
        {1234.5678, 2, 1234.57}, {123456789.125, 2, 123456789.12}, // the whole part is never scaled
        {0.4, 0, 0.0},           {7.0, 3, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        // The result is put together from two parts and may differ from the literal in its last
        // bits, which this comparison tolerates.
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected);
    }
}

TEST(ZavUtilsRoundToDecimals, NegativeZeroComesBackAsZero)
{
    // -0.4 rounds to zero, and floating point can leave that as -0.0, which equals 0.0 in a
    // comparison but can print with a minus sign. Only the sign bit shows the difference.
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.4, 0)));
}

// A null variant counts as zero, but a text that is no number throws, so bad input cannot pass for
// a zero amount.
TEST(ZavUtilsRoundToDecimals, ReadsVariantsOfNumbersTextsAndNull)
{
    EXPECT_DOUBLE_EQ(RoundToDecimals(QVariant(QStringLiteral("2.125")), 2), 2.12);
    EXPECT_DOUBLE_EQ(RoundToDecimals(QVariant(7), 2), 7.0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(QVariant(), 2), 0.0);
    EXPECT_THROW(RoundToDecimals(QVariant(QStringLiteral("abc")), 2), ConversionError);
}

// The side letter tells where the text stays, not where the filling goes: with 'L' the text " ab "
// is trimmed and becomes "ab***", with 'R' the text "3" becomes "03". The length is a minimum,
// counted after trimming.
TEST(ZavUtilsPadText, TrimsThenFillsOnTheChosenSide)
{
    struct Case
    {
        int length;
        char side;
        char fill;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {5, 'L', '*', " ab ", "ab***"}, {2, 'R', '0', "3", "03"},
        {2, 'R', '0', "123", "123"}, // longer: trimmed, never cut
        {6, 'R', ' ', " 12", "    12"}, {4, 'L', ' ', "  ab  ", "ab  "},
        {2, 'L', '0', "  abc ", "abc"}, {3, 'X', '0', " a ", " a "}, // unknown side: untouched, untrimmed
        {3, 'l', '0', " a ", " a "},                                 // the side letter is case-sensitive
        {0, 'L', '*', "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << c.side << c.fill << " '" << c.text << "'");
        EXPECT_EQ(PadText(c.length, QChar::fromLatin1(c.side), QChar::fromLatin1(c.fill), QString::fromLatin1(c.text)),
                  QString::fromLatin1(c.expected));
    }
}

// The last index counts from 0 but the result counts from 1. "Cierre" sits at index 12, so a limit
// of 12 finds it and returns 13, while 11 stops just before it and gives -1. A limit beyond the
// end, such as 99 for three entries, must not read past the list.
TEST(ZavUtilsIndexOfText, FindsTheFirstExactMatchUpToTheLastIndex)
{
    const QStringList repeated{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(IndexOfText(QStringLiteral("Marzo"), MonthNames, 12), 3);
    EXPECT_EQ(IndexOfText(QStringLiteral("Cierre"), MonthNames, 12), 13);
    EXPECT_EQ(IndexOfText(QStringLiteral("Cierre"), MonthNames, 11), -1);
    EXPECT_EQ(IndexOfText(QStringLiteral("marzo"), MonthNames, 12), -1);
    EXPECT_EQ(IndexOfText(QStringLiteral("a"), repeated, 2), 1);
    EXPECT_EQ(IndexOfText(QStringLiteral("b"), repeated, 99), 2);
}

// This lookup counts from 0 and keeps the last match, whereas IndexOfText counts from 1 and keeps
// the first. For a, b, a the text "a" gives 2 here and 1 there, so one cannot simply replace the
// other.
TEST(ZavUtilsIndexInStringList, FindsTheLastExactMatch)
{
    const QStringList repeated{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(IndexInStringList(QStringLiteral("a"), repeated), 2);
    EXPECT_EQ(IndexInStringList(QStringLiteral("b"), repeated), 1);
    EXPECT_EQ(IndexInStringList(QStringLiteral("A"), repeated), -1);
}

// The result is 360 per year plus 30 per month plus the plain difference of the day numbers. From
// 2022-06-10 to 2024-06-09 that is 720 + 0 - 1 = 719, and from 2023-01-31 to 2023-03-01 it is 60 -
// 30 = 30. It comes back as text, with a minus sign when negative.
TEST(ZavUtilsCommercialDaysBetween, CountsThirtyDayMonthsAndThreeHundredSixtyDayYears)
{
    struct Case
    {
        QDate from;
        QDate to;
        const char* expected;
    };
    const Case cases[] = {
        {QDate(2024, 5, 10), QDate(2024, 5, 10), "0"},
        {QDate(2023, 1, 1), QDate(2023, 1, 31), "30"}, // day 31 is not shortened
        {QDate(2023, 1, 15), QDate(2023, 3, 15), "60"},
        {QDate(2023, 1, 31), QDate(2023, 3, 1), "30"},
        {QDate(2023, 2, 28), QDate(2023, 3, 1), "3"},
        {QDate(2023, 12, 15), QDate(2024, 1, 10), "25"},
        {QDate(2023, 1, 1), QDate(2023, 12, 31), "360"},
        {QDate(2022, 6, 10), QDate(2024, 6, 9), "719"},
        {QDate(2023, 3, 15), QDate(2023, 1, 15), "-60"}, // from-date later: negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(c.from.toString(Qt::ISODate)) << " to "
                                        << qPrintable(c.to.toString(Qt::ISODate)));
        EXPECT_EQ(CommercialDaysBetween(c.from, c.to), QString::fromLatin1(c.expected));
    }
}

// The century years separate the full rule from a plain division by four: 1900 and 2100 are not
// leap years, 2000 and 2400 are, being divisible by 400.
TEST(ZavUtilsLastDayOfMonth, FollowsTheGregorianLeapYearRule)
{
    struct Case
    {
        int year;
        int month;
        int lastDay;
        bool leap;
    };
    const Case cases[] = {
        {1988, 2, 29, true},  {1900, 2, 28, false},  {2000, 2, 29, true},   {2044, 2, 29, true},  {2023, 2, 28, false},
        {2100, 2, 28, false}, {2400, 2, 29, true},   {2023, 1, 31, false},  {2023, 4, 30, false}, {2023, 6, 30, false},
        {2023, 9, 30, false}, {2023, 11, 30, false}, {2023, 12, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(IsLeapYear(c.year), c.leap);
        EXPECT_EQ(LastDayOfMonth(c.year, c.month), QDate(c.year, c.month, c.lastDay));
    }
}

TEST(ZavUtilsLastDayOfMonth, MonthOutOfRangeGivesToday)
{
    for (const int month : {0, 13}) {
        // Midnight may pass during the call, so today is read before and after it and either date
        // is accepted.
        const QDate before = QDate::currentDate();
        const QDate result = LastDayOfMonth(2024, month);
        const QDate after = QDate::currentDate();
        EXPECT_TRUE(result == before || result == after) << month;
    }
}

// The default replaces a zero that was read properly, as in "0000", and also stands for an empty
// text. A text with a character other than 0 or 1 gives plain 0, not the default: "012" with
// default 7 gives 0.
TEST(ZavUtilsBinaryTextToNumber, ReadsBinaryDigitsWithDefaultForZero)
{
    struct Case
    {
        const char* text;
        double defaultValue;
        double expected;
    };
    const Case cases[] = {
        {"101", 0, 5}, {"1", 9, 1}, {"11111111", 0, 255}, {"0000", 7, 7}, {"", 3, 3}, {"012", 7, 0}, {"1 1", 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(BinaryTextToNumber(QString::fromLatin1(c.text), c.defaultValue), c.expected);
    }
}

// A day has 86400000 milliseconds, so one day and one millisecond after the start gives 86400001.
// For 2024-01-01 the count is 63839664000000, of which 64000000 remains. Dropping the higher
// digits makes keys repeat every 100000000 milliseconds, about 27.8 hours, so a key is no lasting
// unique number.
TEST(ZavUtilsMakeTimeKey, KeepsTheLastEightDigitsOfTheMillisecondsSinceYearOne)
{
    struct Case
    {
        QDateTime at;
        const char* expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), "00000000"},
        {QDateTime(QDate(1, 1, 2), QTime(0, 0, 0, 1)), "86400001"},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "64000000"},
        {QDateTime(QDate(2004, 3, 31), QTime(13, 45, 7, 123)), "37507123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.at.toString(Qt::ISODateWithMs)));
        EXPECT_EQ(MakeTimeKey(c.at), QString::fromLatin1(c.expected));
    }
    // The key of the current moment cannot be known beforehand, so only its length and its digits
    // are checked.
    const QString now = MakeTimeKey();
    EXPECT_EQ(now.size(), 8);
    EXPECT_TRUE(std::all_of(now.begin(), now.end(), [](QChar ch) { return ch.isDigit(); })) << qPrintable(now);
}

// The separator expected here is a forward slash. An empty path must stay empty, because adding a
// slash would turn it into the root folder.
TEST(ZavUtilsWithTrailingBackslash, AppendsOneSeparatorToANonEmptyPath)
{
    EXPECT_EQ(WithTrailingBackslash(QString()), QString());
    EXPECT_EQ(WithTrailingBackslash(QStringLiteral("/datos/000001")), QStringLiteral("/datos/000001/"));
    EXPECT_EQ(WithTrailingBackslash(QStringLiteral("/datos/")), QStringLiteral("/datos/"));
}

// Two-digit years up to 79 go to the 2000s and from 80 on to the 1900s. This happens only for a
// format part longer than two letters, in either case; with "yy" the text stays as it is, and so
// does a year that already has four digits.
TEST(ZavUtilsExpandYearText, WidensShortYearsForLongFormatParts)
{
    struct Case
    {
        const char* formatPart;
        const char* yearText;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy", "24", "2024"}, {"yyyy", "79", "2079"}, {"yyyy", "80", "1980"},
        {"YYY", "99", "1999"},  {"yy", "24", "24"},     {"yyyy", "2024", "2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.formatPart << " " << c.yearText);
        EXPECT_EQ(ExpandYearText(QString::fromLatin1(c.formatPart), QString::fromLatin1(c.yearText)),
                  QString::fromLatin1(c.expected));
    }
}

TEST(ZavUtilsDateToDottedText, WritesYearMonthDayWithPoints)
{
    EXPECT_EQ(DateToDottedText(QDate(2004, 3, 31)), QStringLiteral("2004.03.31"));
    EXPECT_EQ(DateToDottedText(QDate(1999, 12, 1)), QStringLiteral("1999.12.01"));
    // An invalid date becomes an empty text, which DateFromYmdText refuses, so the round trip
    // holds for valid dates only.
    EXPECT_EQ(DateToDottedText(QDate()), QString());
}

namespace {

// The patterns differ in the order of the parts, the width of the year and the separator, so a
// reading that leaned on the system's pattern would swap or misread parts under at least one of
// them.
const os::LocaleSettings kDatePatterns[] = {
    {u',', u'.', QStringLiteral("dd/MM/yyyy"), u'/'},
    {u'.', u',', QStringLiteral("M/d/yy"), u'/'},
    {u'.', u',', QStringLiteral("yyyy-MM-dd"), u'-'},
};

} // namespace

TEST(ZavUtilsDateFromYmdText, ReadsTheDottedTextWhateverTheShortDatePattern)
{
    const QDate dates[] = {QDate(2004, 3, 31), QDate(2024, 2, 29), QDate(1999, 12, 1), QDate(2023, 1, 9)};
    for (const os::LocaleSettings& settings : kDatePatterns) {
        test::LocaleFixture pinned(settings);
        for (const QDate& d : dates) {
            SCOPED_TRACE(testing::Message()
                         << qPrintable(settings.shortDatePattern) << " " << qPrintable(d.toString(Qt::ISODate)));
            EXPECT_EQ(DateFromYmdText(DateToDottedText(d)), d);
        }
        // Only characters 1-4, 6-7 and 9-10 are read.
        EXPECT_EQ(DateFromYmdText(QStringLiteral("2004-03-31 and more")), QDate(2004, 3, 31));
    }
    // The same round trip under a complete locale, not a hand-made pattern; a failure prints the
    // pattern that was in force.
    test::LocaleFixture colombia(QLocale(QLocale::Spanish, QLocale::Colombia));
    for (const QDate& d : dates)
        EXPECT_EQ(DateFromYmdText(DateToDottedText(d)), d) << qPrintable(os::SystemLocale::shortDatePattern());
}

TEST(ZavUtilsDateFromYmdText, RaisesAConversionErrorForAnInvalidDate)
{
    // These cover a 29 February in a common year, month 13, 31 April, the year 0, which QDate does
    // not have, letters, and an empty text. In "2004.3.31" the month lacks its zero, so the fixed
    // positions fall on "3." and a lone "1".
    const char* invalid[] = {"2023.02.29", "2004.13.01", "2004.04.31", "0000.01.01", "abcd.ef.gh", "2004.3.31", ""};
    for (const os::LocaleSettings& settings : kDatePatterns) {
        test::LocaleFixture pinned(settings);
        for (const char* text : invalid) {
            SCOPED_TRACE(testing::Message() << qPrintable(settings.shortDatePattern) << " '" << text << "'");
            EXPECT_THROW(DateFromYmdText(QString::fromLatin1(text)), ConversionError);
        }
    }
}

}  // namespace zav_utils_test
