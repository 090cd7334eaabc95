// Period restrictions: the flags the window saves are the ones the session
// start's check reads.
#include "frame/admin/TfmCierreMes.h"

#include "frame/core/PeriodRestrictions.h"
#include "support/AdminFixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tfm_cierre_mes_test {

using namespace zav;

namespace {

// A year that starts in July: seven periods, "Julio" .. "Cierre".
class RestrictionsWindow : public test::AdminFixture
{
protected:
    RestrictionsWindow() : AdminFixture(7)
    {
        addUser(QStringLiteral("OVERSEE"));
        addUser(QStringLiteral("ANA"));
        addUser(QStringLiteral("LUIS"));
    }
    // Asks the session check about company 000001 in 2006 with 7 as the first month, so a true
    // result means the text stored by the window was read back for that user.
    bool restricted(const char* user, int period)
    {
        return IsPeriodRestricted(global.connection(), QString::fromUtf8(user), QStringLiteral("000001"), 2006, 7,
                                  period);
    }
};

} // namespace

TEST(PeriodFlags, FlagPositionFollowsTheYearsFirstMonthAndEndsWithTheClosingPeriod)
{
    struct Case
    {
        int firstMonth, period, index;
    };
    // The index is the period minus the first month: 12 - 7 = 5, and 13 - 7 = 6 for the closing
    // period. Period 6 lies before a July start, so it has no flag and gives -1.
    const Case cases[] = {{1, 1, 0}, {1, 12, 11}, {1, 13, 12}, {7, 7, 0}, {7, 12, 5}, {7, 13, 6}, {7, 6, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(PeriodRestrictions::flagIndex(c.firstMonth, c.period), c.index) << c.firstMonth << " " << c.period;
    // Six months from 7 to 12 plus the closing period make seven zeros.
    EXPECT_EQ(PeriodRestrictions::openFlags(7), QStringLiteral("0000000"));
    EXPECT_FALSE(PeriodRestrictions::isClosed(QString(), 1, 5)) << "an empty text leaves every period open";
}

TEST_F(RestrictionsWindow, SavedFlagsRefuseTheClosedPeriodThroughTheSessionCheck)
{
    EXPECT_FALSE(restricted("ANA", 7)) << "no row: every period open";
    auto* w = new TfmCierreMes;
    ASSERT_TRUE(w->Create());
    EXPECT_EQ(w->lstUsuarios->count(), 2) << "OVERSEE is not listed";
    ASSERT_EQ(w->chkMeses->count(), 7);
    EXPECT_EQ(w->chkMeses->item(0)->text(), QStringLiteral("Julio"));
    EXPECT_EQ(w->chkMeses->item(6)->text(), QStringLiteral("Cierre"));
    // Opening the window is enough to create a row for each of the two listed users, before
    // anything is saved.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM ZAVMESES WHERE CODI_EMPRE = '000001' AND YEAR = 2006"))
                  .value(0)
                  .toInt(),
              2);
    EXPECT_FALSE(restricted("ANA", 7)) << "an empty row: every period open";

    w->lstUsuarios->setCurrentRow(0);
    // The tick means open, so taking it away is what becomes a 1 in the saved text.
    w->chkMeses->item(0)->setCheckState(Qt::Unchecked); // Julio closed to ANA
    EXPECT_TRUE(w->btnGrabar->isEnabled());
    QTest::mouseClick(w->btnGrabar, Qt::LeftButton);
    EXPECT_FALSE(w->btnGrabar->isEnabled());
    // The first character belongs to period 7 because the year starts in July; the other six
    // periods stay 0.
    EXPECT_EQ(column(QStringLiteral("SELECT PERFIL FROM ZAVMESES WHERE USUARIO = 'ANA'")).value(0).toString(),
              QStringLiteral("1000000"));

    // Only the pair of ANA and period 7 is refused: her next month and the same month of the other
    // users stay open.
    EXPECT_TRUE(restricted("ANA", 7));
    EXPECT_FALSE(restricted("ANA", 8));
    EXPECT_FALSE(restricted("LUIS", 7));
    EXPECT_FALSE(restricted("OVERSEE", 7));
    delete w;
}

TEST_F(RestrictionsWindow, LeavingWithUnsavedChangesAsksAndSavesOnYes)
{
    auto* w = new TfmCierreMes;
    ASSERT_TRUE(w->Create());
    w->lstUsuarios->setCurrentRow(1);
    // Item 6 is the seventh flag, which the session check reads as period 13.
    w->chkMeses->item(6)->setCheckState(Qt::Unchecked); // Cierre closed to LUIS
    // The answer is queued before the close, because the question comes up while close() is still
    // running.
    dialogs.reply(Yes);
    w->close(); // frees itself
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Desea Grabar los cambios?")));
    EXPECT_TRUE(restricted("LUIS", 13));
}

}  // namespace tfm_cierre_mes_test
