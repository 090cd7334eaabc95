#pragma once
// The figures of the income-tax annex, "Anexos de Balance Para Declaración
// de Renta": every general account of a range that has detail accounts
// directly under it, with its ancestors, the closing balance of each of
// those detail accounts in one column of the period, the group's sum and
// the grand total. Accounts with a zero balance are listed too.
#include "ledger/rules/AccountAncestors.h"
#include "ledger_reports/rules/JournalListings.h"

#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct PostingContext;

// The closing column of the period (1..12 a month, 13 "Consolidado", 14
// "Cierre"): the next month's opening, SALDO after December and for the
// year to a December cut-off (the closing session's too), CLOSE for the
// closing period.
QString IncomeTaxClosingColumn(int period, const PostingContext& context);

struct IncomeTaxLine
{
    QString code;
    QString name;
    double balance = 0;
};

struct IncomeTaxGroup
{
    QString code;
    QString name;
    QList<AccountAncestor> ancestors; // its parent first, five at most
    QList<IncomeTaxLine> lines;       // the detail accounts directly under it, by code
    double total = 0;                 // the sum of its lines
};

struct IncomeTaxAnnexFigures
{
    QString column;
    QList<IncomeTaxGroup> groups; // by code; only those with detail accounts
    double total = 0;
};

// The general accounts of the range (both ends or none, compared as whole
// codes).
IncomeTaxAnnexFigures IncomeTaxAnnex(data::Connection& year, const PostingContext& context, int period,
                                     const CodeSpan& accounts);

} // namespace zav
