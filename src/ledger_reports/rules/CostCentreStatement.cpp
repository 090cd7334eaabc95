/*
 * Builds the rows of the income statement by cost centre from one year's store. The request is
 * first narrowed to valid months, which decide the columns of the history query; the centre and
 * account filters are switched on when given. Rows are read, rounded and totalled, then named from
 * a second query on the chart of accounts, and last sorted for printing. The column positions used
 * while reading depend on the order in which the SELECT is put together.
 */
#include "ledger_reports/rules/CostCentreStatement.h"

#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace zav {

using data::QueryTemplate;

// Halves round away from zero: 1500 gives 2 and -1500 gives -2. Adding 0.0 makes the negative zero
// that -400 rounds to a plain 0.
double ThousandsOf(double debits, double credits)
{
    return std::round((debits - credits) / 1000.0) + 0.0;
}

QList<CentreStatementRow> CostCentreStatementRows(data::Connection& year, const CentreStatementRequest& request)
{
    // The last month is held to no less than the first, so a request from 8 to 3 reads August
    // alone and the column list is never empty.
    const int first = std::clamp(request.firstMonth, 1, 12);
    const int last = std::clamp(request.lastMonth, first, 12);
    QStringList columns;
    // Two columns per month, debit then credit, after the four fixed ones; the reader below counts
    // on this order.
    for (int m = first; m <= last; ++m) {
        const HistoryMonthColumns c = HistoryColumnsForMonth(m);
        columns << QStringLiteral("H.") + c.debit << QStringLiteral("H.") + c.credit;
    }
    QVariantMap centreValues;
    const QString centreList = QueryTemplate::inList(request.centres, QStringLiteral("cto"), centreValues);
    QueryTemplate sql{
        "SELECT H.CDGOCTA, H.CDGOCTO, T.DEPENDE, T.NOMBCCTO, " + columns.join(QStringLiteral(", ")),
        "FROM TBLCTOHI H LEFT JOIN TBLCTOCB T ON T.CDGOCCTO = H.CDGOCTO",
        "WHERE (H.CDGOCTA >= :clase4 AND H.CDGOCTA < :clase6)",
        QueryTemplate::slot(QStringLiteral("centros"), "AND H.CDGOCTO IN " + centreList),
        QueryTemplate::slot(QStringLiteral("desde"), QStringLiteral("AND H.CDGOCTA >= :ctaIni")),
        QueryTemplate::slot(QStringLiteral("hasta"), QStringLiteral("AND H.CDGOCTA <= :ctaFin")),
        "ORDER BY H.CDGOCTO, H.CDGOCTA"};
    // Classes 4 and 5: codes from "4" up to, not including, "6".
    sql.bind(QStringLiteral("clase4"), QStringLiteral("4")).bind(QStringLiteral("clase6"), QStringLiteral("6"));
    // With no centres chosen the condition stays out, and the empty list is not used.
    if (!request.centres.isEmpty())
        sql.on(QStringLiteral("centros"), centreValues);
    if (!request.firstAccount.trimmed().isEmpty())
        sql.on(QStringLiteral("desde"), {{QStringLiteral("ctaIni"), request.firstAccount.trimmed()}});
    if (!request.lastAccount.trimmed().isEmpty())
        sql.on(QStringLiteral("hasta"), {{QStringLiteral("ctaFin"), request.lastAccount.trimmed()}});

    QList<CentreStatementRow> rows;
    const data::SqlFragment statement = sql.statement();
    year.store()->executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            CentreStatementRow row;
            row.account = q.value(0).toString().trimmed();
            row.centre = q.value(1).toString().trimmed();
            row.depends = q.value(2).toString().trimmed();
            row.centreName = q.value(3).toString().trimmed();
            row.accountClass = row.account.left(1);
            row.parent = row.account.left(4);
            for (int m = first; m <= last; ++m) {
                // For a range starting in March, March is read from columns 4 and 5 and April from
                // 6 and 7, while the months array keeps calendar positions: March at index 2.
                const int at = 4 + 2 * (m - first);
                row.months[size_t(m - 1)] = ThousandsOf(q.value(at).toDouble(), q.value(at + 1).toDouble());
                // The total adds the rounded months, so it agrees with the figures printed beside
                // it: 1400 and 1400 give 1 + 1 = 2, not 3.
                row.accumulated += row.months[size_t(m - 1)];
            }
            // Months that cancel out, such as 5 and -5, also leave the row out.
            if (row.accumulated != 0)
                rows << row;
        },
        QStringLiteral("TBLCTOHI"));
    // The names of the accounts and of their four-digit parents.
    QHash<QString, QString> names;
    // Read once for all rows, over the same classes 4 and 5. An account or parent missing from the
    // chart gets an empty name.
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB WHERE CDGOCTA >= ? AND CDGOCTA < ?"),
        {QStringLiteral("4"), QStringLiteral("6")},
        [&](const QSqlQuery& q) { names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed()); },
        QStringLiteral("TBLKONCB"));
    for (CentreStatementRow& row : rows) {
        row.accountName = names.value(row.account);
        row.parentName = names.value(row.parent);
    }
    // Sorted again on the trimmed texts, so the order follows QString's comparison and not the
    // database's collation. Rows equal in all four keys keep the order of the query.
    std::stable_sort(rows.begin(), rows.end(), [](const CentreStatementRow& a, const CentreStatementRow& b) {
        if (a.centre != b.centre)
            return a.centre < b.centre;
        if (a.accountClass != b.accountClass)
            return a.accountClass < b.accountClass;
        if (a.parent != b.parent)
            return a.parent < b.parent;
        return a.account < b.account;
    });
    return rows;
}

} // namespace zav
