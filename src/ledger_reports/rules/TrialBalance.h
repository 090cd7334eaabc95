#pragma once
// The figures of the trial balance of one chart level: for each account its
// opening balance, the debits and credits of the period (each summed over
// its sub-accounts from the account history), and the resulting balance
// classified twice: as a debtor or creditor balance, and into the balance
// sheet (assets, liabilities: classes 1 to 3) or the results (losses, gains:
// classes 4 to 7) by the account's class; other classes (0, 8, 9) classify
// nothing. The totals close each pair of columns with a balancing figure.
//
// Accumulated, the balance is the fiscal year's opening plus the movement to
// the cut-off; month only, the working month's movement alone. In the
// closing period both read the closing columns.
#include "frame/posting/OpenDocumentColumns.h"

#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct PostingContext;

struct TrialBalanceOptions
{
    int level = 1;
    bool accumulated = true;
    // Accounts whose opening, debits and credits are all zero are left out.
    bool suppressZeros = false;
};

// The four pairs of columns, in the order they print.
enum class TrialBalancePair
{
    Movements, // DEBITOS, CREDITOS
    Balances,  // DEUDOR, ACREEDOR
    Sheet,     // ACTIVO, PASIVO
    Results,   // PERDIDAS, GANANCIAS
};
inline constexpr int kTrialBalancePairs = 4;

struct ColumnPair
{
    double left = 0;
    double right = 0;
};

struct TrialBalanceLine
{
    QString account;
    QString name;
    double opening = 0;
    ColumnPair pairs[kTrialBalancePairs];

    const ColumnPair& pair(TrialBalancePair p) const { return pairs[int(p)]; }
    ColumnPair& pair(TrialBalancePair p) { return pairs[int(p)]; }
};

struct TrialBalanceTotals
{
    double opening = 0;                       // the sum of the openings
    ColumnPair sums[kTrialBalancePairs];      // "SUB TOTAL"
    ColumnPair balancing[kTrialBalancePairs]; // the line that evens each pair
    ColumnPair grand[kTrialBalancePairs];     // "GRAN TOTAL": sums plus balancing
};

struct TrialBalanceFigures
{
    QList<TrialBalanceLine> lines;
    TrialBalanceTotals totals;
    PeriodColumns columns; // what was read
};

// Sets the classification pairs of the line from its net balance and class
// (CFINCTA, trimmed; blank sets nothing). A net of exactly zero counts as a
// credit balance of zero.
void ClassifyTrialBalanceLine(TrialBalanceLine& line, const QString& accountClass, double net);

// The balancing figures of a pair's sums: the left column shows 0 and the
// right one left - right when the left is larger; otherwise the left shows
// right - left and the right 0.
ColumnPair BalancingFigures(const ColumnPair& sums);

// The three summary lines of the lines.
TrialBalanceTotals TrialBalanceTotalsOf(const QList<TrialBalanceLine>& lines, int decimals);

// The trial balance of the context's period from the company-year's chart
// and account history.
TrialBalanceFigures TrialBalance(data::Connection& year, const PostingContext& context,
                                 const TrialBalanceOptions& options);

} // namespace zav
