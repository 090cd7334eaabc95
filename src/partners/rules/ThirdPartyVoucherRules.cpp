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

VoucherSums ThirdPartyReceiptSums(const std::vector<VoucherLine>& lines, bool instrumentsShown)
{
    VoucherSums sums;
    for (const VoucherLine& line : lines) {
        sums.debits += line.debit;
        sums.credits += line.credit;
        if (line.thirdParty.trimmed().isEmpty()) {
            sums.otherDebits += line.debit;
            sums.otherCredits += line.credit;
        } else if (!instrumentsShown) {
            sums.otherDebits += line.debit;
        }
    }
    if (instrumentsShown)
        sums.otherDebits = sums.debits - (lines.empty() ? 0 : lines.back().debit);
    return sums;
}

VoucherSums ThirdPartyPaymentSums(const std::vector<VoucherLine>& lines, bool chequeStarted)
{
    VoucherSums sums;
    for (const VoucherLine& line : lines) {
        sums.debits += line.debit;
        sums.credits += line.credit;
        if (line.thirdParty.trimmed().isEmpty()) {
            sums.otherDebits += line.debit;
            sums.otherCredits += line.credit;
        } else if (!chequeStarted) {
            sums.otherCredits += line.credit;
        }
    }
    if (chequeStarted)
        sums.otherCredits = sums.credits - (lines.empty() ? 0 : lines.back().credit);
    return sums;
}

void SetVoucherTotals(data::Table& headers, const VoucherSums& sums, const PostingContext& context)
{
    EditRowInUnit(headers, context, QStringLiteral("Error Actualizando documento"), [&] {
        headers.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(sums.debits);
        headers.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(sums.credits);
        headers.fieldByName(QStringLiteral("OTDBDCT"))->setAsFloat(sums.otherDebits);
        headers.fieldByName(QStringLiteral("OTCRDCT"))->setAsFloat(sums.otherCredits);
    });
}

} // namespace zav
