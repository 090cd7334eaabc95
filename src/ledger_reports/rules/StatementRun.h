#pragma once
// The figures of a user-defined statement: each account list summed from
// the monthly histories (or from one cost centre's), the formulas evaluated
// over them, for one period or two compared, for the session's company or
// consolidated with others; and the six texts each line prints.
//
// A grid is filled in three passes over the lines in print order: the
// account lists and the copied texts, then the "=" formulas, then the "%"
// formulas. A formula reads every account list, the "=" cells above it and
// to its left on its line, and in the third pass every "=" cell; a formula
// below or to the right reads 0. Every filling starts from the statement's
// own texts, so nothing of an earlier filling (another period, another
// company) is ever read.
#include "ledger_reports/rules/StatementGrid.h"
#include "ledger_reports/rules/StatementTables.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zav::data {
class Connection;
}

namespace zav {

class CompanyYearLocator;
class FormulaCompiler;

// What a print asks for.
struct StatementRunOptions
{
    int kind = 1; // 1..5
    QString code; // CDGOREP
    QString name; // NOMBREP
    int firstYear = 0;
    int lastYear = 0;
    int firstMonth = 1; // 1..12, 13 the closing period ("Cierre")
    int lastMonth = 1;
    bool costCentre = false;
    QString costCentreCode;
    QString costCentreName;
    bool comparative = false;
    bool consolidated = false;
    // The companies added to the session's own, in the order they were
    // chosen (the session's company is never among them).
    QStringList companies;
    // The session.
    QString company;
    int sessionYear = 0;
    int sessionMonth = 1;
    int decimals = 2; // the company's value decimals
};

// What the catalogue or the line editor has chosen for a print.
struct StatementChoices
{
    bool costCentre = false;
    QString costCentreCode;
    QString costCentreName;
    bool comparative = false;
    bool consolidated = false;
    int firstYear = 0;
    int lastYear = 0;
    int firstMonth = 1;
    int lastMonth = 13;
};

// The run's options for a print: the chosen years and months when
// "Comparativo" is checked; otherwise the chosen years with the session's
// month as both months, compared (kinds 2 to 5) or not (kind 1).
StatementRunOptions StatementPrintOptions(int kind, const QString& code, const QString& name,
                                          const StatementChoices& choices, const QString& company, int sessionYear,
                                          int sessionMonth, int decimals);
// The title: the name and the session month's name, or, with
// "Comparativo", the name, " Comparativo   " and the two chosen periods.
QString StatementTitle(const QString& name, const StatementChoices& choices, int sessionMonth);

// --- Account lists -----------------------------------------------------------

// The history columns a month reads: the balance at its end (the next
// month's opening, SALDO after December, CLOSE in the closing period) or its
// net movement (debits less credits; MDBCLOSE less MCRCLOSE in the closing
// period). Names of HistoryColumnWhitelist only.
struct StatementHistoryColumns
{
    QString plus;
    QString minus; // empty for a balance
};
StatementHistoryColumns StatementHistoryColumnsFor(int month, bool movements);

// Where a figure is read.
struct StatementSource
{
    data::Connection* year = nullptr;
    int month = 1;
    bool movements = false;
    std::optional<QString> costCentre; // TBLCTOHI of that centre instead of TBLKONHI
    int decimals = 2;
};

// The sum of every history row whose code begins with one of the prefixes
// (no prefix: every row), rounded to the decimals. One query: the prefixes
// are bound and compared as ranges of codes, never as patterns.
double AccountListSum(const StatementSource& source, const QStringList& prefixes);

// --- Filling -------------------------------------------------------------------

// The first pass: the statement's texts, each account list with its sum.
StatementGrid FillAccountLists(const QList<UserStatementLine>& lines, const StatementSource& source);
// The second and third passes over a grid whose account lists are summed:
// every "=" then every "%" formula, from their texts. The compiler's
// refusal (a division by zero, a missing line ...), naming nothing else,
// ends the filling; empty when done.
QString EvaluateStatementFormulas(StatementGrid& grid, const QSet<int>& lines, FormulaCompiler& compiler);
// The three passes.
QString FillGrid(StatementGrid& grid, const QList<UserStatementLine>& lines, const StatementSource& source,
                 FormulaCompiler& compiler);
// Adds the account lists' figures of source into target (two grids of one
// statement, row by row), rounded to the decimals; the rest of target
// stays: its texts are the statement's own, and its formulas are evaluated
// afterwards, over the sums.
void AddGrid(StatementGrid& target, const StatementGrid& source, int decimals);

// --- The run -----------------------------------------------------------------------

struct StatementFigures
{
    StatementGrid first;  // the first period
    StatementGrid second; // the second period (kinds 2 to 5, kind 1 compared)
    QString headings[6];  // over the description and the five figure columns
    // The consolidated companies, each name right-aligned in 50 characters.
    QString companyList;
    // Companies left out, one message each (shown as warnings).
    QStringList warnings;
    // Why the run ended without figures; empty when it did not.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The company-years a run reads, each found once (CompanyYearLocator over
// the installation's connection) and kept while the run lasts; the
// session's own year is the session's connection.
class StatementYears
{
public:
    StatementYears(data::Connection& global, data::Connection& sessionYear, const QString& company, int year);
    ~StatementYears();
    StatementYears(const StatementYears&) = delete;
    StatementYears& operator=(const StatementYears&) = delete;

