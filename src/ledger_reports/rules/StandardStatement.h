#pragma once
// The standard statements built straight from the chart of accounts: the
// balance sheet (kind 1) and the income statement (kind 2). Each statement
// is a list of lines in print order (titles, second- and third-level
// accounts with their figures, group and class totals, the result of the
// year); the print pairs the lines of two periods and shows the decrease
// and increase of every line by the account's nature.
//
// Figures keep the history's sign: debit balances positive, credit ones
// negative.
#include "ledger_reports/rules/StatementRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav {

// One printed line of a standard statement.
struct StandardLine
{
    QString description;           // a title, "     " + a third-level name, or a total's caption
    std::optional<double> amount;  // none for titles and blank lines
    std::optional<double> percent; // the income statement's share of the income
    QString key;                   // account code, "TOTAL " + code, or the caption itself
    QString nature;                // "D", "C"; "T" on the income statement's totals
    QString type;                  // "", "TC", "TG", "TGPasivo", "TGPatrim", "TGPas_Pat"
};
using StandardGrid = QList<StandardLine>;

// Where a statement reads: the chart from `chart`, the figures from `year`
// (the same company-year in a run).
struct StandardSource
{
    data::Connection* chart = nullptr;
    data::Connection* year = nullptr;
    int month = 1; // 1..12, 13 the closing period
    std::optional<QString> costCentre;
    int decimals = 2;
    // The other companies' years of a consolidation: every figure is the
    // sum over year and these.
    QList<data::Connection*> consolidated;
    // Checked before each first-level account of an income statement; a
    // true answer stops the reading (the statement still gets its totals).
    std::function<bool()> cancelled;
    // Called after each first-level account of an income statement, so the
    // window can let pending events (Esc) through.
    std::function<void()> pending;
};

// The leaf accounts standing for a code: every account under it, at any
// depth, that no account names as its parent; a code without children
// stands for itself.
QStringList LeafAccounts(data::Connection& chart, const QString& code);
// The balance at the end of the month of the leaves of every code.
double AccountBalanceByLeaves(const StandardSource& source, const QStringList& codes);
// The month's net movement (debits less credits) of every account whose
// code begins with `code`.
double AccountMovementByPrefix(const StandardSource& source, const QString& code);
// The closing accounts' (CIERCTA) balance after closing.
double ClosingResult(const StandardSource& source);

// The balance sheet of the month. A second-level account without children
// and without amount is kept only when `other` (the other period) lists it.
StandardGrid BuildBalanceSheet(const StandardSource& source, const StandardGrid* other = nullptr);
// The income statement: the month's movements, or the balances to its end.
StandardGrid BuildIncomeStatement(const StandardSource& source, bool movements,
                                  const StandardGrid* other = nullptr);
// Each line's amount ÷ base × 100 for the lines [first, last] (a line
// without amount: 0); none when the base is 0.
void SetPercentages(StandardGrid& grid, int first, int last, double base);

// Whether two company-years have the same chart of accounts (codes,
// names, levels, parents, natures, classes and closing accounts).
bool SameCharts(data::Connection& a, data::Connection& b);

struct StandardFigures
{
    StandardGrid first;
    StandardGrid second;
    QString headings[5]; // over the description and the four figure columns
    bool figureColumns34 = false;
    QString companyList;
    QStringList warnings;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The run: kind 1 or 2 of options, its grids and headings. `comparative`
// is the window's flag (the comparative income statement prints decrease
// and increase instead of percentages).
StandardFigures RunStandardStatement(data::Connection& global, data::Connection& sessionYear,
                                     const StatementRunOptions& options, const std::function<bool()>& cancelled = {},
                                     const std::function<void()>& pending = {});

// --- Printing ---------------------------------------------------------------

// Decrease and increase of a line going from previous to current, by its
// nature.
double DecreaseByNature(double current, double previous, const QString& nature);
double IncreaseByNature(double current, double previous, const QString& nature);

// One printed line: the description and four figure columns, and where it
// prints (a third-level account without figures is left off the paper, and
// off the text twin only in the income statement).
struct StandardPrintLine
{
    QString texts[5];
    bool paper = true;
    bool twin = true;
};
// The lines as printed: paired by position when both grids are as long (or
// a balance sheet of equal months), otherwise by key; the decreases and
// increases summed by the lines' types.
QList<StandardPrintLine> StandardPrintLines(const StandardFigures& figures, const StatementRunOptions& options,
                                            const std::function<QString(double)>& amountText,
                                            const std::function<QString(double)>& percentText);

} // namespace zav

namespace zav {

// The run's options for a print of the window: with "Comparativo" the
// chosen years ("Ultimo" first) and months; otherwise the session's year
// and month as both periods.
StatementRunOptions StandardPrintOptions(int kind, const StatementChoices& choices, const QString& company,
                                         int sessionYear, int sessionMonth, int decimals);
// The comparative print refuses an "Ultimo" year below the "Anterior" one.
QString CheckStandardChoices(const StatementChoices& choices);

} // namespace zav

namespace zav {

// The chart's accounts without a nature ("D" or "C" missing): code and
// name each, in code order. The comparative print needs every nature.
QList<std::pair<QString, QString>> AccountsWithoutNature(data::Connection& chart);

} // namespace zav
