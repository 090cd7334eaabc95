// Every accounting voucher window (journal vouchers, the customer and
// supplier notes and the credit purchase, the customer and third-party
// receipts, the payment vouchers, the bank vouchers) under a seeded random
// walk of keys: whatever is typed, pressed and answered, the books stay
// whole (support/KeyWalk.h, support/LedgerInvariants.h). A short walk per
// window on a fixed seed; ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a
// long one. The faults walks found are kept below as the keys that found
// them.
#include "support/VoucherFixture.h"

#include "frame/forms/LineDocumentForm.h"
#include "ledger/LedgerWindows.h"
#include "partners/PartnersWindows.h"
#include "support/KeyWalk.h"
#include "support/MdiWindows.h"

#include <QMainWindow>

namespace voucher_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A voucher window, the one source of its class, and what its headers and
// lines name: the party (customer or supplier) and the account of its
// lines' party, the bank; whether its payment lines take the document
// they settle only from the documents F4 lists (their "Documento" is not
// typed), as the receipts of a customer or to a supplier do; and the cash
// account its header's "Cuenta Caja" takes (a receipt's, which takes no
// other kind of account).
struct Window
{
    const char* name;
    const char* source;
    int sourceClass;
    const char* party = "";
    const char* partyAccount = "";
    bool picksDocuments = false;
    const char* cashAccount = "";
};

const Window kWindows[] = {
    {"TfmNotaContab", "NC", 2},
    {"TfmNotaDebCli", "Q3", 3, "C001", "1305"},
    {"TfmNotaCredCli", "Q4", 4, "C001", "1305"},
    {"TfmComprobCC", "Q5", 5, "P001", "2205"},
    {"TfmNotaDebProv", "Q6", 6, "P001", "2205"},
    {"TfmNotaCredProv", "Q7", 7, "P001", "2205"},
    {"TfmRecCajaCli", "QR", 9, "C001", "1305", true, "110505"},
    {"TfmRecCajaTer", "QR", 9, "", "", false, "110505"},
    {"TfmRecPagoProv", "QE", 1, "P001", "2205", true, "110505"},
    {"TfmRecPagoTer", "QE", 1, "", "", false, "110505"},
    {"TfmConsigBanc", "QB", 19},
    {"TfmConsigBanc1", "QB", 19},
    {"TfmDevolCheque", "QD", 29},
    {"TfmNotaBancaria", "QN", 20},
    {"TfmPgoPosfGirado", "NC", 2},
};

// The window's name in the test's name and in a failure.
void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

// The window walked as it was before its clerk pressed F4 for the
// documents its lines settle and had a cash account to type: a walk kept by
// its seed keeps its own keys.
Window withoutPicking(Window w)
{
    w.picksDocuments = false;
    w.cashAccount = "";
    return w;
}

// The steps of the walk each window takes in every run, and its seed.
const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20060301;

// The open invoice of C001 and the open bill of P001 the fixture holds,
// as a line names them.
const char* const kInvoice = "FA 03 000123 2006.04.30       REF001";
const char* const kBill = "FP 03 000456 2006.04.30       REF002";

class VoucherKeyWalkFixture : public test::VoucherFixture
{
protected:
    VoucherKeyWalkFixture()
    {
        RegisterLedgerWindows();
        RegisterPartnersWindows();
        for (const Window& w : kWindows) {
            if (!read("TBLPARFT", QStringLiteral("CDGOFTE"), QString::fromLatin1(w.source), "CDGOFTE").isNull())
                continue;
            add("TBLPARFT", {{"CDGOFTE", w.source},
                             {"DESCFTE", QStringLiteral("FUENTE %1").arg(w.sourceClass)},
                             {"CLASFTE", w.sourceClass},
                             {"TIPOCONS", "1"}});
            for (int month = 1; month <= 13; ++month)
                add("TBLFTEHI", {{"CDGOFTE", w.source}, {"MES", month}, {"ULTFTE1", month == 3 ? 41.0 : 0.0}});
        }
        account("1110", "BANCOS", "0", false);
        // The receipts' cash: an account of the cash and banks interface.
        account("110505", "CAJA GENERAL", "4", false);
        add("TBLPARBN", {{"CDGOBAN", "01"}, {"NOMBBAN", "BANCO UNO"}, {"CTA_KON", "1110"}, {"CTA_POSF", "1110"}});
        add("TBLFPAGO", {{"CDGOPAG", "01"}, {"DESCPAG", "EFECTIVO"}, {"CDGOCTA", "1105"}, {"ESTIPAG", "K"}});
        add("TBLFPAGO", {{"CDGOPAG", "02"}, {"DESCPAG", "CHEQUE"}, {"CDGOCTA", "1105"}, {"ESTIPAG", "P"}});
        setPartyAccount("TBLCLICB", "CDGOCLI", "C001", "1305");
        setPartyAccount("TBLPRVCB", "CDGOPRV", "P001", "2205");
        openDocument("TBLCLIFC", "MFC", "CDGOCLI", "C001", "FA", "000123", "REF001", "1305", 100000);
        openDocument("TBLPRVFC", "MFP", "CDGOPRV", "P001", "FP", "000456", "REF002", "2205", -80000);
        m_area = test::ShowMainWithMdiArea(m_main, QSize(1200, 900));
    }
    ~VoucherKeyWalkFixture() override { test::CloseTestWindows(m_area); }

