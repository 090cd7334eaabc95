#pragma once
// One customer order as its pre-printed and remission layouts read it, free
// of widgets: the header with its customer, the lines with their item and
// the packages they fill.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::OrderPrint {

struct Line
{
    QString item, description, reference;
    double quantity = 0, unitPrice = 0, total = 0;
    // The quantity in packages of the item's units per package; the
    // quantity itself when the item has none.
    double packages = 0;
};

struct Order
{
    QString number, customer, customerName, customerAddress1, customerAddress3, customerPhone;
    QString shipAddress1, representative, creditKind, notes;
    QDate date, dispatchDate;
    double gross = 0, discount = 0, vat = 0, weight = 0;
    QList<Line> lines;

    double total() const { return gross + vat - discount; }
    // The order is on credit line kind "01": the first box of the form.
    bool firstKind() const { return creditKind == QLatin1String("01"); }
};

// The order, or nothing when it is not stored.
std::optional<Order> Load(data::Connection& companyYear, const QString& number);

// quantity / unitsPerPackage when that is above zero, else quantity.
double PackagesOf(double quantity, double unitsPerPackage);

} // namespace zav::OrderPrint
