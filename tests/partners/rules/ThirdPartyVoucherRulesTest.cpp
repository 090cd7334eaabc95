// The header totals of the vouchers of third parties, summed from their
// lines: the other debits and credits by whether a line has a third party,
// and the line that finishes the voucher (the money received, the cheque)
// told apart as the last one written once its dialog has been opened.
#include "partners/rules/ThirdPartyVoucherRules.h"

#include <gtest/gtest.h>

namespace third_party_voucher_rules_test {

using namespace zav;

namespace {

// An empty `nit` makes a line without a third party; while `finishing` is false, that is what puts
// a receipt's credit or a payment's debit among the others.
VoucherLine line(const char* account, double debit, double credit, const char* nit)
{
    VoucherLine l;
    l.account = QString::fromLatin1(account);
    l.debit = debit;
    l.credit = credit;
    l.thirdParty = QString::fromLatin1(nit);
    return l;
}

// `expected` is filled by position: debits, credits, other debits, other credits. `finishing` is
// handed to the sums as their second argument.
struct Case
{
    const char* what;
    std::vector<VoucherLine> lines;
    bool finishing;
    VoucherSums expected;
};

// Non-fatal checks, so one wrong total still lets the other three and the later cases report;
// `what` names the case, since a whole table runs inside one test.
void expectSums(const VoucherSums& got, const Case& c)
{
    EXPECT_DOUBLE_EQ(got.debits, c.expected.debits) << c.what;
    EXPECT_DOUBLE_EQ(got.credits, c.expected.credits) << c.what;
    EXPECT_DOUBLE_EQ(got.otherDebits, c.expected.otherDebits) << c.what;
    EXPECT_DOUBLE_EQ(got.otherCredits, c.expected.otherCredits) << c.what;
}

} // namespace

TEST(ThirdPartyVoucherSums, ReceiptFromAThirdParty)
{
    // In the fifth case the debits are 20000 + 200000 + 80000 = 300000; with `finishing` true the
    // last one, 80000, is the money received and drops out, leaving 220000 as other debits. The
    // 20000 counts there although its line has a NIT. Credits go by the NIT instead: 300000 with
    // one stays out, 48000 without one goes in.
    const Case cases[] = {
        {"income with NIT, before the instruments", {line("4210", 0, 300000, "800100200")}, false, {0, 300000, 0, 0}},
        {"paid in cash: the money received is not another debit",
         {line("4210", 0, 300000, "800100200"), line("1105", 300000, 0, "")},
         true,
         {300000, 300000, 0, 0}},
        {"a debit with NIT before the instruments is another debit",
         {line("4210", 0, 300000, "800100200"), line("5305", 20000, 0, "800100200")},
         false,
         {20000, 300000, 20000, 0}},
        {"lines without NIT are other debits and credits",
         {line("4210", 0, 300000, "800100200"), line("2408", 0, 48000, ""), line("5305", 10000, 0, "")},
         false,
         {10000, 348000, 10000, 48000}},
        {"once opened, every debit but the last written",
         {line("4210", 0, 300000, "800100200"), line("5305", 20000, 0, "800100200"), line("1105", 200000, 0, ""),
          line("1110", 80000, 0, "")},
         true,
         {300000, 300000, 220000, 0}},
        {"nothing yet", {}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        expectSums(ThirdPartyReceiptSums(c.lines, c.finishing), c);
}

TEST(ThirdPartyVoucherSums, PaymentToAThirdParty)
{
    // The mirror of the receipt: the debit with a NIT is the expense itself and the credits are
    // the side that finishes. In the second case the credits are 50000 + 450000 = 500000, and
    // dropping the cheque's 450000 leaves 50000 as other credits.
    const Case cases[] = {
        {"expense with NIT and a concept without",
         {line("5135", 500000, 0, "800100200"), line("2365", 0, 50000, "")},
         false,
         {500000, 50000, 0, 50000}},
        {"after the cheque line the concept is the only other credit",
         {line("5135", 500000, 0, "800100200"), line("2365", 0, 50000, ""), line("1110", 0, 450000, "800100200")},
         true,
         {500000, 500000, 0, 50000}},
        {"a credit with NIT before the cheque is another credit",
         {line("5135", 500000, 0, "800100200"), line("2365", 0, 50000, "800100200")},
         false,
         {500000, 50000, 0, 50000}},
    };
    for (const Case& c : cases)
        expectSums(ThirdPartyPaymentSums(c.lines, c.finishing), c);
}

} // namespace third_party_voucher_rules_test
