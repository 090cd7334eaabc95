/*
 * Reads a voucher's stored lines and sums them into the four totals of its header. The receipt and
 * payment functions share one summing routine and differ in the side, debit or credit, that holds
 * the finishing money. A caller reads the lines with ReadStoredVoucherLines, sums them with the
 * function for its voucher and hands the result to SetVoucherTotals. The order of the lines
 * matters, because once the voucher is being finished the last one is treated as the money.
 */
#include "partners/rules/ThirdPartyVoucherRules.h"

#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace zav {

std::vector<VoucherLine> ReadStoredVoucherLines(data::Connection& connection, const QString& source,
                                                const QString& prefix, const QString& number)
{
    data::Table lines(&connection);
    lines.setTableName(VoucherTableName(VoucherTable::Lines));
    // The key parts are trimmed and bound, so padded values from the caller still match and no
    // quoting is needed.
    lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"),
                    {{QStringLiteral("source"), source.trimmed()},
                     {QStringLiteral("prefix"), prefix.trimmed()},
                     {QStringLiteral("number"), number.trimmed()}});
    lines.setFiltered(true);
    lines.open();
    std::vector<VoucherLine> read;
    for (lines.first(); !lines.eof(); lines.next())
        read.push_back(ReadVoucherLine(lines));
    return read;
}

namespace {

// The money that finishes a third party's voucher: the debit received on a
// receipt, the credit drawn on a payment. The two vouchers differ in nothing
// else.
enum class FinishingSide { Debit, Credit };

VoucherSums thirdPartyVoucherSums(const std::vector<VoucherLine>& lines, FinishingSide side, bool finishing)
{
    const bool debitFinishes = side == FinishingSide::Debit;
    VoucherSums sums;
    for (const VoucherLine& line : lines) {
        sums.debits += line.debit;
        sums.credits += line.credit;
        // A line without third party adds both of its sides to the other totals, in either phase.
        if (line.thirdParty.trimmed().isEmpty()) {
            sums.otherDebits += line.debit;
            sums.otherCredits += line.credit;
        } else if (!finishing && debitFinishes) {
            sums.otherDebits += line.debit;
        } else if (!finishing) {
            sums.otherCredits += line.credit;
        }
    }
    // The finishing side is worked out afresh, replacing what the loop gathered for it, while the
    // opposite side keeps the loop's sum. For a receipt with debits 100, 40 and 140, the other
    // debits are 280 - 140 = 140. Without lines the result is zero.
    if (finishing) {
        const VoucherLine* last = lines.empty() ? nullptr : &lines.back();
        if (debitFinishes)
            sums.otherDebits = sums.debits - (last ? last->debit : 0);
        else
            sums.otherCredits = sums.credits - (last ? last->credit : 0);
    }
    return sums;
}

} // namespace

VoucherSums ThirdPartyReceiptSums(const std::vector<VoucherLine>& lines, bool instrumentsShown)
{
    return thirdPartyVoucherSums(lines, FinishingSide::Debit, instrumentsShown);
}

VoucherSums ThirdPartyPaymentSums(const std::vector<VoucherLine>& lines, bool chequeStarted)
{
    return thirdPartyVoucherSums(lines, FinishingSide::Credit, chequeStarted);
}

void SetVoucherTotals(data::Table& headers, const VoucherSums& sums, const PostingContext& context)
{
    // The four totals are set within one edit, so the header does not get a mix of old and new
    // sums.
    EditRowInUnit(headers, context, QStringLiteral("Error Actualizando documento"), [&] {
        headers.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(sums.debits);
        headers.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(sums.credits);
        headers.fieldByName(QStringLiteral("OTDBDCT"))->setAsFloat(sums.otherDebits);
        headers.fieldByName(QStringLiteral("OTCRDCT"))->setAsFloat(sums.otherCredits);
    });
}

} // namespace zav
