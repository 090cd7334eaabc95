#pragma once
// The figures of the purchase-order reports: the order lines still to be
// received by supplier or under their group item (all pending, or only
// those overdue at a date), and each supplier's items with their stock,
// average cost and units sold. Ranges of codes come as plain values and are
// bound; a supplier or group without qualifying rows is left out.
//
// Stock is read from the month after the session's (its opening units are
// the session month's closing), or from the year-end balance in December and
// in the closing period; the closing period reads December's cost and sales.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::PurchaseOrderReports {

struct CodeRange
{
    bool given = false;
    QString first, last;
};

// "SANU" + the next month (months up to 11), else "SALDOU"; "SANV"/"SALDOV"
// likewise. month: "01".."13".
QString StockUnitsField(const QString& month);
QString StockValueField(const QString& month);
// The units of the field over every warehouse of the item (0 without rows).
double StockUnits(data::Connection& year, const QString& item, const QString& field);

struct OrderLine
{
    QString item, description, reference;
    QString order;
    QDate orderDate;
    QString confirmation;
    QDate confirmationDate;
    double ordered = 0, received = 0, unitPrice = 0;
    double discountPercent = 0; // PODSOCP
    QDate due;         // the line's expected arrival (the order's, for the overdue by supplier)
    bool late = false; // the "*" mark: pending reports only, due before the day
    double requested = 0;
    // What the order still owes at its net price, as the order keeps it in
    // its balance: the line's discount comes off the unit value.
    double pendingValue() const { return (ordered - received) * unitPrice * (1.0 - discountPercent / 100.0); }
    double stock = 0;
};

struct SupplierOrders
{
    QString code, name;
    QString phones[4];
    QList<OrderLine> lines;
};

// Pending: every line not yet received whole, marked when due before today.
// Overdue: the lines of orders whose expected arrival is before today, with
// that date and no mark.
QList<SupplierOrders> OrdersBySupplier(data::Connection& year, const CodeRange& suppliers, bool overdue,
                                       const QDate& today, const QString& month);

struct GroupOrders
{
    QString code, description;
    // Level 1 the parent, level 4 the great-great-grandparent; empty when
    // missing.
    QString ancestorCode[4], ancestorName[4];
    QList<OrderLine> lines; // of its direct children, by item code
};

// Overdue: the lines whose own expected arrival is before today.
QList<GroupOrders> OrdersByItem(data::Connection& year, const CodeRange& groups, bool overdue, const QDate& today,
                                const QString& month);

struct SupplierItem
{
    QString code, description, reference, unit;
    double foreignPrice = 0, lastCost = 0;
    double stock = 0, averageCost = 0;
    double stockValue() const { return averageCost * stock; }
    double soldMonth = 0, soldYear = 0;
};

struct SupplierItems
{
    QString code, name;
    QList<SupplierItem> items;
};

QList<SupplierItems> ItemsBySupplier(data::Connection& year, const CodeRange& suppliers, const QString& month);

} // namespace zav::PurchaseOrderReports
