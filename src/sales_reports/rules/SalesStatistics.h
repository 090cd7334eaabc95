#pragma once
// The sales statistics: the period's invoice lines and sales-return lines in
// one list (returns negated, their unit cost kept positive so the row's cost
// falls), each row valued at its invoice's exchange rate, with the net sale,
// cost, profit and margin a statistic sums by customer, salesman, item, zone
// or their combinations; and the figures of one day (the cut-off date)
// beside them. Lines of a salesman unknown to the sales representatives are
// left out everywhere. Ranges and the zone are bound values; the ordering
// is one of a fixed set. Reading only.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::SalesStatistics {

// The statistics window's options, in its order.
enum class Option
{
    Customer,             // "Por Cliente"
    Salesman,             // "Por Rep. Cuenta"
    Item,                 // "Por Producto"
    Zone,                 // "Por Zona"
    CustomerItem,         // "Cliente - Producto"
    SalesmanZone,         // "Vendedor - Zona"
    SalesmanItem,         // "Vendedor - Producto"
    SalesmanCustomer,     // "Vendedor-Cliente"
    SalesmanCustomerItem, // "Vendedor-Cliente-Producto"
};

struct Request
{
    Option option = Option::Salesman;
    QDate from, to;
    // Blank ends take every code. The customer range counts for options 4
    // and 8, the salesman range for 6 to 8, the item range for 4, 6 and 8
    // (on sales and returns alike), the zone for option 5.
    QString customerFirst, customerLast;
    QString salesmanFirst, salesmanLast;
    QString itemFirst, itemLast;
    QString zone;
};

struct Row
{
    bool isReturn = false; // 'D' row of a sales return, else 'V'
    QString salesman, salesmanName, source, prefix, number, customer, item, zone;
    QDate date;
    double quantity = 0, sale = 0, vat = 0, unitCost = 0, discount = 0;
    double returned = 0; // a return's own value (positive), 0 on sales
    double trm = 1;      // the invoice's exchange rate, 1 when none

    QChar type() const { return isReturn ? u'D' : u'V'; }
    QString voucher() const { return source + prefix + number; }
    double saleValue() const { return sale * trm; }                   // returns negative
    double grossSale() const { return isReturn ? 0.0 : sale * trm; } // the combined report's sale
    double discountValue() const { return discount * trm; }
    double returnsValue() const { return returned * trm; }
    double net() const { return (sale - discount) * trm; }
    double cost() const { return quantity * unitCost; }
    double profit() const { return net() - cost(); }
    // Profit over net as a fraction, 0 for a net of 0.
    double margin() const { return net() != 0 ? profit() / net() : 0.0; }
};

// The rows of the option's range, in the option's order.
QList<Row> Read(data::Connection& year, const Request& request);

// Sums of rows and their margin.
struct Totals
{
    double quantity = 0, sale = 0, grossSale = 0, discount = 0, returns = 0, net = 0, cost = 0, profit = 0;
    void add(const Row& row);
    void add(const Totals& other);
    // Profit over net × 100, 0 for a net of 0.
    double marginPercent() const { return net != 0 ? profit / net * 100.0 : 0.0; }
};

// A statistic's day columns: "Venta Neta", "Utilidad Bruta", "Mgn Utilidad".
struct Day
{
    double net = 0, profit = 0;
    void add(const Day& other)
    {
        net += other.net;
        profit += other.profit;
    }
    double marginPercent() const { return net != 0 ? profit / net * 100.0 : 0.0; }
};

enum class DayKey
{
    Customer,
    Salesman,
    Item,
    Zone,
};

// The day's figures of every code of the key, on the cut-off date over all
// the year's lines, each converted at its invoice's exchange rate as the
// period's are, and net of the lines' discounts as the period's "Neto" is.
// Salesman, item and zone: sales less that day's returns, profit less the
// cost of both. Customer: that day's sales only. A code without lines that
// day is absent (zero figures).
QHash<QString, Day> DayFigures(data::Connection& year, DayKey key, const QDate& cutOff);

// A row's day figures when it is dated on the cut-off date (net and profit),
// else zeros: how the detailed statistics and the salesman–zone statistic
// sum their day columns.
Day DayOfRow(const Row& row, const QDate& cutOff);

// Names for the headings: salesmen, customers, items and the sales zones
// (list "03").
QHash<QString, QString> SalesmanNames(data::Connection& year);
QHash<QString, QString> CustomerNames(data::Connection& year);
QHash<QString, QString> ItemNames(data::Connection& year);
QHash<QString, QString> ZoneNames(data::Connection& year);

} // namespace zav::SalesStatistics
