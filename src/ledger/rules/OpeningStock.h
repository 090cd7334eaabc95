#pragma once
// The rules of loading a company's opening stock: per item and warehouse
// (TBLINVHB) the units and value of the fiscal year's first month, carried
// to the later months of the row and into the item's row of the own-stock
// account (TBLINVHI), with the month unit costs, the item's average cost
// (TBLINVCB.VUCSMIN) and its price lists (TBLINVLP) brought up to date.
//
// A save or delete of a warehouse row, its account row and the item's
// average cost are one unit of work: the caller writes the warehouse row
// and calls WriteWarehouseOpeningEffects in the same unit, so the two stock
// histories never disagree. The price lists follow afterwards, one unit per
// list row: a row that cannot be written is reported and skipped.
//
// The working month is the session's; the closing period ("13") works on
// December, as the stock and price-list tables keep no closing-period
// unit costs, margins or sale values.
#include "frame/core/RuleError.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataFwd.h"

#include <QString>

#include <array>

namespace zav {

namespace OpeningStock {

// The working month of the price-list columns and of the average cost's
// base: 1..12, the closing period read as December.
int WorkingMonth(int sessionMonth);
// The month whose openings the average cost sums: the month after the
// working month, December staying December.
int AverageCostMonth(int sessionMonth);

// What the entry needs of an item: its description, whether it has one
// cost for all warehouses together (TPCSMIN) and then its group's
// own-stock account (CTAINVF of TBLPARIN for CDGOPAR).
struct ItemFacts
{
    bool found = false;
    QString description;
    bool globalCost = false;
    QString groupAccount;
};
ItemFacts ItemFactsOf(data::Connection& connection, const QString& item);

// The own-stock account of a warehouse (CDGOCTA of TBLPARWH); empty when
// the warehouse is not found.
QString WarehouseAccountOf(data::Connection& connection, const QString& warehouse);

// Empty when the account is where the item's stock in the warehouse goes:
// the group's account for an item costed company-wide, else the
// warehouse's. Otherwise the refusal's message.
QString CheckStockAccount(data::Connection& connection, const QString& item, const QString& warehouse,
                          const QString& account);

// The opening value over its units, rounded to decimals (ties to even); 0
// when there are no units.
double UnitCostOf(double value, double units, int decimals);

// The opening columns of a stock row as they were when its entry started
// (all zero for a new row): the carry sets each later month from these, so
// a save that is refused or rolled back and tried again writes the same.
struct OpeningSnapshot
{
    double units = 0.0;                   // SANU of the first month
    double value = 0.0;                   // SANV of the first month
    std::array<double, 13> monthUnits{};  // SANU01..SANU12 at [1..12]
    std::array<double, 13> monthValues{}; // SANV01..SANV12 at [1..12]
    double balanceUnits = 0.0;            // SALDOU
    double balanceValue = 0.0;            // SALDOV
};
OpeningSnapshot SnapshotOf(const data::Dataset& row, int firstMonth);

// Moves every later month's SANU/SANV and SALDOU/SALDOV of the row (in edit
// or insert state) by the change of its first-month opening since the
// snapshot. With monthCosts, each month whose units are above zero gets
// costPrefix + mm := SANV / SANU (the first month included); costPrefix +
// "12" := SALDOV / SALDOU whenever SALDOU is above zero.
void CarryOpening(data::Dataset& row, const OpeningSnapshot& before, int firstMonth, const QString& costPrefix,
                  bool monthCosts);

struct StockContext
{
    QString account;             // the current own-stock account
    double accountOpening = 0.0; // its opening on the "Contabilidad" page
    int firstMonth = 1;
    int sessionMonth = 1; // 1..13
    int valueDecimals = 2;
    int quantityDecimals = 2;
    QString userName;

