// The income statement by cost centre on the fixture company, on both
// engines: a month's value in whole thousands, the range's months filling
// only their columns, an income account printing, the accounts of other
// classes and the rows whose sum is zero left out, the centres and the
// account bounds bound.
#include "ledger_reports/rules/CostCentreStatement.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace cost_centre_statement_test {

using namespace zav;

namespace {

// The parameterized test adds balances by account and centre to the fixture company's year, asks
// for the statement's rows and compares them as one text. The rounding to thousands is tested
// apart and needs no store.
class CostCentreStatement : public test::LedgerReportEngineTest
{
protected:
    // Rows are joined in the order received, so the expected text fixes their order too; no rows
    // give an empty text.
    static std::string shown(const QList<CentreStatementRow>& rows)
    {
        QStringList out;
        for (const CentreStatementRow& r : rows) {
            QStringList months;
            for (double m : r.months)
                months << QString::number(m);
            out << r.centre + u' ' + r.depends + u' ' + r.accountClass + u' ' + r.parent + u' ' + r.account + u' ' +
                       r.accountName + QStringLiteral(" [") + months.join(u',') + QStringLiteral("] ") +
                       QString::number(r.accumulated);
        }
        return out.join(u'|').toStdString();
    }
};

} // namespace

TEST(CostCentreThousands, AMonthIsItsDebitsLessCreditsInWholeThousands)
{
    // Halves round away from zero on both sides: 1500 of debit is 1.5 and gives 2, 2500 of credit
    // is -2.5 and gives -3.
    const struct
    {
        double debits, credits, thousands;
    } cases[] = {{1500, 0, 2}, {0, 1499, -1}, {499, 0, 0}, {0, 2500, -3}, {750000, 0, 750}, {2000, 2000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ThousandsOf(c.debits, c.credits), c.thousands) << c.debits << " " << c.credits;
}

TEST_P(CostCentreStatement, IncomeAndExpenseAccountsOfTheRangeByCentre)
{
    // Opened before the first write so that all the changes below fall inside it; the body does
    // not commit it.
    data::Transaction undo(*company->year().store());
    test::VoucherLedger ledger(&company->year());
    company->year().store()->executeUpdate(QStringLiteral("UPDATE TBLCTOCB SET DEPENDE = ? WHERE CDGOCCTO = ?"),
                                           {QStringLiteral("ADM"), QStringLiteral("001")});
    ledger.add("TBLCTOCB", {{"CDGOCCTO", "002"}, {"NOMBCCTO", "VENTAS"}, {"DEPENDE", "VEN"}});
    // 5105 of 001 holds February's 400 and March's 200 (nothing in thousands).
    company->year().store()->executeUpdate(
        QStringLiteral("UPDATE TBLCTOHI SET MDB04 = ?, MDB05 = ? WHERE CDGOCTA = ? AND CDGOCTO = ?"),
        {750000.0, 1499.0, QStringLiteral("5105"), QStringLiteral("001")});
    ledger.add("TBLCTOHI", {{"CDGOCTA", "4135"}, {"CDGOCTO", "001"}, {"MCR03", 1500000.0}, {"MCR04", 2500.0}});
    // March's debit and June's credit lie on either side of a range's edge: months 3 to 5 show
    // only the 3, June alone only the -9.
    ledger.add("TBLCTOHI", {{"CDGOCTA", "4135"}, {"CDGOCTO", "002"}, {"MCR06", 9000.0}, {"MDB03", 3000.0}});
    ledger.add("TBLCTOHI", {{"CDGOCTA", "1105"}, {"CDGOCTO", "001"}, {"MDB03", 999000.0}});
    ledger.add("TBLCTOHI", {{"CDGOCTA", "6105"}, {"CDGOCTO", "001"}, {"MDB03", 999000.0}});
    // 400 rounds to 0 thousands, so this expense row must be missing from the results although its
    // account and centre are within the bounds.
    ledger.add("TBLCTOHI", {{"CDGOCTA", "5205"}, {"CDGOCTO", "002"}, {"MDB03", 400.0}});

    const char* const income001 = "001 ADM 4 4135 4135 COMERCIO [0,0,-1500,-3,0,0,0,0,0,0,0,0] -1503";
    // The accumulated figure adds the rounded months: 0 + 750 + 1 = 751. Rounding the sum of the
    // amounts, 200 + 750000 + 1499 = 751699, would give 752.
    const char* const expense001 = "001 ADM 5 5105 5105 GASTOS [0,0,0,750,1,0,0,0,0,0,0,0] 751";
    const char* const income002 = "002 VEN 4 4135 4135 COMERCIO [0,0,3,0,0,0,0,0,0,0,0,0] 3";
    // An empty centre list or account bound sets no limit. Bounds compare as text: "5" as the
    // lower one drops 4135 and keeps 5105.
    const struct
    {
        CentreStatementRequest request;
        std::string rows;
    } cases[] = {
        {{{}, 3, 5, {}, {}}, std::string(income001) + "|" + expense001 + "|" + income002},
        {{{"002"}, 3, 5, {}, {}}, income002},
        {{{"001", "002"}, 3, 5, "5", {}}, expense001},
        {{{}, 3, 5, {}, "4999"}, std::string(income001) + "|" + income002},
        // June alone: 002's credit of 9; 4135 of 001 and 5105 sum nothing.
        {{{}, 6, 6, {}, {}}, "002 VEN 4 4135 4135 COMERCIO [0,0,0,0,0,-9,0,0,0,0,0,0] -9"},
        {{{"' OR 1=1 --"}, 1, 12, {}, {}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(shown(CostCentreStatementRows(company->year(), c.request)), c.rows);
    }
}

// TEST_P only defines the test; without an instantiation it has no parameters to run with.
ZAV_INSTANTIATE_ENGINE_SUITE(CostCentreStatement);

} // namespace cost_centre_statement_test
