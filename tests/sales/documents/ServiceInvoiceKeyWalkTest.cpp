// The service invoice window under a seeded random walk of keys: whatever
// is typed, pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The faults walks
// find are kept as the keys that found them (test::Fault).
#include "frame/forms/LineDocumentForm.h"
#include "sales/documents/ServiceInvoiceFixture.h"
#include "support/KeyWalk.h"

namespace service_invoice_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// The steps of the walk in every run, and its seed.
const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20240315;

class ServiceInvoiceKeyWalkTest : public test::ServiceInvoiceFixture
{
protected:
    // Invoices are numbered by the yearly source FA or the monthly FV as
    // their first line is written; the lines name income accounts (4155), a summary account
    // (4135) or none that exists, with values of either sign; the concepts
    // typed on "Miscelaneos" are invoice concepts of the company or none.
    ServiceInvoiceKeyWalkTest()
    {
        books.takeBaseline();
        books.addNumberedTable(QStringLiteral("TBLFACCB"), QStringLiteral("CBTEFAC"), QStringLiteral("FNTEFAC"),
                               QStringLiteral("PREFFAC"));
    }

    KeyWalk::Window walked()
    {
        KeyWalk::Window walk;
        walk.name = QStringLiteral("TfmFactServ");
        walk.open = [this]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>("TfmFactServ", [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FNTEFAC"), {QStringLiteral("FA"), QStringLiteral("FV")}},
            {QStringLiteral("CBTEFAC"), {QStringLiteral("1")}},
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C1"), QStringLiteral("C2")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("4155"), QStringLiteral("4135"), QStringLiteral("9999")}},
            {QStringLiteral("CANSFAC"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0")}},
            {QStringLiteral("VUVTFAC"), {QStringLiteral("300"), QStringLiteral("1000"), QStringLiteral("-500")}},
            {QStringLiteral("PDESFAC"), {QStringLiteral("0"), QStringLiteral("10")}},
            {QStringLiteral("CDGOCON"), {QStringLiteral("FL"), QStringLiteral("DC"), QStringLiteral("ZZ")}},
            {QStringLiteral("BASE"), {QStringLiteral("1000"), QStringLiteral("-5")}},
        };
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(ServiceInvoiceKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked());
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", "TfmFactServ", walk.summary().toUtf8().constData());
}

TEST_F(ServiceInvoiceKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked());
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("TfmFactServ: %s; invoices %s\n", walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM TBLFACIT) FROM TBLFACCB")).toUtf8().constData());
}

} // namespace service_invoice_key_walk_test
