#pragma once
// Budgets per ledger account and month (TBLPRESU) against the account's
// actual figures in its history (TBLKONHI): the month's executed movement
// (debits less credits) and the balance accumulated to the month's end,
// their compliance percentages by the account's nature, the chart of
// projected against executed figures, and the rows of the budget list and
// the budget against actual.
#include "ledger_reports/rules/ChartDescription.h"

#include <QList>
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav {

// The twelve month columns of a budget row, "MES01" .. "MES12".
QString BudgetMonthColumn(int month);

// An account's actual figures, read from its own history row (no sums over
// sub-accounts: the budget names the account it budgets).
struct BudgetActuals
{
    bool found = false;         // the account has a history row
    QList<double> executed;     // months 1..12: debits less credits
    QList<double> accumulated;  // months 1..12: the balance at the month's end
    double afterClosing = 0;    // the balance after the closing period
};
BudgetActuals ReadBudgetActuals(data::Connection& year, const QString& account);

// Why an account may not take a budget: "Cuenta No Existe" when the chart
// lacks it, "La cuenta ... no maneja presupuesto" when it does not handle
// budgets (PRESUPUEST); empty when it may.
QString BudgetAccountRefusal(data::Connection& year, const QString& account);

// -1 for a credit-nature account (NATUCTA "C"), +1 otherwise: its figures
// are negative in the histories, its compliance positive.
int BudgetSign(const QString& nature);

// The "% CUMPL." of each month, none where the month's budget (the period's)
// or the budget accumulated from January (the accumulated one) is zero: it
// shows "0%" there, as it does for an account without history.
struct BudgetCompliance
{
    QList<std::optional<double>> period;      // 12 months
    QList<std::optional<double>> accumulated; // 12 months
};
BudgetCompliance ComplianceOf(const QList<double>& budget, const BudgetActuals& actual, int sign);

// Budget from January to the month (1..12).
double BudgetToMonth(const QList<double>& budget, int month);

// The chart of the budget window: projected against executed, month by month
// or accumulated.
ChartDescription BudgetChart(const QString& accountName, const QList<double>& budget, const BudgetActuals& actual,
                             bool accumulated);

// A row of TBLPRESU with its account as the budgetable accounts name it.
struct BudgetRow
{
    QString account;
    QString name;        // NOMBCTA among the budgetable accounts, empty when none
    QString nature;      // NATUCTA
    QList<double> months; // 12
};
// Every budget row in the table's natural order.
QList<BudgetRow> ReadBudgetRows(data::Connection& year);

// A line of the budget against actual of a working month (1..12, 13 the
// closing period): that month's budget against the balance at its end (in
// the closing period December's budget against the balance after closing).
struct BudgetAgainstActual
{
    QString account, name;
    double budget = 0;
    std::optional<double> executed; // none for an account without history
    double ratio = 0;               // executed / budget; 0 when the budget is 0
};
QList<BudgetAgainstActual> BudgetAgainstActualRows(data::Connection& year, int month);

// Sum over the budget rows whose account begins with code: the month's
// budget and the one accumulated from January (month 13 reads December and
// the whole year).
struct BudgetSums
{
    double month = 0;
    double toMonth = 0;
};
BudgetSums BudgetOfPrefix(data::Connection& year, const QString& code, int month);

} // namespace zav
