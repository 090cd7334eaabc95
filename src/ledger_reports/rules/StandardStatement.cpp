/*
 * Builds the balance sheet and the income statement from the chart's account tree, for one or two
 * periods, and turns the grids into printed lines. RunStandardStatement checks the years, points a
 * StandardSource at a company, year and month, and calls one of the two builders, which share
 * StatementBuilder and its running class total. A second grid is built with the first at hand, so
 * that accounts listed there keep their line. StandardPrintLines then pairs the grids and works
 * out the change or percentage columns. Amounts keep the sign of debits less credits until
 * printing, where only the income statement's result is turned round.
 */
#include "ledger_reports/rules/StandardStatement.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace zav {

namespace {

// The income statement's last line, its caption and key.
const QString kIncomeResultKey = QStringLiteral("RESULTADO DEL EJERCICIO ");

// Months count from 1 and the list from 0; a month beyond the list gives an empty heading.
QString periodName(int month)
{
    return month >= 1 && month <= MonthNames.size() ? MonthNames.at(month - 1) : QString();
}

struct ChartAccount
{
    QString code;
    QString name;
    QString nature;
};

// The columns are read by position, so each query passed in must select code, name and nature in
// that order.
QList<ChartAccount> readAccounts(data::Connection& chart, const QString& sql, const QVariantList& values)
{
    QList<ChartAccount> accounts;
    chart.store()->executeRows(
        sql, values,
        [&accounts](const QSqlQuery& q) {
            accounts.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed()});
        },
        QStringLiteral("TBLKONCB"));
    return accounts;
}

// The tree is followed through the parent column DEPDCTA, not through the code's leading
// characters.
QList<ChartAccount> children(data::Connection& chart, const QString& code)
{
    return readAccounts(chart,
                        QStringLiteral("SELECT CDGOCTA, NOMBCTA, NATUCTA FROM TBLKONCB WHERE DEPDCTA = ? "
                                       "ORDER BY CDGOCTA"),
                        {code});
}

// The source's own year and, when consolidating, the other companies' years; the figure functions
// add up one query result from each.
QList<data::Connection*> yearsOf(const StandardSource& source)
{
    QList<data::Connection*> years{source.year};
    years << source.consolidated;
    return years;
}

// An empty code gives '0', which sorts before the account classes the builders compare with.
QChar firstDigit(const QString& code)
{
    return code.isEmpty() ? u'0' : code.at(0);
}

// Builds one statement's lines; the parts shared by both kinds.
class StatementBuilder
{
public:
    // The source is held by reference and the other grid by pointer, so both must outlive the
    // builder.
    StatementBuilder(const StandardSource& source, const StandardGrid* other, bool movements, bool income)
        : m_source(source), m_other(other), m_movements(movements), m_income(income)
    {
    }

    // No amount means a title or a blank line, which is not the same as an amount of zero. The key
    // pairs lines between periods, and the type tells ChangeSums which totals to print. The
    // percentage stays empty until SetPercentages runs.
    void add(const QString& description, std::optional<double> amount = {}, const QString& key = {},
             const QString& nature = {}, const QString& type = {})
    {
        if (amount)
            amount = RoundToDecimals(*amount, m_source.decimals) + 0.0;
        grid.append({description, amount, {}, key, nature, type});
    }
    // The caption doubles as key, so headings of two grids can be matched like accounts.
    void title(const QString& caption) { add(caption, {}, caption); }
    void blank() { add(QStringLiteral(" ")); }

    double figure(const QString& code) const
    {
        // Movements are summed by code prefix and balances over the leaves of the tree, so the two
        // follow the chart by different routes.
        return m_movements ? AccountMovementByPrefix(m_source, code) : AccountBalanceByLeaves(m_source, {code});
    }

    // Tells whether the other period's grid has a line for the account, so that a zero account can
    // be kept opposite it. Without another grid the answer is no.
    bool otherLists(const QString& code) const
    {
        if (!m_other)
            return false;
        return std::any_of(m_other->cbegin(), m_other->cend(), [&](const StandardLine& l) { return l.key == code; });
    }

    // The second-level accounts of a first-level one: a title, the
    // third-level accounts and the group's total, or the account alone.
    void firstLevel(const ChartAccount& first)
    {
        for (const ChartAccount& second : children(*m_source.chart, first.code)) {
            // Written as a title before it is known whether the account has children; without any,
            // the line is taken out again below.
            add(second.name, {}, second.code, second.nature);
            const QList<ChartAccount> thirds = children(*m_source.chart, second.code);
            for (const ChartAccount& third : thirds)
                add(QStringLiteral("     ") + third.name, figure(third.code), third.code, third.nature);
            // The account's figure is read on its own instead of being added up from the
            // third-level lines. It is rounded here so that the class total is the sum of the
            // group totals as printed.
            const double amount = RoundToDecimals(figure(second.code), m_source.decimals);
            if (!thirds.isEmpty()) {
                // On the balance sheet the type TC makes the change columns print the group's
                // accumulated changes. The income statement leaves the type empty, so its totals
                // compare their own two amounts.
                add(QStringLiteral("TOTAL ") + second.name, amount, QStringLiteral("TOTAL ") + second.code,
                    m_income ? QStringLiteral("T") : second.nature, m_income ? QString() : QStringLiteral("TC"));
            } else {
                // Without children the title gives way to a single line with the amount. If that
                // is zero and the other period does not list the account, no line remains at all.
                grid.removeLast();
                if (amount != 0 || otherLists(second.code))
                    add(second.name, amount, second.code, second.nature);
            }
            classTotal += amount;
            lastSecond = second.code;
        }
    }

