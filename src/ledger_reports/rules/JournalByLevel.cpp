/*
 * Walks the accounts of one chart level and turns the movement of each, queried by code prefix,
 * into report rows. Two running sums, for the group and the class, are carried from account to
 * account and written out as a total row when the next code belongs elsewhere. This relies on the
 * accounts of one group standing together in the list. One movement query runs per account.
 */
#include "ledger_reports/rules/JournalByLevel.h"

#include "frame/core/ZavUtils.h"
#include "ledger/rules/AccountAncestors.h"
#include "ledger_reports/rules/LevelSums.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

using data::QueryTemplate;

namespace {

const QString kLevelJournalBoundSlot = QStringLiteral("limite");

// One side other than zero is enough: debits 100 against credits 100 still count as movement.
bool levelJournalNonZero(const DebitCredit& sums)
{
    return sums.debit != 0 || sums.credit != 0;
}

DebitCredit levelJournalRounded(const DebitCredit& sums, int decimals)
{
    return {RoundToDecimals(sums.debit, decimals) + 0.0, RoundToDecimals(sums.credit, decimals) + 0.0};
}

} // namespace

QList<SourceMovement> LoadMovementsBySource(data::Connection& year, const QString& prefix, const QDate& first,
                                            const QDate& last, int decimals)
{
    const QString recno = data::Dialect::recnoColumn();
    // "Begins with" as a range on the code, as the filters compare a prefix.
    QueryTemplate sql{"SELECT L.FNTEMVK, F.DESCFTE, SUM(L.VRDBMVK), SUM(L.VRCRMVK)",
                      "FROM TBLKONTR L",
                      "LEFT JOIN TBLPARFT F ON F.CDGOFTE = L.FNTEMVK",
                      "WHERE L.CDGOCTA >= :desdeCuenta",
                      QueryTemplate::slot(kLevelJournalBoundSlot, QStringLiteral("AND L.CDGOCTA < :hastaCuenta")),
                      "AND L.FECHMVK >= :desde AND L.FECHMVK <= :hasta",
                      "GROUP BY L.FNTEMVK, F.DESCFTE",
                      "ORDER BY MIN(L." + recno + ")"};
    sql.bind(QStringLiteral("desdeCuenta"), prefix)
        .bind(QStringLiteral("desde"), first)
        .bind(QStringLiteral("hasta"), last);
    // When the prefix has no upper bound the slot stays out, and only the lower bound limits the
    // codes. With prefix 11, code 1105 passes and 12 does not.
    if (const std::optional<QString> bound = data::prefixUpperBound(prefix))
        sql.on(kLevelJournalBoundSlot, {{QStringLiteral("hastaCuenta"), *bound}});
    const data::SqlFragment statement = sql.statement();
    QList<SourceMovement> movements;
    year.store()->executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            // The left join keeps a source that TBLPARFT lacks, with an empty description. Amounts
            // are rounded after the database has summed them.
            movements.append({q.value(0).toString(), q.value(1).toString().trimmed(),
                              RoundToDecimals(q.value(2).toDouble(), decimals) + 0.0,
                              RoundToDecimals(q.value(3).toDouble(), decimals) + 0.0});
        },
        QStringLiteral("TBLKONTR"));
    return movements;
}

LevelJournal JournalByLevel(data::Connection& year, int level, const QDate& first, const QDate& last, int decimals)
{
    using Kind = LevelJournalRow::Kind;
    LevelJournal journal;
    const QList<LevelAccount> accounts = AccountsOfLevel(year, level);
    journal.hasAccounts = !accounts.isEmpty();
    if (!journal.hasAccounts)
        return journal;
    const ChartAncestry chart(year);

    DebitCredit group, klass;
    QString previousGroup, previousClass, headedGroup;
    bool firstAccount = true;
    for (const LevelAccount& account : accounts) {
        const QList<SourceMovement> sources = LoadMovementsBySource(year, account.code, first, last, decimals);
        // At level 1 group and class are the same character; at other levels account 1105 gives
        // group 11 and class 1.
        const QString groupCode = account.code.left(level == 1 ? 1 : 2);
        const QString classCode = account.code.left(1);

        // The totals of what came before, once its group or class is over.
        if (!firstAccount && groupCode != previousGroup && levelJournalNonZero(group)) {
            // The group's total goes before the class's: when 2105 follows 1105, the total of 11
            // comes first, then that of 1. The row carries previousGroup because the current code
            // already belongs to the next group.
            const DebitCredit t = levelJournalRounded(group, decimals);
            journal.rows.append({Kind::GroupTotal, previousGroup, {}, t.debit, t.credit});
            group = {};
        }
        if (!firstAccount && classCode != previousClass && levelJournalNonZero(klass)) {
            const DebitCredit t = levelJournalRounded(klass, decimals);
            journal.rows.append({Kind::ClassTotal, previousClass, {}, t.debit, t.credit});
            klass = {};
        }
        if (!sources.isEmpty()) {
            // headedGroup is kept apart from previousGroup, which moves on even for accounts
            // without lines. A group whose first accounts are idle thus still gets its heading,
            // once, before the first account that has lines.
            if (level >= 3 && headedGroup != groupCode) {
                journal.rows.append({Kind::GroupHeading, groupCode, chart.nameOf(groupCode), 0, 0});
                headedGroup = groupCode;
            }
            journal.rows.append({Kind::Account, account.code, account.name, 0, 0});
            DebitCredit total;
            for (const SourceMovement& s : sources) {
                journal.rows.append({Kind::Source, s.source, s.description, s.debit, s.credit});
                total.debit += s.debit;
                total.credit += s.credit;
            }
            total = levelJournalRounded(total, decimals);
            journal.rows.append({Kind::AccountTotal, account.code, account.name, total.debit, total.credit});
            // The account's rounded total feeds all three sums, so the group, class and grand
            // totals add up the account totals in the rows.
            for (DebitCredit* sums : {&group, &klass, &journal.total}) {
                sums->debit += total.debit;
                sums->credit += total.credit;
            }
        }
        previousGroup = groupCode;
        previousClass = classCode;
        firstAccount = false;
    }
    journal.total = levelJournalRounded(journal.total, decimals);
    return journal;
}

} // namespace zav
