#pragma once
// The direct delivery of invoiced goods the customer collects (DELIVERY
// "0"), free of widgets: which invoices are listed and what ticking or
// clearing "Entrega Efectuada" writes.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace zav::DirectDelivery {

inline const QString kCollected = QStringLiteral("0");
inline const QString kDelivered = QStringLiteral("1");
inline const QString kNotDelivered = QStringLiteral("0");

struct Filter
{
    QString expression;
    QVariantMap params;
};
// The invoices of the period the customer collects, dates bound as values.
Filter ApplyDeliveryFilter(const QDate& periodStart, const QDate& periodEnd);

// What the invoice's delivery fields become: ticked, the mark "1" with the
// date and time of now and the receiver kept; cleared, the mark "0" and no
// date, time or receiver.
struct DeliveryFields
{
    QString mark;     // FMENPDC
    QDate date;       // FLLEFAC
    QString time;     // VIADPDC
    QString receiver; // CONT
};
DeliveryFields DeliveryTicked(bool ticked, const QDateTime& now, const QString& receiver);

} // namespace zav::DirectDelivery