    // The builders read this back, mostly its last line, to pick up a total just as it was
    // rounded.
    StandardGrid grid;
    // Grows with each second-level account until the calling builder resets it to 0 at the border
    // between two classes.
    double classTotal = 0;
    // Tells BuildBalanceSheet which class was written last; a first-level account without children
    // leaves it unchanged.
    QString lastSecond;

private:
    const StandardSource& m_source;
    const StandardGrid* m_other;
    bool m_movements;
    bool m_income;
};

} // namespace

// --- Figures -----------------------------------------------------------------

QStringList LeafAccounts(data::Connection& chart, const QString& code)
{
    // UNION (not UNION ALL) ends the walk on a chart whose parents loop.
    QStringList leaves;
    // The walk starts from the account's children and keeps the accounts that are nobody's parent.
    chart.store()->executeRows(
        QStringLiteral("WITH RECURSIVE sub(code) AS (SELECT CDGOCTA FROM TBLKONCB WHERE DEPDCTA = ? "
                       "UNION SELECT k.CDGOCTA FROM TBLKONCB k JOIN sub ON k.DEPDCTA = sub.code) "
                       "SELECT code FROM sub WHERE NOT EXISTS (SELECT 1 FROM TBLKONCB c WHERE c.DEPDCTA = sub.code) "
                       "ORDER BY code"),
        {code}, [&leaves](const QSqlQuery& q) { leaves << q.value(0).toString().trimmed(); },
        QStringLiteral("TBLKONCB"));
    // The walk does not include the account itself, so one without children stands as its own
    // leaf.
    if (leaves.isEmpty())
        leaves << code;
    return leaves;
}

// Sums the balance column of the source's month over the leaves of the codes, across the years
// being consolidated. The leaves go into one IN list, so a leaf reached from two of the codes
// still counts once per year.
double AccountBalanceByLeaves(const StandardSource& source, const QStringList& codes)
{
    QStringList leaves;
    for (const QString& code : codes)
        if (!code.trimmed().isEmpty())
            leaves << LeafAccounts(*source.chart, code.trimmed());
    // With no usable code there is nothing to sum, and an empty IN list must not reach the
    // database.
    if (leaves.isEmpty())
        return 0;
    const StatementHistoryColumns columns = StatementHistoryColumnsFor(source.month, false);
    // A cost centre has its own history table, which takes the extra condition on CDGOCTO below.
    const QString table = source.costCentre ? QStringLiteral("TBLCTOHI") : QStringLiteral("TBLKONHI");
    QVariantList values;
    QStringList marks;
    for (const QString& leaf : std::as_const(leaves)) {
        marks << QStringLiteral("?");
        values << leaf;
    }
    QString sql = QStringLiteral("SELECT SUM(COALESCE(") + columns.plus + QStringLiteral(", 0)) FROM ") + table +
                  QStringLiteral(" WHERE CDGOCTA IN (") + marks.join(u',') + u')';
    if (source.costCentre) {
        sql += QStringLiteral(" AND CDGOCTO = ?");
        // Bound last, because its mark comes after those of the leaves.
        values << *source.costCentre;
    }
    double total = 0;
    for (data::Connection* year : yearsOf(source))
        year->store()->executeRows(
            sql, values, [&total](const QSqlQuery& q) { total += q.value(0).toDouble(); }, table);
    return RoundToDecimals(total, source.decimals);
}

// Adds the month's movement of the code over each year of the source. The same StatementSource is
// used throughout, and only its year changes between passes.
double AccountMovementByPrefix(const StandardSource& source, const QString& code)
{
    StatementSource s;
    s.year = source.year;
    s.month = source.month;
    s.movements = true;
    s.costCentre = source.costCentre;
    s.decimals = source.decimals;
    double total = 0;
    for (data::Connection* year : yearsOf(source)) {
        s.year = year;
        total += AccountListSum(s, {code.trimmed()});
    }
    return RoundToDecimals(total, source.decimals);
}

