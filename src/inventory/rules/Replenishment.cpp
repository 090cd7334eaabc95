/*
 * Pure arithmetic for stock replenishment: it picks the stock-history columns of a month, averages
 * consumption, and turns the average into lead demand, an order quantity or an excess. The usual
 * path is ColumnsOf for the query, one of the averages, LeadDemand, and then either
 * QuantityToOrder or a balance followed by ExcessOf. It keeps no state and reads no database, so
 * the caller chooses which average and which balance go together.
 */
#include "inventory/rules/Replenishment.h"

#include "frame/core/ZavUtils.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace zav::Replenishment {

MonthColumns ColumnsOf(const QString& sessionMonth)
{
    // Clamping keeps the month suffix valid for any text: "13" reads month 12, while blank or
    // unreadable text counts as 0 and reads 01. Month "03" gives movement columns 03 and current
    // stock SANU04.
    const int month = std::clamp(sessionMonth.trimmed().toInt(), 1, 12);
    MonthColumns columns;
    columns.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    if (sessionMonth.trimmed().toInt() >= 12) {
        columns.currentUnits = QStringLiteral("SALDOU");
        columns.currentValue = QStringLiteral("SALDOV");
    } else {
        const QString next = QStringLiteral("%1").arg(month + 1, 2, 10, QLatin1Char('0'));
        columns.currentUnits = QStringLiteral("SANU") + next;
        columns.currentValue = QStringLiteral("SANV") + next;
    }
    return columns;
}

double ConsumptionMonths(const QDate& periodStart, const QDate& periodEnd, const QDate& opened)
{
    const qint64 period = periodStart.daysTo(periodEnd);
    // True when the item opened more than 90 days before the period start. From June 1 to June 30
    // period is 29, so an old item gets 119 / 30, about 3.97 months, and one opened on June 10
    // gets 20 / 30.
    if (!opened.isValid() || period + 91 < opened.daysTo(periodEnd) + 1)
        return (period + 90) / 30.0;
    return opened.daysTo(periodEnd) / 30.0;
}

double MonthlyConsumption(double monthConsumption, const QDate& periodStart, const QDate& periodEnd,
                          const QDate& opened)
{
    const double months = ConsumptionMonths(periodStart, periodEnd, opened);
    return months > 0 ? monthConsumption / months : 0;
}

double ReportMonthlyConsumption(double pastYearsSales, double monthConsumption, const QDate& periodEnd,
                                const QDate& opened)
{
    // A period ending June 30 has a cap of 120 days, so 400 units over it give 400 * 30 / 120 =
    // 100 a month.
    const qint64 cap = periodEnd.day() + 90;
    const qint64 days = opened.isValid() ? std::min(opened.daysTo(periodEnd) + 1, cap) : cap;
    if (days <= 0)
        return 0;
    // sum / (days / 30) computed as sum * 30 / days, so a whole result stays
    // whole instead of creeping over it and rounding up one unit too many.
    return std::ceil((pastYearsSales + monthConsumption) * 30 / static_cast<double>(days));
}

double DailyConsumption(double monthConsumption, const QDate& periodStart, const QDate& periodEnd, const QDate& opened,
                        int quantityDecimals)
{
    if (!opened.isValid() || opened <= periodStart)
        return RoundToDecimals(monthConsumption, quantityDecimals);
    const qint64 days = opened.daysTo(periodEnd);
    return days > 0 ? RoundToDecimals(monthConsumption / static_cast<double>(days), quantityDecimals) : 0;
}

double LeadDemand(int leadDays, double monthlyConsumption)
{
    return leadDays * monthlyConsumption / 30;
}

OrderQuantity QuantityToOrder(double minimum, int leadDays, double monthlyConsumption, double stock,
                              double onPurchaseOrder, double onCustomerOrder, int unitsPerPack)
{
    OrderQuantity order;
    const double available = stock + onPurchaseOrder - onCustomerOrder;
    order.quantity = std::max(0.0, minimum + LeadDemand(leadDays, monthlyConsumption) - available);
    if (unitsPerPack > 0) {
        const auto units = static_cast<qint64>(std::llround(order.quantity));
        // The integer division drops the broken pack and the product turns packs back into units:
        // 27 units at 12 per pack give 24, and 5 units give the minimum of 12.
        order.packs = static_cast<int>(std::max<qint64>(units / unitsPerPack * unitsPerPack, unitsPerPack));
    }
    return order;
}

double NeedBalance(double minimum, double leadDemand, double stock, double onPurchaseOrder, double onCustomerOrder)
{
    return minimum + leadDemand - stock + onPurchaseOrder - onCustomerOrder;
}

double OneWarehouseNeedBalance(double minimum, double leadDemand, double stock, double onPurchaseOrder,
                               double onCustomerOrder)
{
    return leadDemand - (onPurchaseOrder + stock - onCustomerOrder + minimum);
}

Excess ExcessOf(double needBalance, double onPurchaseOrder)
{
    Excess excess;
    if (needBalance >= 0)
        return excess;
    const double units = -needBalance;
    // A balance of -20 with 8 units on order cancels those 8 and leaves 12 to sell off.
    excess.ordersToCancel = std::min(onPurchaseOrder, units);
    excess.toSellOff = units - excess.ordersToCancel;
    return excess;
}

} // namespace zav::Replenishment