    void setPartyAccount(const char* table, const char* key, const char* code, const char* accountCode)
    {
        data::Table t(dm.AdsLocal());
        t.setTableName(QString::fromLatin1(table));
        t.open();
        ASSERT_TRUE(t.locate(QString::fromLatin1(key), QString::fromLatin1(code)));
        t.edit();
        t.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QString::fromLatin1(accountCode));
        t.post();
    }
    // An open document of the party from the opening of the year on.
    void openDocument(const char* table, const char* tag, const char* partyField, const char* party,
                      const char* type, const char* number, const char* reference, const char* accountCode,
                      double value)
    {
        auto col = [tag](const char* stem) -> QByteArray { return QByteArray(stem) + tag; };
        std::map<QByteArray, QVariant> v{{partyField, party},
                                         {col("TIDO"), type},
                                         {col("PREF"), "03"},
                                         {col("NUDO"), number},
                                         {col("VCTO"), QDate(2006, 4, 30)},
                                         {col("REFE"), reference},
                                         {"VALOINI", value},
                                         {col("VALO"), value},
                                         {col("CODK"), accountCode},
                                         {"SALDO", value},
                                         {value > 0 ? "MDB01" : "MCR01", std::abs(value)}};
        for (int m = 2; m <= 12; ++m)
            v[QStringLiteral("SAN%1").arg(m, 2, 10, QLatin1Char('0')).toLatin1()] = value;
        data::Table t(dm.AdsLocal());
        t.setTableName(QString::fromLatin1(table));
        t.open();
        t.insert();
        for (const auto& [name, value] : v)
            t.fieldByName(QString::fromLatin1(name))->setValue(value);
        t.post();
    }

    KeyWalk::Window walked(const Window& w)
    {
        const QStringList amounts{QStringLiteral("1000"), QStringLiteral("250"), QStringLiteral("12500")};
        const QStringList accounts{QStringLiteral("1105"), QStringLiteral("5105"), QStringLiteral("1110"),
                                   QString::fromLatin1(*w.partyAccount ? w.partyAccount : "1305")};
        const QString party = QString::fromLatin1(w.party);
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(
                w.name, [this] { return dialogs.texts().join(u'|').toStdString(); });
        };
        walk.values = {
            {QStringLiteral("FNTEDCT"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBTEDCT"), {QStringLiteral("1"), QStringLiteral("2")}},
            {QStringLiteral("DESCDCT"), {QStringLiteral("CONCEPTO")}},
            {QStringLiteral("CLPRDCT"), {party.isEmpty() ? QStringLiteral("C001") : party}},
            {QStringLiteral("CUENDCT"),
             *w.cashAccount ? QStringList{QString::fromLatin1(w.cashAccount)} + accounts : accounts},
            {QStringLiteral("BANCDCT"), {QStringLiteral("01")}},
            {QStringLiteral("BENEDCT"), {QStringLiteral("800100200")}},
            {QStringLiteral("CDGOCTA"), accounts},
            {QStringLiteral("CDGOINT"), {party.isEmpty() ? QStringLiteral("C001") : party}},
            {QStringLiteral("DESCMVK"),
             {QString::fromLatin1(w.partyAccount == QLatin1String("2205") ? kBill : kInvoice),
              QStringLiteral("DETALLE")}},
            {QStringLiteral("NITBMVK"), {QStringLiteral("800100200")}},
            {QStringLiteral("CDGOANA"), {QStringLiteral("A1")}},
            {QStringLiteral("CDGOCCTO"), {QStringLiteral("001")}},
            {QStringLiteral("VRDBMVK"), amounts},
            {QStringLiteral("VRCRMVK"), amounts},
            {QStringLiteral("BANCOECK"), {QStringLiteral("01"), QStringLiteral("02")}},
            {QStringLiteral("VALCHECK"), amounts},
            {QStringLiteral("NUMCHECK"), {QStringLiteral("1234")}},
        };
        // A third party's receipt or payment takes its lines' counter-account
        // in the header: an account of no interface.
        if (*w.cashAccount && !w.picksDocuments)
            walk.values[QStringLiteral("edtContrapartida")] = {QStringLiteral("5105")};
        if (w.picksDocuments) {
            // More open documents of the party, so that a receipt has more
            // than one to settle and the next receipt still finds some.
            for (const char* number : {"000124", "000125", "000126"}) {
                openDocument("TBLCLIFC", "MFC", "CDGOCLI", "C001", "FA", number, "REF001", "1305", 100000);
                openDocument("TBLPRVFC", "MFP", "CDGOPRV", "P001", "FP", number, "REF002", "2205", -80000);
            }
            // A payment is finished from its button (no key reaches it):
            // the cheque generated. (A customer's receipt finishes in the
            // dialog of the instruments received, whose payment means the
            // walk does not type: it is left out of its walk.)
            if (w.sourceClass == 1)
                walk.buttons << QStringLiteral("tbtEfectos");
            walk.pickedByF4 << QStringLiteral("DESCMVK");
            // In the list F4 opens, the clerk types the kind of document
            // sought (the list searches the column by what is typed).
            walk.values[QStringLiteral("TIDOMFC")] = {QStringLiteral("FA")};
            walk.values[QStringLiteral("TIDOMFP")] = {QStringLiteral("FP")};
        }
        return walk;
    }

    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

class VoucherKeyWalkTest : public VoucherKeyWalkFixture, public ::testing::WithParamInterface<Window>
{
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_P(VoucherKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked(GetParam()));
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

TEST_P(VoucherKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

// The faults walks found, each as the keys that found it, typed again on
// the window it was found in.
using Replay = test::Fault<Window>;

const Replay kReplays[] = {
    // A third party typed by hand on the line (F4 is not the only way in)
    // was stored without being one: its history row named nobody.
    {"UnknownThirdPartyOnALine",
     kWindows[0],
     "Ctrl+Ins|\"NC\"|Enter|\"1\"|Enter|\"01032006\"|Enter|\"CONCEPTO\"|Enter|Enter|Enter|Enter|Enter|"
     "\"5105\"|Enter|\"DETALLE\"|Enter|\"250\"|Enter|Enter|\"800100200\"|Right|\"ZZ99\"|Enter|\"A1\"|Enter|"
     "\"001\"|Enter|Enter"},
    // Ctrl+G on a header with a line pending whose document reference the
    // posting refused: the refusal (told, then a silent abort) left the
    // grid's cursor trip through its destructor and ended the program.
    {"ARefusedLineSavedWithItsHeader", kWindows[1], nullptr, 4, 361},
    // A space typed before the account: found without it, stored with it,
    // the line named no account.
    {"AnAccountTypedAfterASpace", kWindows[0], nullptr, 7, 1393},
    // A code that is no source ("X") typed on a stored header without
    // lines, whose source stays open: the header was stored on it, out of
    // its source's list, its number taken from a counter no header named.
    {"ASourceThatIsNoneOnAStoredHeader", withoutPicking(kWindows[8]), nullptr, 1, 117},
    // A customer note's line, which takes the header's customer as its
    // party, moved to a payable account and saved
    // with a reference: the customer's code was stored as its supplier.
    {"ACustomersCodeKeptOnAPayableLine", kWindows[2], nullptr, 1, 11357},
};

class VoucherKeyWalkReplay : public VoucherKeyWalkFixture, public ::testing::WithParamInterface<Replay>
{
};

TEST_P(VoucherKeyWalkReplay, TheKeysThatFoundAFaultKeepTheBooksWhole)
{
    KeyWalk walk(books, walked(GetParam().window));
    EXPECT_EQ(walk.again(GetParam()), "");
    std::printf("%s: %s\n", GetParam().what, walk.summary().toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Faults, VoucherKeyWalkReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(Windows, VoucherKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace voucher_key_walk_test
