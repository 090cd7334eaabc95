// The return window under a seeded random walk of keys: whatever is typed,
// pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The walks that
// found a fault are kept below, each walked again.
#include "frame/forms/LineDocumentForm.h"
#include "sales/documents/ReturnWindowFixture.h"
#include "support/KeyWalk.h"

namespace return_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20240320;

class ReturnKeyWalkTest : public test::ReturnWindowFixture
{
protected:
    ReturnKeyWalkTest()
    {
        books.takeBaseline();
        books.addNumberedTable(QStringLiteral("TBLDEVCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                               QStringLiteral("PREFIJO"));
    }

    KeyWalk::Window walked(const char* name = "TfmDevVentas")
    {
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(name);
        walk.open = [this]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>("TfmDevVentas", [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FUENTE"), {QStringLiteral("DV")}},
            {QStringLiteral("CBNTE"), {QStringLiteral("1")}},
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C2")}},
            {QStringLiteral("FACTURA"), more.isEmpty() ? QStringList{invoice.text(), invoice.text(), QString()}
                                                       : QStringList{invoice.text(), more.text(), more.text(), QString()}},
            {QStringLiteral("CDGORPV"), {QStringLiteral("V1")}},
            {QStringLiteral("ZONA"), {QStringLiteral("01")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("A"), QStringLiteral("G")}},
            {QStringLiteral("BODEGA"), {QStringLiteral("01")}},
            {QStringLiteral("CANTIDAD"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
            {QStringLiteral("VUVTDEV"), {QStringLiteral("100"), QStringLiteral("150")}},
            {QStringLiteral("PDESDEV"), {QStringLiteral("0"), QStringLiteral("10")}},
        };
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
    // A second invoice of C2 with more of A to give back (none in the kept
    // walks, which replay on the books they were found on).
    InvoiceKey more;
};

class ReturnKeyWalkReplay : public ReturnKeyWalkTest, public ::testing::WithParamInterface<test::Fault<const char*>>
{
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(ReturnKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    more = test::ReturnCompany(dm.AdsLocal()).invoice({{"A", 6, 150, 100}});
    KeyWalk walk(books, walked());
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("TfmDevVentas: %s\n", walk.summary().toUtf8().constData());
}

TEST_F(ReturnKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    // More to give back than the first invoice's two units: the walk
    // returns, deletes and returns again.
    more = test::ReturnCompany(dm.AdsLocal()).invoice({{"A", 6, 150, 100}});
    KeyWalk walk(books, walked());
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("TfmDevVentas: %s; returns %s, their lines %s\n", walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVCB")).toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")).toUtf8().constData());
}

// The faults walks found, each walked again to the step that found it.
const test::Fault<const char*> kReplays[] = {
    // The first line stored into a return still open: its goods back in
    // stock before the return's journal is written.
    {"AReturnLeftOpenWithItsFirstLineInStock", "TfmDevVentas", nullptr, 2, 234},
};

TEST_P(ReturnKeyWalkReplay, TheKeysThatFoundAFaultKeepTheBooksWhole)
{
    KeyWalk walk(books, walked(GetParam().window));
    EXPECT_EQ(walk.again(GetParam()), "");
    std::printf("%s: %s\n", GetParam().what, walk.summary().toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Faults, ReturnKeyWalkReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<test::Fault<const char*>>& info) {
                             return std::string(info.param.what);
                         });

} // namespace return_key_walk_test
