#include "frame/core/MoneyFields.h"

#include <QRegularExpression>

namespace zav {

namespace {

// Stems of the money fields of the tables and of the windows' computed
// fields. A stem names the start of the field; the rest is the table's tag
// or the month.
const char* const kMoneyStems[] = {
    "VRDB", "VRCR", // a line's debit and credit
    "SUDB", "SUCR", "OTDB", "OTCR", "TOTALCARTERA", // a voucher's sums
    "VALO", "VALCHECK", "VLR", "VIVA", "VTIV", "VTDS", "VTVT", "SUBTFAC", "COSTFAC", // values of documents
    "VUNI", "VUVT", "VUUC", "VUCOSTO", "VUCS", "VUCL", "COSTO", // unit values and costs
    "UPGV", "UCMV", "VRCP", "CPCR", // last payment and purchase, credit lines
    "SANV", "MDBV", "MCRV", "SALDOV", // stock values
    "DIFERENCIA",
};

} // namespace

bool IsMoneyField(const QString& fieldName)
{
    const QString name = fieldName.trimmed().toUpper();
    for (const char* stem : kMoneyStems)
        if (name.startsWith(QLatin1String(stem)))
            return true;
    // The month columns and the balance of the ledger and partner histories
    // and of the open documents (the stock histories' units end in U).
    static const QRegularExpression months(QStringLiteral("^(SAN|MDB|MCR)\\d\\d$|^SALDO$|^(VTA|COS)[0-9M]MCL$"));
    return months.match(name).hasMatch();
}

} // namespace zav
