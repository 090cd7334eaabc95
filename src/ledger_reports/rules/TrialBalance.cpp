/*
 * Builds the trial balance of one chart level in a single pass: it picks the history columns, sums
 * them per account, classifies each account's net balance and totals the lines that were kept. Net
 * balances are signed, positive for the left column of a pair and negative for the right. The
 * totals work from the finished lines, so they must come after classification.
 */
#include "ledger_reports/rules/TrialBalance.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LevelSums.h"

#include <cmath>

namespace zav {

void ClassifyTrialBalanceLine(TrialBalanceLine& line, const QString& accountClass, double net)
{
    // A blank class returns before the reset below, so the pairs keep what they held; any other
    // class clears the three classification pairs first and leaves the movements alone.
    const QString c = accountClass.trimmed();
    if (c.isEmpty())
        return;
    ColumnPair& balances = line.pair(TrialBalancePair::Balances);
    ColumnPair& sheet = line.pair(TrialBalancePair::Sheet);
    ColumnPair& results = line.pair(TrialBalancePair::Results);
    balances = sheet = results = ColumnPair{};
    const bool inSheet = c == u"1" || c == u"2" || c == u"3";
    const bool inResults = c == u"4" || c == u"5" || c == u"6" || c == u"7";
    if (!inSheet && !inResults)
        return;
    // The same amount goes to the same side of two pairs: class 2 with a net of -250 puts 250 on
    // the right of both the balances and the sheet.
    ColumnPair& classified = inSheet ? sheet : results;
    if (net > 0)
        balances.left = classified.left = net;
    else
        balances.right = classified.right = std::fabs(net);
}

ColumnPair BalancingFigures(const ColumnPair& sums)
{
    // Sums of 300 and 500 give -200, so 200 goes on the left and both columns then reach 500.
    // Equal sums give a negative zero on the left, which the rounding in the totals clears.
    const double difference = sums.left - sums.right;
    if (difference > 0)
        return {0, difference};
    return {-difference, 0};
}

TrialBalanceTotals TrialBalanceTotalsOf(const QList<TrialBalanceLine>& lines, int decimals)
{
    TrialBalanceTotals totals;
    for (const TrialBalanceLine& line : lines) {
        totals.opening += line.opening;
        for (int p = 0; p < kTrialBalancePairs; ++p) {
            totals.sums[p].left += line.pairs[p].left;
            totals.sums[p].right += line.pairs[p].right;
        }
    }
    // Summed in binary, rounded once: a pair that balances shows zero, not
    // a difference in the last bit.
    // Adding zero turns a negative zero into zero, which prints as such.
    const auto round = [decimals](double v) { return RoundToDecimals(v, decimals) + 0.0; };
    totals.opening = round(totals.opening);
    for (int p = 0; p < kTrialBalancePairs; ++p) {
        ColumnPair& sums = totals.sums[p];
        // The sums are rounded before the balancing figure is taken from them, so it closes the
        // figures as printed.
        sums = {round(sums.left), round(sums.right)};
        const ColumnPair balancing = BalancingFigures(sums);
        totals.balancing[p] = {round(balancing.left), round(balancing.right)};
        totals.grand[p] = {round(sums.left + balancing.left), round(sums.right + balancing.right)};
    }
    return totals;
}

TrialBalanceFigures TrialBalance(data::Connection& year, const PostingContext& context,
                                 const TrialBalanceOptions& options)
{
    TrialBalanceFigures figures;
    figures.columns =
        PeriodColumnsFor(context, options.accumulated ? PeriodSpan::YearToDate : PeriodSpan::WorkingPeriod);
    const PeriodColumns& columns = figures.columns;
    // Month only reads the working month's own columns, the first of its
    // period.
    const QStringList debits = options.accumulated ? columns.debits : columns.debits.mid(0, 1);
    const QStringList credits = options.accumulated ? columns.credits : columns.credits.mid(0, 1);

    const QList<LevelAccount> accounts = AccountsOfLevel(year, options.level);
    QStringList codes;
    for (const LevelAccount& a : accounts)
        codes << a.code;
    // The order of the three column groups fixes the indexes read below: 0 opening, 1 debits, 2
    // credits.
    const QHash<QString, QList<double>> sums =
        SumOverSubAccounts(year, codes, {QStringList{columns.opening}, debits, credits}, context.valueDecimals);

    for (const LevelAccount& a : accounts) {
        // An account missing from the sums gets three zeros, so the indexing below stays valid.
        const QList<double> s = sums.value(a.code, QList<double>(3, 0.0));
        TrialBalanceLine line;
        line.account = a.code;
        line.name = a.name;
        line.opening = s[0];
        line.pair(TrialBalancePair::Movements) = {s[1], s[2]};
        if (options.suppressZeros && line.opening == 0 && s[1] == 0 && s[2] == 0)
            continue;
        // With opening 1000, debits 200 and credits 300, the net is 900 accumulated but -100 for
        // the month only, although the line shows the opening in both cases.
        const double net =
            RoundToDecimals(options.accumulated ? s[0] + s[1] - s[2] : s[1] - s[2], context.valueDecimals);
        ClassifyTrialBalanceLine(line, a.accountClass, net);
        figures.lines.append(line);
    }
    figures.totals = TrialBalanceTotalsOf(figures.lines, context.valueDecimals);
    return figures;
}

} // namespace zav
