#pragma once
// The number of a customer order, whoever opens one: the order window, the
// invoices and remissions that write an order of their own, the batch run,
// the consignment issues and the opening of consignment stock all take it
// here, so every order number comes from one counter by one rule.
#include <QString>

namespace zav::data {
class Table;
}

namespace zav::CustomerOrder {

// The document source of customer orders; their counters are always the
// yearly row (MES 13).
inline const QString kOrderSource = QStringLiteral("21");

// The number of a new customer order. typed empty: the next number of
// series defaultSeries; one character: the next number of that series digit
// (the digit and five digits, taken on the counter row of source "21", MES
// 13), passing over any number an order holds already; two or more
// characters: a fixed number, zero-filled to six, that leaves the counters
// alone. A missing counter row is refused with
// missingCounterMessage (the numbering service's own text when empty), a
// full series or a non-digit series with the service's refusals: nothing is
// taken and no order "0" comes back. Runs inside the unit that stores the
// order.
QString TakeOrderNumber(data::Table& counters, const QString& typed, int defaultSeries,
                        const QString& missingCounterMessage = QString());

// Gives the counter back when number is the last one its series issued.
void ReleaseOrderNumber(data::Table& counters, const QString& number);

} // namespace zav::CustomerOrder
