/*
 * Puts together the Spanish period lines printed on the ledger reports, and turns the year's
 * result from the histories' sign into the caption and amount a reader expects. The functions keep
 * no state; the dates follow the system's short format or a fixed spelled form.
 */
#include "ledger_reports/rules/LedgerCaptions.h"

#include "frame/core/GlobalConstants.h"
#include "platform/os/SystemLocale.h"

#include <QDate>
#include <QLocale>

namespace zav {

namespace {

QString shortDate(const QDate& date)
{
    QString pattern = os::SystemLocale::shortDatePattern();
    if (pattern.isEmpty())
        pattern = QStringLiteral("dd/MM/yyyy");
    return date.toString(pattern);
}

QString closingSuffix(bool closingPeriod)
{
    return closingPeriod ? QStringLiteral(" - Cierre") : QString();
}

} // namespace

QString MonthCutOffCaption(const QDate& cutOff, bool longMonthName)
{
    return QStringLiteral("Fecha Corte ") +
           QLocale().monthName(cutOff.month(), longMonthName ? QLocale::LongFormat : QLocale::ShortFormat) +
           QLatin1Char(' ') + QString::number(cutOff.day()) + QLatin1Char('/') + QString::number(cutOff.year());
}

QString ShortDateCaption(const QDate& date)
{
    return shortDate(date);
}

QString CutOffCaption(const QDate& cutOff, bool closingPeriod)
{
    return QStringLiteral("Fecha Corte ") + shortDate(cutOff) + closingSuffix(closingPeriod);
}

QString DateRangeCaption(const QDate& from, const QDate& to, bool closingPeriod)
{
    return QStringLiteral("Del ") + shortDate(from) + QStringLiteral(" Al ") + shortDate(to) +
           closingSuffix(closingPeriod);
}

QString SpelledDate(const QDate& date)
{
    // The list counts from 0, so March, month 3, is entry 2. An invalid date has month 0 and gets
    // an empty name.
    return MonthNames.value(date.month() - 1) + QLatin1Char(' ') + QString::number(date.day()) +
           QStringLiteral(" de ") + QString::number(date.year());
}

QString YearResultCaption(double figure)
{
    return figure > 0 ? kYearLossCaption : kYearProfitCaption;
}

double YearResultAmount(double figure)
{
    // Zero is handled apart because negating it would give a negative zero. A figure of -1500 is a
    // profit and reads 1500.
    return figure == 0 ? 0.0 : -figure;
}

} // namespace zav
