// The customer-order window under a seeded random walk of keys: whatever is
// typed, pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The faults walks
// find are kept as the keys that found them (test::Fault).
#include "frame/forms/LineDocumentForm.h"
#include "sales/documents/OrderWindowFixture.h"
#include "support/KeyWalk.h"

namespace order_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20240302;

class OrderKeyWalkTest : public test::OrderWindowFixture
{
protected:
    OrderKeyWalkTest() { books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), QStringLiteral("21")); }

    KeyWalk::Window walked()
    {
        KeyWalk::Window walk;
        walk.name = QStringLiteral("TfmPedidoCli");
        walk.open = [this]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>("TfmPedidoCli", [this] { return told(); });
        };
        walk.values = {
            // Mostly the series' next number; now and then one in use or a
            // fixed one typed by hand (under its series' counter, which a
            // fixed number leaves alone).
            {QStringLiteral("NUMEPDC"), {QString(), QString(), QStringLiteral("100020"), QStringLiteral("100015")}},
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C1")}},
            {QStringLiteral("CDGORPV"), {QStringLiteral("V1")}},
            {QStringLiteral("ZONAPDC"), {QStringLiteral("02")}},
            {QStringLiteral("CDGOLIN"), {QStringLiteral("01")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("A"), QStringLiteral("G")}},
            {QStringLiteral("BODSPDC"), {QStringLiteral("01"), QStringLiteral("02")}},
            {QStringLiteral("CAPDPDC"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")}},
            {QStringLiteral("VUNIPDC"), {QStringLiteral("100"), QStringLiteral("400")}},
            {QStringLiteral("PODSPDC"), {QStringLiteral("0"), QStringLiteral("10")}},
        };
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(OrderKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked());
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", "TfmPedidoCli", walk.summary().toUtf8().constData());
}

TEST_F(OrderKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("TfmPedidoCli: %s; orders %s, their lines %s\n", walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB")).toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT")).toUtf8().constData());
}

} // namespace order_key_walk_test
