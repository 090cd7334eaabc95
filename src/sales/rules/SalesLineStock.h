#pragma once
// The stock and cost of one sales line, free of widgets: the line leaves
// stock when its document is posted (mode 1) and comes back when it is
// deleted or annulled (mode 2), in the stock histories by account and item
// and by item and warehouse of the working month (units and value out, the
// units and value sold), the customer orders the warehouse still expects,
// and the item's sales of the year.
//
// One cost: a sale takes the whole remaining value of its stock when it
// takes the whole remaining units, else quantity x unit cost; the journal's
// stock credit and the histories take that same value (a consumption tax
// the item carries is credited on a row of its own and paid by the cost of
// sales), and a reversal brings back what the line's stock row took out
// (its credits, found by document, item, warehouse, order and the order
// line's sequence; of several such rows, one per line, the one of the
// line's quantity first), else quantity x unit cost.
//
// Runs in the caller's unit of work and follows the posting contract of
// frame/posting/HistoryPosting.h. The closing period moves no stock.
#include "frame/core/DocumentCodes.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
class Table;
} // namespace zav::data

namespace zav {

struct PostingContext;
class StockDocument;

struct SalesStockLine
{
    QString source, prefix, number; // the document
    QString item;
    QString warehouse;
    QString order;    // the document's customer order (PEDIPDC)
    QString sequence; // the order line's sequence (NUCJMVK of the stock row)
    double quantity = 0;
    double value = 0;    // the gross sale value
    double unitCost = 0; // the line's unit cost
    // Mode 1: the line's inventory account; mode 2 finds it again from the
    // item's group (globalCost) or the warehouse.
    QString inventoryAccount;
    bool globalCost = false; // TPCSMIN
    QString origin = kSalesInvoiceOrigin;
    // The cost when the caller read it already: mode 1 what leaves
    // (SalesLineCost), mode 2 what the line's journal rows took out.
    std::optional<double> cost;
    // Mode 2 while the whole document comes back: the journal's stock rows
    // its earlier lines were given. Each row then serves one line, so two
    // lines of one item, warehouse and order line come back at what each
    // took out, not each at what both did. Without it every matching row
    // counts (the line is the only one of its kind).
    QSet<qint64>* claimedRows = nullptr;
    // Stock coming back (mode 2) sets the month's average cost again; goods
    // a customer held on consignment come back at the cost they left with.
    bool averageOnReturn = true;
};

// The decimals the item's sales of the year (UVHIMIN3, VNHIMIN3, CSHIMIN3)
// are stored with: units as a row's post rounds them, value and cost to the
// cent.
QList<int> ItemSalesDecimals(const PostingContext& context);

// The cost of selling quantity out of a stock of units worth value: the
// whole value when the units are exactly the quantity sold, else quantity
// x unit cost; rounded to the value decimals.
double SaleCost(double stockUnits, double stockValue, double quantity, double unitCost,
                const PostingContext& context);

// The tables the line's stock posting changes besides the histories: the
// stock by item and warehouse (its customer orders), the items (their sales
// of the year) and the customer orders (their delivery date); opened when
// closed.
struct SalesStockTables
{
    data::Table* byAccount = nullptr;   // TBLINVHI
    data::Table* byWarehouse = nullptr; // TBLINVHB
    data::Table* items = nullptr;       // TBLINVCB
    data::Table* orders = nullptr;      // TBLPDCCB
};

// What a stock row holds at the end of the working month (the next month's
// openings, the year-end balance from December on), read without the rest
// of the row.
struct StockBalance
{
    bool found = false;
    double units = 0;
    double value = 0;
};
StockBalance ReadStockBalance(const SalesStockTables& tables, const SalesStockLine& line,
                              const PostingContext& context);

// The cost mode 1 gives the line now: from the (account, item) row for an
// item costed by account, else from the (item, warehouse) row.
double SalesLineCost(const SalesStockTables& tables, const SalesStockLine& line, const PostingContext& context);

// Mode 1 takes the line out of stock, mode 2 brings it back; answers the
// cost moved.
double PostSalesLineStock(StockDocument& stock, const SalesStockTables& tables, int mode, const SalesStockLine& line,
                          const PostingContext& context);

} // namespace zav