// Adds the closing balance of the accounts that the chart names in CIERCTA as closing accounts,
// over the source's years.
double ClosingResult(const StandardSource& source)
{
    QStringList closing;
    source.chart->store()->executeRows(
        QStringLiteral("SELECT DISTINCT CIERCTA FROM TBLKONCB WHERE NOT CIERCTA IS NULL"), {},
        [&closing](const QSqlQuery& q) {
            const QString code = q.value(0).toString().trimmed();
            if (!code.isEmpty())
                closing << code;
        },
        QStringLiteral("TBLKONCB"));
    // A chart that names no closing account has no closing result; returning here also avoids an
    // empty IN list.
    if (closing.isEmpty())
        return 0;
    QStringList marks;
    QVariantList values;
    for (const QString& code : std::as_const(closing)) {
        marks << QStringLiteral("?");
        values << code;
    }
    double total = 0;
    for (data::Connection* year : yearsOf(source))
        year->store()->executeRows(
            QStringLiteral("SELECT SUM(COALESCE(CLOSE, 0)) FROM TBLKONHI WHERE CDGOCTA IN (") + marks.join(u',') +
                u')',
            values, [&total](const QSqlQuery& q) { total += q.value(0).toDouble(); }, QStringLiteral("TBLKONHI"));
    return RoundToDecimals(total, source.decimals);
}

// --- Statements --------------------------------------------------------------

StandardGrid BuildBalanceSheet(const StandardSource& source, const StandardGrid* other)
{
    StatementBuilder b(source, other, false, false);
    const QList<ChartAccount> firsts = readAccounts(
        *source.chart,
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, NATUCTA FROM TBLKONCB WHERE NIVECTA = 1 AND "
                       "(CFINCTA < '4' OR CFINCTA = '8' OR CFINCTA = '9') ORDER BY CDGOCTA"),
        {});
    b.title(QStringLiteral("ACTIVO"));
    b.title(QStringLiteral("ACTIVO CORRIENTE"));
    // Put aside when the liabilities close, because classTotal starts again from 0 for equity and
    // the final total needs both.
    double liabilities = 0;
    double result = 0;
    double result13 = 0;
    bool resultWritten = false;
    auto classResults = [&] {
        // The result is the sum of the balances of classes 4 to 7. Income is a credit and so
        // negative: -1000 with costs of 400 and expenses of 300 gives -300, a profit.
        result = AccountBalanceByLeaves(source, {QStringLiteral("4")}) +
                 AccountBalanceByLeaves(source, {QStringLiteral("5")}) +
                 AccountBalanceByLeaves(source, {QStringLiteral("6"), QStringLiteral("7")});
        result = RoundToDecimals(result, source.decimals);
        // The closing accounts are read only for month 13; any other month adds 0.
        result13 = source.month == 13 ? ClosingResult(source) : 0;
    };
    auto writeResult = [&] {
        resultWritten = true;
        // A zero result gets no lines of its own, but the equity and grand totals are still
        // written.
        if (result != 0) {
            const QString caption = QStringLiteral("RESULTADO DEL EJERCICIO ");
            b.add(QStringLiteral("     ") + caption, result + result13, caption, QStringLiteral("C"));
            b.add(QStringLiteral("TOTAL ") + caption, result + result13, QStringLiteral("TOTAL ") + caption,
                  QStringLiteral("C"), QStringLiteral("TC"));
        }
        // The class total holds equity alone at this point. Equity of -300 with a result of -200
        // gives -500; liabilities of -500 bring the next total to -1000, which balances assets of
        // 1000.
        b.add(QStringLiteral("TOTAL PATRIMONIO "), b.classTotal + result, QStringLiteral("TOTAL PATRIMONIO "),
              QStringLiteral("C"), QStringLiteral("TGPatrim"));
        b.blank();
        b.add(QStringLiteral("TOTAL PASIVO Y PATRIMONIO "), b.classTotal + liabilities + result,
              QStringLiteral("TOTAL PASIVO Y PATRIMONIO "), QStringLiteral("C"), QStringLiteral("TGPas_Pat"));
        b.blank();
    };
    for (int i = 0; i < firsts.size(); ++i) {
        b.firstLevel(firsts.at(i));
        const QChar p = firstDigit(b.lastSecond);
        // The last account is its own successor, so its class never seems to end here. When that
        // is class 3, the code after the loop writes the result.
        const QChar n = firstDigit(firsts.at(i + 1 < firsts.size() ? i + 1 : i).code);
        // True once, on passing from class 1 to a later one. The class total is then the assets,
        // and it is reset so that liabilities start from 0.
        if (p < u'2' && n > u'1') {
            b.add(QStringLiteral("TOTAL ACTIVO "), b.classTotal, QStringLiteral("TOTAL ACTIVO "), QStringLiteral("D"),
                  QStringLiteral("TG"));
            b.blank();
            b.add(QStringLiteral("PASIVO "), {}, QStringLiteral("PASIVO"));
            b.classTotal = 0;
        }
        // In a chart that goes from class 1 straight to class 3, both this and the condition above
        // hold, and the liabilities total is written as 0.
        if (p < u'3' && n > u'2') {
            b.add(QStringLiteral("TOTAL PASIVO "), b.classTotal, QStringLiteral("TOTAL PASIVO "),
                  QStringLiteral("C"), QStringLiteral("TGPasivo"));
            b.blank();
            b.title(QStringLiteral("PATRIMONIO "));
            liabilities = b.classTotal;
            b.classTotal = 0;
        }
        // Worked out on reaching equity and again while in it, so the figures are ready when
        // writeResult runs below.
        if (p <= u'3' && n >= u'3')
            classResults();
        if (p <= u'3' && n >= u'4' && !resultWritten)
            writeResult();
    }
    // Reached when no later class follows equity, or when the chart has no first-level accounts to
    // walk.
    if (!resultWritten) {
        classResults();
        writeResult();
    }
    return b.grid;
}

