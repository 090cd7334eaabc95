#pragma once
// What the replenishment window, the reorder-point report, the stock
// rotation analysis and the excess stock report read from the stock
// histories, per item: the sums over its warehouses, the figures of one
// warehouse or of its inventory account, the pending orders, the chain of
// group items above a group; and the lines each report prints, computed with
// the arithmetic of Replenishment.h. Codes and ranges are bound values.
#include "inventory/rules/Replenishment.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace zav::data {
class Store;
} // namespace zav::data

namespace zav::Replenishment {

// The session values the figures depend on.
struct Session
{
    QString month; // "01".."13"
    QDate periodStart, periodEnd;
    int valueDecimals = 0;
    int quantityDecimals = 0;

    static Session current(); // from the session's parameters
};

// An optional range of codes, both ends included.
struct CodeRange
{
    bool given = false;
    QString first, last;
};

// Sums over every stock-history row of an item (0 without rows).
struct StockSums
{
    double stock = 0;           // current units, negative when the warehouses are short
    double consumption = 0;     // units sold plus bought in the month
    double onPurchaseOrder = 0; // ORDENmm
    double onCustomerOrder = 0; // PEDIDOmm
};
StockSums ItemStockSums(const data::Store& store, const QString& item, const MonthColumns& columns);

// An item's figures in one warehouse (TBLINVHB) or in its inventory account
// (TBLINVHI); 0 when there is no row.
struct StockFigures
{
    double units = 0;     // current units
    double unitCost = 0;  // VUCOSTOmm of the warehouse, VUCSmm of the account
    double movement = 0;  // UNDVENmm + UNDCMPmm
    double soldMonth = 0; // UNDVENmm
    double soldYear = 0;  // UNDVEN
};
StockFigures WarehouseFigures(const data::Store& store, const QString& item, const QString& warehouse,
                              const MonthColumns& columns);
StockFigures AccountFigures(const data::Store& store, const QString& item, const QString& account,
                            const MonthColumns& columns);
// CTAINVF of the inventory group (TBLPARIN); empty when there is none.
QString InventoryAccountOf(const data::Store& store, const QString& group);

// Value still pending per item of the open purchase-order lines and of the
// open customer-order lines (the month's current value of the lines whose
// current units are positive and that are not fully served).
QHash<QString, double> PendingPurchaseOrderValues(const data::Store& store, const MonthColumns& columns);
QHash<QString, double> PendingCustomerOrderValues(const data::Store& store, const MonthColumns& columns);

// A group item with the codes and names of the group items above it: [0]
// its parent, [1] the grandparent ... four at most, blank past the top.
struct GroupHeading
{
    QString code, name;
    QString ancestorCode[4], ancestorName[4];
};
GroupHeading HeadingOf(const data::Store& store, const QString& code, const QString& name, const QString& parent);

// ---- The replenishment window and the reorder-point report ------------

// The replenishment figures of one stock item.
struct ReorderFigures
{
    StockSums sums;
    double shownStock = 0; // CantExist: the sum, 0 when negative
    double monthly = 0;    // ConsPrMes
    OrderQuantity order;   // CantOrd, UndxEmp
};

// The item fields the rule reads.
struct ReorderItemData
{
    double minimum = 0; // QMINMIN
    int leadDays = 0;   // TPORMIN
    int unitsPerPack = 0;
    QDate opened;              // FEAPMIN
    double pastYearsSales = 0; // UVHIMIN1 + UVHIMIN2 (the report's average)
};

// The window's: the average over the months of the period rounded to the
// value decimals; the stock counts as 0 when short.
ReorderFigures WindowReorderFigures(const data::Store& store, const Session& session, const QString& item,
                                    const ReorderItemData& data);
// The report's: the average over the days up to the cap with the previous
// years' sales, rounded up; the shortage counts.
ReorderFigures ReportReorderFigures(const data::Store& store, const Session& session, const QString& item,
                                    const ReorderItemData& data);

struct ReorderLine
{
    QString code, name, reference, stockClass, storeUnit, orderUnit, supplier;
    int unitsPerPack = 0, leadDays = 0;
    double reorderPoint = 0, minimum = 0, lastPurchaseValue = 0, foreignValue = 0, lastYearSales = 0;
    ReorderFigures figures;
};
struct ReorderGroup
{
    GroupHeading heading;
    QList<ReorderLine> items; // the group's stock items
    // The group line prints on paper only when its first stock item needs
    // an order.
    bool headedOnPaper() const { return !items.isEmpty() && items.first().figures.order.quantity != 0; }
};
// The group items (all, or those within groups) in stored order, each with
// its stock items.
QList<ReorderGroup> ReorderPoint(const data::Store& store, const Session& session, const CodeRange& groups);

// ---- The stock rotation analysis --------------------------------------

struct RotationLine
{
    QString code, name; // the item, or the warehouse and its name
    double units = 0, unitCost = 0, monthly = 0, ordersToCancel = 0;
    double stockValue = 0;     // VlrExistencias
    double purchaseOrders = 0; // VlrOrdPend
    double customerOrders = 0; // VlrPedPend
    double demandValue = 0;    // VlrDemandaProm
    double monthSalesCost = 0; // VtasMesCosto
    double yearSalesCost = 0;  // VtasAnoCosto
    double excessValue = 0;    // VlrExcesoDefecto
};
struct RotationItem
{
    RotationLine line;
    QList<RotationLine> warehouses; // all-warehouse form, items costed per warehouse
};
// Every stock item of the item list's work table (within items), in its
// order: for one warehouse, or for all when warehouse is empty.
QList<RotationItem> StockRotation(const data::Store& store, const Session& session, const QString& warehouse,
                                  const CodeRange& items);

// ---- The excess stock report ------------------------------------------

struct ExcessLine
{
    QString code, name; // the item, or the warehouse and its name
    double units = 0, unitCost = 0, consumption = 0, monthly = 0;
    double stockValue = 0;   // VlrExistencias
    Excess excess;           // OrdenACanc, CantRemate
    double sellOffValue = 0; // VlrRemate
};
struct ExcessItem
{
    ExcessLine line;
    QString reference, stockClass, storeUnit, orderUnit, supplier;
    int unitsPerPack = 0, leadDays = 0;
    double reorderPoint = 0, minimum = 0, onPurchaseOrder = 0, onCustomerOrder = 0, foreignValue = 0;
    QList<ExcessLine> warehouses; // all-warehouse form, items costed per warehouse
    // Whether it has units to sell off, on its own line or, costed per
    // warehouse, in one of its warehouses.
    bool sellsOff() const;
};
struct ExcessGroup
{
    GroupHeading heading;
    QList<ExcessItem> items; // every stock item of the group
    bool sellsOff() const;
};
QList<ExcessGroup> ExcessStock(const data::Store& store, const Session& session, const QString& warehouse,
                               const CodeRange& groups);

} // namespace zav::Replenishment
