/*
 * Turns the history tables of several fiscal years into rows that can be compared and charted. A
 * kind from a fixed table says which tables and columns to query, and the master queries list or
 * look up its codes. For one code each year's store is read in turn: the first year fixes the rows
 * and later years are matched to them in memory by account. A year's position in the list ties
 * connections, choice and rows together, so the connections must come in the order of the chosen
 * years.
 */
#include "ledger_reports/rules/Comparatives.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <cmath>

namespace zav {

namespace {

// The entries follow the field order of ComparativeKind. History and master can name the same code
// differently (NITBCTA and NITBTCR for third parties), so a query must take the key from the field
// meant for its table. The list is static because ComparativeKindNamed hands out pointers into it.
const QList<ComparativeKind>& comparativeKinds()
{
    static const QList<ComparativeKind> all{
        {QStringLiteral("CUENTAS"), QStringLiteral("TBLKONCB"), QStringLiteral("TBLKONHI"), QStringLiteral("CDGOCTA"),
         QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), 20, QStringLiteral("Cuenta "),
         QStringLiteral("Seleccione una Cuenta"), QStringLiteral("CDGOCTA")},
        {QStringLiteral("TERCEROS"), QStringLiteral("TBLKONTC"), QStringLiteral("TBLKONTH"), QStringLiteral("NITBCTA"),
         QStringLiteral("NITBTCR"), QStringLiteral("BENETCR"), 12, QStringLiteral("Tercero "),
         QStringLiteral("Seleccione un Tercero"), QStringLiteral("NIT")},
        {QStringLiteral("AUXILIARES"), QStringLiteral("TBLANACB"), QStringLiteral("TBLANAHI"), QStringLiteral("CDGOANA"),
         QStringLiteral("CDGOANA"), QStringLiteral("DESCANA"), 10, QStringLiteral("Auxiliar "),
         QStringLiteral("Seleccione un código de Análisis"), QStringLiteral("CDGOANA")},
        {QStringLiteral("CENTROS DE COSTO"), QStringLiteral("TBLCTOCB"), QStringLiteral("TBLCTOHI"),
         QStringLiteral("CDGOCTO"), QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO"), 3,
         QStringLiteral("Centro de Costo "), QStringLiteral("Seleccione un Centro de Costo"), QStringLiteral("CDGOCCTO")},
    };
    return all;
}

// The thirteen figures of a row, as SQL sums of whitelisted columns on the
// alias.
QString comparativeFigureColumns(bool balances, const QString& alias)
{
    // The sums come in month order: the reader takes month m from result column m, with column 0
    // left for the key.
    QStringList sums;
    for (int m = 1; m <= kClosingMonth; ++m) {
        const HistoryMonthColumns c = HistoryColumnsForMonth(m);
        const QString figure =
            balances ? QString(alias + c.closing) : QString(alias + c.debit + QStringLiteral(" - ") + alias + c.credit);
        sums << QStringLiteral("SUM(") + figure + QLatin1Char(')');
    }
    return sums.join(QStringLiteral(", "));
}

// One result row of one year. The account stays empty unless the reading is detailed, and the
// figure of month m is at index m - 1.
struct ComparativeYearRow
{
    QString account;
    QList<double> figures;
};

// Picks one of three queries by kind and detail. All of them put the key in column 0 and the
// thirteen sums after it, so one reader serves them all.
QList<ComparativeYearRow> readComparativeYear(data::Connection& year, const ComparativeKind& kind, const ComparativeChoice& choice,
                        const QString& code, int decimals)
{
    data::Store& store = *year.store();
    QString sql;
    QVariantList values;
    // Accounts have no breakdown by account, so the detailed choice is ignored for them.
    const bool detailed = choice.detailed && !kind.accounts();
    if (kind.accounts()) {
        // Every history row under the code, as long as the year's chart has
        // the account.
        sql = QStringLiteral("SELECT C.CDGOCTA, ") + comparativeFigureColumns(choice.balances, QStringLiteral("H.")) +
              QStringLiteral(" FROM TBLKONCB C, TBLKONHI H WHERE ") +
              store.dialect().substring(QStringLiteral("H.CDGOCTA"), 1, int(code.size())) +
              QStringLiteral(" = ? AND C.CDGOCTA = ? GROUP BY C.CDGOCTA");
        // Bound twice: first against the leading characters of the history's code, then against
        // the chart. For 4105 the first takes in 410501 and 410505, while the second keeps the
        // result to the single group 4105.
        values << code << code;
    } else if (detailed) {
        sql = QStringLiteral("SELECT CDGOCTA, ") + comparativeFigureColumns(choice.balances, {}) + QStringLiteral(" FROM ") +
              kind.historyTable + QStringLiteral(" WHERE ") + kind.historyKey +
              QStringLiteral(" = ? GROUP BY CDGOCTA ORDER BY CDGOCTA");
        values << code;
    } else {
        sql = QStringLiteral("SELECT ") + kind.historyKey + QStringLiteral(", ") + comparativeFigureColumns(choice.balances, {}) +
              QStringLiteral(" FROM ") + kind.historyTable + QStringLiteral(" WHERE ") + kind.historyKey +
              QStringLiteral(" = ? GROUP BY ") + kind.historyKey;
        values << code;
    }
    QList<ComparativeYearRow> rows;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            ComparativeYearRow row;
            // Left empty when not detailed, so that the rows of different years still match each
            // other on equal accounts.
            row.account = detailed ? q.value(0).toString().trimmed() : QString();
            // A sum that is NULL reads as 0. Adding 0.0 turns a negative zero left by the rounding
            // into a plain one, which would otherwise show a minus sign.
            for (int m = 1; m <= kClosingMonth; ++m)
                row.figures << RoundToDecimals(q.value(m).toDouble(), decimals) + 0.0;
            rows << row;
        },
        kind.historyTable);
    return rows;
}

} // namespace

