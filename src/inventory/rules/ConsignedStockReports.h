#pragma once
// The figures of the consigned-stock reports, read from the consignment lines:
// stock given to customers is held on customer-order lines (TBLPDCIT), stock
// received from suppliers on purchase-order lines (TBLOCPIT). Both keep what
// is still pending month by month; a report reads the balance after the
// session month, cu in units and cv in value (PendingColumnForMonth).
// - the listings: line by line, grouped by customer, by item or by supplier,
//   a group only when it has lines;
// - the summaries: grouped queries by warehouse and customer, item or
//   supplier, and the consolidated summary by customer and item.
// Every code, date and warehouse reaches the engine as a bound value.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::ConsignedStock {

struct Range
{
    bool given = false;
    QString first, last;
};

// The columns of the units and of the value pending after a month (1..13).
QString UnitsColumn(int month);
QString ValueColumn(int month);

// ---- Listings ----------------------------------------------------------------

struct ListingLine
{
    QString party; // the customer or the supplier
    QString order, item, itemName, source, prefix, number;
    QDate date;
    double units = 0, value = 0; // cu, cv
    double price = 0;            // customer lines: the unit sale price
    double saleValue = 0;        // customer lines: price x units
    double unitCost = 0;         // supplier lines: value / units
};

struct ListingGroup
{
    QString code, name;
    QList<ListingLine> lines;
    double value = 0, saleValue = 0;
};

struct Listing
{
    QList<ListingGroup> groups;
    double value = 0, saleValue = 0;
};

// Customer lines still holding units (cu <> 0) of a document, dated within
// from..to, by customer (range on the customer code) or by item (range on
// the item code).
Listing CustomerListing(data::Connection& connection, int month, const Range& customers, const QDate& from,
                        const QDate& to);
Listing ItemListing(data::Connection& connection, int month, const Range& items, const QDate& from, const QDate& to);
// Supplier lines of a document still holding units, fully received and with
// units at the year's end, by supplier; without dates (invalid) no date
// condition applies.
Listing SupplierListing(data::Connection& connection, int month, const Range& suppliers, const QDate& from,
                        const QDate& to);

// ---- Summaries ---------------------------------------------------------------

struct SummaryLine
{
    QString warehouse;
    QString group, groupName; // the customer, item or supplier the line is under
    QString code, name;       // the item or customer the line shows
    double units = 0, value = 0;
};

// The lines marked "CONSIGNADO" with units (cu > 0), summed by warehouse,
// customer and item; by customer (items under each) or by item (customers
// under each). An empty warehouse is every warehouse.
QList<SummaryLine> CustomerWarehouseSummary(data::Connection& connection, int month, const QString& warehouse,
                                            const Range& customers, bool byItem);
// The supplier lines the supplier listing selects (without dates), summed by
// receiving warehouse, supplier and item.
QList<SummaryLine> SupplierWarehouseSummary(data::Connection& connection, int month, const QString& warehouse,
                                            const Range& suppliers);

struct ConsolidatedCustomer
{
    QString code, name;
    double units = 0, value = 0;
    QList<SummaryLine> items;
};
// Every consignment line marked by a user (ULUSPDC not empty) with units,
// by customer and item.
QList<ConsolidatedCustomer> ConsolidatedByCustomer(data::Connection& connection, int month, const Range& customers);

} // namespace zav::ConsignedStock
