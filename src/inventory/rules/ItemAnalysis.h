#pragma once
// The figures of the item analysis: which order lines count as pending or
// filled, the month columns each figure of the session month is read from,
// the item's global average cost and its sales of the session year, and the
// totals of its pending customer orders. The window shows one item at a
// time; everything here is read, nothing written.
#include <QDate>
#include <QString>

namespace zav {

struct Parametros;

namespace data {
class Connection;
} // namespace data

namespace ItemAnalysis {

// Customer-order lines (TBLPDCIT): pending while dispatched < ordered,
// filled once dispatched >= ordered (a line dispatched beyond its quantity
// is filled).
QString PendingCustomerOrderFilter();
QString FilledCustomerOrderFilter();
// Purchase-order lines (TBLOCPIT): pending while ordered > received, filled
// when received = ordered. A line received beyond its quantity is neither.
QString PendingPurchaseOrderFilter();
QString FilledPurchaseOrderFilter();

// The columns of a stock history row (TBLINVHB, TBLINVMC, TBLINVRC) that the
// stock tabs show for a month.
struct StockColumns
{
    QString unitsSold, valueSold;      // UNDVENmm, VLRVENmm
    QString unitsBought, valueBought;  // UNDCMPmm, VLRCMPmm
    QString openingUnits, debitUnits;  // SANUmm, MDBUmm
    QString creditUnits, currentUnits; // MCRUmm, SANUnn (SALDOU in December)
    QString openingValue, debitValue;  // SANVmm, MDBVmm
    QString creditValue, currentValue; // MCRVmm, SANVnn (SALDOV in December)
};

// Every month-bound column the window reads for a session month.
struct MonthColumns
{
    StockColumns stock;
    QString warehouseCost; // VUCOSTOmm of TBLINVHB
    QString margin;        // MARGENmm of TBLINVLP
    QString saleValue;     // VLRVTAmm of TBLINVLP
    QString averageCost;   // VUCSmm of TBLINVHI
};

// month 1..12, or 13 for the closing period: units SANU12, MDBU12, MCRU12
// and CLOSEU; values SALDOV, MDBV12, MCRV12 and CLOSE; every other figure
// is December's. A month out of range reads as December.
MonthColumns ColumnsForMonth(int month);

// The session month of the parameters (Month "01".."13"); December when
// it is not a month.
int SessionMonth(const Parametros& params);

// The invoiced sales of an item in a period (TBLFACIT by FECHFAC).
struct Sales
{
    double units = 0; // CANSFAC
    double value = 0; // VTVTFAC
    double cost = 0;  // CANSFAC x COSTFAC
};
Sales ItemSales(data::Connection& connection, const QString& item, const QDate& from, const QDate& to);

// The period of "this year's" sales: 1 January of the session's fiscal year
// to the session's period end, so the figures match the year the labels
// name whatever the computer's date.
struct Period
{
    QDate from, to;
};
Period CurrentYearSalesPeriod(const Parametros& params);

// The global average unit cost of an item costed globally: the column of the
// TBLINVHI row of the item and of its group's inventory account (CTAINVF of
// TBLPARIN by the item's CDGOPAR). 0 when there is no such row.
double GlobalAverageCost(data::Connection& connection, const QString& item, const QString& column);

// The item's pending customer-order lines summed: the whole ordered
// quantity of each (not its undispatched rest) and the gross value.
struct PendingOrderTotals
{
    double quantity = 0; // CAPDPDC
    double value = 0;    // VLR_BRUTO
};
PendingOrderTotals PendingCustomerOrders(data::Connection& connection, const QString& item);

} // namespace ItemAnalysis

} // namespace zav
