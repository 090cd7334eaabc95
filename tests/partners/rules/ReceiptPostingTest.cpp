// The cash receipt's rules without any window: the VAT and net parts of the
// money received, the concept bases and their lines, the line checks, the
// header deltas and computed values, and, on the company-year tables of the
// real dictionary on both engines, a payment line posted onto the open
// document it settles and reversed, a concept line that never touches a
// customer, a failure that rolls the whole line back, and the instruments
// of a voucher deleted.
#include "partners/rules/ReceiptPosting.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace receipt_posting_test {

using namespace zav;

namespace {

// The columns that identify one open document in TBLCLIFC: customer, type, prefix, number and due
// date. The key list in document() must follow this order, because values are matched to columns
// by position.
const QString kCustomerKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
// The description doubles as the reference to the settled document, laid out by character
// position: type at 1-2, prefix at 4-5, number at 7-12, due date at 14-23 and reference at 31-36.
// The run of seven blanks is part of the layout; shortening it would move REF001 out of its place.
const char* const kInvoice = "FA 03 000123 2006.04.30       REF001";
// The tables compared before and after a posting that must fail. A table a payment line can write
// but missing from this list could keep a half-posted row without the rollback test noticing.
const char* const kPostedTables[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI",
                                     "TBLPRVHI", "TBLCLIFC", "TBLPRVFC", "TBLKONDC"};

// A line of receipt RC 03 100007 of 10 March 2006.
VoucherLine receiptLine(const char* account, const char* description, double debit, double credit,
                        const char* party = "", const char* nit = "")
{
    // Source, prefix, number and date are fixed, so the tests vary only the account, text, amounts
    // and parties. The March date agrees with the session month set in SetUp, and the origin
    // columns of the settled document are later checked against these same values.
    VoucherLine l;
    l.source = QStringLiteral("RC");
    l.prefix = QStringLiteral("03");
    l.number = QStringLiteral("100007");
    l.date = l.voucherDate = QDate(2006, 3, 10);
    l.account = QString::fromLatin1(account);
    l.description = QString::fromLatin1(description);
    l.debit = debit;
    l.credit = credit;
    l.party = QString::fromLatin1(party);
    l.thirdParty = QString::fromLatin1(nit);
    return l;
}

// --- Shares, bases and amounts -------------------------------------------------------

TEST(ReceiptAmountRules, PaymentSharesSplitVatAndNetAndTheDeleteBringsThemBack)
{
    // Balance 1160, VAT 160 and initial value 1160. A payment of 580 is half of the initial value,
    // so it carries half the VAT, 80, and the remaining 500 is the net part.
    const AppliedDocumentAmounts invoice{1160, 0, 0, 160, 1160};
    ReceiptAmounts amounts;
    AddPaymentShares(amounts, 580, invoice);
    EXPECT_DOUBLE_EQ(amounts.vatPart, 80);
    EXPECT_DOUBLE_EQ(amounts.netPart, 500);
    EXPECT_DOUBLE_EQ(amounts.total, 580);
    // Removing takes the same payment and the same document amounts as adding did, so each share
    // is computed again and subtracted to land on zero.
    RemovePaymentShares(amounts, 580, invoice);
    EXPECT_DOUBLE_EQ(amounts.vatPart, 0);
    EXPECT_DOUBLE_EQ(amounts.netPart, 0);
    EXPECT_DOUBLE_EQ(amounts.total, 0);

    // A line not picked from a document (no initial value) moves nothing.
    AddPaymentShares(amounts, 300, AppliedDocumentAmounts{});
    EXPECT_DOUBLE_EQ(amounts.total, 0);
    // The VAT of 50 is there but the initial value is zero, so there is nothing to take a
    // proportion of; the share has to come out as 0 rather than as a division by zero.
    EXPECT_DOUBLE_EQ(PaymentVatShare(300, AppliedDocumentAmounts{0, 0, 0, 50, 0}), 0);
}

// Concepts loaded from the table and concepts entered by hand follow different rules for a null
// VAT flag and for a blank side, so the two groups of checks here cannot be merged.
TEST(ReceiptAmountRules, ConceptBasesFollowTheirKindAndAZeroBaseWritesNoLine)
{
    const AppliedDocumentAmounts invoice{1160, 0, 0, 160, 1160};
    ReceiptConcept onVat{QStringLiteral("RI"),   QStringLiteral("D"), 15, 0, QStringLiteral("RETEIVA"),
                         QStringLiteral("1355"), QVariant(true)};
    ReceiptConcept notOnVat{QStringLiteral("RF"),   QStringLiteral("D"), 2.5, 0, QStringLiteral("RETEFUENTE"),
                            QStringLiteral("1355"), QVariant(false)};
    ReceiptConcept onTotal{QStringLiteral("DC"),        QStringLiteral("C"),    10,        0,
                           QStringLiteral("DESCUENTO"), QStringLiteral("4175"), QVariant()};
    // The VAT share of this 580 is 80. A concept on the VAT gets a base above the payment, 580 +
    // 80 = 660, while the false flag and the null flag both give 420. Null therefore behaves like
    // false here, unlike in ManualConceptBase further down.
    EXPECT_DOUBLE_EQ(ConceptBaseIncrement(onVat, true, 580, invoice), 660);
    EXPECT_DOUBLE_EQ(ConceptBaseIncrement(notOnVat, true, 580, invoice), 420);
    EXPECT_DOUBLE_EQ(ConceptBaseIncrement(onTotal, true, 580, invoice), 420);
    // A concept not offered per document takes the payment whole.
    EXPECT_DOUBLE_EQ(ConceptBaseIncrement(notOnVat, false, 580, invoice), 580);
    // On VAT with nothing open, only the payment.
    EXPECT_DOUBLE_EQ(ConceptBaseIncrement(onVat, true, 580, AppliedDocumentAmounts{}), 580);

    // Both columns are listed for each case, so an amount written on the wrong side fails as well
    // as a wrong amount. For example, 660 at 15 % on side "D" is 99 in the debit and 0 in the
    // credit.
    struct Case
    {
        const char* what;
        double base;
        double percent;
        const char* side;
        double debit, credit;
    };
    const Case cases[] = {
        {"debit side", 660, 15, "D", 99, 0},
        {"credit side", 420, 10, "C", 0, 42},
        {"anything but D is credit", 100, 5, " ", 0, 5},
        {"zero base writes no line", 0, 15, "D", 0, 0},
        {"negative base writes no line", -10, 15, "C", 0, 0},
    };
    for (const Case& c : cases) {
        // Only base, percent and side are filled in; the line amounts are expected to depend on
        // nothing else of the concept.
        ReceiptConcept rc;
        rc.base = c.base;
        rc.percent = c.percent;
        rc.side = QString::fromLatin1(c.side);
        const LineAmounts amounts = ConceptLineAmounts(rc);
        EXPECT_DOUBLE_EQ(amounts.debit, c.debit) << c.what;
        EXPECT_DOUBLE_EQ(amounts.credit, c.credit) << c.what;
    }

    // A concept entered by hand: its base by FIVAIMP, its side debit unless "C".
    const ReceiptAmounts received{80, 500, 580};
    // The flag has three states for a manual concept: null takes the whole 580 received, true its
    // VAT part of 80, false its net part of 500. Collapsing null into false would change the base
    // from 580 to 500.
    EXPECT_DOUBLE_EQ(ManualConceptBase(QVariant(), received), 580);
    EXPECT_DOUBLE_EQ(ManualConceptBase(QVariant(true), received), 80);
    EXPECT_DOUBLE_EQ(ManualConceptBase(QVariant(false), received), 500);
    EXPECT_DOUBLE_EQ(ManualConceptAmounts(10, QStringLiteral("D"), 500).debit, 50);
    // A blank side falls to the debit here, whereas ConceptLineAmounts puts a blank side in the
    // credit. The two defaults are opposite, so the functions are not interchangeable.
    EXPECT_DOUBLE_EQ(ManualConceptAmounts(10, QStringLiteral(" "), 500).debit, 50);
    EXPECT_DOUBLE_EQ(ManualConceptAmounts(10, QStringLiteral("C"), 500).credit, 50);
}

TEST(ReceiptAmountRules, PickedDocumentGivesTheLineItsSideAndTheValueCheckItsLimit)
{
    // The sign of the document's balance chooses the side: a positive balance is settled by a
    // credit of the same size, a negative one by a debit of its absolute value. Either way the
    // line's amounts stay non-negative, as the line checks require.
    EXPECT_DOUBLE_EQ(PaymentFromDocumentBalance(1160).credit, 1160);
    EXPECT_DOUBLE_EQ(PaymentFromDocumentBalance(1160).debit, 0);
    // A credit note (credit balance) becomes a debit line of the receipt.
    EXPECT_DOUBLE_EQ(PaymentFromDocumentBalance(-300).debit, 300);
    // The unused side must be exactly zero, otherwise the line would move both columns of the
    // header totals.
    EXPECT_DOUBLE_EQ(PaymentFromDocumentBalance(-300).credit, 0);
    EXPECT_DOUBLE_EQ(PaymentFromDocumentBalance(0).debit, 0);

    // A negative value is refused even with a limit of 0, so this check does not depend on a
    // document having been picked.
    EXPECT_EQ(CheckPaymentValue(-1, 0), PaymentValueFault::Negative);
    // The second argument is the ceiling taken from the picked document: 1200 exceeds 1160 and is
    // refused, while 580 passes.
    EXPECT_EQ(CheckPaymentValue(1200, 1160), PaymentValueFault::AboveDocument);
    EXPECT_EQ(CheckPaymentValue(580, 1160), PaymentValueFault::None);
    EXPECT_EQ(CheckPaymentValue(5000, 0), PaymentValueFault::None); // not picked: no limit
    EXPECT_EQ(PaymentValueFaultText(PaymentValueFault::Negative),
              QStringLiteral("el valor de la transacción debe ser positivo"));
}

TEST(ReceiptAmountRules, LineChecksAndRequirementsInTheirOrder)
{
    // An account that demands all three codes at once, so the order in which they are asked for
    // shows when the line is filled in step by step.
    LineAccount everything;
    everything.takesThirdParty = everything.takesAnalysis = everything.takesCostCentre = true;
    LineAccount inventory;
    inventory.interface = QStringLiteral("3");

    // Both amounts are zero. The same line is refused when the third argument of CheckPaymentLine
    // is false and accepted when it is true, so that flag alone lifts the need for an amount.
    VoucherLine zero = receiptLine("1305", kInvoice, 0, 0, "C001");
    EXPECT_EQ(CheckPaymentLine(zero, LineAccount{}, false), ReceiptLineFault::NoAmount);
    EXPECT_EQ(ReceiptLineFaultText(ReceiptLineFault::NoAmount),
              QStringLiteral("La Transacción debe tener una Valor mayor que cero"));
    EXPECT_EQ(CheckPaymentLine(zero, LineAccount{}, true), ReceiptLineFault::None);
    EXPECT_EQ(CheckPaymentLine(receiptLine("1435", "X", 10, 0), inventory, false), ReceiptLineFault::InventoryAccount);
    EXPECT_EQ(CheckConceptLine(receiptLine("1355", "X", -1, 0)), ReceiptLineFault::NegativeAmount);
    // A concept line may be zero without any flag, unlike a payment line; only a negative or an
    // oversized amount stops it.
    EXPECT_EQ(CheckConceptLine(receiptLine("1355", "X", 0, 0)), ReceiptLineFault::None);
    EXPECT_EQ(CheckPaymentLine(receiptLine("1305", kInvoice, 0, 1e16, "C001"), LineAccount{}, false),
              ReceiptLineFault::AmountTooLarge);
    // The upper limit applies to the debit of a concept line just as to the credit of a payment
    // line, and both report the same fault and text.
    EXPECT_EQ(CheckConceptLine(receiptLine("1355", "X", 1e13, 0)), ReceiptLineFault::AmountTooLarge);
    EXPECT_EQ(ReceiptLineFaultText(ReceiptLineFault::AmountTooLarge), kLineAmountTooLargeText);

    // NextLineRequirement returns the first code still lacking, not a list. With nothing filled in
    // it asks for the third party, then the analysis code, then the cost centre, and returns None
    // once the line holds all three.
    VoucherLine l = receiptLine("5105", "GASTO", 10, 0);
    EXPECT_EQ(NextLineRequirement(l, everything), LineRequirement::ThirdParty);
    EXPECT_EQ(LineRequirementMessage(LineRequirement::ThirdParty, l.account),
              QStringLiteral("La Cuenta 5105 Requiere Código de Tercero"));
    l.thirdParty = QStringLiteral("800100200");
    EXPECT_EQ(NextLineRequirement(l, everything), LineRequirement::Analysis);
    l.analysis = QStringLiteral("A1");
    EXPECT_EQ(NextLineRequirement(l, everything), LineRequirement::CostCentre);
    EXPECT_EQ(LineRequirementLookupTitle(LineRequirement::CostCentre), QStringLiteral("Seleccione un Centro de Costo"));
    l.costCentre = QStringLiteral("001");
    EXPECT_EQ(NextLineRequirement(l, everything), LineRequirement::None);
}

// The header keeps total debits and credits plus the "other" columns, the part that does not
// belong to the header's party. These cases fix when a line counts as other, then how the net
// value is derived from the totals.
TEST(ReceiptAmountRules, HeaderDeltasAndTheOtherColumns)
{
    // The expected values are in the order debit, credit, other debit, other credit. With a header
    // party, the line without a party counts as other; without one, the line lacking a third party
    // does. So the cash line of 580 under C001 gives {580, 0, 580, 0}, but the line of 50 with a
    // third party and no header party gives {50, 0, 0, 0}.
    struct Case
    {
        const char* what;
        const char* headerParty;
        VoucherLine line;
        PostingSign sign;
        HeaderDeltas expected;
    };
    const Case cases[] = {
        {"customer's line", "C001", receiptLine("1305", kInvoice, 0, 580, "C001"), PostingSign::Add, {0, 580, 0, 0}},
        {"cash line of a customer receipt",
         "C001",
         receiptLine("1105", "CAJA", 580, 0),
         PostingSign::Add,
         {580, 0, 580, 0}},
        {"line with a third party, no header party",
         "",
         receiptLine("1105", "CAJA", 50, 0, "", "800100200"),
         PostingSign::Add,
         {50, 0, 0, 0}},
        {"line without anyone, no header party",
         "",
         receiptLine("1105", "CAJA", 0, 70),
         PostingSign::Add,
         {0, 70, 0, 70}},
        {"a delete takes it off", "C001", receiptLine("1105", "CAJA", 580, 0), PostingSign::Remove, {-580, 0, -580, 0}},
    };
    for (const Case& c : cases) {
        const HeaderDeltas d = PaymentLineDeltas(c.line, QString::fromLatin1(c.headerParty), c.sign);
        EXPECT_DOUBLE_EQ(d.debit, c.expected.debit) << c.what;
        EXPECT_DOUBLE_EQ(d.credit, c.expected.credit) << c.what;
        EXPECT_DOUBLE_EQ(d.otherDebit, c.expected.otherDebit) << c.what;
        EXPECT_DOUBLE_EQ(d.otherCredit, c.expected.otherCredit) << c.what;
    }
    // A concept line takes no header party as an argument: its amount goes to the total and to the
    // other column alike, and Remove only turns both signs.
    const HeaderDeltas conceptDeltas =
        ConceptLineDeltas(receiptLine("1355", "RETEFUENTE", 14.5, 0), PostingSign::Remove);
    EXPECT_DOUBLE_EQ(conceptDeltas.debit, -14.5);
    EXPECT_DOUBLE_EQ(conceptDeltas.otherDebit, -14.5);
    EXPECT_DOUBLE_EQ(conceptDeltas.credit, 0);

    // Debits and credits apart: their difference.
    EXPECT_DOUBLE_EQ(ReceiptNetValue(100, 1160, 100, 0, 2), 1060);
    // Balanced: the portfolio total less the other debits plus the other credits.
    EXPECT_DOUBLE_EQ(ReceiptPortfolioTotal(1160, 0), 1160);
    // Debits and credits are equal, so their difference would say nothing; the value comes from
    // the portfolio total of 1160 less the other debits of 1100, which is 60.
    EXPECT_DOUBLE_EQ(ReceiptNetValue(1160, 1160, 1100, 0, 2), 60);
    // Apart by less than a cent is balanced.
    EXPECT_DOUBLE_EQ(ReceiptNetValue(1160.001, 1160, 1100, 0, 2), 60);
}

// --- Posting on the company-year tables ---------------------------------------------------

QString receiptDictionary()
{
    // The temporary store holds only these tables, so a posting rule that starts to use another
    // one needs it added here. The list has to include those in kPostedTables, which the snapshots
    // read.
    return test::companyTables({"TBLKONCB", "TBLKONTC", "TBLANACB", "TBLCTOCB", "TBLCLICB", "TBLPRVCB", "TBLPARFT",
                                "TBLFTEHI", "TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI",
                                "TBLCLIFC", "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLKONCG", "TBLIMPTO"});
}

// Gives each test a new store on the engine under test, with the ledger accounts loaded and a
// VoucherPosting on the same connection. The posting rules read the global session parameters, so
// the fixture replaces them for the test and puts them back afterwards.
class ReceiptPostingTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // When the base class skips the engine, nothing below is created and the store stays null,
        // which is what TearDown relies on.
        if (IsSkipped())
            return;
        // The copy has to be taken before the first change to gParams, or the values restored at
        // the end would be those of this test.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        // The session month selects the monthly columns a posting moves, which is why the tests
        // look at MDB03 and MCR03.
        gParams.Month = QStringLiteral("03");
        gParams.ValueDecimals = 2;
        store = std::make_unique<test::TempStore>(engine(), receiptDictionary());
        connection = &store->connection();
        ledger = std::make_unique<test::VoucherLedger>(connection);
        ledger->addLedger();
        ledger->account("1355", "ANTICIPOS DE IMPUESTOS", "0", false);
        posting = std::make_unique<VoucherPosting>(connection);
        // Drops whatever the setup may have asked, so that a test expecting no dialogs looks only
        // at its own requests.
        dialogs.clear();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. In that case saved was never filled, and
        // copying it back would overwrite the session parameters with default ones.
        if (store) {
            // The posting and the ledger were built on the store's connection, so they are
            // released before the store that owns it.
            posting.reset();
            ledger.reset();
            store.reset();
            gParams = saved;
        }
        StoreEngineTest::TearDown();
    }

    // In the session's month, as its parameters stand.
    void post(const VoucherLine& l, PostingSign sign)
    {
        // The line is posted inside one unit of work, so a refusal undoes all its tables together.
        // The posting context is built anew on each call, so a change to gParams.Month takes
        // effect with the next post.
        data::UnitOfWork::run(*connection->store(),
                              [&] { PostPaymentLine(*posting, l, sign, SessionPostingContext()); });
    }
    // Reads one column of the invoice named in kInvoice. The key repeats the values in that text,
    // so the two must change together.
    QVariant document(const char* column)
    {
        const QVariantList key{QStringLiteral("C001"), QStringLiteral("FA"), QStringLiteral("03"),
                               QStringLiteral("000123"), QDate(2006, 4, 30)};
        return ledger->read("TBLCLIFC", kCustomerKey, key, column);
    }
    // The invoice of 1,160 (VAT 160) the receipts settle, as a sale left it in January.
    void addInvoice()
    {
        // A debit of January: MDB01 holds the movement, and the SAN columns from 02 on hold the
        // balance carried into each later month. A payment in March must therefore leave SAN03
        // alone and change the balances from SAN04 onwards.
        ledger->add("TBLCLIFC", {{"CDGOCLI", "C001"},
                                 {"TIDOMFC", "FA"},
                                 {"PREFMFC", "03"},
                                 {"NUDOMFC", "000123"},
                                 {"VCTOMFC", QDate(2006, 4, 30)},
                                 {"VALOINI", 1160.0},
                                 {"VIVAMFC", 160.0},
                                 {"VALOMFC", 1160.0},
                                 {"MDB01", 1160.0},
                                 {"SAN02", 1160.0},
                                 {"SAN03", 1160.0},
                                 {"SAN04", 1160.0},
                                 {"SAN05", 1160.0},
                                 {"SAN06", 1160.0},
                                 {"SAN07", 1160.0},
                                 {"SAN08", 1160.0},
                                 {"SAN09", 1160.0},
                                 {"SAN10", 1160.0},
                                 {"SAN11", 1160.0},
                                 {"SAN12", 1160.0},
                                 {"SALDO", 1160.0}});
    }

    // Holds the session parameters only between a completed SetUp and its TearDown.
    Parametros saved;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<test::TempStore> store;
    data::Connection* connection = nullptr;
    std::unique_ptr<test::VoucherLedger> ledger;
    std::unique_ptr<VoucherPosting> posting;
};

