#pragma once
// The figures of the journal between two dates summarised at a chart level:
// for every account of the level with lines in its sub-accounts, its debits
// and credits by document source and its total, with group (the first two
// characters of the code; the first at level 1) and class (the first
// character) totals, and the sums of everything ("SUMAS IGUALES"). Every
// line of the dates counts, closing entries included.
//
// The report prints its rows in the order given here. A group's total
// prints when the next account of the level belongs to another group and
// the total is not zero, so the last group's total and the last class's
// never print; the group's heading comes before its first account with
// lines, from level 3 on.
#include "ledger_reports/rules/JournalListings.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

// An account's movement of one source.
struct SourceMovement
{
    QString source;
    QString description; // DESCFTE
    double debit = 0;
    double credit = 0;
};

// The movement by source of every line whose account code begins with the
// prefix (compared as a range on the code: no character of it is a
// wildcard), dated first to last, in the order the sources are first met.
QList<SourceMovement> LoadMovementsBySource(data::Connection& year, const QString& prefix, const QDate& first,
                                            const QDate& last, int decimals);

struct LevelJournalRow
{
    enum class Kind
    {
        GroupTotal,   // "TOTAL GRUPO"
        ClassTotal,   // "TOTAL CLASE"
        GroupHeading, // the group's code and name
        Account,      // the account's code and name
        Source,       // a source's code and description, its debit and credit
        AccountTotal, // "TOTAL CUENTA"
    };
    Kind kind = Kind::Account;
    QString code;
    QString name;
    double debit = 0;
    double credit = 0;
};

struct LevelJournal
{
    bool hasAccounts = false; // the level has accounts
    QList<LevelJournalRow> rows;
    DebitCredit total; // "SUMAS IGUALES"
};

LevelJournal JournalByLevel(data::Connection& year, int level, const QDate& first, const QDate& last, int decimals);

} // namespace zav
