// The columns an open document's balance is read on: the picker reads the
// session month's, the panes and reports a cut-off date's.
#include "frame/posting/OpenDocumentColumns.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace open_document_columns_test {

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

TEST(OpenDocumentColumns, AMonthsFiveColumnsOnMoneyAndOnOtherStems)
{
    HistoryColumnStems units;
    units.opening = QStringLiteral("SANU");
    units.debit = QStringLiteral("ENTU");
    units.credit = QStringLiteral("SALU");
    units.balance = QStringLiteral("SALDOU");
    units.closing = QStringLiteral("CLOSEU");
    const struct
    {
        int month;
        HistoryColumnStems stems;
        const char* columns; // opening debit credit balance closing
    } cases[] = {
        {1, {}, "SAN01 MDB01 MCR01 SALDO SAN02"},         {11, {}, "SAN11 MDB11 MCR11 SALDO SAN12"},
        {12, {}, "SAN12 MDB12 MCR12 SALDO SALDO"},        {13, {}, "SALDO MDBCLOSE MCRCLOSE SALDO CLOSE"},
        {3, units, "SANU03 ENTU03 SALU03 SALDOU SANU04"}, {13, units, "SALDOU ENTUCLOSEU SALUCLOSEU SALDOU CLOSEU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const HistoryMonthColumns m = HistoryColumnsForMonth(c.month, c.stems);
        EXPECT_EQ(QStringList({m.opening, m.debit, m.credit, m.balance, m.closing}).join(u' ').toStdString(),
                  c.columns);
        // The opening and closing agree with the single-column routines.
        if (c.month <= 12 && c.stems.opening == QLatin1String("SAN")) {
            EXPECT_EQ(m.opening, OpeningColumnForMonth(c.month));
            EXPECT_EQ(m.closing, BalanceColumnForMonth(c.month));
        }
    }
}

}  // namespace open_document_columns_test
