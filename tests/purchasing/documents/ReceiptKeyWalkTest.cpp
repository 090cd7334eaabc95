// The goods receipt, import liquidation and supplier return windows under a
// seeded random walk of keys: whatever is typed, pressed and answered, the
// books stay whole
// (support/KeyWalk.h, support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The faults walks
// find are kept as the keys that found them (test::Fault).
#include "frame/forms/LineDocumentForm.h"
#include "inventory/rules/SupplierConsignment.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "support/KeyWalk.h"

namespace receipt_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A purchasing document window and the source of its class it numbers from.
struct Window
{
    const char* name;
    const char* source;
};

const Window kWindows[] = {
    {"TfmEntradaOrdc", "E1"},
    {"TfmDevolProv", "D1"},
    {"TfmliqImp", "E1"},
};

void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

// The steps of the walk each window takes in every run, and its seed.
const int kSteps = 300;
const quint64 kSeed = 20240301;

class ReceiptKeyWalkTest : public test::GoodsReceiptFixture, public ::testing::WithParamInterface<Window>
{
protected:
    // Lines typed by hand number the receipt's own purchase order.
    ReceiptKeyWalkTest() { books.addNumberedTable(QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"), kPurchaseOrderSource); }

    KeyWalk::Window walked(const Window& w)
    {
        const QStringList quantities{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")};
        const QStringList values{QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("250")};
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FNTEDCT"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBTEDCT"), {QStringLiteral("1")}},
            {QStringLiteral("DESCDCT"), {QStringLiteral("CONCEPTO")}},
            {QStringLiteral("CLPRDCT"), {QStringLiteral("P1")}},
            {QStringLiteral("DESCMVK"), {QStringLiteral("DETALLE")}},
            {QStringLiteral("CDGOWHS"), {QStringLiteral("01")}},
            {QStringLiteral("BODEMVI"), {QStringLiteral("01")}},
            {QStringLiteral("CDGOINT"), {QStringLiteral("LOCAL"), QStringLiteral("7701234")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("LOCAL")}},
            {QStringLiteral("CDGOPRV"), {QStringLiteral("P1")}},
            {QStringLiteral("CANEMVI"), quantities},
            {QStringLiteral("VRDBMVK"), values},
            {QStringLiteral("PDSCMVI"), {QStringLiteral("0"), QStringLiteral("10")}},
            {QStringLiteral("PIVAMVI"), {QStringLiteral("19"), QStringLiteral("0")}},
            {QStringLiteral("BODDMVI"), {QStringLiteral("01")}},
            {QStringLiteral("CANSMVI"), quantities},
            {QStringLiteral("VRCRMVK"), values},
            {QStringLiteral("Valor"), values},
        };
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

TEST_P(ReceiptKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

// The faults walks found, each as the walk that found it.
using Replay = test::Fault<Window>;

const Replay kReplays[] = {
    // A line whose quantity was typed as 0 and left was stored: value in
    // the ledger and the stock with no units, and a line the grid hides.
    {"ALineWithoutUnits", kWindows[0], nullptr, 1, 36},
    // A discount of 12,500 % stored a negative value: the stock took it in
    // as positive while the ledger took it out.
    {"ADiscountAboveAHundred", kWindows[0], nullptr, 1, 1200},
    // A receipt deleted with a concept line pending (its account missing):
    // the line, saved as the next receipt was shown, was refused there and
    // that receipt's lines were never read; deleted in turn, it went
    // without them, leaving six lines with no header.
    {"ADeleteWithAConceptLinePending", kWindows[0], nullptr, 1, 6204},
};

TEST_P(ReceiptKeyWalkTest, TheWalksThatFoundAFaultKeepTheBooksWhole)
{
    for (const Replay& fault : kReplays) {
        if (QLatin1String(fault.window.name) != QLatin1String(GetParam().name))
            continue;
        SCOPED_TRACE(fault.what);
        KeyWalk walk(books, walked(fault.window));
        EXPECT_EQ(walk.again(fault), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReceiptKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace receipt_key_walk_test