    bool exists(const QString& company, int year);
    QString folder(const QString& company, int year);
    // The year's connection, its tables brought up to the installation's
    // dictionary first. Throws DataError (a missing folder among them).
    data::Connection& ConnectYear(const QString& company, int year);

private:
    bool isSession(const QString& company, int year) const;
    CompanyYearLocator& locate(const QString& company, int year);

    data::Connection& m_global;
    data::Connection& m_sessionYear;
    QString m_company;
    int m_year;
    std::map<std::pair<QString, int>, std::unique_ptr<CompanyYearLocator>> m_located;
};

// The companies a consolidation adds, in the order they were chosen: each
// once, never the session's own, and only those that have every year the
// run reads; the others are left out with a warning and not listed.
struct StatementConsolidation
{
    QStringList companies;
    QString companyList; // each name right-aligned in 50 characters
    QStringList warnings;
};
StatementConsolidation ConsolidateCompanies(StatementYears& years, data::Connection& global,
                                            const StatementRunOptions& options, const QList<int>& yearsRead);

// Runs the statement for the session's company: its lines from the
// session's year, the figures of each year from that year's folder
// (CompanyYearLocator over the installation's connection global), the
// consolidated companies' names from the companies table. A year of the
// session's company that does not exist ends the run with its message; a
// consolidated company without a year the run needs is left out with a
// warning and not listed. Data errors reach the caller.
StatementFigures RunStatement(data::Connection& global, data::Connection& sessionYear,
                              const StatementRunOptions& options);

// --- Printing ----------------------------------------------------------------------

// The display rule of a cell: a percentage is rounded to the decimals,
// times 100, in the general format and "%" (0.2567 with two decimals:
// "26%"); "/" and the text after it prints that text; an empty cell, "+" and
// "-" nothing; a figure or a number through amountText (the company's value
// mask); any other text as it stands.
QString FormatCell(const StatementGridCell& cell, int decimals, const std::function<QString(double)>& amountText);

// The six texts of each line: the description as it stands, then the
// figure columns as the kind prints them. Kind 1: the first period's A
// (compared: the second period's A, the increase a - b when not negative
// and the decrease when negative). Kind 2: the first period's A and B, the
// second's A and B, and the difference a - b when not zero (not
// consolidated). Kinds 3 to 5: the first and second period's A, then by
// the line's sign in column C ("+": increase a over b, decrease b over a;
// "-" the other way round) each excess through amountText when positive,
// else "0". a and b are the two periods' column A read as numbers, 0 on a
// line whose first A is a text ("/").
struct StatementPrintLine
{
    QString texts[6];
};
QList<StatementPrintLine> StatementPrintLines(const StatementFigures& figures, const StatementRunOptions& options,
                                              const std::function<QString(double)>& amountText);

} // namespace zav