    // The rounding decimals, user and first month the rows are written with.
    PostingContext posting() const;
};

struct PrepareResult
{
    QString refusal; // empty when the row may be written
    bool hasTotal = false;
    double total = 0.0; // opening value + the other items' openings, for the page's label
    bool globalCost = false;
    double deltaUnits = 0.0;
    double deltaValue = 0.0;
};

// The checks of a warehouse row about to be saved (the row in edit or
// insert state, othersTotal the openings of the account's other items) in
// their order, and when they pass the carry into the row. A refusal leaves
// the row's columns as they were typed.
PrepareResult PrepareWarehouseOpening(data::Connection& connection, data::Dataset& row, const OpeningSnapshot& before,
                                      double othersTotal, const StockContext& context);

// The effects of a warehouse row's save (its opening moved by deltaUnits
// and deltaValue), inside the caller's unit of work: the item's row of the
// account carries the change (AddWarehouseOpeningToAccountItem) and, for an
// item costed company-wide, its average cost is recomputed. A failure is
// shown and ends the unit (silent abort).
void WriteWarehouseOpeningEffects(data::Connection& connection, const StockContext& context, const QString& item,
                                  bool globalCost, double deltaUnits, double deltaValue);
// The same for a deleted warehouse row that held units and value
// (RemoveWarehouseOpeningFromAccountItem).
void WriteWarehouseRemovalEffects(data::Connection& connection, const StockContext& context, const QString& item,
                                  bool globalCost, double units, double value);

// Carries a saved warehouse row's change into the TBLINVHI row of account
// and item, made when missing; the row's later months, unit costs (VUCS),
// SALDOU/SALDOV and USER follow. "Error Insertando Histórico de
// Inventario" or "Error Actualizando Histórico de Inventario" and the
// error's text end the unit.
void AddWarehouseOpeningToAccountItem(data::Connection& connection, const StockContext& context, const QString& item,
                                      double deltaUnits, double deltaValue);
// Takes a deleted warehouse row's units and value out of that row, when
// there is one.
void RemoveWarehouseOpeningFromAccountItem(data::Connection& connection, const StockContext& context,
                                           const QString& item, double units, double value);

// VUCSMIN := the item's value over its units in every account's TBLINVHI
// row, in the openings of AverageCostMonth; nothing is written when the
// units add up to 0. Errors are refused and end the unit.
void RecomputeItemAverageCost(data::Connection& connection, const QString& item, int sessionMonth);

// Re-derives the item's price-list rows of the working month (base "1"
// from the average cost, "2" from the calculated cost, others unchanged)
// and the months from the first on (RecomputeListPrices); each row in its
// own unit of work. A row that fails is skipped; answers why, one message a
// row ("Error actualizando Lista de precios" and the error).
RuleMessages RecomputeItemPriceList(data::Connection& connection, const StockContext& context, const QString& item);

// The sale value of a margin over a cost: cost / (1 - margin / 100); a
// margin of 100 leaves the cost itself.
double SaleValueOf(double cost, double margin);

// Empty when the warehouse row (the current row of rows) may be deleted:
// its account must be the current one, and no month may carry movements
// (they would be lost with it).
QString DeleteRefusal(data::Connection& connection, const data::Dataset& row, const QString& account);

// One warehouse row entered whole, as the "Inventario" page enters a row
// typed into it: the page's checks against the account's opening and its
// other items, the row written with the account's row of the item (and,
// for an item costed company-wide, its average cost) in one unit of work,
// then the item's price lists, whose failures go to *priceLists. The
// refusal when the row is refused (nothing is written), else empty.
QString EnterWarehouseOpening(data::Connection& connection, const StockContext& context, const QString& item,
                              const QString& warehouse, double units, double value,
                              RuleMessages* priceLists = nullptr);

// Whether item and warehouse already have a row.
bool WarehouseRowExists(data::Connection& connection, const QString& item, const QString& warehouse);

// The sum of the opening value over the account's TBLINVHI rows.
double AccountStockTotal(data::Connection& connection, const QString& account, int firstMonth);

} // namespace OpeningStock
} // namespace zav
