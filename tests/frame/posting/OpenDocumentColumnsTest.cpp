// The columns an open document's balance is read on: the picker reads the
// session month's, the panes and reports a cut-off date's.
#include "frame/posting/OpenDocumentColumns.h"

#include <gtest/gtest.h>

using namespace zav;

TEST(OpenDocumentColumns, BalanceAfterAMonthIsTheNextOpeningThenSaldoThenClose)
{
    const struct
    {
        int month;
        const char* column;
    } cases[] = {{1, "SAN02"}, {9, "SAN10"}, {11, "SAN12"}, {12, "SALDO"}, {13, "CLOSE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(BalanceColumnForMonth(c.month).toStdString(), c.column);
    }
}

TEST(OpenDocumentColumns, OpeningOfAMonthIsItsOwnSanColumn)
{
    EXPECT_EQ(OpeningColumnForMonth(1).toStdString(), "SAN01");
    EXPECT_EQ(OpeningColumnForMonth(12).toStdString(), "SAN12");
}