// Sets each line's share of the base in percent over rows first to last, both included and cut to
// the grid. An amount of 250 on a base of 1000 gives 25. A base of 0 clears the share, and a line
// without an amount gets 0, which prints blank.
void SetPercentages(StandardGrid& grid, int first, int last, double base)
{
    for (int r = std::max(first, 0); r <= last && r < grid.size(); ++r) {
        StandardLine& line = grid[r];
        if (base == 0)
            line.percent.reset();
        else
            line.percent = line.amount.value_or(0) / base * 100;
    }
}

// Writes income, costs, gross profit, expenses and the result, in that order. Each section closes
// when the next first-level account starts with another class digit, and its total is kept before
// the class total is reset.
StandardGrid BuildIncomeStatement(const StandardSource& source, bool movements, const StandardGrid* other)
{
    StatementBuilder b(source, other, movements, true);
    QList<ChartAccount> firsts;
    // Costs, classes 6 and 7, are read before expenses, class 5, so that gross profit can stand
    // between them. The section changes below rely on this order, not on plain code order.
    for (const char* pattern : {"CDGOCTA LIKE '4%'", "(CDGOCTA LIKE '6%' OR CDGOCTA LIKE '7%')", "CDGOCTA LIKE '5%'"})
        firsts << readAccounts(*source.chart,
                               QStringLiteral("SELECT CDGOCTA, NOMBCTA, NATUCTA FROM TBLKONCB WHERE ") +
                                   QLatin1String(pattern) +
                                   QStringLiteral(" AND NIVECTA = 1 AND CFINCTA > '3' ORDER BY CDGOCTA"),
                               {});
    b.title(QStringLiteral("INGRESOS"));
    QSet<QChar> seen;
    double income = 0;
    double costs = 0;
    bool costsWritten = false;
    int costStart = 0;
    int expenseStart = 0;
    const auto total = [&](const QString& caption, double amount) {
        b.add(caption, amount, caption, QStringLiteral("T"));
    };
    for (int i = 0; i < firsts.size(); ++i) {
        // Checked before each first-level account. Stopping leaves the loop only: the closing
        // totals are still written, over what has been read so far.
        if (source.cancelled && source.cancelled())
            break;
        b.firstLevel(firsts.at(i));
        const QChar p = firstDigit(firsts.at(i).code);
        seen.insert(p);
        // After the last account this is a null character, which sorts before '5' and equals no
        // class, so no further section opens.
        const QChar n = i + 1 < firsts.size() ? firstDigit(firsts.at(i + 1).code) : QChar();
        if (source.pending)
            source.pending();
        // Income ends when the next class is a cost or an expense. The rounded total is read back
        // from the grid and becomes the base of the percentages.
        if (p == u'4' && n >= u'5' && n <= u'7' && seen.contains(u'4')) {
            total(QStringLiteral("TOTAL INGRESOS "), b.classTotal);
            income = b.grid.last().amount.value_or(0);
            SetPercentages(b.grid, 0, b.grid.size() - 1, income);
        }
        // The cost section opens only if a class 6 or 7 follows; a chart without costs goes
        // directly to gross profit.
        if (p == u'4' && (n == u'6' || n == u'7')) {
            b.blank();
            b.title(QStringLiteral("COSTOS "));
            costStart = b.grid.size();
            b.classTotal = 0;
        }
        // Classes 6 and 7 share one total, written once when class 5 comes next.
        if (!costsWritten && n == u'5' && (seen.contains(u'6') || seen.contains(u'7'))) {
            total(QStringLiteral("TOTAL COSTOS "), b.classTotal);
            costs = b.grid.last().amount.value_or(0);
            // Income is negative and costs are positive, so the sign of the base is turned to give
            // positive shares: 400 on an income of -1000 is 40 percent.
            SetPercentages(b.grid, costStart, b.grid.size() - 1, -income);
            costsWritten = true;
        }
        if ((p == u'4' || p == u'6' || p == u'7') && n == u'5') {
            b.blank();
            // The signs are opposite, so adding takes the costs off the income: -1000 and 400 give
            // -600.
            total(QStringLiteral("UTILIDAD BRUTA "), income + costs);
            b.blank();
            b.title(QStringLiteral("GASTOS "));
            expenseStart = b.grid.size();
            b.classTotal = 0;
        }
    }
    // Expenses have no later class to close them, so their total is written after the loop.
    total(QStringLiteral("TOTAL GASTOS "), b.classTotal);
    SetPercentages(b.grid, expenseStart, b.grid.size() - 1, -income);
    b.blank();
    // The class total still holds the expenses: 300 - 1000 + 400 gives -300, a profit in the
    // histories' sign. StandardPrintLines finds this line by its key and turns the sign.
    total(kIncomeResultKey, b.classTotal + income + costs);
    return b.grid;
}

