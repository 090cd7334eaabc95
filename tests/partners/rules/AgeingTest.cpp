/*
 * Checks the path of an overdue document from its due date to the range it is summed in. A due
 * date and a reference day give commercial days overdue, the days give a bucket, and AgeingTotals
 * takes the same day counts to add up balances. How the reference day follows from today and the
 * period is tested apart.
 */
#include "partners/rules/Ageing.h"

#include <gtest/gtest.h>

namespace zav::test::ageing_test {
namespace {

struct AgeingCase
{
    const char* name;
    QDate due;
    // Thirty per month of difference plus the difference in day numbers: 1 April gives 30 + (31 -
    // 1) = 60, and 10 June gives -30 + (31 - 10) = -9.
    int days;
    AgeingBucket bucket;
};

// Reference day 31 May 2006; commercial days count every month as 30.
const AgeingCase kAgeingCases[] = {
    {"DueToday", QDate(2006, 5, 31), 0, AgeingBucket::NotDue},
    {"DueLater", QDate(2006, 6, 10), -9, AgeingBucket::NotDue}, // the 31st counts as the 30th
    {"FifteenDaysOverdue", QDate(2006, 5, 16), 15, AgeingBucket::UpTo15},
    {"SixteenDaysOverdue", QDate(2006, 5, 15), 16, AgeingBucket::UpTo30},
    {"ThirtyDaysOverdue", QDate(2006, 5, 1), 30, AgeingBucket::UpTo30},
    {"SixtyDaysOverdue", QDate(2006, 4, 1), 60, AgeingBucket::UpTo60},
    {"SixtyOneDaysOverdue", QDate(2006, 3, 30), 61, AgeingBucket::Over60},
};

TEST(Ageing, DocumentsFallInTheirRangeByCommercialDaysOverdue)
{
    const QDate reference(2006, 5, 31);
    for (const AgeingCase& c : kAgeingCases) {
        SCOPED_TRACE(c.name);
        const int days = CommercialDaysOverdue(c.due, reference);
        EXPECT_EQ(days, c.days);
        // A range includes its upper limit: 15 days is still UpTo15, 16 is UpTo30.
        EXPECT_EQ(AgeingBucketFor(days), c.bucket);
    }
}

TEST(Ageing, ReferenceDayIsTodayInsideThePeriodAndItsEndOutside)
{
    const QDate start(2006, 5, 1), end(2006, 5, 31);
    EXPECT_EQ(AgeingReferenceDay(QDate(2006, 5, 20), start, end), QDate(2006, 5, 20));
    EXPECT_EQ(AgeingReferenceDay(QDate(2006, 7, 3), start, end), end);
    // A day before the period also falls back to the end, not to the start.
    EXPECT_EQ(AgeingReferenceDay(QDate(2006, 4, 3), start, end), end);
}

TEST(Ageing, TotalsSumEachBalanceIntoItsRangeAndTheirTotal)
{
    AgeingTotals totals;
    totals.add(0, 100);
    totals.add(15, 50.25);
    totals.add(16, 20);
    totals.add(90, -5);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::NotDue), 100);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::UpTo15), 50.25);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::UpTo30), 20);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::UpTo60), 0);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::Over60), -5);
    // 100 + 50.25 + 20 - 5: a negative balance lowers the total.
    EXPECT_DOUBLE_EQ(totals.total(), 165.25);
    EXPECT_STREQ(AgeingCaption(AgeingBucket::Over60), "Mas de 60 Dias");
}

} // namespace
} // namespace zav::test
