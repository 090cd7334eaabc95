// The figures of the supplier analysis on a small stored company: the
// columns the session's cut-off reads, the ageing of one supplier's open
// documents, its history balances (none at all is not a zero balance) and
// the journal lines kept by the payable accounts' filter.
#include "partners/rules/SupplierAnalysis.h"

#include "frame/core/Parametros.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace supplier_analysis_test {

using namespace zav;

namespace {

// Limits the store to the four tables the analysis tests fill: supplier documents, supplier
// history, the chart of accounts and the journal.
QString analysisDictionary()
{
    return test::companyTables({"TBLPRVFC", "TBLPRVHI", "TBLKONCB", "TBLKONTR"});
}

class SupplierAnalysisTest : public ::testing::Test
{
protected:
    test::TempStore ts{analysisDictionary()};
};

// Sets the period and cut-off pairs to the same dates, so a test does not depend on which pair the
// rules read. The other session values keep their defaults.
Parametros periodOf(const QDate& start, const QDate& end)
{
    Parametros p;
    p.PeriodStart = p.CutStartDate = start;
    p.PeriodEnd = p.CutOffDate = end;
    return p;
}

} // namespace

TEST(SupplierAnalysisColumns, CurrentColumnsFollowTheCutOffAndDecemberAndClosingReadTheFinalOnes)
{
    // The previous balance is the month's opening column and the current one the next month's
    // opening: January reads SAN01 and SAN02. December has no next month, so balance, units and
    // value turn to the SALDO columns while the debits stay on MDB12.
    const struct
    {
        const char* what;
        QDate start, end;
        const char* previous;
        const char* current;
        const char* units;
        const char* value;
        const char* debits;
    } cases[] = {
        {"January", QDate(2006, 1, 1), QDate(2006, 1, 31), "SAN01", "SAN02", "SANU02", "SANV02", "MDB01"},
        {"November cut-off", QDate(2006, 11, 1), QDate(2006, 11, 30), "SAN11", "SAN12", "SANU12", "SANV12", "MDB11"},
        {"December cut-off", QDate(2006, 12, 1), QDate(2006, 12, 31), "SAN12", "SALDO", "SALDOU", "SALDOV", "MDB12"},
        // The closing period lies on 31 December: its balance is SALDO too.
        {"closing period", QDate(2006, 12, 31), QDate(2006, 12, 31), "SAN12", "SALDO", "SALDOU", "SALDOV", "MDB12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Today is set years after each of the periods, which makes the reference day fall back to
        // the period's end.
        const SupplierAnalysisColumns columns = SupplierAnalysisColumnsOf(periodOf(c.start, c.end), QDate(2030, 1, 1));
        EXPECT_EQ(columns.previousBalance.toStdString(), c.previous);
        EXPECT_EQ(columns.currentBalance.toStdString(), c.current);
        EXPECT_EQ(columns.consignedUnits.toStdString(), c.units);
        EXPECT_EQ(columns.consignedValue.toStdString(), c.value);
        EXPECT_EQ(columns.monthDebits.toStdString(), c.debits);
        // The first three letters are skipped, so this compares only the month part of the two
        // names.
        EXPECT_EQ(columns.monthCredits.mid(3), columns.monthDebits.mid(3));
        EXPECT_EQ(columns.referenceDay, c.end) << "a day after the period ages on its last day";
    }
}

TEST_F(SupplierAnalysisTest, DocumentsAgeByCommercialDaysAndOneDueTodayIsNotYetDue)
{
    // The due dates sit on both sides of the range limits, counted in commercial days to 20 May: 5
    // May gives 15, 4 May gives 16, 20 April gives 30 and 19 March gives 61. SALDO holds other
    // amounts, so reading the wrong column changes the sums. P10 and P2 must not mix with P1, not
    // even through a shared prefix.
    ts.insertRows(QStringLiteral("TBLPRVFC"),
                  {QStringLiteral("CDGOPRV"), QStringLiteral("NUDOMFP"), QStringLiteral("VCTOMFP"),
                   QStringLiteral("SAN06"), QStringLiteral("SALDO")},
                  {{"P1", "000001", QDate(2006, 5, 20), 100.0, 1.0},
                   {"P1", "000002", QDate(2006, 5, 19), 50.0, 2.0},
                   {"P1", "000003", QDate(2006, 5, 5), 25.0, 0.0},
                   {"P1", "000004", QDate(2006, 5, 4), 20.0, 0.0},
                   {"P1", "000005", QDate(2006, 4, 20), 10.0, 0.0},
                   {"P1", "000006", QDate(2006, 3, 19), 7.0, 0.0},
                   // A settled document still counts, with its zero.
                   {"P1", "000007", QDate(2006, 1, 2), 0.0, 0.0},
                   {"P10", "000008", QDate(2006, 5, 19), 999.0, 999.0},
                   {"P2", "000009", QDate(2006, 5, 19), 999.0, 999.0}});
    // Today inside the period is the day documents age against.
    const QDate today(2006, 5, 20);
    const SupplierAnalysisColumns columns =
        SupplierAnalysisColumnsOf(periodOf(QDate(2006, 5, 1), QDate(2006, 5, 31)), today);
    // The remaining checks depend on this day, so the test stops here if it is wrong.
    ASSERT_EQ(columns.referenceDay, today);
    const AgeingTotals totals =
        AgeSupplierDocuments(ts.connection(), QStringLiteral("P1"), columns.currentBalance, columns.referenceDay);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::NotDue), 100) << "due today";
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::UpTo15), 50 + 25) << "1 and 15 days";
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::UpTo30), 20 + 10) << "16 and 30 days";
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::UpTo60), 0);
    EXPECT_DOUBLE_EQ(totals.at(AgeingBucket::Over60), 7) << "61 days";
    // 100 + 75 + 30 + 0 + 7, taken from the SAN06 column that a May period reads.
    EXPECT_DOUBLE_EQ(totals.total(), 212);
    // A supplier without documents gives totals of zero, unlike the history balance, which is then
    // empty.
    EXPECT_DOUBLE_EQ(
        AgeSupplierDocuments(ts.connection(), QStringLiteral("P9"), QStringLiteral("SALDO"), today).total(), 0);
}

