// The inventory invoice window under a seeded random walk of keys: whatever
// is typed, pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h). A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The faults walks
// find are kept as the keys that found them (test::Fault).
#include "frame/forms/LineDocumentForm.h"
#include "sales/documents/InventoryInvoiceFixture.h"
#include "sales/documents/TfmFactCons.h"
#include "sales/documents/TfmFactRemision.h"
#include "sales/rules/ConsignmentRulesFixture.h"
#include "sales/rules/RemissionInvoiceRows.h"
#include "support/KeyWalk.h"

namespace invoice_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A sales document window and the source of its class it numbers from.
struct Window
{
    const char* name;
    const char* source;
};

const Window kWindows[] = {
    {"TfmFactInv", "FA"},
    {"TfmFactRemision", "FA"},
    {"TfmFactCons", "FA"},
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

class InvoiceKeyWalkFixture : public test::InventoryInvoiceFixture
{
protected:
    // Invoices are numbered as their first line is written, and the lines
    // typed freely number the invoice's own customer order.
    InvoiceKeyWalkFixture()
    {
        // The company's order 100007 and the consignment orders 100030 and
        // 100031 were numbered by the orders' counter.
        ts.store()->execute(QStringLiteral("UPDATE ") + ts.store()->schema(QStringLiteral("TBLFTEHI"))->physical +
                            QStringLiteral(" SET ULTFTE1 = 31 WHERE CDGOFTE = '21' AND MES = 13"));
        // The goods C1 holds on consignment, which the consignment invoice
        // bills; the customers are third parties, as the invoices' journal
        // lines name them.
        {
            test::SalesCompany company(dm.AdsLocal());
            test::ConsignmentCompany::addConsignments(company, *dm.AdsLocal());
            company.add(QStringLiteral("TBLKONTC"), {{"NITBTCR", "900111"}, {"BENETCR", "CLIENTE UNO"}});
            company.add(QStringLiteral("TBLKONTC"), {{"NITBTCR", "900222"}, {"BENETCR", "CLIENTE DOS"}});
        }
        books.takeBaseline();
        books.addNumberedTable(QStringLiteral("TBLFACCB"), QStringLiteral("CBTEFAC"), QStringLiteral("FNTEFAC"),
                               QStringLiteral("PREFFAC"));
        books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), QStringLiteral("21"));
        // The remission the invoice of remissions bills: 10 of A and 2 of G.
        test::SalesCompany company(dm.AdsLocal());
        test::addRemission(company, QStringLiteral("000001"), QDate(2024, 3, 1),
                           {{"A", "0", 10, 0, 0}, {"G", "0", 2, 0, 0}});
        RegisterForm<TfmFactRemision>(QStringLiteral("TfmFactRemision"));
        RegisterForm<TfmFactCons>(QStringLiteral("TfmFactCons"));
    }

    KeyWalk::Window walked(const Window& w)
    {
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FNTEFAC"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBTEFAC"), {QStringLiteral("1")}},
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C1"), QStringLiteral("C2")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("B")}},
            {QStringLiteral("BODEFAC"), {QStringLiteral("01")}},
            {QStringLiteral("CANSFAC"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}},
            {QStringLiteral("VUVTFAC"), {QStringLiteral("300"), QStringLiteral("1000")}},
            {QStringLiteral("PDESFAC"), {QStringLiteral("0"), QStringLiteral("10")}},
            {QStringLiteral("CDGOCON"), {QStringLiteral("FL"), QStringLiteral("DC"), QStringLiteral("ZZ")}},
            {QStringLiteral("BASE"), {QStringLiteral("1000"), QStringLiteral("-5")}},
            {QStringLiteral("NUMREMI"), {QStringLiteral("RM00000001"), QStringLiteral("RM00000009")}},
            {QStringLiteral("SAL_CONS"), {QStringLiteral("SC03000001"), QStringLiteral("SC03000009")}},
            {QStringLiteral("CDGOLIN"), {QStringLiteral("01")}},
        };
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