const ComparativeKind* ComparativeKindNamed(const QString& kind)
{
    // Case and outer blanks in the name do not matter: " terceros " finds TERCEROS.
    for (const ComparativeKind& k : comparativeKinds())
        if (k.kind == kind.trimmed().toUpper())
            return &k;
    return nullptr;
}

QStringList ComparativeMonthItems()
{
    QStringList items;
    // The number is padded to two characters because ComparativeMonthOfItem reads it back from
    // exactly there.
    for (int m = 1; m <= kClosingMonth; ++m)
        items << QStringLiteral("%1 %2").arg(m, 2).arg(MonthNames.at(m - 1));
    return items;
}

// " 1 Enero" gives 1 and "13 Cierre" gives 13. A text that does not start with a number gives 0,
// which ComparativeRow::value treats as no month.
int ComparativeMonthOfItem(const QString& item)
{
    return item.left(2).trimmed().toInt();
}

QList<int> CompanyFiscalYears(data::Connection& global, const QString& company)
{
    QList<int> years;
    global.store()->executeRows(
        QStringLiteral("SELECT YEAR FROM ZavEjerc WHERE CODI_EMPRE = ? ORDER BY YEAR"), {company.trimmed()},
        [&years](const QSqlQuery& q) { years << q.value(0).toInt(); }, QStringLiteral("ZavEjerc"));
    return years;
}

QList<ComparativeMaster> ComparativeMasters(data::Connection& baseYear, const ComparativeKind& kind,
                                            const QString& from, const QString& to)
{
    QString sql = QStringLiteral("SELECT ") + kind.codeField + QStringLiteral(", ") + kind.nameField +
                  QStringLiteral(" FROM ") + kind.masterTable;
    QVariantList values;
    // With both ends blank the whole master is listed; otherwise both bounds enter the condition,
    // each inclusive.
    if (!from.trimmed().isEmpty() || !to.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + kind.codeField + QStringLiteral(" >= ? AND ") + kind.codeField +
               QStringLiteral(" <= ?");
        values << from.trimmed() << to.trimmed();
    }
    sql += QStringLiteral(" ORDER BY ") + kind.codeField;
    QList<ComparativeMaster> masters;
    baseYear.store()->executeRows(
        sql, values,
        [&masters](const QSqlQuery& q) {
            masters.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        },
        kind.masterTable);
    return masters;
}

