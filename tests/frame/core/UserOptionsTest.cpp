// The rights text: entries read and written, levels from the three ticks.
#include "frame/core/UserOptions.h"

#include <gtest/gtest.h>

namespace user_options_test {

using namespace zav;

namespace {

} // namespace

// A semicolon ends each entry and a comma sets off its level. An entry without a comma reads as
// level '0', so "Archivo1;" is written back as "Archivo1,0;" when levels are included.
TEST(UserOptionsText, EntriesAreReadWithTheirLevelsAndACutRestStopsTheReading)
{
    bool ok = false;
    const auto options = UserOptions::parse(QStringLiteral("Archivo1;mnuPuc,3;mnuSalir,8;"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(options, (QList<UserOption>{{QStringLiteral("Archivo1"), QLatin1Char('0')},
                                          {QStringLiteral("mnuPuc"), QLatin1Char('3')},
                                          {QStringLiteral("mnuSalir"), QLatin1Char('8')}}));
    EXPECT_EQ(UserOptions::format(options), QStringLiteral("Archivo1,0;mnuPuc,3;mnuSalir,8;"));
    EXPECT_EQ(UserOptions::format(options, false), QStringLiteral("Archivo1;mnuPuc;mnuSalir;"));

    // The last entry lacks its semicolon, so it is dropped and ok turns false, while the entry
    // before it is kept. Only ok tells a cut text from a short one.
    const auto cut = UserOptions::parse(QStringLiteral("Archivo1;mnuPuc,3"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cut.size(), 1);
    // An empty text is a valid list without entries. ok is still false from the cut text, so parse
    // must set it to true itself.
    EXPECT_TRUE(UserOptions::parse(QString(), &ok).isEmpty());
    EXPECT_TRUE(ok);
}

// Insert adds 1, modify 2 and delete 4, so insert with delete gives '5'. No ticks would add up to
// 0, but '0' grants all three rights, as the last check shows, hence the separate '8'.
TEST(UserOptionsText, LevelIsTheMaskOfTheTicksAndEightForNone)
{
    struct Case
    {
        bool insert, modify, remove;
        char level;
    };
    const Case cases[] = {{true, true, true, '7'},
                          {true, false, true, '5'},
                          {false, true, false, '2'},
                          {false, false, false, '8'},
                          {true, false, false, '1'}};
    for (const Case& c : cases) {
        const QChar level = UserOptions::levelFromTicks(c.insert, c.modify, c.remove);
        EXPECT_EQ(level, QLatin1Char(c.level));
        EXPECT_EQ(UserOptions::allowsInsert(level), c.insert) << c.level;
        EXPECT_EQ(UserOptions::allowsModify(level), c.modify) << c.level;
        EXPECT_EQ(UserOptions::allowsDelete(level), c.remove) << c.level;
    }
    EXPECT_TRUE(UserOptions::allowsInsert(QLatin1Char('0')) && UserOptions::allowsModify(QLatin1Char('0')) &&
                UserOptions::allowsDelete(QLatin1Char('0')));
}

}  // namespace user_options_test
