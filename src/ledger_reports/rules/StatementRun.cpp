/*
 * Computes a user-defined statement and turns it into printable texts. StatementPrintOptions
 * settles the periods, RunStatement plans one or two fillings from them, and StatementPrintLines
 * formats the resulting grids row by row. Within a filling the order is fixed: the account lists
 * of the session's company are summed from the histories, those of the consolidated companies are
 * added, and only then are the formulas evaluated over the totals. StatementYears supplies the
 * connection for each company and year and is shared by the whole run. A missing year or a refused
 * formula ends the run through the error text of the figures, so callers check ok() before
 * printing.
 */
#include "ledger_reports/rules/StatementRun.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "ledger_reports/rules/FormulaCompiler.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace zav {

namespace {

QString monthName(int month)
{
    // The upper bound is the size of MonthNames, so month 13 has a name only if that list holds a
    // thirteenth entry; other months outside it give an empty text.
    return month >= 1 && month <= MonthNames.size() ? MonthNames.at(month - 1) : QString();
}

QString twoDigits(int month)
{
    return PadText(2, u'R', u'0', QString::number(month));
}

// Above every code that begins with the prefix: the prefix followed by the
// highest character there is, which sorts after any code that continues it
// (text compares by code point on both engines).
QString aboveEveryCodeOf(const QString& prefix)
{
    return prefix + QString::fromUcs4(U"\U0010FFFF");
}

bool startsWith(const StatementGridCell& cell, QChar c)
{
    return cell.text.startsWith(c);
}

// A figure as the run keeps it: rounded to the decimals, never a negative
// zero.
double rounded(double value, int decimals)
{
    return RoundToDecimals(value, decimals) + 0.0;
}

} // namespace

// --- Options ------------------------------------------------------------------------

StatementRunOptions StatementPrintOptions(int kind, const QString& code, const QString& name,
                                          const StatementChoices& choices, const QString& company, int sessionYear,
                                          int sessionMonth, int decimals)
{
    StatementRunOptions o;
    o.kind = kind;
    o.code = code;
    o.name = name;
    o.firstYear = choices.firstYear;
    o.lastYear = choices.lastYear;
    o.costCentre = choices.costCentre;
    o.costCentreCode = choices.costCentreCode;
    o.costCentreName = choices.costCentreName;
    o.consolidated = choices.consolidated;
    o.company = company;
    o.sessionYear = sessionYear;
    o.sessionMonth = sessionMonth;
    o.decimals = decimals;
    if (choices.comparative) {
        o.comparative = true;
        o.firstMonth = choices.firstMonth;
        o.lastMonth = choices.lastMonth;
    } else {
        // Without the comparative choice, kinds 2 to 5 still fill two grids, both at the session's
        // month. Kind 1 fills one, and RunStatement then reads the session's year and month for
        // it, not the years copied above.
        o.comparative = kind != 1;
        o.firstMonth = o.lastMonth = sessionMonth;
    }
    return o;
}

QString StatementTitle(const QString& name, const StatementChoices& choices, int sessionMonth)
{
    if (!choices.comparative)
        return name + QStringLiteral("  ") + monthName(sessionMonth);
    return name + QStringLiteral(" Comparativo   ") + monthName(choices.firstMonth) + u'/' +
           QString::number(choices.firstYear) + QStringLiteral(" - ") + monthName(choices.lastMonth) + u'/' +
           QString::number(choices.lastYear);
}

// --- Account lists --------------------------------------------------------------------

StatementHistoryColumns StatementHistoryColumnsFor(int month, bool movements)
{
    // For month 3, movements read MDB03 less MCR03, while the balance is SAN04, the opening of
    // month 4. Month 12 has no following month to open, so its balance comes from SALDO.
    if (movements) {
        if (month >= 13)
            return {QStringLiteral("MDBCLOSE"), QStringLiteral("MCRCLOSE")};
        return {QStringLiteral("MDB") + twoDigits(month), QStringLiteral("MCR") + twoDigits(month)};
    }
    if (month >= 13)
        return {QStringLiteral("CLOSE"), {}};
    if (month == 12)
        return {QStringLiteral("SALDO"), {}};
    return {QStringLiteral("SAN") + twoDigits(month + 1), {}};
}

