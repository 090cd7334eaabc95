// The return window under a seeded random walk of keys: whatever is typed,
// pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one.
#include "frame/forms/LineDocumentForm.h"
#include "sales/documents/ReturnWindowFixture.h"
#include "support/KeyWalk.h"

namespace return_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

const int kSteps = 300;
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

    KeyWalk::Window walked()
    {
        KeyWalk::Window walk;
        walk.name = QStringLiteral("TfmDevVentas");
        walk.open = [this]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>("TfmDevVentas", [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FUENTE"), {QStringLiteral("DV")}},
            {QStringLiteral("CBNTE"), {QStringLiteral("1")}},
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C2")}},
            {QStringLiteral("FACTURA"), {invoice.text(), invoice.text(), QString()}},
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
};

} // namespace

TEST_F(ReturnKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("TfmDevVentas: %s; returns %s, their lines %s\n", walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVCB")).toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")).toUtf8().constData());
}

} // namespace return_key_walk_test
