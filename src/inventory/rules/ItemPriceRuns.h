#pragma once
// The price runs of the item window, free of widgets: a list row copied to
// the item's siblings, a month's prices replicated into the later months,
// the margins of fixed prices refreshed from the month's cost, and the
// consignment twin (TBLINLPC) that stands beside every price row
// (TBLINVLP) the window saves or deletes.
//
// The bulk runs commit in units of work of a bounded number of items, so a
// long run never holds one huge transaction; each unit locks the rows it
// edits and runs again when another user holds one. Codes travel as bound
// values.
#include <QString>
#include <functional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::ItemPriceRuns {

// Items written per unit of work of a bulk run.
constexpr int kUnitItems = 200;

// Called after each unit of work with the items done and to do, so a
// window keeps its progress bar moving and its events served.
using Progress = std::function<void(int done, int total)>;

// A price row as the grid holds it in the working month.
struct PriceRow
{
    QString item;
    QString warehouse; // empty: a company-wide row
    QString list;
    QString base;
    double margin = 0;
    double price = 0;
};

// The month's unit cost of an item: base "1" the average cost, "2" the
// calculated cost; company-wide (warehouse empty: TBLINVHI under the
// account role of the item's group, CTAINVF or for consigned goods CTAINRC)
// or of the warehouse (TBLINVHB, or TBLINVRC for consigned goods). 0 when
// there is no such row.
double MonthCost(data::Connection& connection, const QString& item, const QString& warehouse, const QString& base,
                 int month, bool consigned);

// Copies the source row to every detail item under the same parent (the
// item among them) costed as the source row's grid is: company-wide rows to
// the items with one cost for the company, per-warehouse rows to the items
// costed per warehouse, for the source's warehouse. Bases "1" and "2" price
// each sibling's own month cost at the margin (0 at a margin of 100), base
// "3" takes the source's price. The sibling's row of the list (of the
// warehouse) is replaced in the month's margin and price, or made. Returns
// the siblings written.
int CopyPricesToSiblings(data::Connection& connection, const QString& parent, const PriceRow& source, int month,
                         const Progress& progress = {});

// Replicates into every later month (to December) the working month's margin
// and price of the first row of the list (by item and list, whatever its
// warehouse) of each item under parent, stamped with user. Items without
// such a row are skipped; in December nothing changes. Returns the rows
// written.
int ReplicateIntoLaterMonths(data::Connection& connection, const QString& parent, const QString& list, int month,
                             const QString& user, const Progress& progress = {});

// Every fixed-price row ("3"): for each month whose price is above 0 the
// margin becomes 100 - cost / price * 100 with the item's company-wide
// average cost of the working month, or -1 when that cost is above the
// price. Returns the rows written.
int RefreshFixedPriceMargins(data::Connection& connection, int month, const Progress& progress = {});

// The consignment twin of a price row just saved: the same key, list, base
// and margin in the working month and the user; bases "1" and "2" priced
// from the consignment cost, base "3" keeping the twin's price (none for a
// new twin). Its own unit of work: a failure leaves the price row saved.
void PostConsignmentPriceRow(data::Connection& connection, const PriceRow& row, int month, const QString& user);
// Deletes the twin of a deleted price row; none is no error.
void DeleteConsignmentPriceRow(data::Connection& connection, const QString& item, const QString& warehouse,
                               const QString& list);

inline const QString kTwinSaveFailure =
    QString::fromUtf8("Error Insertando Lista de precios para Mercancía recibida en consignación\r");
inline const QString kTwinDeleteFailure =
    QString::fromUtf8("Error Borrando Lista de precios para Mercancía recibida en consignación\r");

} // namespace zav::ItemPriceRuns
