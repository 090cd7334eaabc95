#pragma once
// The customer orders printed on the pre-printed order form: the orders of
// a date range (of one customer when given) or of a range of numbers, with
// their customer, lines and totals, and whether the order is a cash sale
// (credit-line type "01") or a credit sale. Values are bound. Reading only.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::OrderForms {

inline const QString kPreprintedTitle = QStringLiteral("PEDIDO FORMATO ZERAVID");

struct Selection
{
    bool byNumbers = false; // the range of order numbers, else the dates (and customer)
    QDate from, to;
    QString customer;
    QString first, last;
};

struct OrderLine
{
    QString item, description;
    double quantity = 0, unitPrice = 0, total = 0; // total: VLR_BRUTO - VLR_DSCTO + VLR_IVA
};

struct Order
{
    QString number, customer, name, phone, address, salesman;
    QDate date, delivery;
    bool cash = false; // "X" in the cash box, else in the credit box
    double total = 0;
    QList<OrderLine> lines;
};

QList<Order> Orders(data::Connection& year, const Selection& selection);

} // namespace zav::OrderForms
