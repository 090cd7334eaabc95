/*
 * Works out how the money on a payment voucher divides over the documents it pays, and stamps the
 * supplier's last payment. The amount functions keep no state: the caller owns the ReceiptAmounts
 * that the Add and Remove pairs move, and a removal cancels an addition only when it gets the same
 * debit and document amounts. Supplier shares are measured on the document's initial value;
 * third-party shares and concept bases on what was open when it was picked. Only
 * UpdateSupplierLastPayment touches a table.
 */
#include "partners/rules/PaymentVoucherRules.h"

#include "partners/rules/ThirdPartyVoucherRules.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <algorithm>
#include <cmath>

namespace zav {

namespace {

// Callers must rule out a zero initialValue first, as this divides by it. Debit 500 on a document
// of 1000 with VAT 160 gives 80.
double supplierVatShare(double debit, const AppliedDocumentAmounts& doc)
{
    return std::fabs(debit / doc.initialValue) * doc.vat;
}

double openWhenPicked(const AppliedDocumentAmounts& doc)
{
    return doc.balance + doc.monthDebits;
}

// The part of a debit that pays the document: a debit above its balance (a
// line that is not bound by the document) pays the rest of it and nothing
// more, so the excess carries none of the document's VAT.
double paidOnDocument(double debit, const AppliedDocumentAmounts& doc)
{
    return std::min(std::fabs(debit), doc.balance);
}

} // namespace

void AddSupplierPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc)
{
    if (doc.initialValue == 0)
        return;
    const double share = supplierVatShare(debit, doc);
    amounts.vatPart += share;
    // The net part takes what the VAT share leaves, so total moves by exactly the debit: 500 with
    // a share of 80 adds 420 here.
    amounts.netPart += debit - std::fabs(debit / doc.initialValue * doc.vat);
    amounts.total = amounts.vatPart + amounts.netPart;
}

void RemoveSupplierPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc)
{
    if (doc.initialValue == 0)
        return;
    const double share = supplierVatShare(debit, doc);
    amounts.vatPart -= share;
    amounts.netPart -= debit - std::fabs(debit / doc.initialValue * doc.vat);
    amounts.total = amounts.vatPart + amounts.netPart;
}

void AddThirdPartyPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc)
{
    const double open = openWhenPicked(doc);
    // The guard keeps the division off zero. With balance 300, month debits 700, VAT 160 and a
    // debit of 400, only 300 counts: 300 / 1000 × 160 = 48. netPart and total stay untouched.
    if (open > 0)
        amounts.vatPart += paidOnDocument(debit, doc) / open * doc.vat;
}

void RemoveThirdPartyPaymentShares(ReceiptAmounts& amounts, double debit, const AppliedDocumentAmounts& doc)
{
    const double open = openWhenPicked(doc);
    if (open > 0)
        amounts.vatPart -= paidOnDocument(debit, doc) / open * doc.vat;
}

double PaymentConceptBaseIncrement(const ReceiptConcept& item, double debit, const AppliedDocumentAmounts& doc)
{
    // A null FIVAIMP arrives as an invalid QVariant and is treated like false, so the base gains
    // the whole debit.
    const bool onVat = item.onVat.isValid() && item.onVat.toBool();
    if (!onVat)
        return debit;
    // On the VAT: only the VAT of a document picked with something open.
    const double open = openWhenPicked(doc);
    return open > 0 ? paidOnDocument(debit, doc) / open * doc.vat : 0;
}

VoucherSums SupplierPaymentSums(const std::vector<VoucherLine>& lines,
                                const std::function<QString(const QString& account)>& interfaceOf)
{
    VoucherSums sums;
    for (const VoucherLine& line : lines) {
        sums.debits += line.debit;
        sums.credits += line.credit;
        // Trimming lets a padded "2" still match; an account with a blank interface counts among
        // the others.
        if (interfaceOf(line.account).trimmed() != QLatin1String("2")) {
            sums.otherDebits += line.debit;
            sums.otherCredits += line.credit;
        }
    }
    return sums;
}

double PaymentNetValue(double debits, double credits, double otherCredits, int valueDecimals)
{
    // Rounding only decides whether the voucher balances; the value returned is unrounded and
    // keeps its sign. Debits 1000 and credits 100 give 900; 1000 on both sides with other credits
    // of 50 gives 950.
    if (RoundToDecimals(debits - credits, valueDecimals) != 0)
        return debits - credits;
    return debits - otherCredits;
}

double PaymentPortfolioTotal(double debits, double otherDebits)
{
    return debits - otherDebits;
}

void UpdateSupplierLastPayment(data::Table& suppliers, const QString& supplier, const QDate& date, double value,
                               const PostingContext& context)
{
    if (!suppliers.active())
        suppliers.open();
    // locate moves the table's cursor, and the edit below works on the row it lands on.
    if (!suppliers.locate(QStringLiteral("CDGOPRV"), supplier.trimmed()))
        return;
    EditRowInUnit(suppliers, context, QStringLiteral("Error Actualizando proveedor"), [&] {
        suppliers.fieldByName(QStringLiteral("UPGOMPR"))->setValue(date);
        suppliers.fieldByName(QStringLiteral("UPGVMPR"))->setAsFloat(value);
    });
}

} // namespace zav