// The payment of 580 halves the invoice of 1160 and stamps the receipt on it as origin; the
// reversal has to restore the amounts and clear that origin, but not the reference.
TEST_P(ReceiptPostingTest, PaymentPostsOntoItsDocumentAndTheReversalClearsTheOrigin)
{
    addInvoice();
    const VoucherLine payment = receiptLine("1305", kInvoice, 0, 580, "C001");
    post(payment, PostingSign::Add);
    // The origin columns come from the receipt's own source, prefix, number and date, not from the
    // description, which names the invoice being settled.
    EXPECT_EQ(document("ORFTMFC").toString(), QStringLiteral("RC"));
    EXPECT_EQ(document("ORPRMFC").toString(), QStringLiteral("03"));
    EXPECT_EQ(document("ORDCMFC").toString(), QStringLiteral("100007"));
    EXPECT_EQ(document("ORFCMFC").toDate(), QDate(2006, 3, 10));
    EXPECT_EQ(document("REFEMFC").toString(), QStringLiteral("REF001")); // characters 31-36
    EXPECT_EQ(document("CODKMFC").toString(), QStringLiteral("1305"));
    EXPECT_DOUBLE_EQ(document("MCR03").toDouble(), 580);
    // The current value falls along with the balance, from 1160 to 580, while the initial value
    // stays, since the VAT shares are proportions of it.
    EXPECT_DOUBLE_EQ(document("VALOMFC").toDouble(), 580);
    // The later months and SALDO rolled from March.
    EXPECT_DOUBLE_EQ(document("SAN04").toDouble(), 580);
    EXPECT_DOUBLE_EQ(document("SAN12").toDouble(), 580);
    EXPECT_DOUBLE_EQ(document("SALDO").toDouble(), 580);
    EXPECT_DOUBLE_EQ(document("VALOINI").toDouble(), 1160); // an existing document keeps its creation
    // The same posting also reaches the customer's history for the account, not just the open
    // document.
    EXPECT_DOUBLE_EQ(ledger->hist("TBLCLIHI", QStringLiteral("CDGOCTA;CDGOCLI"),
                                  QVariantList{QStringLiteral("1305"), QStringLiteral("C001")}, "MCR03"),
                     580);

    post(payment, PostingSign::Remove);
    // A cleared text column may read back as null or as an empty string, and both count as
    // cleared; the date below must be null.
    EXPECT_TRUE(document("ORFTMFC").isNull() || document("ORFTMFC").toString().isEmpty());
    EXPECT_TRUE(document("ORFCMFC").isNull());
    EXPECT_EQ(document("REFEMFC").toString(), QStringLiteral("REF001"));
    EXPECT_DOUBLE_EQ(document("MCR03").toDouble(), 0);
    EXPECT_DOUBLE_EQ(document("SALDO").toDouble(), 1160);
    EXPECT_DOUBLE_EQ(document("VALOMFC").toDouble(), 1160);
    // Posting and reversing are expected to finish without asking the user anything; the dialog
    // texts are printed if one appears.
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_P(ReceiptPostingTest, DocumentMissingIsCreatedAndLeftInPlaceAtZero)
{
    // A credit note the receipt takes back (a debit line) on a document the
    // customer side does not hold yet.
    const VoucherLine line = receiptLine("1305", kInvoice, 300, 0, "C001");
    // No invoice is added first, so the posting itself has to create the row, with its key taken
    // from the line's party and description.
    post(line, PostingSign::Add);
    // The later reads look the row up by its key, so the test stops here if it was not created.
    ASSERT_EQ(ledger->rowCount("TBLCLIFC"), 1);
    // A created document takes the line's 300 as its initial value and the line's date as its
    // creation date. When the document already exists, neither comes from the payment.
    EXPECT_DOUBLE_EQ(document("VALOINI").toDouble(), 300);
    EXPECT_EQ(document("FCHCMFC").toDate(), QDate(2006, 3, 10));
    EXPECT_EQ(document("HORCMFC").toString().size(), 5);
    EXPECT_DOUBLE_EQ(document("MDB03").toDouble(), 300);
    EXPECT_DOUBLE_EQ(document("SALDO").toDouble(), 300);

    post(line, PostingSign::Remove);
    // Reversing brings the amounts to zero but does not delete the row, even though this same line
    // created it.
    EXPECT_EQ(ledger->rowCount("TBLCLIFC"), 1);
    EXPECT_DOUBLE_EQ(document("VALOMFC").toDouble(), 0);
    EXPECT_DOUBLE_EQ(document("SALDO").toDouble(), 0);
}

TEST_P(ReceiptPostingTest, RefusedDocumentPostingRollsTheWholeLineBack)
{
    addInvoice();
    // Taken after the invoice is added, so the comparison covers its balances as well as the
    // histories.
    const auto before = ledger->snapshotAll(kPostedTables);
    struct Case
    {
        const char* what;
        const char* description;
        const char* month;
    };
    // Each case spoils one thing only: the first has a valid month but a description that cannot
    // be read as a document, the second a valid document in month 13.
    const Case cases[] = {
        {"a text that names no document", "PAGO FACTURA", "03"},
        {"the closing period", kInvoice, "13"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        // Set before the post because the posting context is read from the session at that moment.
        gParams.Month = QString::fromLatin1(c.month);
        EXPECT_EQ(test::Refusal([&] { post(receiptLine("1305", c.description, 0, 580, "C001"), PostingSign::Add); })
                      .size(),
                  1)
            << c.what;
        // Comparing whole tables also catches a ledger history written before the document was
        // refused, not only a change to the invoice.
        EXPECT_EQ(ledger->snapshotAll(kPostedTables), before) << c.what;
    }
    // Back to a valid month, so that the posting below succeeds and the only failure left is the
    // one thrown after it.
    gParams.Month = QStringLiteral("03");

    // A failure after the document moved (the header totals of the same
    // line save) leaves histories and document as they were.
    EXPECT_THROW(data::UnitOfWork::run(*connection->store(),
                                       [&] {
                                           // The posting has completed inside the unit when the
                                           // exception is thrown. The unit must undo it and let
                                           // the exception through to the caller, which
                                           // EXPECT_THROW checks by type.
                                           PostPaymentLine(*posting, receiptLine("1305", kInvoice, 0, 580, "C001"),
                                                           PostingSign::Add, SessionPostingContext());
                                           throw std::runtime_error("header totals failed");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(ledger->snapshotAll(kPostedTables), before);
}

TEST_P(ReceiptPostingTest, ConceptLinePostsTheLedgerOnlyAndHeaderTotalsMoveAllFourColumns)
{
    // Even on a receivables account a concept line never touches a customer.
    VoucherLine conceptLine = receiptLine("1305", "RETEFUENTE", 14.5, 0, "C001", "800100200");
    // The line carries customer C001 as well as a third party, so the empty customer tables
    // checked below result from PostConceptLine and not from a missing code.
    data::UnitOfWork::run(*connection->store(),
                          [&] { PostConceptLine(*posting, conceptLine, PostingSign::Add, SessionPostingContext()); });
    EXPECT_DOUBLE_EQ(ledger->hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1305"), "MDB03"), 14.5);
    // The third party's history is keyed by account and third party together, and gets the same
    // 14.5 as the account's own history.
    EXPECT_DOUBLE_EQ(ledger->hist("TBLKONTH", QStringLiteral("CDGOCTA;NITBCTA"),
                                  QVariantList{QStringLiteral("1305"), QStringLiteral("800100200")}, "MDB03"),
                     14.5);
    EXPECT_EQ(ledger->rowCount("TBLCLIHI"), 0);
    EXPECT_EQ(ledger->rowCount("TBLCLIFC"), 0);

    // The header starts with no totals given, so the sums read at the end come from the two
    // additions alone.
    ledger->add("TBLKONDC", {{"FNTEDCT", "RC"}, {"PREFDCT", "03"}, {"CBTEDCT", "100007"}});
    data::Table headers(connection);
    headers.setTableName(QStringLiteral("TBLKONDC"));
    headers.open();
    // The totals are added to the row the open table stands on, so the header must exist and be
    // open beforehand. The concept brings 14.5 to the debit and the other debit; the payment
    // brings 580 to the credit only.
    data::UnitOfWork::run(*connection->store(), [&] {
        AddToReceiptTotals(headers, ConceptLineDeltas(conceptLine, PostingSign::Add), SessionPostingContext());
        AddToReceiptTotals(headers, PaymentLineDeltas(receiptLine("1305", kInvoice, 0, 580, "C001"),
                                                      QStringLiteral("C001"), PostingSign::Add),
                           SessionPostingContext());
    });
    // Reads the row again so that the checks see the stored totals.
    headers.refresh();
    EXPECT_DOUBLE_EQ(headers.fieldByName(QStringLiteral("SUDBDCT"))->asFloat(), 14.5);
    EXPECT_DOUBLE_EQ(headers.fieldByName(QStringLiteral("SUCRDCT"))->asFloat(), 580);
    EXPECT_DOUBLE_EQ(headers.fieldByName(QStringLiteral("OTDBDCT"))->asFloat(), 14.5);
    // The payment's party is the header's party, so its 580 stays out of the other credits.
    EXPECT_DOUBLE_EQ(headers.fieldByName(QStringLiteral("OTCRDCT"))->asFloat(), 0);
}

TEST_P(ReceiptPostingTest, ConceptsOfferedPerDocumentAndInstrumentsOfTheVoucher)
{
    ledger->add("TBLIMPTO", {{"CDGOIMP", "RF"},
                             {"TIPOIMP", "R"},
                             {"DESCIMP", "RETEFUENTE"},
                             {"CDGOCTA", "1355"},
                             {"DBCRIMP", "D"},
                             {"PORCIMP", 2.5},
                             {"FIVAIMP", false},
                             {"ITEMIMP", true}});
    ledger->add("TBLIMPTO", {{"CDGOIMP", "RI"},
                             {"TIPOIMP", "R"},
                             {"DESCIMP", "RETEIVA"},
                             {"CDGOCTA", "1355"},
                             {"DBCRIMP", "D"},
                             {"PORCIMP", 15.0},
                             {"FIVAIMP", true},
                             {"ITEMIMP", true}});
    // Two rows that must be left out: MA has the requested type but is not marked in ITEMIMP, and
    // PC is marked but has another type. A filter on one of the two conditions alone would return
    // three concepts.
    ledger->add("TBLIMPTO", {{"CDGOIMP", "MA"}, {"TIPOIMP", "R"}, {"DESCIMP", "MANUAL"}, {"ITEMIMP", false}});
    ledger->add("TBLIMPTO", {{"CDGOIMP", "PC"}, {"TIPOIMP", "C"}, {"DESCIMP", "DE PAGOS"}, {"ITEMIMP", true}});
    const std::vector<ReceiptConcept> concepts = LoadReceiptConcepts(*connection, QStringLiteral("R"));
    // Stops the test if the count differs, since the checks below index both elements.
    ASSERT_EQ(concepts.size(), 2u);
    EXPECT_EQ(concepts[0].description.trimmed(), QStringLiteral("RETEFUENTE"));
    // Compared as a variant so that a stored false is told apart from null; the two give different
    // bases for a concept entered by hand.
    EXPECT_EQ(concepts[0].onVat, QVariant(false));
    EXPECT_EQ(concepts[1].code, QStringLiteral("RI"));
    EXPECT_EQ(concepts[1].onVat, QVariant(true));
    EXPECT_DOUBLE_EQ(concepts[1].percent, 15);

    auto instrument = [&](const char* number, const char* check) {
        ledger->add("TBLKONCG", {{"FNTEMVK", "RC"}, {"PREFMVK", "03"}, {"CBTEMVK", number}, {"NUMCHECK", check}});
    };
    // Two instruments of the voucher to delete and one of the next number. The third shares source
    // and prefix, so it survives only if the number is part of the condition.
    instrument("100007", "1");
    instrument("100007", "2");
    instrument("100008", "3");
    data::UnitOfWork::run(*connection->store(), [&] {
        DeleteVoucherInstruments(*connection, QStringLiteral("RC"), QStringLiteral("03"), QStringLiteral("100007"));
    });
    EXPECT_EQ(ledger->rowCount("TBLKONCG"), 1);
}

// The TEST_P bodies run only through this instantiation, which supplies the engines as their
// parameter.
ZAV_INSTANTIATE_ENGINE_SUITE(ReceiptPostingTest);

} // namespace

}  // namespace receipt_posting_test
