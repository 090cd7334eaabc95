#pragma once
// An account of a chart level and its figures summed over its sub-accounts:
// every account whose code begins with the level account's code, whatever
// its own level, so account "1" of level 1 holds every history row of a
// code beginning with "1". Only detail accounts have history rows, so no
// amount is counted twice.
//
// The histories are read set-based: one query over TBLKONHI per length of
// the level's codes (one for an ordinary chart), grouped by the code's
// leading characters. A code is compared as a value, never as a pattern:
// a "*", "%" or "_" in it is only itself.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav {

// An account of the chart as the ledger reports print it.
struct LevelAccount
{
    QString code;         // CDGOCTA, trimmed
    QString name;         // NOMBCTA
    QString accountClass; // CFINCTA, trimmed: "1".."9", "0" or "O", empty when not set
    QString kind;         // TIPOCTA: "G" general, "D" detail
    int level = 0;        // NIVECTA
};

// The accounts of the level (NIVECTA), in code order.
QList<LevelAccount> AccountsOfLevel(data::Connection& year, int level);

// For each account code, one sum per figure: a figure is the sum of its
// history columns (names of HistoryColumnWhitelist only, one with a leading
// "-" subtracted; any other is a programming error and throws
// std::invalid_argument) over every history
// row whose code begins with the account's code, rounded to decimals. An
// account with no such row reads zeros.
QHash<QString, QList<double>> SumOverSubAccounts(data::Connection& year, const QStringList& accounts,
                                                 const QList<QStringList>& figures, int decimals);

} // namespace zav
