#pragma once
// The rules of a payment voucher (to a supplier or to a third party), free
// of widgets: the VAT and net shares of the money paid on the documents the
// voucher settles, the bases of the payment concepts (withholdings) ticked
// per document, the voucher's sums and its net value to pay.
//
// A payment line pays a payable document with its debit. The shares split
// that debit by the document's VAT and initial value; a concept computed on
// the VAT takes the part of the document's VAT the debit pays, measured on
// what was open when the document was picked (balance + the month's debits),
// any other concept the debit itself.
#include "partners/rules/ReceiptPosting.h"

#include <functional>
#include <vector>

namespace zav {

struct VoucherSums;
struct PostingContext;

namespace data {
class Table;
}

// Supplier voucher: VAT share += |debit / VALOINI| × VAT and the non-VAT
// share += debit − |debit / VALOINI × VAT|, nothing when VALOINI is zero.
void AddSupplierPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc);
void RemoveSupplierPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc);

// Third-party voucher: only the VAT share, += |debit / (balance + month
// debits)| × VAT when that sum is above zero. Its line may pay more than a
// supplier's document owes: the debit counts up to the document's balance,
// the rest carries none of its VAT.
void AddThirdPartyPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc);
void RemoveThirdPartyPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc);

// What a ticked payment concept's base gains from one paid document: the
// debit itself, or on the VAT the document's VAT that the debit pays (the
// debit counted up to the document's balance).
double PaymentConceptBaseIncrement(const ReceiptConcept& item, double debit, const AppliedDocumentAmounts& doc);

// Supplier voucher: the sums of its lines; the other debits and credits are
// those of lines whose account is not a payables account (interface "2").
// interfaceOf: the interface of an account.
VoucherSums SupplierPaymentSums(const std::vector<VoucherLine>& lines,
                                const std::function<QString(const QString& account)>& interfaceOf);

// UPGOMPR := date and UPGVMPR := value of the supplier, under its row lock,
// in the caller's unit of work. Nothing when the supplier is not found.
void UpdateSupplierLastPayment(data::Table& suppliers, const QString& supplier, const QDate& date, double value,
                               const PostingContext& context);

// "A Pagar Neto": debits − credits while they differ, else debits − other
// credits.
double PaymentNetValue(double debits, double credits, double otherCredits, int valueDecimals);
// "Total a Ctas por Pagar": debits − other debits.
double PaymentPortfolioTotal(double debits, double otherDebits);

} // namespace zav
