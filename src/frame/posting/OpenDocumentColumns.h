#pragma once
// The month columns an open document (TBLCLIFC, TBLPRVFC) or a history row
// is read on. Each row keeps, per month, the opening balance SANmm, the
// debits MDBmm and the credits MCRmm; SALDO is the balance after December
// and CLOSE the balance after the closing period. The open-document picker,
// the customer panes and the receivables and payables reports all read the
// same columns through these routines.
#include "frame/posting/PostingContext.h"

#include <QString>
#include <QStringList>

namespace zav {

// The balance still open after a month: the next month's opening balance
// (SAN02 for January .. SAN12 for November), SALDO for December (12) and
// CLOSE for the closing period (13). A caller that reads a balance as of a
// cut-off date passes the date's month (1..12), so a cut-off in the closing
// period reads SALDO.
QString BalanceColumnForMonth(int month);

// The opening balance of a month: SAN01 .. SAN12.
QString OpeningColumnForMonth(int month);

// A month's two digits as the month columns carry them ("01".."13"), made
// once: the postings name their columns month after month, line after line.
const QString& MonthDigits(int month);

// The stems of a row's month columns: money by default; a stock history
// names its units' and values' own.
struct HistoryColumnStems
{
    QString opening = QStringLiteral("SAN");
    QString debit = QStringLiteral("MDB");
    QString credit = QStringLiteral("MCR");
    QString balance = QStringLiteral("SALDO");
    QString closing = QStringLiteral("CLOSE");
};

// The stems of a stock history's units (SANU, MDBU, MCRU, SALDOU, CLOSEU)
// and values (SANV, MDBV, MCRV, SALDOV, CLOSE), for its months 1..12: the
// closing period's movement columns of a stock row (MDBUCLOS, MDBCLOSE...)
// follow no stem and are named where the closing period is handled.
const HistoryColumnStems& StockUnitStems();
const HistoryColumnStems& StockValueStems();

// The columns of one month of a history or open-document row.
struct HistoryMonthColumns
{
    QString opening; // the balance the month starts with
    QString debit;   // its debits
    QString credit;  // its credits
    QString balance; // the row's balance after December
    QString closing; // the balance after the month
};

// The columns of a month 1..12, or of the closing period (13): it starts
// with the year-end balance, moves its own debit and credit columns
// (MDBCLOSE, MCRCLOSE) and ends in CLOSE. A month's closing column is the
// next month's opening, the year-end balance after December.
HistoryMonthColumns HistoryColumnsForMonth(int month, const HistoryColumnStems& stems = HistoryColumnStems());

// --- The columns of a report's period ------------------------------------------
// The ledger reports put the names of the columns they read into SQL text,
// where a name cannot be bound: every name they use comes from this list,
// generated from the stems (SAN01..SAN12, MDB01..MDB12, MCR01..MCR12, then
// SALDO, CLOSE, MDBCLOSE and MCRCLOSE), and a statement is refused any other.
const QStringList& HistoryColumnWhitelist();
bool IsHistoryColumn(const QString& name);

// What a report reads for a period of the working year: the balance the
// period starts with and the one it ends with, the debit and credit columns
// of its months in order. The closing period starts at the year-end balance
// (SALDO), moves MDBCLOSE and MCRCLOSE alone and ends in CLOSE; a period of
// months a..b starts at SANa and ends at the next month's opening, SALDO
// after December.
struct PeriodColumns
{
    QString opening;
    QString closing;
    QStringList debits;
    QStringList credits;
    bool closingPeriod = false;
};

// The months first..last (1..12; none when last is before first), or the
// closing period when either is 13.
PeriodColumns PeriodColumnsForMonths(int first, int last);

// Which months of the working year a report covers.
enum class PeriodSpan
{
    // From the month of the context's period start (the working month) to
    // the month of its cut-off date.
    WorkingPeriod,
    // From the fiscal year's first month to the month of the cut-off date.
    YearToDate,
};
// The columns of the span in the context's working month; in the closing
// period, the closing columns whatever the span.
PeriodColumns PeriodColumnsFor(const PostingContext& context, PeriodSpan span);

// What is still pending on an order line after a month, in units (stem
// "SANU", final "SALDOU") or value ("SANV", "SALDOV"): the next month's
// opening (stem + 02 .. 12) through November, the final column for December
// and the closing period, since order lines carry no closing columns.
QString PendingColumnForMonth(const QString& stem, const QString& finalColumn, int month);

} // namespace zav
