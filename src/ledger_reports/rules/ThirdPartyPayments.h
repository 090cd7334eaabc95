#pragma once
// The figures of "Pagos a Terceros": from the history by account and third
// party, the balance of each third party in each account at the end of the
// working month, either one block per third party with its accounts, or
// one block per account that demands a third party, with its place in the
// chart and its third parties. Only values that are not zero print; a block
// without one prints nothing.
//
// The value is read from one history column: the next month's opening
// (SAN m+1) at the end of month m, the year-end balance (SALDO) in
// December, CLOSE in the closing period.
#include "ledger/rules/AccountAncestors.h"
#include "ledger_reports/rules/JournalListings.h"

#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct PostingContext;

struct PaymentLine
{
    QString code; // the account (by third party) or the third party (by account)
    QString name;
    double value = 0;
};

struct PaymentBlock
{
    QString code;
    QString name;
    QList<AccountAncestor> ancestors; // by account only: parent first
    QList<PaymentLine> lines;
    double total = 0;
};

struct PaymentFigures
{
    QString column; // the history column read
    QList<PaymentBlock> blocks;
};

// The history column of the value at the context's cut-off.
QString PaymentsValueColumn(const PostingContext& context);

// By third party (NITBTCR in the span), in code order, each with its
// accounts in code order.
PaymentFigures ThirdPartyPayments(data::Connection& year, const PostingContext& context, const CodeSpan& parties);

// By account (CDGOCTA in the span, PAGTCTA set), in code order, each with
// its third parties in code order.
PaymentFigures AccountPayments(data::Connection& year, const PostingContext& context, const CodeSpan& accounts);

} // namespace zav
