// One voucher's header and lines on the report company on both engines,
// and when the difference marker shows.
#include "ledger_reports/rules/VoucherMovements.h"

#include "support/LedgerReportEngineTest.h"

#include <gtest/gtest.h>

namespace voucher_movements_test {

using namespace zav;

namespace {

// Adds nothing to the engine fixture; it gives these tests a suite name of their own for the
// instantiation at the end.
class VoucherMovements : public test::LedgerReportEngineTest
{
};

} // namespace

TEST_P(VoucherMovements, AVoucherComesWithItsHeaderAndItsLinesInTheirOrder)
{
    const VoucherMovement v =
        VoucherMovementOf(company->year(), QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("000001"), 2);
    // Stops here when the voucher is missing, as the checks below would only repeat that failure.
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.sourceName, QStringLiteral("NOTAS DE CONTABILIDAD"));
    EXPECT_EQ(v.description, QStringLiteral("VENTA A CREDITO"));
    EXPECT_EQ(v.date, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(v.difference(), 0);
    // Each line becomes account, party and value in one string. The second has no party, hence the
    // two spaces in "4135  -500". The values 500 and -500 cancel, which gives the zero difference
    // above.
    QStringList lines;
    for (const VoucherMovementLine& l : v.lines)
        lines << l.account + u' ' + l.party + u' ' + QString::number(l.value);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1305 C001 500"), QStringLiteral("4135  -500")}));
    // Another prefix is another voucher; a quote is part of the number.
    for (const char* prefix : {"04", "03' OR '1'='1"}) {
        SCOPED_TRACE(prefix);
        const VoucherMovement none = VoucherMovementOf(company->year(), QStringLiteral("NC"),
                                                       QString::fromLatin1(prefix), QStringLiteral("000002"), 2);
        EXPECT_FALSE(none.found);
        EXPECT_TRUE(none.lines.isEmpty());
    }
}

// The totals are compared at the given two decimals: 100.004 against 100 counts as equal, while 0
// against 0.01 differs. Equal totals hide the marker unless both are zero.
TEST(VoucherMovementMarker, ShowsForTotalsThatDifferOrAreBothZero)
{
    const struct
    {
        double debit, credit;
        bool shown;
    } cases[] = {{1000, 900, true}, {0, 0, true}, {500, 500, false}, {100.004, 100, false}, {0, 0.01, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.debit) + "/" + std::to_string(c.credit));
        EXPECT_EQ(ShowsDifferenceMarker(c.debit, c.credit, 2), c.shown);
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(VoucherMovements);

} // namespace voucher_movements_test
