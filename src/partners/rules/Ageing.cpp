/*
 * Sorts open documents by how overdue they are. A reference day is chosen first, the commercial
 * days from the due date to it are counted, and that count picks the range under which
 * AgeingTotals adds the balance.
 */
#include "partners/rules/Ageing.h"

#include "frame/core/ZavUtils.h"

namespace zav {

const char* AgeingCaption(AgeingBucket bucket)
{
    switch (bucket) {
    case AgeingBucket::NotDue:
        return "Por Vencer";
    case AgeingBucket::UpTo15:
        return "15 Dias";
    case AgeingBucket::UpTo30:
        return "30 Dias";
    case AgeingBucket::UpTo60:
        return "60 Dias";
    // Over60 shares the final return, which also gives any value outside the enumeration a
    // caption.
    case AgeingBucket::Over60:
        break;
    }
    return "Mas de 60 Dias";
}

QDate AgeingReferenceDay(const QDate& today, const QDate& periodStart, const QDate& periodEnd)
{
    // Both ends of the period count as inside it.
    return today >= periodStart && today <= periodEnd ? today : periodEnd;
}

int CommercialDaysOverdue(const QDate& dueDate, const QDate& referenceDay)
{
    // A document without a due date is taken as due on the reference day.
    if (!dueDate.isValid() || !referenceDay.isValid())
        return 0;
    return int(CommercialDaysBetween(dueDate, referenceDay).toDouble());
}

AgeingBucket AgeingBucketFor(int daysOverdue)
{
    // Upper limits are inclusive: 15 days gives UpTo15, 16 gives UpTo30.
    if (daysOverdue <= 0)
        return AgeingBucket::NotDue;
    if (daysOverdue <= 15)
        return AgeingBucket::UpTo15;
    if (daysOverdue <= 30)
        return AgeingBucket::UpTo30;
    if (daysOverdue <= 60)
        return AgeingBucket::UpTo60;
    return AgeingBucket::Over60;
}

double AgeingTotals::total() const
{
    double sum = 0;
    for (double a : amounts)
        sum += a;
    return sum;
}

} // namespace zav
