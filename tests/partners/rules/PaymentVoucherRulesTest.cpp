// The payment voucher's rules without any window: the shares of the money
// paid on a supplier invoice (in full and in half), the bases of payment
// concepts computed on the VAT or on the payment, the voucher's sums with the
// other accounts, and the net value to pay before and after the cheque line.
#include "partners/rules/PaymentVoucherRules.h"
#include "partners/rules/ThirdPartyVoucherRules.h"

#include <gtest/gtest.h>

namespace payment_voucher_rules_test {

using namespace zav;

namespace {

// The supplier invoice of 1,160,000 with 160,000 of VAT, nothing paid yet.
const AppliedDocumentAmounts kInvoice{1160000, 0, 0, 160000, 1160000};

VoucherLine line(const char* account, double debit, double credit)
{
    VoucherLine l;
    l.account = QString::fromLatin1(account);
    l.debit = debit;
    l.credit = credit;
    return l;
}

QString interfaceOf(const QString& account)
{
    return account.startsWith(QLatin1String("22")) ? QStringLiteral("2") : QStringLiteral("0");
}

ReceiptConcept paymentConcept(double percent, const QVariant& onVat)
{
    ReceiptConcept c;
    c.percent = percent;
    c.side = QStringLiteral("C");
    c.onVat = onVat;
    return c;
}

} // namespace

TEST(PaymentVoucherShares, SupplierInvoicePaidInFullAndInHalf)
{
    const struct
    {
        const char* what;
        double debit;
        double vat, net;
    } cases[] = {
        {"in full", 1160000, 160000, 1000000},
        {"in half", 580000, 80000, 500000},
    };
    for (const auto& c : cases) {
        ReceiptAmounts amounts;
        AddSupplierPaymentShares(amounts, c.debit, kInvoice);
        EXPECT_DOUBLE_EQ(amounts.vatPart, c.vat) << c.what;
        EXPECT_DOUBLE_EQ(amounts.netPart, c.net) << c.what;
        EXPECT_DOUBLE_EQ(amounts.total, c.debit) << c.what;
        RemoveSupplierPaymentShares(amounts, c.debit, kInvoice);
        EXPECT_DOUBLE_EQ(amounts.total, 0) << c.what;
        EXPECT_DOUBLE_EQ(amounts.vatPart, 0) << c.what;
    }
    // A line not picked from a document moves nothing.
    ReceiptAmounts none;
    AddSupplierPaymentShares(none, 500000, AppliedDocumentAmounts{});
    EXPECT_DOUBLE_EQ(none.total, 0);
    // The third-party voucher keeps the VAT share only.
    ReceiptAmounts third;
    AddThirdPartyPaymentShares(third, 580000, kInvoice);
    EXPECT_DOUBLE_EQ(third.vatPart, 80000);
    EXPECT_DOUBLE_EQ(third.netPart, 0);
    EXPECT_DOUBLE_EQ(third.total, 0);
    RemoveThirdPartyPaymentShares(third, 580000, kInvoice);
    EXPECT_DOUBLE_EQ(third.vatPart, 0);
}

TEST(PaymentVoucherConcepts, BasesOnTheVatOrOnThePayment)
{
    // 15 % on the VAT of the invoice paid in full: 24,000.
    ReceiptConcept onVat = paymentConcept(15, QVariant(true));
    onVat.base += PaymentConceptBaseIncrement(onVat, 1160000, kInvoice);
    EXPECT_DOUBLE_EQ(onVat.base, 160000);
    EXPECT_DOUBLE_EQ(ConceptLineAmounts(onVat).credit, 24000);
    // In half: half the VAT.
    EXPECT_DOUBLE_EQ(PaymentConceptBaseIncrement(onVat, 580000, kInvoice), 80000);
    // Not on the VAT: the payment itself, picked or not (the expense of a
    // third party, 10 % of 500,000).
    ReceiptConcept onPayment = paymentConcept(10, QVariant(false));
    onPayment.base += PaymentConceptBaseIncrement(onPayment, 500000, AppliedDocumentAmounts{});
    EXPECT_DOUBLE_EQ(ConceptLineAmounts(onPayment).credit, 50000);
    EXPECT_DOUBLE_EQ(PaymentConceptBaseIncrement(paymentConcept(10, QVariant()), 500000, kInvoice), 500000);
    // On the VAT with no document picked: nothing to take it from.
    EXPECT_DOUBLE_EQ(PaymentConceptBaseIncrement(onVat, 500000, AppliedDocumentAmounts{}), 0);
}

// A third-party line may pay more than the supplier's document owes: its
// VAT share and a VAT-based concept count the debit up to the document's
// balance, and taking the line out takes back exactly what it added.
TEST(PaymentVoucherShares, AThirdPartyLineAboveTheDocumentCarriesOnlyTheDocumentsVat)
{
    // 600,000 still owed after 560,000 paid in the month.
    const AppliedDocumentAmounts partlyPaid{600000, 560000, 0, 160000, 1160000};
    const struct
    {
        const char* what;
        AppliedDocumentAmounts doc;
        double debit;
        double vat;
    } cases[] = {
        {"up to the balance", kInvoice, 1160000, 160000},
        {"above the balance", kInvoice, 1500000, 160000},
        {"above what is left of it", partlyPaid, 1000000, 600000.0 / 1160000 * 160000},
        {"below what is left of it", partlyPaid, 580000, 80000},
    };
    const ReceiptConcept onVat = paymentConcept(15, QVariant(true));
    for (const auto& c : cases) {
        ReceiptAmounts amounts;
        AddThirdPartyPaymentShares(amounts, c.debit, c.doc);
        EXPECT_DOUBLE_EQ(amounts.vatPart, c.vat) << c.what;
        EXPECT_DOUBLE_EQ(PaymentConceptBaseIncrement(onVat, c.debit, c.doc), c.vat) << c.what;
        RemoveThirdPartyPaymentShares(amounts, c.debit, c.doc);
        EXPECT_DOUBLE_EQ(amounts.vatPart, 0) << c.what;
    }
}

TEST(PaymentVoucherSums, TheInvoicePaidInFullWithItsWithholdingAndCheque)
{
    // Payment and withholding: the cheque to draw is the net value.
    std::vector<VoucherLine> lines{line("2205", 1160000, 0), line("2365", 0, 24000)};
    VoucherSums sums = SupplierPaymentSums(lines, interfaceOf);
    EXPECT_DOUBLE_EQ(sums.debits, 1160000);
    EXPECT_DOUBLE_EQ(sums.credits, 24000);
    EXPECT_DOUBLE_EQ(sums.otherDebits, 0);
    EXPECT_DOUBLE_EQ(sums.otherCredits, 24000);
    const double cheque = PaymentNetValue(sums.debits, sums.credits, sums.otherCredits, 2);
    EXPECT_DOUBLE_EQ(cheque, 1136000);
    EXPECT_DOUBLE_EQ(PaymentPortfolioTotal(sums.debits, sums.otherDebits), 1160000);
    // The cheque line balances the voucher; the header keeps the other
    // credits less the cheque, and the net value stays the cheque's.
    lines.push_back(line("1110", 0, cheque));
    sums = SupplierPaymentSums(lines, interfaceOf);
    EXPECT_DOUBLE_EQ(sums.debits, sums.credits);
    const double otherCredits = sums.otherCredits - cheque;
    EXPECT_DOUBLE_EQ(otherCredits, 24000);
    EXPECT_DOUBLE_EQ(PaymentNetValue(sums.debits, sums.credits, otherCredits, 2), 1136000);
}

} // namespace payment_voucher_rules_test
