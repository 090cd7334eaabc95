#include "partners/rules/DocumentMarks.h"

#include "frame/posting/OpenDocumentColumns.h"

namespace zav::DocumentMarks {

QString BalanceColumn(const QDate& periodStart)
{
    // Without a period the year's final balance is the one that counts.
    return BalanceColumnForMonth(periodStart.isValid() ? periodStart.month() : 12);
}

QString OpenBalanceFilter(const QString& balanceColumn)
{
    return balanceColumn + QStringLiteral(" <> 0");
}

QString MissingCustomerName()
{
    return QStringLiteral("**** NO EXISTE ***");
}

} // namespace zav::DocumentMarks
