/*
 * Sums the year's voucher lines by source and account in one grouped query and shapes the rows
 * into blocks of lines per source, with totals. Both entry points start from the same query
 * template, switch on its date and closing slots as the period demands, then look up descriptions
 * and names in memory instead of joining tables. The consolidated journal regroups the rows under
 * the accounts of a chart level, while the daily summary takes them as they come and so depends on
 * the query's order. Both end in the same rounding step, which derives the totals from the rounded
 * lines.
 */
#include "ledger_reports/rules/JournalSummaries.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LevelSums.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

namespace zav {

using data::QueryTemplate;

namespace {

const QString kSummaryClosingSlot = QStringLiteral("cierre");
const QString kSummaryDatesSlot = QStringLiteral("fechas");

struct SummarySourceAccountRow
{
    QString source;
    QString account;
    double debit = 0;
    double credit = 0;
};

// The lines summed by source and account, in that order: the query's
// condition is the closing rule of the context's period, then the slots
// the caller switched on.
QList<SummarySourceAccountRow> summarySourceAccountSums(data::Connection& year, QueryTemplate& sql)
{
    const data::SqlFragment statement = sql.statement();
    QList<SummarySourceAccountRow> rows;
    year.store()->executeRows(
        statement.sql, statement.values,
        [&rows](const QSqlQuery& q) {
            // Read by position, in the order of summaryQuery's column list; a NULL sum reads as 0.
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()});
        },
        QStringLiteral("TBLKONTR"));
    return rows;
}

// Both slots open with AND, so firstCondition must be a complete condition, even one that
// restricts nothing.
QueryTemplate summaryQuery(const QString& firstCondition)
{
    return QueryTemplate{
        "SELECT FNTEMVK, CDGOCTA, SUM(VRDBMVK) VRDBMVK, SUM(VRCRMVK) VRCRMVK",
        "FROM TBLKONTR",
        QStringLiteral("WHERE ") + firstCondition,
        QueryTemplate::slot(kSummaryDatesSlot, QStringLiteral("AND FECHMVK >= :desde AND FECHMVK <= :hasta")),
        QueryTemplate::slot(kSummaryClosingSlot, QStringLiteral("AND")),
        "GROUP BY FNTEMVK, CDGOCTA",
        "ORDER BY FNTEMVK, CDGOCTA"};
}

// Maps the first selected column to the second. The code is kept as stored and only the name is
// trimmed; if a code came twice, the later row would win.
QHash<QString, QString> summaryNames(data::Connection& year, const QString& sql, const QString& table)
{
    QHash<QString, QString> names;
    year.store()->executeRows(
        sql, {}, [&names](const QSqlQuery& q) { names.insert(q.value(0).toString(), q.value(1).toString().trimmed()); },
        table);
    return names;
}

QHash<QString, QString> summarySourceDescriptions(data::Connection& year)
{
    return summaryNames(year, QStringLiteral("SELECT CDGOFTE, DESCFTE FROM TBLPARFT"), QStringLiteral("TBLPARFT"));
}

// Totals are summed from amounts already rounded: lines into source totals, rounded source totals
// into the grand total. The printed column therefore adds up to the printed total, which sums of
// the raw amounts would not guarantee.
void summaryRoundTotals(SourceSummary& summary, int decimals)
{
    summary.total = {};
    for (SummarySource& s : summary.sources) {
        s.total = {};
        for (SummaryLine& l : s.lines) {
            s.total.debit += l.debit;
            s.total.credit += l.credit;
        }
        // Adding 0.0 turns a negative zero into a plain one, so no total carries a minus sign
        // before a zero.
        s.total.debit = RoundToDecimals(s.total.debit, decimals) + 0.0;
        s.total.credit = RoundToDecimals(s.total.credit, decimals) + 0.0;
        summary.total.debit += s.total.debit;
        summary.total.credit += s.total.credit;
    }
    summary.total.debit = RoundToDecimals(summary.total.debit, decimals) + 0.0;
    summary.total.credit = RoundToDecimals(summary.total.credit, decimals) + 0.0;
}

} // namespace

