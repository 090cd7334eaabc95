#pragma once
// The figures of the accounting annex, "Libro de Inventario y Balance": for
// a range of accounts and a chosen period, every detail account with its
// opening balance, debits, credits and closing balance, grouped under the
// account one level above it (its group), with header lines for that group
// and its ancestors summed over their sub-accounts, and under each account
// the same four amounts broken down by customer, item, supplier, cost
// centre, analysis code or third party, as the account's settings and the
// user's options ask.
//
// Everything is read from the balance histories, one query per table (the
// chart, the account history, each breakdown's history, one per length of
// the header codes): codes and the range are bound values, column names
// come from the histories' whitelist.
//
// The period is a month (1..12), the months of the year up to the session's
// (13, "Consolidado") or the closing period (14, "Cierre"). The year-to-date
// period starts at the fiscal year's first month for every amount; in a
// December session it ends with December (SALDO) and only the closing
// session adds the closing movements and ends in CLOSE.
#include "ledger/rules/AccountAncestors.h"
#include "ledger_reports/rules/JournalListings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav {

struct PostingContext;

inline constexpr int kAnnexConsolidated = 13;
inline constexpr int kAnnexClosing = 14;

// Whose history columns a period reads: the ledger's (accounts, cost
// centres, analysis codes), the partners' (customers, suppliers, third
// parties, which start the closing period at December's opening), or the
// items' values.
enum class AnnexHistory
{
    Ledger,
    Partners,
    Items,
};

struct AnnexColumns
{
    QString opening;
    QStringList debits;
    QStringList credits;
    QString closing;
};

// The columns of the period for the history, in the session of context
// (its month, its fiscal year's first month and its cut-off date).
AnnexColumns AnnexColumnsFor(AnnexHistory history, int period, const PostingContext& context);

// The line under the company: "Fecha Corte al mes de Marzo 2024",
// "Consolidado de Enero a Mayo ", "Fecha Corte al mes de Cierre del Año
// 2024".
QString AnnexCutOffLine(int period, const PostingContext& context);

struct AnnexAmounts
{
    double opening = 0;
    double debits = 0;
    double credits = 0;
    double closing = 0;

    // A line with nothing moving and nothing left is left out unless the
    // zero option asks for it.
    bool moves() const { return debits != 0 || credits != 0 || closing != 0; }
    bool allZero() const { return opening == 0 && !moves(); }
    AnnexAmounts& operator+=(const AnnexAmounts& other);
    AnnexAmounts rounded(int decimals) const;
};

// The breakdowns, in the order they print under an account.
enum class AnnexBreakdown
{
    Customers,
    Items,
    Suppliers,
    CostCentres,
    Analysis,
    ThirdParties,
};
inline constexpr int kAnnexBreakdowns = 6;

// The kind's title on paper ("CLIENTES", "INVENTARIO" ...) and on the twin
// ("CLIENTES", "PRODUCTOS" ...).
QString AnnexBreakdownTitle(AnnexBreakdown kind, bool twin);

struct AnnexOptions
{
    CodeSpan accounts; // both ends or none
    bool customers = false;
    bool suppliers = false;
    bool items = false;
    bool thirdParties = false;
    bool analysis = false;
    bool costCentres = false;
    // "Cuentas con Balance = 0 y sin Movimiento".
    bool zeros = false;
};

// What an account of the chart asks to be broken down by.
struct AnnexAccountSettings
{
    QString interface;       // IFSECTA: "1" receivables, "2" payables, "3" inventory
    bool thirdParty = false; // PAGTCTA
    bool analysis = false;   // AGPTCTA
    bool costCentre = false; // IFCCTO
};

// The kinds shown for the account: each needs its option and the account's
// setting, in printing order.
QList<AnnexBreakdown> OpenBreakdowns(const AnnexAccountSettings& settings, const AnnexOptions& options);

struct AnnexLine
{
    QString code;
    QString name;
    AnnexAmounts amounts;
};

struct AnnexBreakdownLines
{
    AnnexBreakdown kind = AnnexBreakdown::Customers;
    QList<AnnexLine> lines; // by code
};

struct AnnexAccount
{
    QString code;
    QString name;
    AnnexAmounts amounts; // zeros without a history row
    // Every open kind that has rows for the account, in printing order.
    QList<AnnexBreakdownLines> breakdowns;
};

struct AnnexGroup
{
    QString code; // the accounts' parent (DEPDCTA); empty for accounts without one
    QString name;
    QList<AccountAncestor> ancestors; // the group's parent first, five at most
    QList<AnnexAccount> accounts;     // by code
};

// A group or ancestor summed over every history row under its code.
struct AnnexHeader
{
    QString code;
    QString name;
    AnnexAmounts amounts;
    // Opening plus debits less credits misses the closing by more than one.
    bool unreconciled() const;
};

struct AccountingAnnexFigures
{
    QList<AnnexGroup> groups;            // by code
    QHash<QString, AnnexHeader> headers; // every group and ancestor, by code
    QString cutOffLine;
    int decimals = 2; // of the sums the printed lines add
};

AccountingAnnexFigures AccountingAnnex(data::Connection& year, const PostingContext& context, int period,
                                       const AnnexOptions& options);

// The header amounts of each code: the columns summed over every history
// row whose code begins with it (a code is a value, never a pattern).
QHash<QString, AnnexAmounts> ParentTotals(data::Connection& year, const QStringList& codes, const AnnexColumns& columns,
                                          int decimals);

// The breakdown lines the twin shows under the account: those of its first
// kind that has rows; nullptr when none has.
const AnnexBreakdownLines* FillBreakdownRows(const AnnexAccount& account);

// ---- What prints ------------------------------------------------------------

enum class AnnexPrintKind
{
    Chain,        // twin: an ancestor or the group, code and name
    Header,       // a header line, once in the report
    Account,      // a detail account
    Title,        // a breakdown kind's title over its first line
    Breakdown,    // a line of a breakdown
    DetailTotals, // "Totales por Detalle", "TOTAL POR DETALLE"
};

struct AnnexPrintLine
{
    AnnexPrintKind kind = AnnexPrintKind::Account;
    QString code;
    QString name;
    AnnexAmounts amounts;
    QString mark; // "*" on an unreconciled header line on paper
};

struct AnnexPrint
{
    QList<AnnexPrintLine> lines;
    AnnexAmounts total; // "TOTAL": the printed account lines
};

// The lines of the paper annex: per group that prints, the header lines not
// printed yet (marked when they do not reconcile), its accounts, under each
// every breakdown kind, and the totals of its analysis-code lines.
AnnexPrint AnnexPaperLines(const AccountingAnnexFigures& figures, bool zeros);
// The lines of the twin: per group the codes of its ancestors and its own,
// the header lines without marks, the accounts, under each the lines of its
// first kind that has rows under the kind's subtitle, and their totals.
AnnexPrint AnnexTwinLines(const AccountingAnnexFigures& figures, bool zeros);

} // namespace zav
