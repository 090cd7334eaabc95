/*
 * Builds the annex from two reads of the chart: the general accounts of the range, then the detail
 * accounts with their balance in one history column, filed under the parent's code. The two meet
 * in memory by trimmed code, and a general account without details is dropped. Balances are
 * rounded before they are summed, lines into groups and groups into the grand total, so the total
 * agrees with the listed figures.
 */
#include "ledger_reports/rules/IncomeTaxAnnex.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/AccountingAnnex.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <stdexcept>

namespace zav {

QString IncomeTaxClosingColumn(int period, const PostingContext& context)
{
    if (period >= 1 && period <= 12)
        return BalanceColumnForMonth(period);
    if (period == kAnnexClosing)
        return QStringLiteral("CLOSE");
    if (period != kAnnexConsolidated)
        throw std::invalid_argument("annex period out of range: " + std::to_string(period));
    // The year to the cut-off ends at the month after it; the closing
    // session's cut-off is December.
    int cutOff = 12;
    // A closing session keeps 12. Otherwise the cut-off date is preferred, then the period's end,
    // then the month text, where text that is no number reads as 0 and is clamped to 1.
    if (!context.inClosingPeriod())
        cutOff = context.cutOffDate.isValid()  ? context.cutOffDate.month()
                 : context.periodEnd.isValid() ? context.periodEnd.month()
                                               : std::clamp(context.month.toInt(), 1, 12);
    return BalanceColumnForMonth(cutOff);
}

IncomeTaxAnnexFigures IncomeTaxAnnex(data::Connection& year, const PostingContext& context, int period,
                                     const CodeSpan& accounts)
{
    data::Store& store = *year.store();
    IncomeTaxAnnexFigures figures;
    figures.column = IncomeTaxClosingColumn(period, context);
    // The name is pasted into the SQL below, since a column cannot be a bound value, so anything
    // but a history column must stop here.
    if (!IsHistoryColumn(figures.column))
        throw std::invalid_argument("not a history column: " + figures.column.toStdString());
    const int decimals = context.valueDecimals;

    QVariantList values;
    QString range;
    if (!accounts.all()) {
        range = QStringLiteral(" AND CDGOCTA >= ? AND CDGOCTA <= ?");
        values << accounts.from() << accounts.to();
    }
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB WHERE TIPOCTA = 'G'") + range, values,
        [&](const QSqlQuery& q) {
            figures.groups.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), {}, {}, 0});
        },
        QStringLiteral("TBLKONCB"));

    // Every detail account with its balance, by its parent.
    QHash<QString, QList<IncomeTaxLine>> byParent;
    // The range limits the groups only; details are read for the whole chart. The left join keeps
    // an account without a history row, with balance 0.
    store.executeRows(
        QStringLiteral("SELECT C.CDGOCTA, C.NOMBCTA, C.DEPDCTA, COALESCE(H.") + figures.column +
            QStringLiteral(", 0) FROM TBLKONCB C LEFT JOIN TBLKONHI H ON H.CDGOCTA = C.CDGOCTA "
                           "WHERE C.TIPOCTA = 'D'"),
        {},
        [&](const QSqlQuery& q) {
            // Adding 0.0 turns a negative zero, which rounding -0.001 to two decimals can leave,
            // into plain zero.
            byParent[q.value(2).toString().trimmed()].append({q.value(0).toString().trimmed(),
                                                              q.value(1).toString().trimmed(),
                                                              RoundToDecimals(q.value(3).toDouble(), decimals) + 0.0});
        },
        QStringLiteral("TBLKONCB"));

    // Neither query orders its rows, so groups, and later the lines of each, are sorted here by
    // trimmed code.
    std::stable_sort(figures.groups.begin(), figures.groups.end(),
                     [](const IncomeTaxGroup& a, const IncomeTaxGroup& b) { return a.code < b.code; });
    const ChartAncestry chart(year);
    QList<IncomeTaxGroup> groups;
    for (IncomeTaxGroup& g : figures.groups) {
        // A general account whose children are all general has no band.
        if (g.code.isEmpty() || !byParent.contains(g.code))
            continue;
        g.lines = byParent.value(g.code);
        std::stable_sort(g.lines.begin(), g.lines.end(),
                         [](const IncomeTaxLine& a, const IncomeTaxLine& b) { return a.code < b.code; });
        for (const IncomeTaxLine& l : g.lines)
            g.total += l.balance;
        g.total = RoundToDecimals(g.total, decimals) + 0.0;
        g.ancestors = chart.FillAncestorNames(g.code);
        figures.total += g.total;
        groups << g;
    }
    figures.groups = groups;
    figures.total = RoundToDecimals(figures.total, decimals) + 0.0;
    return figures;
}

} // namespace zav
