#pragma once

#include <QDate>

namespace zav {

// How overdue an open document is, in the ranges the receivables and
// payables show: not yet due, 1 to 15 days, 16 to 30, 31 to 60, and more.
enum class AgeingBucket
{
    NotDue,
    UpTo15,
    UpTo30,
    UpTo60,
    Over60
};

inline constexpr int kAgeingBucketCount = 5;

// The captions of the ranges, in the order of AgeingBucket.
const char* AgeingCaption(AgeingBucket bucket);

// The day documents are aged against: today while it lies inside the
// session's period, else the period's last day (a past period is seen as it
// stood when it closed).
QDate AgeingReferenceDay(const QDate& today, const QDate& periodStart, const QDate& periodEnd);

// Days overdue on the commercial basis (30-day months): from the due date to
// the reference day; zero or less is not yet due.
int CommercialDaysOverdue(const QDate& dueDate, const QDate& referenceDay);

AgeingBucket AgeingBucketFor(int daysOverdue);

// A set of balances summed by range.
struct AgeingTotals
{
    double amounts[kAgeingBucketCount] = {0, 0, 0, 0, 0};

    void add(int daysOverdue, double balance) { amounts[int(AgeingBucketFor(daysOverdue))] += balance; }
    double at(AgeingBucket bucket) const { return amounts[int(bucket)]; }
    double total() const;
};

} // namespace zav
