#pragma once
// The figures of three stock reports read from the histories at the end of
// a month, over the item list's work table (TBLARTRP):
// - the consolidated inventory: each stock item's unit cost, quantity and
//   value, for every warehouse together or for one, on one stock kind;
// - the stock by warehouse: each stock item's quantity and value in each
//   warehouse of the company's own stock;
// - the physical count sheet: the items of one warehouse with their book
//   quantity, on one stock kind.
// Every code and warehouse reaches the engine as a bound value.
#include "inventory/rules/InventoryReportOptions.h"

#include <QList>
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::InventoryStock {

// The history columns of the balance at the end of month M (1..13): the
// next month's openings up to November, the year's closing balance for
// December and the closing period.
QString QuantityColumn(int month);
QString ValueColumn(int month);
// The month's unit cost: "VUCS"mm in TBLINVHI, "VUCOSTO"mm in the histories
// by warehouse. The closing period has no costs of its own: December's hold.
QString ItemAccountCostColumn(int month);
QString WarehouseCostColumn(int month);

struct Params
{
    int kind = 0;      // 0 own stock, 1 given to customers, 2 received from suppliers
    int month = 1;     // 1..13
    QString warehouse; // blank: every warehouse
    InventoryReports::CodeRange items;
    bool byDescription = true; // the items' order: description, else code
};

// ---- Consolidated inventory --------------------------------------------------

struct ConsolidatedLine
{
    QString code, description, partNumber, reference;
    double cost = 0, quantity = 0, value = 0;
};
struct Consolidated
{
    QList<ConsolidatedLine> lines; // only those that print
    double quantity = 0, value = 0;
};
// omitWithoutStock ("Items Sin Existencias" "No"): a line prints only with a
// quantity; otherwise with a quantity or a value.
Consolidated ConsolidatedInventory(data::Connection& connection, const Params& params, bool omitWithoutStock);

// ---- Stock by warehouse ------------------------------------------------------

struct WarehouseStock
{
    QString warehouse;
    double quantity = 0, value = 0;
};
struct WarehouseItem
{
    QString code, description, reference, partNumber;
    QList<WarehouseStock> rows;
    double quantity = 0, value = 0;
};
struct StockByWarehouse
{
    QList<WarehouseItem> items; // each with at least one row
    double quantity = 0, value = 0;
};
// Own stock (TBLINVHB): rows with a quantity or a value, in a warehouse. An
// item costed globally is valued at its item-account cost of the month times
// each row's quantity (zero when its item-account balance is zero).
StockByWarehouse StockPerWarehouse(data::Connection& connection, const Params& params);

// ---- Physical count sheet ----------------------------------------------------

struct CountLine
{
    QString code, description, reference, unit, location;
    std::optional<double> bookQuantity; // none: no stock row in the warehouse
};
// Every work-table item in the range, group items among them, with its stock
// row in params.warehouse of the kind's history; unless includeZeroBalances,
// only the items whose book quantity is not zero.
QList<CountLine> PhysicalCount(data::Connection& connection, const Params& params, bool includeZeroBalances);

} // namespace zav::InventoryStock