namespace {

// One text per account, its seven trimmed columns joined by tabs, so a NULL and a blank compare as
// equal.
QStringList chartRows(data::Connection& year)
{
    QStringList rows;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, NIVECTA, DEPDCTA, NATUCTA, CFINCTA, CIERCTA FROM TBLKONCB "
                       "ORDER BY CDGOCTA"),
        {},
        [&rows](const QSqlQuery& q) {
            QStringList row;
            for (int c = 0; c < 7; ++c)
                row << q.value(c).toString().trimmed();
            rows << row.join(u'\t');
        },
        QStringLiteral("TBLKONCB"));
    return rows;
}

} // namespace

// The charts must agree account by account in those seven columns and in number; a differing name
// is enough to make them different.
bool SameCharts(data::Connection& a, data::Connection& b)
{
    return chartRows(a) == chartRows(b);
}

// Sets the headings, checks that the years exist, and builds one or two grids. Kind 1 is the
// balance sheet and kind 2 the income statement. Failures it expects come back in the error text
// with the figures left empty.
StandardFigures RunStandardStatement(data::Connection& global, data::Connection& sessionYear,
                                     const StatementRunOptions& options, const std::function<bool()>& cancelled,
                                     const std::function<void()>& pending)
{
    StandardFigures f;
    const int kind = options.kind;
    const bool yearsDiffer = options.firstYear != options.lastYear;
    const bool monthsDiffer = options.firstMonth != options.lastMonth;
    // The income statement fills these columns even for a single month, since the accumulated
    // figures stand beside the month's.
    f.figureColumns34 = kind == 2 || yearsDiffer || monthsDiffer;
    QString* h = f.headings;
    if (yearsDiffer) {
        h[1] = QString::number(options.firstYear);
        // The second period's amounts stand in column 2 on the balance sheet and in column 3 on
        // the income statement.
        h[kind == 1 ? 2 : 3] = QString::number(options.lastYear);
    } else {
        h[0] = QStringLiteral("Año: ") + QString::number(options.firstYear);
        h[1] = periodName(options.firstMonth);
        if (kind == 1 && monthsDiffer)
            h[2] = periodName(options.lastMonth);
        if (kind == 2)
            h[3] = options.lastMonth == 12 ? QStringLiteral("Acumulado Año")
                   : !monthsDiffer         ? QStringLiteral("Acumulado ") + periodName(options.firstMonth)
                                           : periodName(options.lastMonth);
    }
    // Must come after the headings above: a comparative income statement moves its second period
    // to column 2, and column 3 is overwritten with the decrease.
    if (kind == 1 || options.comparative) {
        if (kind == 2)
            h[2] = yearsDiffer ? QString::number(options.lastYear) : periodName(options.lastMonth);
        // The heading over each column says what its figures are.
        h[3] = QStringLiteral("Disminucion");
        h[4] = QStringLiteral("Aumento");
    } else {
        h[2] = h[4] = QStringLiteral("%");
    }

    // The source below points at connections obtained from this object, so it has to live until
    // the statements are built.
    StatementYears years(global, sessionYear, options.company, options.sessionYear);
    QList<int> yearsRead{options.firstYear};
    // A consolidated statement covers the first period only, so the last year is not required to
    // exist.
    if (!options.consolidated && (kind == 2 || yearsDiffer || monthsDiffer))
        yearsRead << options.lastYear;
    for (const int year : std::as_const(yearsRead)) {
        // Checked before any connection is made, so that a missing year ends in a message naming
        // its folder.
        if (!years.exists(options.company, year)) {
            f.error = QStringLiteral("RUTA DE TRABAJO \r") + years.folder(options.company, year) +
                      QStringLiteral("\r NO EXISTE");
            return f;
        }
    }
    StandardSource source;
    if (options.costCentre)
        source.costCentre = options.costCentreCode;
    source.decimals = options.decimals;
    source.cancelled = cancelled;
    source.pending = pending;
    // Points the source at a company's year and month, with chart and histories on the same
    // connection. It must run before each build, as the one source serves both periods.
    const auto at = [&](const QString& company, int year, int month) {
        source.chart = source.year = &years.ConnectYear(company, year);
        source.month = month;
    };
    try {
        if (options.consolidated) {
            const StatementConsolidation c = ConsolidateCompanies(years, global, options, {options.firstYear});
            f.companyList = c.companyList;
            f.warnings = c.warnings;
            // Has to come before the loop, which compares each company's chart with the one set
            // here.
            at(options.company, options.firstYear, options.firstMonth);
            for (const QString& company : c.companies) {
                data::Connection& other = years.ConnectYear(company, options.firstYear);
                // Figures of different charts added line by line would
                // misstate every line: nothing is built.
                if (!SameCharts(*source.chart, other)) {
                    f.error = QStringLiteral("Los planes contables son diferentes");
                    return f;
                }
                source.consolidated << &other;
            }
            // Only the first grid is filled; the second stays empty, and StandardPrintLines allows
            // for that.
            f.first = kind == 1 ? BuildBalanceSheet(source) : BuildIncomeStatement(source, true);
        } else if (kind == 1) {
            at(options.company, options.firstYear, options.firstMonth);
            f.first = BuildBalanceSheet(source);
            if (yearsDiffer || monthsDiffer) {
                at(options.company, options.lastYear, options.lastMonth);
                // Receives the first grid, so that an account at zero in this period but listed in
                // the first still gets its line.
                f.second = BuildBalanceSheet(source, &f.first);
            }
        } else {
            at(options.company, options.firstYear, options.firstMonth);
            f.first = BuildIncomeStatement(source, true);
            at(options.company, options.lastYear, options.lastMonth);
            // March with March puts the month's movement beside the balance to March, and March
            // with December puts it beside the year's balance. March with May compares the
            // movements of the two months. The headings follow the same cases.
            const bool balances = options.lastMonth == options.firstMonth || options.lastMonth == 12;
            f.second = BuildIncomeStatement(source, !balances, &f.first);
        }
    } catch (const data::DataError&) {
        // A balance sheet passes the data error on to the caller. An income statement drops what
        // was half built and reports the missing movement as a message.
        if (kind != 2)
            throw;
        f.first.clear();
        f.second.clear();
        f.error = QStringLiteral("No se Encuentra El Movimiento de Alguno de los Años\n\r"
                                 "Copie Los Archivos y reintente Nuevamente");
    }
    return f;
}