double AccountListSum(const StatementSource& source, const QStringList& prefixes)
{
    const StatementHistoryColumns columns = StatementHistoryColumnsFor(source.month, source.movements);
    // Column names cannot be bound as query values and are joined into the SQL text, so each one
    // must be on the history whitelist. A name that is not raises std::invalid_argument, not a
    // DataError, before any query runs.
    for (const QString& column : {columns.plus, columns.minus})
        if (!column.isEmpty() && !IsHistoryColumn(column))
            throw std::invalid_argument("not a history column: " + column.toStdString());
    // COALESCE is applied to each column separately: a null on one side would make the whole
    // difference null, and SUM would then skip the row and lose the amount on the other side.
    QString sum = QStringLiteral("COALESCE(") + columns.plus + QStringLiteral(", 0)");
    if (!columns.minus.isEmpty())
        sum += QStringLiteral(" - COALESCE(") + columns.minus + QStringLiteral(", 0)");
    const QString table = source.costCentre ? QStringLiteral("TBLCTOHI") : QStringLiteral("TBLKONHI");

    QStringList conditions;
    QVariantList values;
    QStringList ranges;
    // Prefix 1105 takes in 1105 and 110505 but not 1106. The ranges are joined with OR in one
    // query, so a row that falls under both 11 and 1105 is summed once.
    for (const QString& prefix : prefixes) {
        ranges << QStringLiteral("(CDGOCTA >= ? AND CDGOCTA < ?)");
        values << prefix << aboveEveryCodeOf(prefix);
    }
    // The outer parentheses keep the cost centre condition applied to all the ranges; without them
    // AND would bind to the last range alone.
    if (!ranges.isEmpty())
        conditions << u'(' + ranges.join(QStringLiteral(" OR ")) + u')';
    if (source.costCentre) {
        conditions << QStringLiteral("CDGOCTO = ?");
        values << *source.costCentre;
    }
    QString sql = QStringLiteral("SELECT SUM(") + sum + QStringLiteral(") FROM ") + table;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    double total = 0;
    source.year->store()->executeRows(
        sql, values, [&total](const QSqlQuery& q) { total = q.value(0).toDouble(); }, table);
    return rounded(total, source.decimals);
}

// --- Filling ------------------------------------------------------------------------------

StatementGrid FillAccountLists(const QList<UserStatementLine>& lines, const StatementSource& source)
{
    StatementGrid grid;
    grid.reserve(lines.size());
    for (const UserStatementLine& line : lines) {
        StatementGridRow row;
        row.line = line.line;
        row.description = line.description;
        for (int c = 0; c < kStatementCellColumns; ++c) {
            StatementGridCell& cell = row.cells[c];
            cell.text = line.cells[c];
            // Only account lists get a figure here, at the cost of one query per such cell.
            // Formulas keep their text alone and read as 0 until the later passes compute them.
            if (StatementCellKindOf(cell.text) == StatementCellKind::AccountList)
                cell.figure = AccountListSum(source, AccountListPrefixes(cell.text));
        }
        grid << row;
    }
    return grid;
}

QString EvaluateStatementFormulas(StatementGrid& grid, const QSet<int>& lines, FormulaCompiler& compiler)
{
    // From the formulas' texts: whatever figures a formula cell held (a
    // sum of companies' grids) are not read.
    for (StatementGridRow& row : grid)
        for (StatementGridCell& cell : row.cells)
            if (startsWith(cell, u'=') || startsWith(cell, u'%')) {
                cell.figure.reset();
                cell.percent = false;
            }
    // The whole grid is walked for "=" before the first "%", so a percentage on the first line can
    // use a total computed on the last one. Results are written straight into the grid, which is
    // how a formula sees the "=" cells evaluated before it.
    for (const QChar kind : {QChar(u'='), QChar(u'%')}) {
        for (StatementGridRow& row : grid) {
            for (StatementGridCell& cell : row.cells) {
                if (!startsWith(cell, kind))
                    continue;
                const FormulaResult result = EvaluateFormula(compiler, cell.text, lines, grid);
                // Stops at the first refusal and leaves the grid partly evaluated, so its figures
                // are usable only when the returned message is empty.
                if (!result.ok())
                    return result.message;
                cell.figure = *result.value + 0.0;
                cell.percent = kind == u'%';
            }
        }
    }
    return {};
}

// Fills a grid for a single source and replaces whatever it held. RunStatement calls the two steps
// itself because it has to add the other companies between them.
QString FillGrid(StatementGrid& grid, const QList<UserStatementLine>& lines, const StatementSource& source,
                 FormulaCompiler& compiler)
{
    grid = FillAccountLists(lines, source);
    return EvaluateStatementFormulas(grid, StatementLineNumbers(lines), compiler);
}

