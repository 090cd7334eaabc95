#pragma once
// The figures of the ledger and balances book of one chart level for the
// working period: each account's opening balance, debits, credits and
// closing balance, summed over its sub-accounts from the account history.
// An account with all four at zero is not printed.
#include "frame/posting/OpenDocumentColumns.h"

#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct PostingContext;

struct LedgerBookLine
{
    QString account;
    QString name;
    double opening = 0;
    double debit = 0;
    double credit = 0;
    double closing = 0;

    // The book leaves out a line with nothing to show.
    bool prints() const { return opening != 0 || debit != 0 || credit != 0 || closing != 0; }
};

struct LedgerBookFigures
{
    QList<LedgerBookLine> lines; // the printed ones only
    LedgerBookLine totals;       // the sums of the four amounts
    PeriodColumns columns;
};

LedgerBookFigures LedgerBook(data::Connection& year, const PostingContext& context, int level);

// The official cut-off line: "Fecha Corte " and the spelled end of the
// working period on paper, "FECHA CORTE " on the twin; the closing period
// adds " - Cierre" on paper and " - Cambio" on the twin.
QString LedgerBookCutOffLine(const PostingContext& context, bool twin);

} // namespace zav
