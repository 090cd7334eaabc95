/*
 * Turns a period into a named-parameter filter, and a tick into the four delivery fields, without
 * touching a database; the caller passes the time, so equal input gives an equal result. Both ends
 * of the period are included.
 */
#include "sales_reports/rules/DirectDelivery.h"

namespace zav::DirectDelivery {

Filter ApplyDeliveryFilter(const QDate& periodStart, const QDate& periodEnd)
{
    return {QStringLiteral("FECHFAC >= :desde AND FECHFAC <= :hasta AND DELIVERY = :entrega"),
            {{QStringLiteral("desde"), periodStart},
             {QStringLiteral("hasta"), periodEnd},
             {QStringLiteral("entrega"), kCollected}}};
}

DeliveryFields DeliveryTicked(bool ticked, const QDateTime& now, const QString& receiver)
{
    if (!ticked)
        return {kNotDelivered, QDate(), QString(), QString()};
    return {kDelivered, now.date(), now.time().toString(QStringLiteral("HH:mm:ss")), receiver};
}

} // namespace zav::DirectDelivery