void AddGrid(StatementGrid& target, const StatementGrid& source, int decimals)
{
    // Rows are paired by position, not by line number, so both grids must be built from the same
    // list of lines.
    for (qsizetype r = 0; r < target.size() && r < source.size(); ++r)
        for (int c = 0; c < kStatementCellColumns; ++c) {
            StatementGridCell& to = target[r].cells[c];
            const StatementGridCell& from = source.at(r).cells[c];
            // Formula cells are left out because a formula over sums is not the sum of its
            // results: 100/50 and 40/10 give 2 and 4, while the consolidated value is 140/60.
            if (to.figure && from.figure && StatementCellKindOf(to.text) == StatementCellKind::AccountList)
                to.figure = rounded(*to.figure + *from.figure, decimals);
        }
}

// --- The run --------------------------------------------------------------------------------

namespace {

// One filling of a grid: a year, a month, balances or movements.
struct Filling
{
    // Points into the StatementFigures being built by RunStatement, so a filling must not outlive
    // that object.
    StatementGrid* grid = nullptr;
    int year = 0;
    int month = 1;
    bool movements = false;
};

QString companyName(data::Connection& global, const QString& code)
{
    QString name;
    global.store()->executeRows(
        QStringLiteral("SELECT EMPRESA FROM zavempre WHERE CODI_EMPRE = ?"), {code},
        [&name](const QSqlQuery& q) { name = q.value(0).toString().trimmed(); }, QStringLiteral("zavempre"));
    // A company without a row, or with a blank name, is shown by its code, so warnings and the
    // company list still identify it.
    return name.isEmpty() ? code : name;
}

} // namespace

// Both connections are held by reference and must outlive this object. The company is trimmed once
// here because isSession compares it with a trimmed argument.
StatementYears::StatementYears(data::Connection& global, data::Connection& sessionYear, const QString& company,
                               int year)
    : m_global(global), m_sessionYear(sessionYear), m_company(company.trimmed()), m_year(year)
{
}

// Defined here, where CompanyYearLocator is a complete type; the header only declares it, and
// destroying the map's unique_ptrs needs the full definition.
StatementYears::~StatementYears() = default;

bool StatementYears::isSession(const QString& company, int year) const
{
    return company.trimmed() == m_company && year == m_year;
}

// Creates the locator on first request and returns the same one afterwards. The key uses the
// trimmed code, so padded and unpadded forms share an entry, and the reference stays valid because
// entries are never removed while this object lives.
CompanyYearLocator& StatementYears::locate(const QString& company, int year)
{
    auto& slot = m_located[{company.trimmed(), year}];
    if (!slot)
        slot = std::make_unique<CompanyYearLocator>(m_global, company.trimmed(), year);
    return *slot;
}

bool StatementYears::exists(const QString& company, int year)
{
    return isSession(company, year) || locate(company, year).exists();
}

QString StatementYears::folder(const QString& company, int year)
{
    return locate(company, year).folder();
}

// The session's own company and year reuse the open session connection and never create a locator;
// any other pair goes through the locator kept in m_located.
data::Connection& StatementYears::ConnectYear(const QString& company, int year)
{
    return isSession(company, year) ? m_sessionYear : locate(company, year).connection();
}

StatementConsolidation ConsolidateCompanies(StatementYears& years, data::Connection& global,
                                            const StatementRunOptions& options, const QList<int>& yearsRead)
{
    StatementConsolidation consolidation;
    for (const QString& chosen : options.companies) {
        const QString code = chosen.trimmed();
        // Codes are compared trimmed, so a padded repeat of an accepted company, or of the
        // session's own, cannot add its figures twice.
        if (code == options.company.trimmed() || consolidation.companies.contains(code))
            continue;
        const QString name = companyName(global, code);
        // Left out whole, and not listed, when a year the run reads is
        // missing: its name over figures it has no part in would misstate
        // the consolidation.
        const auto missing =
            std::find_if(yearsRead.cbegin(), yearsRead.cend(), [&](int year) { return !years.exists(code, year); });
        if (missing != yearsRead.cend()) {
            consolidation.warnings << QStringLiteral("La empresa ") + name + QStringLiteral(" no tiene el año ") +
                                          QString::number(*missing) +
                                          QStringLiteral(": no se incluye en el consolidado");
            continue;
        }
        consolidation.companies << code;
        // The names are joined without a separator, so the 50-character width alone tells where
        // the next one begins.
        consolidation.companyList += PadText(50, u'R', u' ', name);
    }
    return consolidation;
}