std::optional<ComparativeMaster> FindComparativeMaster(data::Connection& baseYear, const ComparativeKind& kind,
                                                       const QString& code)
{
    // Stays empty when the query returns no row, which is how the caller learns that the code does
    // not exist.
    std::optional<ComparativeMaster> found;
    baseYear.store()->executeRows(
        QStringLiteral("SELECT ") + kind.codeField + QStringLiteral(", ") + kind.nameField + QStringLiteral(" FROM ") +
            kind.masterTable + QStringLiteral(" WHERE ") + kind.codeField + QStringLiteral(" = ?"),
        {code.trimmed()},
        [&found](const QSqlQuery& q) {
            found = ComparativeMaster{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        },
        kind.masterTable);
    return found;
}

std::optional<double> ComparativeRow::value(int yearIndex, int month) const
{
    // The index is checked before the year is looked at, and the year before its figures are read.
    // Month 13, the closing period, is the last one accepted and reads index 12.
    if (yearIndex < 0 || yearIndex >= years.size() || !years.at(yearIndex) || month < 1 || month > kClosingMonth)
        return std::nullopt;
    return years.at(yearIndex)->at(month - 1);
}

// The connections are dereferenced without a check, so none may be null. No years or a blank code
// gives no rows.
QList<ComparativeRow> ComparativeRows(const QList<data::Connection*>& years, const ComparativeKind& kind,
                                      const ComparativeChoice& choice, const QString& code, int decimals)
{
    QList<ComparativeRow> rows;
    if (years.isEmpty() || code.trimmed().isEmpty())
        return rows;
    const QString trimmed = code.trimmed();
    // The base year decides which rows exist and in what order; later years add figures but no
    // rows.
    for (const ComparativeYearRow& base : readComparativeYear(*years.first(), kind, choice, trimmed, decimals)) {
        ComparativeRow row;
        row.account = base.account;
        row.years << base.figures;
        rows << row;
    }
    for (qsizetype y = 1; y < years.size(); ++y) {
        const QList<ComparativeYearRow> later = readComparativeYear(*years.at(y), kind, choice, trimmed, decimals);
        for (ComparativeRow& row : rows) {
            // Stays empty when the later year lacks the account, and is appended all the same so
            // that year indexes keep their place. If the base has 5105 and 5110 and a later year
            // 5110 and 5195, then 5105 gets no figures for that year and 5195 is left out.
            std::optional<QList<double>> match;
            for (const ComparativeYearRow& r : later)
                if (r.account == row.account)
                    match = r.figures;
            row.years << match;
        }
    }
    return rows;
}

ChartDescription ComparativeChart(const ComparativeKind& kind, const ComparativeChoice& choice,
                                  const ComparativeRow& row)
{
    ChartDescription chart;
    chart.title << QStringLiteral("COMPARATIVOS DE ") + kind.kind;
    // A month outside the list of names gets an empty label rather than failing, so labels and
    // values stay equal in number.
    for (int month : choice.months)
        chart.categories << MonthNames.value(month - 1);
    for (qsizetype y = 0; y < choice.years.size(); ++y) {
        // The year's position in the choice is also its index in the row.
        ChartSeries series{QString::number(choice.years.at(y)), {}};
        for (int month : choice.months)
            series.values << row.value(int(y), month).value_or(0.0);
        chart.series << series;
    }
    // Must come after the series are filled, since the scale is widened from their values.
    WidenScale(chart);
    return chart;
}

} // namespace zav