TEST_F(SupplierAnalysisTest, HistoryBalanceAddsEveryPayableAccountAndIsEmptyWithoutHistory)
{
    // P1 has two accounts, so SAN05 adds up to -300 - 40 = -340 and SAN06 to -250. P10 would spoil
    // both sums if codes were matched by prefix.
    ts.insertRows(
        QStringLiteral("TBLPRVHI"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOPRV"), QStringLiteral("SAN05"), QStringLiteral("SAN06")},
        {{"220505", "P1", -300.0, -250.0},
         {"238095", "P1", -40.0, 0.0},
         {"220505", "P3", 0.0, 0.0},
         {"220505", "P10", 999.0, 999.0}});
    const struct
    {
        const char* supplier;
        // The optional keeps a balance of zero apart from no balance at all; a plain double would
        // make P3 and P9 look alike.
        std::optional<double> previous, current;
    } cases[] = {
        {"P1", -340.0, -250.0},
        // A history row with zeros is a zero balance; no row is no balance.
        {"P3", 0.0, 0.0},
        {"P9", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.supplier);
        const QString supplier = QString::fromLatin1(c.supplier);
        EXPECT_EQ(SupplierHistoryBalance(ts.connection(), supplier, QStringLiteral("SAN05")), c.previous);
        EXPECT_EQ(SupplierHistoryBalance(ts.connection(), supplier, QStringLiteral("SAN06")), c.current);
    }
}

TEST_F(SupplierAnalysisTest, JournalFilterKeepsTheSupplierLinesOnPayableAccountsOnly)
{
    // Only detail accounts, type D, with IFSECTA 2 are payable. 2205 has the right mark but is a
    // group, and the last two are detail accounts with another mark.
    ts.insertRows(
        QStringLiteral("TBLKONCB"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
        {{"2205", "PROVEEDORES", "G", "2"},
         {"220505", "NACIONALES", "D", "2"},
         // A code with a quote is compared as it is.
         {"2210'5", "DEL EXTERIOR", "D", "2"},
         {"130505", "CLIENTES", "D", "1"},
         {"233595", "OTRAS", "D", "0"}});
    // Each line has its own voucher number, so the numbers returned show which accounts and
    // suppliers got through.
    ts.insertRows(
        QStringLiteral("TBLKONTR"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"), QStringLiteral("FECHMVK"), QStringLiteral("CBTEMVK")},
        {{"220505", "P1", QDate(2006, 5, 2), "000001"},
         {"2210'5", "P1", QDate(2006, 5, 3), "000002"},
         {"2205", "P1", QDate(2006, 5, 4), "000003"},
         {"130505", "P1", QDate(2006, 5, 5), "000004"},
         {"233595", "P1", QDate(2006, 5, 6), "000005"},
         {"220505", "P2", QDate(2006, 5, 7), "000006"}});

    const QStringList accounts = PayableAccounts(ts.connection());
    EXPECT_EQ(accounts, (QStringList{QStringLiteral("220505"), QStringLiteral("2210'5")}));

    // Applies the filter to a real journal table instead of only comparing its text. The range on
    // CDGOINT narrows the lines to one supplier and the filter then narrows them by account, so a
    // voucher must pass both.
    auto linesOf = [this](const AccountFilter& filter) {
        data::Table lines(&ts.connection());
        lines.setTableName(QStringLiteral("TBLKONTR"));
        lines.setIndexName(QStringLiteral("CDGOINT"));
        lines.setFilter(filter.expression, filter.params);
        lines.setFiltered(true);
        lines.open();
        // The range values belong to the index chosen above, so the two must change together.
        // Equal ends keep P1 alone and drop P2's voucher 000006.
        lines.setRange({QStringLiteral("P1")}, {QStringLiteral("P1")});
        QStringList vouchers;
        for (lines.first(); !lines.eof(); lines.next())
            vouchers << lines.fieldByName(QStringLiteral("CBTEMVK"))->asString();
        return vouchers;
    };
    EXPECT_EQ(linesOf(AnyOfAccounts(accounts)), (QStringList{QStringLiteral("000001"), QStringLiteral("000002")}));
    // An empty account list has to give a filter that matches nothing; an empty expression would
    // let all of P1's lines through.
    EXPECT_TRUE(linesOf(AnyOfAccounts({})).isEmpty()) << "no payable account, no payable line";
    // The account 2210'5 contains a quote, so any quote in the expression would mean a code or a
    // literal was written into it.
    EXPECT_FALSE(AnyOfAccounts(accounts).expression.contains(QLatin1Char('\'')))
        << "the codes travel as values, never in the filter's text";
}

}  // namespace supplier_analysis_test