// --- Printing -----------------------------------------------------------------

double IncreaseByNature(double a, double b, const QString& nature)
{
    if (nature != QStringLiteral("C"))
        return a - b > 0 ? a - b : 0;
    // Once the signs differ, only the move to the credit side counts as an increase: -500 against
    // 100 gives 600, and the reverse gives 0.
    if (a < 0 && b < 0)
        return a < b ? b - a : 0;
    if (a < 0)
        return b - a;
    if (b < 0)
        return 0;
    return a > b ? a - b : 0;
}

// The counterpart of IncreaseByNature: for the same pair, at most one of the two differs from 0.
// For nature C the decrease comes out negative, -300 against -500 giving -200, while for other
// natures 300 against 500 gives 200.
double DecreaseByNature(double a, double b, const QString& nature)
{
    if (nature != QStringLiteral("C"))
        return b - a > 0 ? b - a : 0;
    if (a < 0 && b < 0)
        return a > b ? b - a : 0;
    if (a < 0)
        return 0;
    if (b < 0)
        return b - a;
    return a < b ? a - b : 0;
}

namespace {

// The running sums of one figure column (decreases or increases).
struct ChangeSums
{
    // Changes of the lines printed since the last group total.
    double group = 0;
    // Changes of the groups closed since the last class total.
    double classSum = 0;
    // Kept from the liabilities total for the line that adds liabilities and equity.
    double liabilities = 0;
    double equity = 0;

    // Returns what the column shows for a line and updates the sums, so it must be called once per
    // line, in print order. A total ignores the value given and prints the sum of the changes
    // above it: account changes of 100 and 50 make a TC line print 150, which then goes into the
    // class.
    double printed(double value, const QString& type)
    {
        if (type == QStringLiteral("TC")) {
            const double g = group;
            classSum += group;
            group = 0;
            return g;
        }
        // Closes a class. The liabilities and equity sums are kept aside, because the class sum is
        // cleared for the next section.
        if (type == QStringLiteral("TG") || type == QStringLiteral("TGPasivo") || type == QStringLiteral("TGPatrim")) {
            const double c = classSum;
            if (type == QStringLiteral("TGPasivo"))
                liabilities = c;
            else if (type == QStringLiteral("TGPatrim"))
                equity = c;
            classSum = 0;
            return c;
        }
        if (type == QStringLiteral("TGPas_Pat")) {
            classSum = 0;
            return liabilities + equity;
        }
        // Lines without a type print their own change. The income statement's totals come this way
        // too, so they are not accumulated from the lines above.
        group += value;
        return value;
    }
};

} // namespace