StatementFigures RunStatement(data::Connection& global, data::Connection& sessionYear,
                              const StatementRunOptions& options)
{
    StatementFigures figures;
    QString* h = figures.headings;
    const int kind = options.kind;
    const QList<UserStatementLine> lines = ReadStatementLines(sessionYear, QString::number(kind), options.code);

    // Which grids are filled, and how.
    QList<Filling> fillings;
    // Set ahead of the branches below because two of the kind 2 cases, different years and one
    // same month, do not touch this heading.
    if (kind == 2 && !options.consolidated)
        h[5] = QStringLiteral("Diferencia");
    // Kind 1 without comparison is the one case that takes the else branch, fills a single grid
    // and leaves the second empty.
    if (kind >= 2 || (kind == 1 && options.comparative)) {
        int first = options.firstMonth;
        int last = options.lastMonth;
        const bool sameYear = options.firstYear == options.lastYear;
        if (!sameYear) {
            // Across different years both months become 12 whatever was chosen: month 3 of 2022
            // against month 5 of 2023 compares the two Decembers, which is why the headings show
            // years instead of months.
            first = last = 12;
            h[1] = QString::number(options.firstYear);
            // Kind 2 prints a percentage column after each period, so its second period stands at
            // index 3; the other kinds have it at index 2.
            h[kind == 2 ? 3 : 2] = QString::number(options.lastYear);
        } else {
            h[0] = QStringLiteral("Año: ") + QString::number(options.firstYear);
            h[1] = monthName(first);
            if (kind != 2) {
                h[2] = monthName(last);
            } else if (first == last) {
                h[3] = QStringLiteral("Acumulado ") + monthName(last);
            } else {
                h[3] = monthName(last);
                h[5] = options.consolidated ? QString() : QStringLiteral("Diferencia");
            }
        }
        if (kind == 2) {
            h[2] = h[4] = QStringLiteral("%");
        } else if (kind == 5) {
            h[3] = QStringLiteral("Fuente");
            h[4] = QStringLiteral("Uso");
        } else {
            h[3] = QStringLiteral("Aumento");
            h[4] = QStringLiteral("Disminución");
        }
        // A balance sheet compares its balances at the two periods; the
        // other kinds their movements, but for the income statement's
        // year-to-date balance beside the month.
        fillings << Filling{&figures.first, options.firstYear, first, kind != 1};
        // Kind 2 with month 5 twice in one year reads MDB05 less MCR05 for the first grid and the
        // balance SAN06 for the second. With different years both grids read the movements of
        // month 12. Kind 1 comparing months 3 and 6 reads the balances SAN04 and SAN07.
        const bool toDate = kind == 2 && sameYear && first == last;
        fillings << Filling{&figures.second, options.lastYear, last, kind != 1 && !toDate};
    } else {
        fillings << Filling{&figures.first, options.sessionYear, options.sessionMonth, false};
    }

    StatementYears years(global, sessionYear, options.company, options.sessionYear);
    QList<int> yearsRead;
    for (const Filling& f : std::as_const(fillings))
        if (!yearsRead.contains(f.year))
            yearsRead << f.year;
    // The session's years first: a missing one ends the run.
    for (const int year : std::as_const(yearsRead)) {
        if (!years.exists(options.company, year)) {
            figures.error = QStringLiteral("RUTA DE TRABAJO \r") + years.folder(options.company, year) +
                            QStringLiteral("\r NO EXISTE");
            return figures;
        }
    }
    QStringList included;
    // The chosen companies count only when consolidation is on; otherwise the list stays empty and
    // the loop that adds grids does nothing.
    if (options.consolidated) {
        const StatementConsolidation consolidation = ConsolidateCompanies(years, global, options, yearsRead);
        included = consolidation.companies;
        figures.companyList = consolidation.companyList;
        figures.warnings = consolidation.warnings;
    }

    FormulaCompiler compiler;
    ResetFormulaCompiler(compiler);
    const QSet<int> numbers = StatementLineNumbers(lines);
    for (const Filling& f : std::as_const(fillings)) {
        StatementSource source;
        source.month = f.month;
        source.movements = f.movements;
        source.decimals = options.decimals;
        // Setting the optional is what switches the query to TBLCTOHI, even for an empty centre
        // code. Left unset, the figures come from TBLKONHI.
        if (options.costCentre)
            source.costCentre = options.costCentreCode;
        source.year = &years.ConnectYear(options.company, f.year);
        *f.grid = FillAccountLists(lines, source);
        for (const QString& code : std::as_const(included)) {
            // Only the connection changes between companies; month, movements, cost centre and
            // decimals stay as set above, so the added grids measure the same thing.
            source.year = &years.ConnectYear(code, f.year);
            AddGrid(*f.grid, FillAccountLists(lines, source), options.decimals);
        }
        // Evaluated after the last company is added, so the formulas read consolidated sums. A
        // refusal in the first filling returns with the second grid still empty.
        figures.error = EvaluateStatementFormulas(*f.grid, numbers, compiler);
        if (!figures.ok())
            return figures;
    }
    return figures;
}