class InvoiceKeyWalkTest : public InvoiceKeyWalkFixture, public ::testing::WithParamInterface<Window>
{
};

// The faults walks found, each as the keys that found it, typed again on
// the window it was found in.
using Replay = test::Fault<Window>;

const Replay kReplays[] = {
    // An invoice of an item bearing a consumption tax (C, 500 a unit):
    // the stock left at its whole value while the inventory account was
    // credited that value less the tax.
    {"AnItemWithConsumptionTaxInvoiced", kWindows[0],
     "Ctrl+Ins|\"FA\"|Enter|\"1\"|Enter|\"C2\"|Enter|Enter|Enter|Enter|Enter|Enter|Enter|\"01\"|Enter|Ins|\"C\"|"
     "Enter|Enter|\"01\"|Enter|\"2\"|Enter|\"12500\"|Enter|\"0\"|Enter|Down|Esc|Ctrl+G"},
    // A unit price typed past what the books carry to the cent: the line's
    // own order line could not take it, and the error left the window as
    // unexpected.
    {"APriceBeyondWhatTheBooksCarry", kWindows[0],
     "Ctrl+Ins|\"FA\"|Enter|\"1\"|Enter|\"C2\"|Enter|Enter|Enter|Enter|Enter|Enter|Enter|\"01\"|Enter|Ins|\"A\"|"
     "Enter|Enter|\"01\"|Enter|\"2\"|Enter|\"3001000999999999991.250\"|Enter|\"0\"|Enter|Down|Esc|Ctrl+G"},
};

class InvoiceKeyWalkReplay : public InvoiceKeyWalkFixture, public ::testing::WithParamInterface<Replay>
{
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_P(InvoiceKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked(GetParam()));
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

TEST_P(InvoiceKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    // What the remission's lines hold invoiced is what live invoice lines
    // bill of them, and never more than was remitted.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT r WHERE r.CANSFAC > r.CANSREM - r.BACKFAC OR "
                                 "ABS(r.CANSFAC - (SELECT COALESCE(SUM(f.CANSFAC), 0) FROM TBLFACIT f WHERE "
                                 "f.NUMREMI = r.FUENTE || r.PREFIJO || r.CBNTE AND f.CDGOINV = r.CDGOINV AND "
                                 "f.SEQUFAC = r.SEQUREM)) > 0.001")),
              QStringLiteral("0"));
    // What each consignment line holds invoiced is what live invoice lines
    // bill of it, and its pending units never go below nothing: the issued
    // units are the pending and the invoiced ones.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT p WHERE p.ULUSPDC = 'CONSIGNADO' AND (p.SALDOU < 0 OR "
                                 "ABS(p.CAPDPDC - p.SALDOU - p.CADSPDC) > 0.001 OR ABS(p.CADSPDC - (SELECT "
                                 "COALESCE(SUM(f.CANSFAC), 0) FROM TBLFACIT f WHERE f.NPEDFAC = p.NUMEPDC AND "
                                 "f.CDGOINV = p.CDGOINV AND f.SEQUFAC = p.SEQUPDC AND f.SAL_CONS <> '')) > 0.001)")),
              QStringLiteral("0"));
    std::printf("%s: %s; invoices %s\n", GetParam().name, walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM TBLFACIT) FROM TBLFACCB")).toUtf8().constData());
}

TEST_P(InvoiceKeyWalkReplay, TheKeysThatFoundAFaultKeepTheBooksWhole)
{
    KeyWalk walk(books, walked(GetParam().window));
    EXPECT_EQ(walk.again(GetParam()), "");
    std::printf("%s: %s; invoices %s\n", GetParam().what, walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM TBLFACIT) FROM TBLFACCB")).toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Faults, InvoiceKeyWalkReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(Windows, InvoiceKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace invoice_key_walk_test
