#pragma once
// The customer-order lines not yet fully dispatched at the end of the
// working period (ordered above dispatched, the order dated on or before
// the period's end), classified by customer, sales zone, item or sales
// representative, each narrowed by its own range. Ranges and the zone are
// bound values. Reading only.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::PendingOrders {

enum class By
{
    Customer,
    Zone,
    Item,
    Salesman,
};

// "Pedidos Pendientes Cliente", "... Zonas", "... Item", "... Vendedor".
QString Title(By by);
// "Informe de pedidos pendientes por Cliente Al " + the period end, and
// the same by "Zona", "Artículo" and "Vendedor".
QString Subtitle(By by, const QDate& periodEnd);

struct Request
{
    By by = By::Customer;
    bool ranged = false; // customer, item or salesman range given
    QString first, last; // the range's ends
    QString zone;        // by zone: empty for every zone
    QDate periodEnd;
};

struct Line
{
    QString order, customer, customerName, item, description, zone, salesman, salesmanName;
    QDate date;
    double ordered = 0, dispatched = 0, unitPrice = 0, discountPercent = 0, vatPercent = 0;
    double value() const { return unitPrice * (ordered - dispatched); } // "Valor Total"
};

// In the classification's order: by customer and order; by zone, customer
// and order; by item, customer and order; by salesman and order.
QList<Line> Read(data::Connection& year, const Request& request);

} // namespace zav::PendingOrders