// --- Printing -------------------------------------------------------------------------------

QString FormatCell(const StatementGridCell& cell, int decimals, const std::function<QString(double)>& amountText)
{
    auto percentage = [decimals](double value) -> QString {
        // Rounding comes before the multiplication, so two decimals give whole percentages and
        // four give 25.67% for 0.2567. Fifteen significant digits hide binary noise: 0.29 times
        // 100 is stored slightly below 29 but prints as 29%.
        return QString::number(RoundToDecimals(value, decimals) * 100 + 0.0, 'g', 15) + u'%';
    };
    if (cell.percent && cell.figure)
        return percentage(*cell.figure);
    // Tested before the text, so a summed account list or a computed formula prints its amount and
    // not the text that defines it.
    if (cell.figure)
        return amountText(*cell.figure);
    const QString& text = cell.text;
    if (text.startsWith(u'%')) {
        // Applies to a "%" text that has no figure: "%0.25" prints as 25%, while a text that is no
        // number after the sign prints unchanged.
        if (const auto value = StatementNumber(text.mid(1)))
            return percentage(*value);
        return text;
    }
    if (text.startsWith(u'/'))
        return text.mid(1);
    if (text.isEmpty() || text == QLatin1String("+") || text == QLatin1String("-"))
        return {};
    if (const auto value = StatementNumber(text))
        return amountText(*value);
    return text;
}

QList<StatementPrintLine> StatementPrintLines(const StatementFigures& figures, const StatementRunOptions& options,
                                              const std::function<QString(double)>& amountText)
{
    const int d = options.decimals;
    auto format = [&](const StatementGridCell& cell) { return FormatCell(cell, d, amountText); };
    // With a = 120 and b = 100, excess(a, b) prints 20 through amountText and excess(b, a) prints
    // a bare "0". The difference is rounded before the test, so 0.004 at two decimals also counts
    // as no excess.
    auto excess = [&](double x, double y) {
        const double e = rounded(x - y, d);
        return e > 0 ? amountText(e) : QStringLiteral("0");
    };
    // Stands in for the second period when that grid has no such row: it prints as nothing and
    // reads as 0. It is declared outside the loop because secondCell returns a reference to it.
    const StatementGridCell none;
    QList<StatementPrintLine> printed;
    for (qsizetype r = 0; r < figures.first.size(); ++r) {
        const StatementGridRow& first = figures.first.at(r);
        const StatementGridRow* second = r < figures.second.size() ? &figures.second.at(r) : nullptr;
        auto secondCell = [&](int c) -> const StatementGridCell& { return second ? second->cells[c] : none; };
        const bool textLine = startsWith(first.cells[0], u'/');
        auto amount = [textLine](const StatementGridCell& cell) { return textLine ? 0.0 : cell.number(); };
        const double a = amount(first.cells[0]);
        const double b = amount(secondCell(0));

        StatementPrintLine line;
        QString* t = line.texts;
        t[0] = first.description;
        t[1] = format(first.cells[0]);
        if (options.kind == 1) {
            if (options.comparative) {
                t[2] = format(secondCell(0));
                StatementGridCell increase, decrease;
                const double diff = rounded(a - b, d);
                // The decrease keeps its minus sign: a = 80 and b = 100 give an increase of 0 and
                // a decrease of -20. Both pass through amountText, so the zero follows the value
                // mask, unlike the bare "0" of excess.
                increase.figure = diff >= 0 ? diff : 0.0;
                decrease.figure = diff >= 0 ? 0.0 : diff;
                t[3] = format(increase);
                t[4] = format(decrease);
            }
        } else if (options.kind == 2) {
            t[2] = format(first.cells[1]);
            t[3] = format(secondCell(0));
            t[4] = format(secondCell(1));
            const double diff = rounded(a - b, d);
            if (!options.consolidated && diff != 0)
                t[5] = amountText(diff);
        } else {
            t[2] = format(secondCell(0));
            // The sign is read from the first period's text in column C. Any text other than "+"
            // or "-" leaves both excess columns blank.
            const QString sign = first.cells[2].text.trimmed();
            if (sign == QLatin1String("+")) {
                t[3] = excess(a, b);
                t[4] = excess(b, a);
            } else if (sign == QLatin1String("-")) {
                t[3] = excess(b, a);
                t[4] = excess(a, b);
            }
        }
        printed << line;
    }
    return printed;
}

} // namespace zav