// Lays out each line as five texts: the description, the first amount, and three columns that hold
// either the second amount with its decrease and increase, or percentage, second amount and
// percentage. Grids of the same shape are paired row by row, others are merged by key.
QList<StandardPrintLine> StandardPrintLines(const StandardFigures& figures, const StatementRunOptions& options,
                                            const std::function<QString(double)>& amountText,
                                            const std::function<QString(double)>& percentText)
{
    const StandardGrid& g1 = figures.first;
    const StandardGrid& g2 = figures.second;
    const int kind = options.kind;
    const bool changes = kind == 1 || options.comparative;
    ChangeSums decreases;
    ChangeSums increases;
    // A missing amount and a zero both print as blank.
    const auto amount = [&](const std::optional<double>& v) {
        return v && *v != 0 ? amountText(*v) : QString();
    };
    // The income statement's result prints as an accountant reads it: a
    // loss negative, a profit positive, captioned "PERDIDA" or "UTILIDAD"
    // when every period shown agrees (the figures keep the histories' sign).
    const auto isResult = [&](const StandardLine& l) { return kind == 2 && l.key == kIncomeResultKey; };
    // A figure of a line as it reads (its decrease and increase follow).
    const auto asRead = [&](const StandardLine& l, const std::optional<double>& v) -> std::optional<double> {
        return isResult(l) && v ? std::optional<double>(YearResultAmount(*v)) : v;
    };
    const auto amountOf = [&](const StandardLine& l) { return amount(asRead(l, l.amount)); };
    const auto resultCaption = [&](StandardPrintLine& out, std::initializer_list<const StandardLine*> shown) {
        // Each period with a result other than zero at the given decimals contributes its caption.
        // A profit beside a loss gives two captions, and the line then keeps its neutral
        // description.
        QSet<QString> captions;
        bool result = false;
        for (const StandardLine* l : shown) {
            result = result || isResult(*l);
            if (isResult(*l) && l->amount && RoundToDecimals(*l->amount, options.decimals) != 0)
                captions.insert(YearResultCaption(*l->amount));
        }
        if (result && captions.size() == 1)
            out.texts[0] = *captions.cbegin();
    };
    const auto percent = [&](const std::optional<double>& v) {
        return v && RoundToDecimals(*v, options.decimals) != 0 ? percentText(*v) : QString();
    };
    // Decrease and increase of a line; a title or a blank line (no
    // figure in either period, no total) prints none.
    const auto change = [&](StandardPrintLine& out, const std::optional<double>& current,
                            const std::optional<double>& previous, const QString& nature, const QString& type) {
        // A total has a type and passes even without amounts, because its change comes from the
        // running sums.
        if (!current && !previous && type.isEmpty())
            return;
        const double a = current.value_or(0);
        const double b = previous.value_or(0);
        out.texts[3] = amountText(decreases.printed(DecreaseByNature(a, b, nature), type));
        out.texts[4] = amountText(increases.printed(IncreaseByNature(a, b, nature), type));
    };
    static const StandardLine none;
    QList<StandardPrintLine> lines;
    // Grids of equal length count as having the same lines. A balance sheet for the same month of
    // two years goes this way whatever the lengths, since its lines are matched by description.
    const bool paired = g1.size() == g2.size() || (kind == 1 && options.firstMonth == options.lastMonth);
    if (paired) {
        for (int r = 0; r < g1.size(); ++r) {
            StandardPrintLine out;
            const StandardLine& l = g1.at(r);
            out.texts[0] = l.description;
            out.texts[1] = amountOf(l);
            if (kind == 1) {
                const StandardLine* o = &none;
                // Looks from the same row upwards and takes the nearest line with this
                // description. With an empty second grid the loop does not start, and the blank
                // line stands in.
                for (int k = std::min<int>(r, g2.size() - 1); k >= 0; --k)
                    if (g2.at(k).description == l.description) {
                        o = &g2.at(k);
                        break;
                    }
                out.texts[2] = amount(o->amount);
                change(out, l.amount, o->amount, l.nature, l.type);
            } else {
                // The income statement pairs strictly by position; past the end of the second grid
                // the blank line is used.
                const StandardLine& o = r < g2.size() ? g2.at(r) : none;
                if (changes) {
                    out.texts[2] = amountOf(o);
                    change(out, asRead(l, l.amount), asRead(o, o.amount), l.nature, l.type);
                } else {
                    out.texts[2] = percent(l.percent);
                    out.texts[3] = amountOf(o);
                    out.texts[4] = percent(o.percent);
                }
                resultCaption(out, {&l, &o});
            }
            lines << out;
        }
    } else {
        int i = 0;
        int j = 0;
        // Merges two grids of different lengths. Each pass prints one line and moves at least one
        // index forward, so the loop ends.
        while (i < g1.size() || j < g2.size()) {
            StandardPrintLine out;
            const bool hasI = i < g1.size();
            const bool hasJ = j < g2.size();
            // Tells whether the first grid's current line still comes up in the second. With keys
            // A, C and A, B, C, line B is printed alone because C lies ahead, and then C is
            // paired. It reads the first grid at i, so it may be called only while that grid has
            // lines left.
            const auto laterInSecond = [&] {
                for (int k = j; k < g2.size(); ++k)
                    if (g2.at(k).key == g1.at(i).key)
                        return true;
                return false;
            };
            if (hasI && hasJ && g1.at(i).key == g2.at(j).key) {
                const StandardLine& l = g1.at(i);
                const StandardLine& o = g2.at(j);
                out.texts[0] = l.description;
                out.texts[1] = amountOf(l);
                if (changes) {
                    out.texts[2] = amountOf(o);
                    change(out, asRead(l, l.amount), asRead(o, o.amount), l.nature, l.type);
                } else {
                    out.texts[2] = percent(l.percent);
                    out.texts[3] = amountOf(o);
                    out.texts[4] = percent(o.percent);
                }
                resultCaption(out, {&l, &o});
                ++i;
                ++j;
            } else if (hasJ && (!hasI || laterInSecond())) {
                // Only in the second period: the first's line waits.
                const StandardLine& o = g2.at(j);
                out.texts[0] = o.description;
                if (changes) {
                    out.texts[2] = amountOf(o);
                    // The account has no current figure, so its earlier amount is compared with 0.
                    change(out, std::nullopt, asRead(o, o.amount), o.nature, o.type);
                } else {
                    out.texts[3] = amountOf(o);
                    out.texts[4] = percent(o.percent);
                }
                resultCaption(out, {&o});
                ++j;
            } else {
                // Only in the first period: the second's line waits.
                const StandardLine& l = g1.at(i);
                out.texts[0] = l.description;
                out.texts[1] = amountOf(l);
                if (changes)
                    change(out, asRead(l, l.amount), std::nullopt, l.nature, l.type);
                else
                    out.texts[2] = percent(l.percent);
                resultCaption(out, {&l});
                ++i;
            }
            lines << out;
        }
    }
    for (StandardPrintLine& out : lines) {
        // Account lines are indented by five blanks, as is the balance sheet's result line.
        // Titles, totals and the one-blank separators do not match and keep their default flags.
        if (!out.texts[0].startsWith(QStringLiteral("  ")))
            continue;
        if (kind == 1) {
            // An indented line with neither period's amount is left off the paper; the balance
            // sheet does not touch the twin's flag.
            out.paper = !(out.texts[1].isEmpty() && out.texts[2].isEmpty());
        } else {
            out.paper = out.twin = !(out.texts[1].isEmpty() && out.texts[3].isEmpty());
        }
    }
    return lines;
}

} // namespace zav