SourceSummary ConsolidatedJournal(data::Connection& year, const PostingContext& context, int level)
{
    const ClosingMovements rule = ClosingMovementsOf(context);
    // A condition that is always true, there to give the slots' AND something to follow.
    QueryTemplate sql = summaryQuery(QStringLiteral("1 = 1"));
    // The closing period sums every closing line of the year.
    if (rule != ClosingMovements::Only)
        sql.on(kSummaryDatesSlot,
               {{QStringLiteral("desde"), context.periodStart}, {QStringLiteral("hasta"), context.periodEnd}});
    sql.on(kSummaryClosingSlot, ClosingMovementCondition(*year.store(), VoucherRows::Lines, rule));
    const QList<SummarySourceAccountRow> rows = summarySourceAccountSums(year, sql);

    // Each line goes to the level account its code begins with: the level's
    // codes looked up by each length they come in.
    const QList<LevelAccount> accounts = AccountsOfLevel(year, level);
    QHash<QString, int> accountIndex;
    QSet<int> lengths;
    for (int i = 0; i < accounts.size(); ++i) {
        // An empty code would add length 0, and the zero-length prefix of every account would then
        // match it.
        if (accounts[i].code.isEmpty())
            continue;
        accountIndex.insert(accounts[i].code, i);
        lengths.insert(int(accounts[i].code.size()));
    }
    QMap<QString, QMap<int, DebitCredit>> sums; // source -> level account -> sums
    for (const SummarySourceAccountRow& row : rows)
        for (const int length : std::as_const(lengths)) {
            // left() returns the whole string when it is shorter than the length asked for. With
            // lengths 2 and 4, account "11" would be found under both and counted twice.
            if (row.account.size() < length)
                continue;
            const auto found = accountIndex.constFind(row.account.left(length));
            if (found == accountIndex.cend())
                continue;
            // The inner key is the account's position in the level list, which is in code order,
            // so the lines later come out in code order too. Account "110505" adds to the level
            // account "11".
            DebitCredit& s = sums[row.source][*found];
            s.debit += row.debit;
            s.credit += row.credit;
        }

    const QHash<QString, QString> descriptions = summarySourceDescriptions(year);
    SourceSummary summary;
    for (auto source = sums.cbegin(); source != sums.cend(); ++source) {
        SummarySource s{source.key(), descriptions.value(source.key()), {}, {}};
        for (auto a = source->cbegin(); a != source->cend(); ++a) {
            // Rounded before the test for zero, so an account whose sums vanish at the context's
            // decimals gives no line: 0.004 at two decimals is dropped.
            const double debit = RoundToDecimals(a->debit, context.valueDecimals) + 0.0;
            const double credit = RoundToDecimals(a->credit, context.valueDecimals) + 0.0;
            if (debit != 0 || credit != 0)
                s.lines.append({accounts[a.key()].code, accounts[a.key()].name, debit, credit});
        }
        if (!s.lines.isEmpty())
            summary.sources.append(s);
    }
    summaryRoundTotals(summary, context.valueDecimals);
    return summary;
}

SourceSummary DailyVoucherSummary(data::Connection& year, const PostingContext& context)
{
    const data::Store& store = *year.store();
    const ClosingMovements rule = ClosingMovementsOf(context);
    // Taking the month out of a date is written differently from one database to another, hence
    // the dialect's expression.
    QueryTemplate sql = summaryQuery(store.dialect().month(QStringLiteral("FECHMVK")) + QStringLiteral(" = :mes"));
    // A date's month only runs from 1 to 12, so the closing period asks for December. A month text
    // that is not a number becomes 0 and matches no line.
    sql.bind(QStringLiteral("mes"), rule == ClosingMovements::Only ? 12 : context.month.toInt());
    // The closing period: the closing lines of its own dates, on paper and
    // twin alike, not every closing line of December.
    if (rule == ClosingMovements::Only)
        sql.on(kSummaryDatesSlot,
               {{QStringLiteral("desde"), context.periodStart}, {QStringLiteral("hasta"), context.periodEnd}});
    sql.on(kSummaryClosingSlot, ClosingMovementCondition(store, VoucherRows::Lines, rule));
    const QList<SummarySourceAccountRow> rows = summarySourceAccountSums(year, sql);

    const QHash<QString, QString> descriptions = summarySourceDescriptions(year);
    // Only detail accounts are read, so a voucher line on any other account prints with an empty
    // name.
    const QHash<QString, QString> names = summaryNames(
        year, QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB WHERE TIPOCTA = 'D'"), QStringLiteral("TBLKONCB"));
    SourceSummary summary;
    for (const SummarySourceAccountRow& row : rows) {
        // A new block opens whenever the source changes, which works only because the query orders
        // by source first. Lines that round to zero are kept here, unlike in ConsolidatedJournal.
        if (summary.sources.isEmpty() || summary.sources.last().source != row.source)
            summary.sources.append({row.source, descriptions.value(row.source), {}, {}});
        summary.sources.last().lines.append({row.account, names.value(row.account),
                                             RoundToDecimals(row.debit, context.valueDecimals) + 0.0,
                                             RoundToDecimals(row.credit, context.valueDecimals) + 0.0});
    }
    summaryRoundTotals(summary, context.valueDecimals);
    return summary;
}

} // namespace zav
