#pragma once
// The two fixed statements read with the budget: the profit and loss
// statement (income, costs and expenses of the working month and to its
// end, their shares of income, their budget and its execution) and the
// budgeted balance sheet (assets, liabilities and equity at the month's end,
// and the check of assets against liabilities and equity).
//
// Both print a three-level outline of the chart: a class, its second-level
// accounts (DEPDCTA the class), their third-level accounts, a total after
// each second-level account and after each class. Every figure sums the
// history rows whose code begins with the account's code; amounts are
// debits less credits, so credit balances are negative. In the closing
// period the month's movement is the closing movement and the figure to
// date the balance after closing; the budget is December's and the year's.
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct OutlineLine
{
    enum class Kind
    {
        Class,      // the class's name
        Group,      // a second-level account's name
        Account,    // a third-level account with its figures
        GroupTotal, // "TOTAL" and the second-level name
        ClassTotal, // "TOTAL" and the class's name
        Summary,    // a caption and its amount after the outline
    };
    Kind kind = Kind::Account;
    QString code, name;
    bool prints = true;
    double month = 0;        // movement of the month (balance sheet: the balance)
    double monthShare = 0;   // of the month's income, %
    double toDate = 0;       // to the month's end
    double toDateShare = 0;  // of the income to date, %
    double budget = 0;       // the month's
    double budgetToDate = 0; // January to the month
    double execution = 0;       // month / budget, %; 0 without budget
    double executionToDate = 0; // to date / budget to date, %; 0 without budget
};

struct ProfitAndLossFigures
{
    QList<OutlineLine> lines;
    double incomeMonth = 0, incomeToDate = 0; // the bases of the shares
    // Income, costs and expenses to date, debits less credits (a profit
    // negative); its line after the outline reads as an accountant reads it
    // (YearResultCaption, YearResultAmount).
    double profit = 0;
};
// month: the working month, 1..12, or 13 for the closing period.
ProfitAndLossFigures ProfitAndLossOf(data::Connection& year, int month, int decimals);

struct BudgetedBalanceFigures
{
    QList<OutlineLine> lines; // ends in the two summary lines when there is equity
    double assets = 0, liabilities = 0;
    double equityAndLiabilities = 0; // "TOTAL PATRIMONIO + PASIVO"
    double difference = 0;           // "DIFERENCIA ACTIVO - PATRIMONIO - PASIVO"
};
BudgetedBalanceFigures BudgetedBalanceOf(data::Connection& year, int month, int decimals);

} // namespace zav
