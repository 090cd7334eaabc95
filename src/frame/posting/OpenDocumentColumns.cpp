#include "frame/posting/OpenDocumentColumns.h"

#include "frame/core/DocumentCodes.h"

#include <QLatin1Char>
#include <QList>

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

const QString& MonthDigits(int month)
{
    static const QList<QString> digits = [] {
        QList<QString> d;
        for (int m = 0; m <= kClosingMonth; ++m)
            d << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        return d;
    }();
    if (month >= 0 && month <= kClosingMonth)
        return digits[month];
    static thread_local QString other;
    other = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    return other;
}

HistoryMonthColumns HistoryColumnsForMonth(int month, const HistoryColumnStems& stems)
{
    if (month >= kClosingMonth)
        return {stems.balance, stems.debit + stems.closing, stems.credit + stems.closing, stems.balance, stems.closing};
    const QString& mm = MonthDigits(month);
    return {stems.opening + mm, stems.debit + mm, stems.credit + mm, stems.balance,
            month >= 12 ? stems.balance : stems.opening + MonthDigits(month + 1)};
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
