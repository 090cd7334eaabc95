/*
 * Reads the accounts of a chart level and sums history columns over the accounts beneath each of
 * them. The caller's figures become SQL sums, the codes are grouped by length, and one query per
 * length groups the history by that many leading characters. The rows are then matched in memory
 * against a result filled with zeros beforehand.
 */
#include "ledger_reports/rules/LevelSums.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QMap>
#include <QSqlQuery>
#include <stdexcept>

namespace zav {

QList<LevelAccount> AccountsOfLevel(data::Connection& year, int level)
{
    QList<LevelAccount> accounts;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, CFINCTA, TIPOCTA, NIVECTA FROM TBLKONCB WHERE NIVECTA = ? "
                       "ORDER BY CDGOCTA"),
        {level},
        [&accounts](const QSqlQuery& q) {
            accounts.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed(), q.value(3).toString().trimmed(), q.value(4).toInt()});
        },
        QStringLiteral("TBLKONCB"));
    return accounts;
}

QHash<QString, QList<double>> SumOverSubAccounts(data::Connection& year, const QStringList& accounts,
                                                 const QList<QStringList>& figures, int decimals)
{
    // Each figure as one SQL sum of whitelisted columns.
    QStringList sums;
    for (const QStringList& columns : figures) {
        QStringList terms;
        for (const QString& named : columns) {
            // A leading "-" subtracts the column (a month's credits from its
            // debits); the name itself must still be a history column.
            const bool subtract = named.startsWith(QLatin1Char('-'));
            const QString column = subtract ? named.mid(1) : named;
            // Column names cannot be bound as parameters and go into the SQL text as they are, so
            // only names on the whitelist may pass.
            if (!IsHistoryColumn(column))
                throw std::invalid_argument("not a history column: " + column.toStdString());
            // One NULL column would make the row's whole expression NULL and drop it from the sum,
            // hence COALESCE on each term.
            terms << (subtract ? QStringLiteral("- COALESCE(") : QStringLiteral("+ COALESCE(")) + column +
                         QStringLiteral(", 0)");
        }
        // The leading 0 lets every term carry its own sign: columns A and -B give SUM(0 +
        // COALESCE(A, 0) - COALESCE(B, 0)).
        sums << QStringLiteral("SUM(0 ") + terms.join(QLatin1Char(' ')) + QLatin1Char(')');
    }

    QHash<QString, QList<double>> result;
    QMap<int, QStringList> byLength;
    for (const QString& account : accounts) {
        const QString code = account.trimmed();
        // Entered before any query runs, so an account without history still has its zeros. A
        // blank code gets an entry too but is never looked up.
        result.insert(code, QList<double>(figures.size(), 0.0));
        if (!code.isEmpty())
            byLength[int(code.size())] << code;
    }
    // Without figures the SELECT list would end in a comma, which is not valid SQL.
    if (figures.isEmpty())
        return result;
    data::Store& store = *year.store();
    for (auto it = byLength.cbegin(); it != byLength.cend(); ++it) {
        // The leading characters of every history code, as many as the
        // level's codes have, group the rows of each level account's range.
        const QString key = QStringLiteral("SUBSTR(CDGOCTA, 1, %1)").arg(it.key());
        store.executeRows(
            QStringLiteral("SELECT ") + key + QStringLiteral(", ") + sums.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM TBLKONHI GROUP BY ") + key,
            {},
            [&](const QSqlQuery& q) {
                const auto found = result.find(q.value(0).toString());
                // A history code shorter than the key comes back whole: "11" under length 4 is
                // still "11". Without the size test it could overwrite the full sums of level
                // account "11" with those of its own rows alone.
                if (found == result.end() || found->isEmpty() || q.value(0).toString().size() != it.key())
                    return;
                for (qsizetype f = 0; f < figures.size(); ++f)
                    (*found)[f] = RoundToDecimals(q.value(int(f) + 1).toDouble(), decimals) + 0.0;
            },
            QStringLiteral("TBLKONHI"));
    }
    return result;
}

} // namespace zav
