// The direct delivery's rules: only the period's invoices the customer
// collects are listed, and ticking or clearing the delivery writes the mark,
// the date, the time and the receiver as a whole.
#include "sales_reports/rules/DirectDelivery.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

namespace direct_delivery_test {

using namespace zav;
namespace DD = zav::DirectDelivery;

// Checks the delivery rules in two steps. The first test puts the expression and parameters from
// ApplyDeliveryFilter on a real table and walks what remains. The second calls DeliveryTicked,
// which takes the moment as an argument and returns the field values, so no store is needed.
TEST(DirectDelivery, OnlyThePeriodsInvoicesTheCustomerCollectsAreListed)
{
    test::TempStore ts(test::companyTables({"TBLFACCB"}));
    // The rows sit on the edges: 1 and 31 March are kept, 29 February and 1 April fall out. Inside
    // the period, a DELIVERY of 1 or null also leaves the invoice out.
    ts.insertRows(QStringLiteral("TBLFACCB"),
                  {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                   QStringLiteral("FECHFAC"), QStringLiteral("DELIVERY")},
                  {{"FV", "00", "000001", QDate(2024, 3, 1), "0"},
                   {"FV", "00", "000002", QDate(2024, 3, 31), "0"},
                   {"FV", "00", "000003", QDate(2024, 3, 15), "1"},
                   {"FV", "00", "000004", QDate(2024, 2, 29), "0"},
                   {"FV", "00", "000005", QDate(2024, 4, 1), "0"},
                   {"FV", "00", "000006", QDate(2024, 3, 10), QVariant()}});
    auto invoices = ts.openTable(QStringLiteral("TBLFACCB"));
    const DD::Filter filter = DD::ApplyDeliveryFilter(QDate(2024, 3, 1), QDate(2024, 3, 31));
    invoices->setFilter(filter.expression, filter.params);
    invoices->setFiltered(true);
    QStringList listed;
    for (invoices->first(); !invoices->eof(); invoices->next())
        listed << invoices->fieldByName(QStringLiteral("CBTEFAC"))->asString();
    // Sorted because the order in which the table hands out its rows is not part of the rule.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
}

TEST(DirectDelivery, TickingAndClearingWriteTheDeliveryAsAWhole)
{
    const QDateTime now(QDate(2024, 3, 9), QTime(14, 5, 30));
    const DD::DeliveryFields ticked = DD::DeliveryTicked(true, now, QStringLiteral("PORTERIA"));
    EXPECT_EQ(ticked.mark, QStringLiteral("1"));
    EXPECT_EQ(ticked.date, QDate(2024, 3, 9));
    EXPECT_EQ(ticked.time, QStringLiteral("14:05:30"));
    EXPECT_EQ(ticked.receiver, QStringLiteral("PORTERIA"));
    // The moment and receiver are passed again on purpose: clearing must ignore them and return an
    // invalid date and empty texts.
    const DD::DeliveryFields cleared = DD::DeliveryTicked(false, now, QStringLiteral("PORTERIA"));
    EXPECT_EQ(cleared.mark, QStringLiteral("0"));
    EXPECT_FALSE(cleared.date.isValid());
    EXPECT_TRUE(cleared.time.isEmpty());
    EXPECT_TRUE(cleared.receiver.isEmpty());
}

} // namespace direct_delivery_test
