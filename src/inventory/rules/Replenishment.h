#pragma once
// The replenishment arithmetic shared by the replenishment window, the
// reorder-point report, the stock rotation analysis and the excess stock
// report: average monthly consumption (each form has its own variant), the
// quantity to order in units and in whole packs, the purchase orders to
// cancel and the units to sell off. Plain numbers in, plain numbers out: the
// callers read the stock history and the items.
//
// An item opened so late that no month or day is left to the period end has
// no average to speak of: its average consumption is 0 rather than a
// division by zero (or a negative figure for an item opened after the end).
#include <QDate>
#include <QString>
#include <optional>

namespace zav::Replenishment {

// The stock-history columns of a session month: mm, the month the movement
// columns (UNDVENmm, UNDCMPmm, ORDENmm, PEDIDOmm, VUCOSTOmm, VUCSmm) are
// read from, and the current units and value (SANUnn/SANVnn of the month
// after; SALDOU/SALDOV from December on). The closing period "13" reads
// December's movement columns.
struct MonthColumns
{
    QString month;        // "01".."12"
    QString currentUnits; // SANUnn or SALDOU
    QString currentValue; // SANVnn or SALDOV
};
MonthColumns ColumnsOf(const QString& sessionMonth);

// Months of consumption of an item opened on `opened` (an invalid date is a
// very old item): (PE - PS + 90) / 30 when it opened more than 90 days
// before the period start, (PE - opened) / 30 otherwise.
double ConsumptionMonths(const QDate& periodStart, const QDate& periodEnd, const QDate& opened);

// The month's consumption spread over ConsumptionMonths, not rounded; 0 when
// no month is left.
double MonthlyConsumption(double monthConsumption, const QDate& periodStart, const QDate& periodEnd,
                          const QDate& opened);

// The reorder report's average: the two previous years' sales and the
// month's consumption over days / 30 months, rounded up to a whole number,
// where days = PE - opened + 1 capped at the day of the month of PE plus 90.
// 0 when no day is left.
double ReportMonthlyConsumption(double pastYearsSales, double monthConsumption, const QDate& periodEnd,
                                const QDate& opened);

// The one-warehouse excess report's average: the month's consumption over
// the whole days from the opening to the period end when the item opened
// after the period start (0 when no whole day is left), the month's
// consumption itself otherwise; rounded to quantityDecimals.
double DailyConsumption(double monthConsumption, const QDate& periodStart, const QDate& periodEnd, const QDate& opened,
                        int quantityDecimals);

// Units consumed during the replenishment time.
double LeadDemand(int leadDays, double monthlyConsumption);

struct OrderQuantity
{
    double quantity = 0;      // CantOrd: never negative
    std::optional<int> packs; // UndxEmp: none when the item has no pack size
};

// What to order so that the stock, the units on purchase order less those
// promised to customers, covers the minimum plus the lead demand; in whole
// packs (rounded down) but at least one pack.
OrderQuantity QuantityToOrder(double minimum, int leadDays, double monthlyConsumption, double stock,
                              double onPurchaseOrder, double onCustomerOrder, int unitsPerPack);

// The stock balance of the rotation analysis and of the all-warehouse excess
// report: minimum + lead demand - stock + on purchase order - on customer
// order; negative when the item holds more than it needs.
double NeedBalance(double minimum, double leadDemand, double stock, double onPurchaseOrder, double onCustomerOrder);
// The one-warehouse excess report's: lead demand - (on purchase order +
// stock - on customer order + minimum).
double OneWarehouseNeedBalance(double minimum, double leadDemand, double stock, double onPurchaseOrder,
                               double onCustomerOrder);

struct Excess
{
    double ordersToCancel = 0; // OrdenACanc
    double toSellOff = 0;      // CantRemate
};
// A negative balance is stock in excess: first the purchase orders are
// cancelled (no more than are on order), the rest is sold off.
Excess ExcessOf(double needBalance, double onPurchaseOrder);

} // namespace zav::Replenishment
