// The fiscal invoice windows under a seeded random walk of keys (support/
// KeyWalk.h): whatever is typed, pressed and answered, the books stay whole
// and the fiscal memory agrees with the invoices: one fiscal record per
// fiscally numbered invoice, under the number its header shows, and the
// counter at the last number given.
#include "frame/forms/LineDocumentForm.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "sales/rules/ConsignmentRulesFixture.h"
#include "sales/rules/RemissionInvoiceRows.h"
#include "sales_reports/rules/FiscalMemory.h"
#include "sales_reports/fiscal/FiscalInvoiceFixture.h"
#include "support/KeyWalk.h"
#include "support/SourceTree.h"

#include <QSqlQuery>

namespace fiscal_invoice_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A window, its source, and the seed of its short walk: one whose keys
// get an invoice through to its save, so what saving keeps is checked.
struct Window
{
    const char* name;
    const char* source;
    quint64 seed;
};

const Window kWindows[] = {
    {"TfmFactInvKVO", "FA", 2},
    {"TfmFactRemisionKVO", "FA", 5},
    {"TfmFactServKVO", "FV", 12},
    {"TfmFactConsKVO", "FA", 9},
};

void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
// The seed the replays below were found with.
const quint64 kSeed = 20240307;

class FiscalInvoiceWalkFixture : public test::FiscalInvoiceFixture
{
protected:
    FiscalInvoiceWalkFixture()
    {
        makeFiscalFolder();
        ts.store()->execute(QStringLiteral("UPDATE ") + ts.store()->schema(QStringLiteral("TBLFTEHI"))->physical +
                            QStringLiteral(" SET ULTFTE1 = 7 WHERE CDGOFTE = '21' AND MES = 13"));
        books.addNumberedTable(QStringLiteral("TBLFACCB"), QStringLiteral("CBTEFAC"), QStringLiteral("FNTEFAC"),
                               QStringLiteral("PREFFAC"));
        books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), QStringLiteral("21"));
        test::SalesCompany company(dm.AdsLocal());
        // The customers' tax numbers are third parties of the company, as
        // the lines the invoices post name them.
        company.add(QStringLiteral("TBLKONTC"), {{"NITBTCR", "900111"}, {"BENETCR", "CLIENTE UNO"}});
        company.add(QStringLiteral("TBLKONTC"), {{"NITBTCR", "900222"}, {"BENETCR", "CLIENTE DOS"}});
        // The cash credit line and the sales representative the walk's
        // invoices choose ("01", "V1").
        company.add(QStringLiteral("TBLPARLC"), {{"CDGOLIN", "01"}, {"TIPOLIN", "01"}, {"NOMBLIN", "CONTADO"}});
        company.add(QStringLiteral("TBLRPVCB"), {{"CDGORPV", "V1"}, {"NOMBRPV", "VENDEDOR UNO"}});
        test::addRemission(company, QStringLiteral("000001"), QDate(2024, 3, 1),
                           {{"A", "0", 10, 0, 0}, {"G", "0", 2, 0, 0}});
    }

    KeyWalk::Window walked(const Window& w)
    {
        const bool consigned = std::string(w.name) == "TfmFactConsKVO";
        // The consignment invoice bills what C1 holds on consignment (its
        // exits SC03000001 and SC03000002): held before the books' baseline.
        if (consigned) {
            test::SalesCompany company(dm.AdsLocal());
            test::ConsignmentCompany::addConsignments(company, *dm.AdsLocal());
        }
        books.takeBaseline();
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FNTEFAC"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBTEFAC"), {QStringLiteral("1")}},
            {QStringLiteral("CDGOCLI"), {QStringLiteral("C1"), QStringLiteral("C2")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("A"), QStringLiteral("G"), QStringLiteral("4155")}},
            {QStringLiteral("BODEFAC"), {QStringLiteral("01")}},
            {QStringLiteral("CANSFAC"), {QStringLiteral("1"), QStringLiteral("2")}},
            {QStringLiteral("VUVTFAC"), {QStringLiteral("300"), QStringLiteral("1000")}},
            {QStringLiteral("PDESFAC"), {QStringLiteral("0"), QStringLiteral("10")}},
            {QStringLiteral("CDGOCON"), {QStringLiteral("FL"), QStringLiteral("ZZ")}},
            {QStringLiteral("NUMREMI"), {QStringLiteral("RM00000001")}},
            {QStringLiteral("CDGOLIN"), {QStringLiteral("01")}},
            {QStringLiteral("CDGORPV"), {QStringLiteral("V1")}},
            {QStringLiteral("ZONAFAC"), {QStringLiteral("01"), QStringLiteral("02")}},
        };
        if (std::string(w.name) == "TfmFactRemisionKVO") {
            // The remission and its lines are searched (F4), as the clerk
            // bills what was remitted.
            walk.pickedByF4 << QStringLiteral("NUMREMI") << QStringLiteral("CDGOINV");
        }
        if (consigned) {
            // Only C1 holds goods on consignment; its exits are typed or
            // searched (F4), and a line's item is one of its pending lines,
            // picked with F4 (or typed).
            walk.values[QStringLiteral("CDGOCLI")] = {QStringLiteral("C1")};
            walk.values[QStringLiteral("SAL_CONS")] = {QStringLiteral("SC03000001"), QStringLiteral("SC03000002")};
            walk.values[QStringLiteral("CDGORPV")] = {QStringLiteral("V1")};
            walk.values[QStringLiteral("CDGOINV")] = {QStringLiteral("A"), QStringLiteral("G")};
            walk.pickedByF4 << QStringLiteral("CDGOINV");
        }
        return walk;
    }

    // The fiscal numbers the memory recorded, by invoice key, and the
    // counter.
    QStringList recorded(double* counter)
    {
        data::Connection fiscal;
        fiscal.setConnectPath(fiscalFolder());
        FiscalMemory::BringUp(fiscal, test::sourcePath(QStringLiteral("data")));
        QStringList out;
        fiscal.store()->executeRows(QStringLiteral("SELECT FTE_FACT, PREF_FACT, CBTE_FACT, PREFI_FACT, NUM_FACT FROM "
                                                   "CTM_GRAL ORDER BY FTE_FACT, PREF_FACT, CBTE_FACT"),
                                    {}, [&](const QSqlQuery& q) {
                                        out << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() +
                                                   QLatin1Char('=') + q.value(3).toString() + q.value(4).toString();
                                    });
        fiscal.store()->executeRows(QStringLiteral("SELECT FACTURA FROM CONTA"), {},
                                    [&](const QSqlQuery& q) { *counter = q.value(0).toDouble(); });
        return out;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

class FiscalInvoiceKeyWalkTest : public FiscalInvoiceWalkFixture, public ::testing::WithParamInterface<Window>
{
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_P(FiscalInvoiceKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked(GetParam()));
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

TEST_P(FiscalInvoiceKeyWalkTest, KeepsTheBooksAndTheFiscalMemoryWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(GetParam().seed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    // A walk that saves no invoice proves nothing of what saving keeps.
    if (!qEnvironmentVariableIsSet("ZAV_KEY_WALK_SEED")) {
        EXPECT_GT(books.headersWritten(), 0) << walk.summary().toStdString();
    }
    QStringList numbered;
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC, FFISCAL FROM TBLFACCB WHERE "
                                                     "FFISCAL LIKE 'FE%' ORDER BY FNTEFAC, PREFFAC, CBTEFAC"),
                                      {});
    while (q.next())
        numbered << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + QLatin1Char('=') +
                        q.value(3).toString();
    double counter = -1;
    const QStringList fiscal = recorded(&counter);
    // A deleted invoice leaves its fiscal record behind: the memory only
    // grows. Every numbered invoice stands in it under its own number.
    for (const QString& invoice : numbered)
        EXPECT_TRUE(fiscal.contains(invoice)) << invoice.toStdString();
    EXPECT_EQ(counter, double(fiscal.size()));
    std::printf("%s: %s; fiscal invoices %lld\n", GetParam().name, walk.summary().toUtf8().constData(),
                static_cast<long long>(fiscal.size()));
}

// A walk that found the service invoice's confirmed save posting lines that
// carried the customer's tax number on accounts taking no third party, whose
// histories (TBLKONTH of 4155, 417503 and 1305) therefore never moved.
TEST_P(FiscalInvoiceKeyWalkTest, ServiceSaveMovesTheThirdPartyHistoriesOfItsLines)
{
    if (std::string(GetParam().name) != "TfmFactServKVO")
        GTEST_SKIP();
    KeyWalk walk(books, walked(GetParam()));
    EXPECT_EQ(walk.walk(20240305, 233), "");
}

// The faults walks found, each as the keys or the walk that found it.
using Replay = test::Fault<Window>;

const Replay kReplays[] = {
    // A service invoice whose only line was of no value, saved: its voucher
    // was written without a line.
    {"AnInvoiceOfNoValueSaved", kWindows[2], nullptr, 11, 1657},
    // A search typed on the invoices' list while a header was being
    // entered stored that header alone: the consignment invoice then saved
    // without lines wrote a voucher without any; the inventory invoice had
    // taken its own order's number, which no order came to hold.
    {"AHeaderStoredAloneBySearchingTheList", kWindows[3],
     "Ctrl+Ins|\"FA\"|Enter|\"1\"|Enter|\"C1\"|Enter|\"ZZ\"|Enter|Enter|Enter|Enter|Enter|Enter|Enter|\"01\"|Ctrl+Tab|"
     "\"G\"|Ctrl+Tab|Ctrl+M|Ctrl+G"},
    // A concept typed while the list showed no invoice: its write moved
    // the totals of no header, and the refusal's refresh of the list wrote
    // the same concept again, and again, until the stack ran out.
    {"AConceptTypedWithNoInvoiceShown", kWindows[2], nullptr, kSeed, 110},
    {"AnOwnOrderNumberTakenBySearchingTheList", kWindows[0],
     "Ctrl+Ins|\"FA\"|Enter|\"1\"|Enter|\"C1\"|Enter|Enter|Enter|Enter|Enter|Enter|Enter|\"01\"|Enter|Ins|Esc|"
     "Shift+Tab|Ctrl+Tab|\"01\""},
};

class FiscalInvoiceKeyWalkReplay : public FiscalInvoiceWalkFixture, public ::testing::WithParamInterface<Replay>
{
};

TEST_P(FiscalInvoiceKeyWalkReplay, TheKeysThatFoundAFaultKeepTheBooksWhole)
{
    KeyWalk walk(books, walked(GetParam().window));
    EXPECT_EQ(walk.again(GetParam()), "");
    std::printf("%s: %s\n", GetParam().what, walk.summary().toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Faults, FiscalInvoiceKeyWalkReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(Windows, FiscalInvoiceKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace fiscal_invoice_key_walk_test
