#pragma once
// The analyses of the voucher lines by account with their third party or
// cost centre: the transactions of a date range by account and third party
// with each third party's balances, the analysis by account and third party
// of a period, and the analysis by account and cost centre with each
// centre's opening balance and new balance. Ranges, codes and dates are
// bound values; the balance columns come from the histories' whitelist.
#include "ledger_reports/rules/JournalListings.h"
#include "platform/data/Expression.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

// A voucher line as the analyses print it.
struct AnalysisLine
{
    QString account, party, source, prefix, number, description;
    QDate date;
    double debit = 0, credit = 0;
    // "FNTEMVK-PREFMVK-CBTEMVK".
    QString voucher() const { return source + u'-' + prefix + u'-' + number; }
};

// The opening and closing balance columns a report reads.
struct AnalysisColumns
{
    QString opening, closing;
};

// Transactions by account and third party: the opening balance of the first
// date's month (SAN of that month) and the balance after the last date's
// month (the next month's opening; SALDO after December).
AnalysisColumns TransactionsBalanceColumns(const QDate& from, const QDate& to);

// A third party's lines under an account, with its balances.
struct PartyLines
{
    QString party, name;
    double opening = 0, closing = 0;
    double debits = 0, credits = 0;
    QList<AnalysisLine> lines;
};
struct AccountPartyLines
{
    QString account, name;
    double debits = 0, credits = 0;
    QList<PartyLines> parties;
};
struct AccountPartyFigures
{
    AnalysisColumns columns;
    double debits = 0, credits = 0;
    QList<AccountPartyLines> accounts; // by account, then third party
};

// The lines of the dates whose third party exists (named by the third
// parties' master), by account and third party; an empty initial code takes
// every account (or third party).
AccountPartyFigures AccountThirdPartyTransactions(data::Connection& year, const CodeSpan& accounts,
                                                  const CodeSpan& parties, const QDate& from, const QDate& to,
                                                  int decimals);

// --- Analysis by account and third party of a period ----------------------------
// The period's dates come from the ledger queries' period chooser
// (QueryPeriodOf): a month, "Cierre" or "Año Completo".
// The opening balance of the first date's month and the next month's
// opening as the new balance; December (and a last date on the 31st of
// December) ends in SALDO.
AnalysisColumns AccountPartyBalanceColumns(const QDate& from, const QDate& to);

// The lines of the period with a third party, of one account and one third
// party when given, named as the lines name them; accounts named by the
// chart.
AccountPartyFigures AccountThirdPartyAnalysis(data::Connection& year, const QString& account, const QString& party,
                                              const QDate& from, const QDate& to, int decimals);
// The statement of the window's grid: every column of the lines.
data::SqlFragment AccountThirdPartyGridStatement(const QString& account, const QString& party, const QDate& from,
                                                 const QDate& to);

// --- Analysis by account and cost centre ----------------------------------------
struct CentreLines
{
    QString centre, name;
    double opening = 0; // the first date's month's opening balance
    double debits = 0, credits = 0;
    QList<AnalysisLine> lines; // only lines with a debit or a credit
    double newBalance() const { return opening + debits - credits; }
    // A centre with nothing to show prints no footer.
    bool printsFooter() const { return opening != 0 || debits != 0 || credits != 0; }
};
struct AccountCentreLines
{
    QString account, name;
    double opening = 0, debits = 0, credits = 0;
    QList<CentreLines> centres;
    double newBalance() const { return opening + debits - credits; }
};
struct CostCentreAnalysis
{
    QString openingColumn;
    QDate from, to;
    double debits = 0, credits = 0;
    QList<AccountCentreLines> accounts;
};
// Every row of the cost-centre history in the ranges (a range only when
// both its ends are given: empty account edits take every account), with
// its lines of the dates that carry a cost centre. Dates not given are the
// period's (periodStart, periodEnd).
CostCentreAnalysis AccountCostCentreAnalysis(data::Connection& year, const CodeSpan& accounts, const CodeSpan& centres,
                                             const QDate& from, const QDate& to, int decimals);
// The statement of the window's grid: the lines of the dates with a cost
// centre; a range whose initial code is empty is left out.
data::SqlFragment CostCentreGridStatement(const CodeSpan& accounts, const CodeSpan& centres, const QDate& from,
                                          const QDate& to);

} // namespace zav
