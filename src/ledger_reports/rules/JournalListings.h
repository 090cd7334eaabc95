#pragma once
// The figures of the listings that print voucher lines or voucher headers
// one by one: the detailed journal of the working period (by source and
// voucher), the processed movement between two dates (by date, source and
// voucher, in document order) and the document listing (headers by
// source). Each groups its rows into runs, as a printed report breaks its
// groups: consecutive rows of one key, an outer change ending the runs
// inside it, each run with its debit and credit sums.
//
// A voucher is its whole key, source, prefix and number: two vouchers of one
// source with the same number under two prefixes are two vouchers with two
// totals, even when they print one after the other.
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataFwd.h"
#include "platform/data/Expression.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace zav {

struct PostingContext;

// Which lines or headers the closing-movement rule lets through: every one
// (no rule), those of the months (no closing movement) or only the closing
// movements (the closing period).
enum class ClosingMovements
{
    Any,
    Excluded,
    Only,
};
// The rule of a session's working month.
ClosingMovements ClosingMovementsOf(const PostingContext& context);
// The rule as a SQL condition over the lines' or the headers' table of the
// store, its values bound; empty for Any.
data::SqlFragment ClosingMovementCondition(const data::Store& store, VoucherRows rows, ClosingMovements rule);

struct DebitCredit
{
    double debit = 0;
    double credit = 0;
};

// A range of codes typed by the user: both ends, or none (everything). The
// ends are compared as whole values: a "*", "%", "_" or quote is only
// itself.
struct CodeSpan
{
    QString first;
    QString last;
    bool all() const { return first.trimmed().isEmpty(); }
    // The ends as the codes are stored: without trailing blanks.
    QString from() const { return storedForm(first); }
    QString to() const { return storedForm(last); }
    static QString storedForm(const QString& code);
};

// Consecutive rows of one key.
struct RowRun
{
    QString key;
    int first = 0;
    int count = 0;
    DebitCredit sums; // rounded to the company's decimals
};

struct RowRuns
{
    QList<RowRun> runs;
    QList<int> runOfRow;
    const RowRun& of(int row) const { return runs[runOfRow[row]]; }
};

// The runs of rows 0..rows-1 by key, with the sums of amounts(row).
RowRuns RunsOf(int rows, const std::function<QString(int)>& key, const std::function<DebitCredit(int)>& amounts,
               int decimals);

struct JournalLine
{
    QString source, prefix, number; // FNTEMVK, PREFMVK, CBTEMVK
    QDate date;                     // FECHMVK
    QString account;                // CDGOCTA
    QString item;                   // CDGOINT: customer, supplier or item
    QString description;            // DESCMVK
    QString thirdParty;             // NITBMVK
    QString user;                   // USERMVK
    QDate recorded;                 // FCORMVK
    double debit = 0;
    double credit = 0;

    // The voucher's whole key.
    QString voucher() const { return source + QLatin1Char(' ') + prefix + QLatin1Char(' ') + number; }
    // The item code, a blank and the description (a line without item
    // starts with the blank).
    QString detail() const { return item + QLatin1Char(' ') + description; }
};

// Lines with their runs at each level, outermost first, and the sums of all.
struct GroupedJournalLines
{
    QList<JournalLine> lines;
    QList<RowRuns> levels;
    DebitCredit total;
};

// The voucher lines dated first to last that the rule lets through, in
// document order (source, prefix, number, then as they were written).
QList<JournalLine> VoucherLinesBetween(data::Connection& year, const QDate& first, const QDate& last,
                                       ClosingMovements rule);

// The detailed journal of the working period: its lines by source (level 0)
// and voucher (level 1).
GroupedJournalLines JournalBookLines(data::Connection& year, const PostingContext& context);

// The processed movement: the lines of the dates by date (level 0), source
// (1) and voucher (2), in document order, so a date breaks wherever two
// consecutive lines differ in date.
GroupedJournalLines ProcessedMovementLines(data::Connection& year, const QDate& first, const QDate& last,
                                           ClosingMovements rule, int decimals);

struct DocumentHeader
{
    QString source, prefix, number; // FNTEDCT, PREFDCT, CBTEDCT
    QDate date;                     // FECHDCT
    QString description;            // DESCDCT
    QString status;                 // STATDCT
    QString user;                   // USERDCT
    double debit = 0;               // SUDBDCT
    double credit = 0;              // SUCRDCT
    double lines = 0;               // NUMADCT
    QString thirdParty;             // BENEDCT
    QString account;                // CUENDCT
    QString bank;                   // BANCDCT
    QString cheque;                 // CHEQDCT
};

struct DocumentListing
{
    QList<DocumentHeader> headers;
    RowRuns sources;
    DebitCredit total;
};

// The voucher headers of the sources (all when the span is empty) dated
// first to last that the rule lets through, by source, prefix and number.
DocumentListing DocumentList(data::Connection& year, const CodeSpan& sources, const QDate& first, const QDate& last,
                             ClosingMovements rule, int decimals);

} // namespace zav
