/*
 * Checks the shared constants that other code looks things up in: the access level sets, the
 * character sets for key filters, and the lists of periods. The first two tests walk a table and
 * compare each entry with three sets at once, so a character or digit in the wrong set is caught
 * as well as a missing one.
 */
#include "frame/core/GlobalConstants.h"

#include <gtest/gtest.h>

namespace global_constants_test {

using namespace zav;

TEST(GlobalConstants, AccessLevelDigitsAreInsertModifyDeleteMasks)
{
    struct Case
    {
        char level;
        bool insert;
        bool modify;
        bool remove;
    };
    // Insert counts 1, modify 2 and delete 4, so 5 is insert and delete. 0 and 7 both grant
    // everything, and 8 grants nothing.
    const Case cases[] = {
        {'0', true, true, true},  {'1', true, false, false}, {'2', false, true, false},
        {'3', true, true, false}, {'4', false, false, true}, {'5', true, false, true},
        {'6', false, true, true}, {'7', true, true, true},   {'8', false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const QChar level = QChar::fromLatin1(c.level);
        EXPECT_EQ(gInsertAccessLevels.contains(level), c.insert);
        EXPECT_EQ(gModifyAccessLevels.contains(level), c.modify);
        EXPECT_EQ(gDeleteAccessLevels.contains(level), c.remove);
    }
}

TEST(GlobalConstants, KeyFilterSetsSplitDigitsLettersAndSigns)
{
    struct Case
    {
        char16_t c;
        bool digit;
        bool letter;
        bool special;
    };
    // Many entries sit just outside a range: the colon follows 9, @ comes before A and [ follows
    // Z. The special set is a chosen list, so é is in it and á is in none.
    const Case cases[] = {
        {u'0', true, false, false},     {u'9', true, false, false}, {u'A', false, true, false},
        {u'z', false, true, false},     {u' ', false, false, true}, {u'/', false, false, true},
        {u':', false, false, true},     {u'@', false, false, true}, {u'[', false, false, true},
        {u'`', false, false, true},     {u'{', false, false, true}, {u'~', false, false, true},
        {u'ñ', false, false, true},     {u'Ñ', false, false, true}, {u'¿', false, false, true},
        {u'¡', false, false, true},     {u'é', false, false, true}, {u'á', false, false, false},
        {u'\x7f', false, false, false},
    };
    for (const Case& c : cases) {
        // Printed as a number, since some of these characters would not show.
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(DigitChars.contains(QChar(c.c)), c.digit);
        EXPECT_EQ(LetterChars.contains(QChar(c.c)), c.letter);
        EXPECT_EQ(SpecialChars.contains(QChar(c.c)), c.special);
    }
}

TEST(GlobalConstants, ClosingPeriodIsThirteenth)
{
    // The lists count from 0, so index 12 is the thirteenth entry.
    EXPECT_EQ(MonthNames.at(12), QStringLiteral("Cierre"));
    EXPECT_EQ(PeriodCodes.at(12), QStringLiteral("13"));
    EXPECT_EQ(ShortMonthNames13.at(12), QStringLiteral("Cie"));
}

}  // namespace global_constants_test
