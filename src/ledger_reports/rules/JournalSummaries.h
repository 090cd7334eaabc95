#pragma once
// The figures of the reports that sum the voucher lines by document source
// and account, from one grouped query each:
// - the consolidated journal of the working period: for each source, one
//   line per account of a chart level with the source's debits and credits
//   summed over the account's sub-accounts; an account with neither, and a
//   source with no such account, print nothing. In the closing period it
//   sums every closing line of the year, whatever its date.
// - the daily voucher summary of the working month: for each source, one
//   line per account with its debits and credits. In the closing period the
//   closing lines of the period's dates (31 December) only.
#include "ledger_reports/rules/JournalListings.h"

#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct PostingContext;

struct SummaryLine
{
    QString account;
    QString name;
    double debit = 0;
    double credit = 0;
};

struct SummarySource
{
    QString source;
    QString description; // DESCFTE; empty for a source missing from the table
    QList<SummaryLine> lines;
    DebitCredit total;
};

struct SourceSummary
{
    QList<SummarySource> sources; // in code order
    DebitCredit total;
};

SourceSummary ConsolidatedJournal(data::Connection& year, const PostingContext& context, int level);

SourceSummary DailyVoucherSummary(data::Connection& year, const PostingContext& context);

} // namespace zav
