#pragma once
// The carrier's freight invoice (TBLFACTRA, found by carrier and invoice
// number) remembers the credit-purchase voucher that accounts for it: its
// source, prefix and number. Only those three fields are written; the
// invoice's own values stay as they are.
#include "frame/posting/PostingContext.h"

#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct VoucherKey
{
    QString source; // FNTEDCT
    QString prefix; // PREFDCT
    QString number; // CBTEDCT
};

// Writes the voucher's key into the carrier invoice, in one unit of work
// (a row another user holds is waited for outside the transaction). False
// when there is no such invoice: nothing is written then. A failure of the
// write is raised as a RuleError with its message.
bool StampCarrierInvoiceVoucher(data::Connection& companyYear, const QString& carrier, const QString& invoice,
                                const VoucherKey& voucher, const PostingContext& context);

// The carrier invoices a deleted voucher accounted for become open again:
// their voucher key is cleared. Runs in the caller's unit (the voucher's
// delete).
void ClearCarrierInvoiceVoucher(data::Connection& companyYear, const VoucherKey& voucher);

} // namespace zav
