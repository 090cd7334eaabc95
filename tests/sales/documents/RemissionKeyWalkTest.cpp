// The remission window under a seeded random walk of keys: whatever is
// typed, pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The faults walks
// find are kept as the keys that found them (test::Fault).
#include "frame/forms/LineDocumentForm.h"
#include "sales/documents/RemissionWindowFixture.h"
#include "support/KeyWalk.h"

namespace remission_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A remission window and the source of its class it numbers from.
struct Window
{
    const char* name;
    const char* source;
};

const Window kWindows[] = {
    {"TfmRemision", "RM"},
};

void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

// The steps of the walk each window takes in every run, and its seed.
const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20240301;

class RemissionKeyWalkTest : public test::RemissionWindowFixture, public ::testing::WithParamInterface<Window>
{
protected:
    // Remissions typed without an order number their own orders.
    RemissionKeyWalkTest()
    {
        // The company's orders were written by hand: their series' counter
        // is brought up to them.
        dm.AdsLocal()->store()->execute(
            QStringLiteral("UPDATE TBLFTEHI SET ULTFTE1 = 20 WHERE CDGOFTE = '21' AND MES = 13"));
        // A's bar code, typed now and then in place of its code.
        dm.AdsLocal()->store()->execute(
            QStringLiteral("UPDATE TBLINVCB SET PLUPMIN = '7701234500017' WHERE CDGOINV = 'A'"));
        books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), QStringLiteral("21"));
        books.addNumberedTable(QStringLiteral("TBLREMCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                               QStringLiteral("PREFIJO"));
    }

    KeyWalk::Window walked(const Window& w)
    {
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FUENTE"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBNTE"), {QStringLiteral("1")}},
            // The order's customer: another one is refused while the order
            // is named, and the order is typed now and then only, so that
            // the walk enters remissions of both modes.
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C1")}},
            // Mostly no order (typed as nothing): the automatic-order mode
            // takes typed items, where the order mode only takes them from
            // its look-up, so the walk stores remissions more often.
            {QStringLiteral("PEDIPDC"), {QString(), QString(), QStringLiteral("100020")}},
            {QStringLiteral("CDGORPV"), {QStringLiteral("V1")}},
            {QStringLiteral("ZONA"), {QStringLiteral("02")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("7701234500017")}},
            {QStringLiteral("BODEREM"), {QStringLiteral("01"), QStringLiteral("02")}},
            {QStringLiteral("CANSREM"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")}},
            {QStringLiteral("VUVTREM"), {QStringLiteral("100"), QStringLiteral("400")}},
            {QStringLiteral("PDESREM"), {QStringLiteral("0"), QStringLiteral("10")}},
        };
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_P(RemissionKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked(GetParam()));
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

TEST_P(RemissionKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("%s: %s; remissions %s, their lines %s\n", GetParam().name, walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLREMCB")).toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT")).toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Windows, RemissionKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace remission_key_walk_test
