/*
 * Reads monthly budgets and sets them against the figures of the accounts' history. Budget rows
 * come as lists of twelve months, January at index 0, while callers pass months counted from 1, so
 * the conversion is made at each access. The history is read one account at a time and carries a
 * flag for accounts without a row, which the percentages, the chart and the comparison each handle
 * in their own way. The sum over a code prefix serves statements that budget a whole branch of the
 * chart.
 */
#include "ledger_reports/rules/Budgets.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

namespace {

// Yields "MES01, MES02, ..., MES12". budgetMonthsOf reads by position and relies on this order,
// and ReadBudgetRows on the names beginning with "MES".
QString budgetColumns()
{
    QStringList columns;
    for (int m = 1; m <= 12; ++m)
        columns << BudgetMonthColumn(m);
    return columns.join(QStringLiteral(", "));
}

// first is the position of the January column in the query: 0 where the months stand alone, 3
// after account, name and nature. A null month reads as 0.
QList<double> budgetMonthsOf(const QSqlQuery& q, int first)
{
    QList<double> months;
    for (int m = 0; m < 12; ++m)
        months << q.value(first + m).toDouble();
    return months;
}

} // namespace

// Padded to two digits, so 5 gives "MES05". The range is not checked: a month outside 1 to 12
// would name a column that the budget row does not have.
QString BudgetMonthColumn(int month)
{
    return QStringLiteral("MES%1").arg(month, 2, 10, QLatin1Char('0'));
}

BudgetActuals ReadBudgetActuals(data::Connection& year, const QString& account)
{
    BudgetActuals actual;
    // Filled with zeros up front, so the lists hold twelve entries even for an account without
    // history and can be indexed without a size check.
    actual.executed = QList<double>(12, 0.0);
    actual.accumulated = QList<double>(12, 0.0);
    // Names from the history's whitelist: month m's debits, credits and the
    // balance after it, then the balance after closing.
    QStringList columns;
    for (int m = 1; m <= 12; ++m) {
        const HistoryMonthColumns c = HistoryColumnsForMonth(m);
        columns << c.debit << c.credit << c.closing;
    }
    columns << HistoryColumnsForMonth(kClosingMonth).closing;
    year.store()->executeRows(
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM TBLKONHI WHERE CDGOCTA = ?"),
        {account.trimmed()},
        [&actual](const QSqlQuery& q) {
            // Only the first row counts; later ones would overwrite its figures.
            if (actual.found)
                return;
            actual.found = true;
            for (int m = 0; m < 12; ++m) {
                // Each month takes three columns in the order they were listed above: May (m = 4)
                // has its debits at 12, credits at 13 and balance at 14. Twelve months fill 0 to
                // 35, which puts the balance after closing at 36. Adding a column to the list
                // shifts all of these.
                actual.executed[m] = q.value(3 * m).toDouble() - q.value(3 * m + 1).toDouble();
                actual.accumulated[m] = q.value(3 * m + 2).toDouble();
            }
            actual.afterClosing = q.value(36).toDouble();
        },
        QStringLiteral("TBLKONHI"));
    return actual;
}

// Two flags are needed because a missing account and one that takes no budget get different
// messages. The callback runs only for a row that exists, and a null PRESUPUEST counts as false.
QString BudgetAccountRefusal(data::Connection& year, const QString& account)
{
    const QString code = account.trimmed();
    bool found = false;
    bool budgeted = false;
    year.store()->executeRows(QStringLiteral("SELECT PRESUPUEST FROM TBLKONCB WHERE CDGOCTA = ?"), {code},
                              [&](const QSqlQuery& q) {
                                  found = true;
                                  budgeted = q.value(0).toBool();
                              },
                              QStringLiteral("TBLKONCB"));
    if (!found)
        return QStringLiteral("Cuenta No Existe");
    if (!budgeted)
        return QStringLiteral("La cuenta %1 no maneja presupuesto").arg(code);
    return {};
}

// Blanks and case are ignored, so "c " also gives -1; an empty nature gives 1.
int BudgetSign(const QString& nature)
{
    return nature.trimmed().compare(QStringLiteral("C"), Qt::CaseInsensitive) == 0 ? -1 : 1;
}

// The month is a count of entries from January: 3 adds indexes 0 to 2. A count of 0 gives 0, and
// one beyond the list stops at its end.
double BudgetToMonth(const QList<double>& budget, int month)
{
    double sum = 0;
    for (int m = 0; m < qMin(month, int(budget.size())); ++m)
        sum += budget.at(m);
    return sum;
}

BudgetCompliance ComplianceOf(const QList<double>& budget, const BudgetActuals& actual, int sign)
{
    BudgetCompliance c;
    // Starts as twelve empty values, so each month skipped below, and the whole result for an
    // account without history, stays without a percentage.
    c.period = QList<std::optional<double>>(12);
    c.accumulated = QList<std::optional<double>>(12);
    if (!actual.found)
        return c;
    for (int m = 0; m < 12 && m < budget.size(); ++m) {
        if (budget.at(m) == 0)
            continue;
        // The sign turns credit accounts positive: an executed -80 against a budget of 100 with
        // sign -1 gives 80.
        c.period[m] = sign * (actual.executed.at(m) * 100 / budget.at(m));
        // The months before may cancel out: no percentage of a zero.
        const double toMonth = BudgetToMonth(budget, m + 1);
        if (toMonth != 0)
            c.accumulated[m] = actual.accumulated.at(m) * 100 / toMonth * sign;
    }
    return c;
}

