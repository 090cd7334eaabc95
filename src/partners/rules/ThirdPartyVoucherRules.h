#pragma once
// The header totals of the treasury vouchers whose party is a third party
// (identified by NIT) rather than a customer or supplier: the cash receipt
// from a third party and the payment voucher to a third party. Their four
// totals are summed again from the voucher's stored lines after every line
// saved or deleted, rather than moved by each line's share, because the
// line that finishes the voucher (the money received, or the cheque drawn)
// is told apart only by being the last one written.
#include "frame/posting/VoucherPosting.h"

#include <vector>

namespace zav {

namespace data {
class Connection;
class Table;
} // namespace data

struct PostingContext;

struct VoucherSums
{
    double debits = 0;       // SUDBDCT
    double credits = 0;      // SUCRDCT
    double otherDebits = 0;  // OTDBDCT
    double otherCredits = 0; // OTCRDCT
};

// The voucher's lines in the order they were written.
std::vector<VoucherLine> ReadStoredVoucherLines(data::Connection& connection, const QString& source,
                                                const QString& prefix, const QString& number);

// A cash receipt from a third party: a line without third party counts its
// debit and credit among the other ones; a line with one, its debit, until
// the instruments dialog has been opened for the receipt. From then on the
// other debits are all the debits but the last line's (the money received).
VoucherSums ThirdPartyReceiptSums(const std::vector<VoucherLine>& lines, bool instrumentsShown);

// A payment voucher to a third party: a line without third party counts its
// debit and credit among the other ones; a line with one, its credit, until
// the cheque dialog has been opened for the voucher. From then on the other
// credits are all the credits but the last line's (the cheque).
VoucherSums ThirdPartyPaymentSums(const std::vector<VoucherLine>& lines, bool chequeStarted);

// The header's four totals := sums, under its row lock, in the caller's unit
// of work; a failure is told as "Error Actualizando documento" and its
// message.
void SetVoucherTotals(data::Table& headers, const VoucherSums& sums, const PostingContext& context);

} // namespace zav