namespace zav {

// Merges the dialog's choices with the session's company, year and month into the options of one
// run.
StatementRunOptions StandardPrintOptions(int kind, const StatementChoices& choices, const QString& company,
                                         int sessionYear, int sessionMonth, int decimals)
{
    StatementRunOptions o;
    o.kind = kind;
    o.costCentre = choices.costCentre;
    o.costCentreCode = choices.costCentreCode;
    o.costCentreName = choices.costCentreName;
    o.consolidated = choices.consolidated;
    o.company = company;
    o.sessionYear = sessionYear;
    o.sessionMonth = sessionMonth;
    o.decimals = decimals;
    o.comparative = choices.comparative;
    if (choices.comparative) {
        o.firstYear = choices.firstYear;
        o.lastYear = choices.lastYear;
        o.firstMonth = choices.firstMonth;
        o.lastMonth = choices.lastMonth;
    } else {
        // Without a comparison both periods are the session's, so neither years nor months differ
        // in RunStandardStatement.
        o.firstYear = o.lastYear = sessionYear;
        o.firstMonth = o.lastMonth = sessionMonth;
    }
    return o;
}

QString CheckStandardChoices(const StatementChoices& choices)
{
    // The first period is the more recent one: 2006 against 2005 passes, 2005 against 2006 is
    // refused, and equal years are accepted. An empty text means the choices may run.
    if (choices.comparative && choices.firstYear < choices.lastYear)
        return QStringLiteral("El ultimo año no puede ser menor al anterior");
    return {};
}

} // namespace zav

namespace zav {

// Lists code and name of such accounts in code order. It matters to the change columns, because
// IncreaseByNature and DecreaseByNature treat any nature other than "C" as a debit one.
QList<std::pair<QString, QString>> AccountsWithoutNature(data::Connection& chart)
{
    // A nature never written is NULL as well as blank.
    QList<std::pair<QString, QString>> accounts;
    chart.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB WHERE NATUCTA IS NULL OR TRIM(NATUCTA) = ? "
                       "ORDER BY CDGOCTA"),
        {QString()},
        [&accounts](const QSqlQuery& q) {
            accounts.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        },
        QStringLiteral("TBLKONCB"));
    return accounts;
}

} // namespace zav