ChartDescription BudgetChart(const QString& accountName, const QList<double>& budget, const BudgetActuals& actual,
                             bool accumulated)
{
    ChartDescription chart;
    chart.title << (accumulated ? QStringLiteral("PRESUPUESTO ACUMULADO")
                                : QStringLiteral("PRESUPUESTO PROYECTADO POR PERIODO"))
                << QStringLiteral("CUENTA : ") + accountName.trimmed();
    chart.bottomTitle = QStringLiteral("MESES");
    chart.sideTitle = QStringLiteral("PRESUPUESTO");
    ChartSeries projected{QStringLiteral("Proyectado"), {}};
    ChartSeries executed{QStringLiteral("Ejecutado"), {}};
    for (int m = 1; m <= 12; ++m) {
        chart.categories << MonthNames.at(m - 1);
        projected.values << (accumulated ? BudgetToMonth(budget, m) : budget.value(m - 1));
        // An account without history gets zeros, so both series keep twelve values to match the
        // categories.
        if (!actual.found)
            executed.values << 0.0;
        else
            executed.values << (accumulated ? actual.accumulated.at(m - 1) : actual.executed.at(m - 1));
    }
    chart.series << projected << executed;
    return chart;
}

QList<BudgetRow> ReadBudgetRows(data::Connection& year)
{
    QList<BudgetRow> rows;
    // The budgetable accounts alone name a row's account (its list's
    // description); the natural order is the record number's.
    data::Store& store = *year.store();
    // The PRESUPUEST test stands in the join, not in a WHERE, so a budget row whose account is not
    // budgetable still comes back, with empty name and nature. The month columns get the prefix P
    // through the text replacement, and the months start at position 3.
    store.executeRows(
        QStringLiteral("SELECT P.CUENTA, C.NOMBCTA, C.NATUCTA, ") +
            budgetColumns().replace(QStringLiteral("MES"), QStringLiteral("P.MES")) +
            QStringLiteral(" FROM TBLPRESU P LEFT JOIN TBLKONCB C ON C.CDGOCTA = P.CUENTA AND C.PRESUPUEST = ") +
            store.dialect().booleanLiteral(true) + QStringLiteral(" ORDER BY P.RECNO"),
        {},
        [&rows](const QSqlQuery& q) {
            rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed(), budgetMonthsOf(q, 3)});
        },
        QStringLiteral("TBLPRESU"));
    return rows;
}

QList<BudgetAgainstActual> BudgetAgainstActualRows(data::Connection& year, int month)
{
    // The closing period has no budget month of its own: December's budget
    // against the balance once the year is closed.
    const bool closing = month >= kClosingMonth;
    // Any other month is held within 1 to 12, so the indexes below stay valid: 13 uses December's
    // budget, 0 January's.
    const int budgetMonth = closing ? 12 : qBound(1, month, 12);
    QList<BudgetAgainstActual> lines;
    for (const BudgetRow& row : ReadBudgetRows(year)) {
        BudgetAgainstActual line;
        line.account = row.account;
        line.name = row.name;
        line.budget = row.months.value(budgetMonth - 1);
        // One history query for each budget row. Without history, executed stays empty, which
        // keeps it distinct from a balance of zero.
        const BudgetActuals actual = ReadBudgetActuals(year, row.account);
        if (actual.found)
            line.executed = closing ? actual.afterClosing : actual.accumulated.at(budgetMonth - 1);
        // A fraction, not a percentage: 75 against 100 gives 0.75. No sign is applied, so a credit
        // balance against a positive budget gives a negative ratio.
        line.ratio = line.budget != 0 && line.executed ? *line.executed / line.budget : 0.0;
        lines << line;
    }
    return lines;
}

// Compares the first characters of CUENTA, as many as the trimmed code has, with the code: "5105"
// takes in "5105" itself, "510506" and "510515". The code must be trimmed first, since its length
// sets how much is compared. No matching row leaves both sums at 0.
BudgetSums BudgetOfPrefix(data::Connection& year, const QString& code, int month)
{
    const int budgetMonth = month >= kClosingMonth ? 12 : qBound(1, month, 12);
    const QString trimmed = code.trimmed();
    BudgetSums sums;
    data::Store& store = *year.store();
    store.executeRows(
        QStringLiteral("SELECT ") + budgetColumns() + QStringLiteral(" FROM TBLPRESU WHERE ") +
            store.dialect().substring(QStringLiteral("CUENTA"), 1, int(trimmed.size())) + QStringLiteral(" = ?"),
        {trimmed},
        [&sums, budgetMonth](const QSqlQuery& q) {
            const QList<double> months = budgetMonthsOf(q, 0);
            // For month 3 this adds March alone to the first sum and January to March to the
            // second, row by row.
            sums.month += months.at(budgetMonth - 1);
            sums.toMonth += BudgetToMonth(months, budgetMonth);
        },
        QStringLiteral("TBLPRESU"));
    return sums;
}

} // namespace zav
