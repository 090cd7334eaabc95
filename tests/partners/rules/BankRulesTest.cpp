// The rules of a bank on a real company-year table: the range of its cheque
// book, a bank without one saved as it is, one bank per ledger account, and
// the chart accounts a bank may take.
#include "partners/rules/BankRules.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

namespace bank_rules_test {

using namespace zav;
using test::companyTables;

// Each test starts from a store of its own with one saved bank, 01, which holds ledger account
// 111005. The tests use that account as the one already taken.
class BankRulesData : public ::testing::Test
{
protected:
    BankRulesData() : ts(companyTables({"TBLPARBN", "TBLKONCB"}))
    {
        ts.insertRows(
            QStringLiteral("TBLPARBN"),
            {QStringLiteral("CDGOBAN"), QStringLiteral("NOMBBAN"), QStringLiteral("CTA_KON"),
             QStringLiteral("CTA_POSF")},
            {{QStringLiteral("01"), QStringLiteral("BANCO UNO"), QStringLiteral("111005"), QStringLiteral("111095")}});
        banks = ts.openTable(QStringLiteral("TBLPARBN"), QStringLiteral("CDGOBAN"));
    }

    // Declared before the table so that it is built first and destroyed last; the table works on
    // this store.
    test::TempStore ts;
    std::unique_ptr<data::Table> banks;
};

TEST(BankChequeBook, RangeAndLastChequeAcceptedOrRefused)
{
    const QString order = QStringLiteral("El número de cheque inicial debe ser menor al final");
    const QString outside =
        QStringLiteral("El número del último cheque debe estar dentro del rango de cheque inicial y final");
    // The range is judged before the last cheque: 99 lies outside 100 to 100, yet the expected
    // message is the one about order. First and last must differ, so 100 to 100 is refused too. A
    // last cheque of 0 passes although it is below the first, while -1 does not.
    const struct
    {
        bool book;
        double first, last, issued;
        QString expected;
    } cases[] = {
        {true, 1, 100, 0, {}},   // a new book: nothing issued yet
        {true, 1, 100, 100, {}}, // every cheque issued
        {true, 1, 100, 101, outside}, {true, 1, 100, -1, outside}, {true, 100, 100, 99, order},
        {true, 100, 1, 50, order},    {false, 100, 100, 500, {}}, // without a book nothing is checked
    };
    for (const auto& c : cases)
        EXPECT_EQ(BankRules::CheckChequeBook(c.book, c.first, c.last, c.issued), c.expected)
            << c.book << ' ' << c.first << ' ' << c.last << ' ' << c.issued;
}

TEST_F(BankRulesData, NewBankHasNoBookAndIsStoredWithoutRangeChecks)
{
    banks->insert();
    BankRules::SetNewRowDefaults(*banks);
    banks->fieldByName(QStringLiteral("CDGOBAN"))->setAsString(QStringLiteral("02"));
    banks->fieldByName(QStringLiteral("CTA_KON"))->setAsString(QStringLiteral("111010"));
    EXPECT_FALSE(banks->fieldByName(QStringLiteral("CHEQUERA"))->asBoolean());
    // The name of the field is added to a failure, since the three share one assertion.
    for (const char* f : {"CHECK_INI", "CHECK_FIN", "ULT_CHECK"})
        EXPECT_EQ(banks->fieldByName(QLatin1String(f))->asFloat(), 0) << f;
    EXPECT_EQ(BankRules::CheckBeforePost(ts.connection(), *banks), QString());
    // Only the flag changes. The range is still 0 to 0, and 0 is not less than 0, so the row that
    // passed a moment ago is now refused.
    banks->fieldByName(QStringLiteral("CHEQUERA"))->setAsBoolean(true);
    EXPECT_EQ(BankRules::CheckBeforePost(ts.connection(), *banks),
              QStringLiteral("El número de cheque inicial debe ser menor al final"));
    // The new row is dropped unsaved; the checks above read it while it was still being edited.
    banks->cancel();
}

TEST_F(BankRulesData, TwoBanksNeverShareALedgerAccount)
{
    banks->insert();
    BankRules::SetNewRowDefaults(*banks);
    banks->fieldByName(QStringLiteral("CDGOBAN"))->setAsString(QStringLiteral("02"));
    banks->fieldByName(QStringLiteral("CTA_KON"))->setAsString(QStringLiteral("111005"));
    // Typing it warns (the value stays); saving it is refused.
    EXPECT_EQ(BankRules::LedgerAccountWarning(ts.connection(), *banks),
              QStringLiteral("Esta cuenta ya está siendo usada por otro Banco"));
    // The two messages differ only in the capital of the last word, so the exact comparison also
    // shows which of the two checks answered.
    EXPECT_EQ(BankRules::CheckBeforePost(ts.connection(), *banks),
              QStringLiteral("Esta cuenta ya está siendo usada por otro banco"));
    // No bank holds 111010, so the same unsaved row passes both checks once the account is
    // changed.
    banks->fieldByName(QStringLiteral("CTA_KON"))->setAsString(QStringLiteral("111010"));
    EXPECT_EQ(BankRules::LedgerAccountWarning(ts.connection(), *banks), QString());
    EXPECT_EQ(BankRules::CheckBeforePost(ts.connection(), *banks), QString());
    banks->cancel();

    // A bank keeps its own account when it is saved again.
    ASSERT_TRUE(banks->findKey({QStringLiteral("01")}));
    // The saved row itself holds 111005, so the search for another user of the account has to
    // leave out the bank being checked.
    EXPECT_EQ(BankRules::CheckBeforePost(ts.connection(), *banks), QString());
    // A code that reads like SQL is a value like any other.
    EXPECT_TRUE(
        BankRules::IsLedgerAccountFree(ts.connection(), QStringLiteral("0' OR '1'='1"), QStringLiteral("999999")));
    // No bank has this code, so bank 01 still counts as another holder of 111005. Were the quotes
    // read as part of the condition, one of the two answers would change.
    EXPECT_FALSE(
        BankRules::IsLedgerAccountFree(ts.connection(), QStringLiteral("0' OR '1'='1"), QStringLiteral("111005")));
}

TEST_F(BankRulesData, OnlyDetailBankAccountsWithoutInterfaceAreOffered)
{
    // Each row left out fails on one column alone: 1110 on TIPOCTA, 110505 on TIBACTA and 111010
    // on IFSECTA. A filter that lost one of its conditions would therefore let exactly one extra
    // account through.
    ts.insertRows(
        QStringLiteral("TBLKONCB"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA"), QStringLiteral("TIBACTA")},
        {{QStringLiteral("1110"), QStringLiteral("G"), QStringLiteral("0"), true},
         {QStringLiteral("111005"), QStringLiteral("D"), QStringLiteral("0"), true},
         {QStringLiteral("110505"), QStringLiteral("D"), QStringLiteral("0"), false},
         {QStringLiteral("111010"), QStringLiteral("D"), QStringLiteral("4"), true},
         {QStringLiteral("111095"), QStringLiteral("D"), QStringLiteral("0"), true}});
    auto chart = ts.openTable(QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    BankRules::FilterBankAccounts(*chart);
    chart->refresh();
    // Both accounts are already on bank 01, as CTA_KON and CTA_POSF. They are offered all the
    // same, because the filter looks at the chart and not at which accounts are in use.
    EXPECT_EQ(test::columnValues(*chart, QStringLiteral("CDGOCTA")),
              (QStringList{QStringLiteral("111005"), QStringLiteral("111095")}));
}

} // namespace bank_rules_test
