#include "frame/posting/OpenDocumentColumns.h"

#include "frame/core/DocumentCodes.h"

#include <QLatin1Char>

namespace zav {

QString BalanceColumnForMonth(int month)
{
    // The balance at the start of the next month is what is still open after
    // the month; December's is the year-end balance, and the closing
    // period's the balance after the closing entries.
    if (month >= kClosingMonth)
        return QStringLiteral("CLOSE");
    if (month >= 12)
        return QStringLiteral("SALDO");
    return QStringLiteral("SAN%1").arg(month + 1, 2, 10, QLatin1Char('0'));
}

QString OpeningColumnForMonth(int month)
{
    return QStringLiteral("SAN%1").arg(month, 2, 10, QLatin1Char('0'));
}

HistoryMonthColumns HistoryColumnsForMonth(int month, const HistoryColumnStems& stems)
{
    if (month >= kClosingMonth)
        return {stems.balance, stems.debit + stems.closing, stems.credit + stems.closing, stems.balance, stems.closing};
    auto mm = [](int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); };
    return {stems.opening + mm(month), stems.debit + mm(month), stems.credit + mm(month), stems.balance,
            month >= 12 ? stems.balance : stems.opening + mm(month + 1)};
}

const HistoryColumnStems& StockUnitStems()
{
    static const HistoryColumnStems stems{QStringLiteral("SANU"), QStringLiteral("MDBU"), QStringLiteral("MCRU"),
                                          QStringLiteral("SALDOU"), QStringLiteral("CLOSEU")};
    return stems;
}

const HistoryColumnStems& StockValueStems()
{
    static const HistoryColumnStems stems{QStringLiteral("SANV"), QStringLiteral("MDBV"), QStringLiteral("MCRV"),
                                          QStringLiteral("SALDOV"), QStringLiteral("CLOSE")};
    return stems;
}

QString PendingColumnForMonth(const QString& stem, const QString& finalColumn, int month)
{
    if (month >= 12)
        return finalColumn;
    return stem + QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0'));
}

} // namespace zav
