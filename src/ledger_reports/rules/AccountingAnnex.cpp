/*
 * Reads the balance histories into a tree of groups, accounts and breakdown lines, then flattens
 * that tree into the lines of two reports. AnnexColumnsFor turns a period into column names, which
 * rowSum checks before they enter the SQL text, while the account range travels as bound values.
 * AccountingAnnex runs the queries, sorts in memory, builds the groups and finally fills the
 * header sums through ParentTotals. AnnexPaperLines and AnnexTwinLines work from those finished
 * figures without touching the database. They share printGroups, which carries the pending header
 * lines from one group to the next, so groups must be visited in order.
 */
#include "ledger_reports/rules/AccountingAnnex.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LevelSums.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zav {

namespace {

// Ledger and partner histories share the default stems; only the items' values have their own.
// Both are returned by reference, so callers can hold the result without copying it.
const HistoryColumnStems& stemsOf(AnnexHistory history)
{
    static const HistoryColumnStems money;
    return history == AnnexHistory::Items ? StockValueStems() : money;
}

// The session's cut-off month: the month of its cut-off date, December in
// the closing period.
int cutOffMonth(const PostingContext& context)
{
    // Tested before the dates, so a closing session counts as December whatever its cut-off date
    // says.
    if (context.inClosingPeriod())
        return 12;
    if (context.cutOffDate.isValid())
        return context.cutOffDate.month();
    if (context.periodEnd.isValid())
        return context.periodEnd.month();
    // Text that is not a number converts to 0 and is clamped to 1, so the result is a usable month
    // even when the context has no dates.
    return std::clamp(context.month.toInt(), 1, 12);
}

// A column of the annex's SQL: the histories' money columns, and the items'
// value columns of months 1..12.
bool isAnnexColumn(const QString& name)
{
    if (IsHistoryColumn(name))
        return true;
    // The closing stem is not among the names accepted here: AnnexColumnsFor ends the items'
    // periods in a month's opening or in the balance.
    const HistoryColumnStems& value = StockValueStems();
    if (name == value.balance)
        return true;
    for (const QString& stem : {value.opening, value.debit, value.credit})
        if (name.size() == stem.size() + 2 && name.startsWith(stem)) {
            // The two characters after the stem must read as a month: 07 passes, while 00, 13 and
            // letters are refused.
            bool ok = false;
            const int month = name.mid(stem.size()).toInt(&ok);
            if (ok && month >= 1 && month <= 12)
                return true;
        }
    return false;
}

// The sum of the columns of a row of the table aliased H, as SQL.
QString rowSum(const QStringList& columns)
{
    // Two columns A and B become COALESCE(H.A, 0) + COALESCE(H.B, 0). Without COALESCE one NULL
    // month would make the whole sum NULL.
    QStringList terms;
    for (const QString& column : columns) {
        // Column names cannot be bound as values and are joined into the SQL text, so a name
        // outside the whitelist stops the query from being built.
        if (!isAnnexColumn(column))
            throw std::invalid_argument("not a history column: " + column.toStdString());
        terms << QStringLiteral("COALESCE(H.") + column + QStringLiteral(", 0)");
    }
    // An empty list still yields a term, which keeps the four amounts at their expected positions
    // in the SELECT.
    return terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" + "));
}

// Four expressions in the order opening, debits, credits, closing. amountsAt reads them back by
// position, so the two must change together.
QString amountsSql(const AnnexColumns& columns)
{
    return rowSum({columns.opening}) + QStringLiteral(", ") + rowSum(columns.debits) + QStringLiteral(", ") +
           rowSum(columns.credits) + QStringLiteral(", ") + rowSum({columns.closing});
}

// Here first is the index of the opening amount: 1 after the account code alone, 3 after account,
// breakdown code and name.
AnnexAmounts amountsAt(const QSqlQuery& q, int first, int decimals)
{
    AnnexAmounts a;
    a.opening = q.value(first).toDouble();
    a.debits = q.value(first + 1).toDouble();
    a.credits = q.value(first + 2).toDouble();
    a.closing = q.value(first + 3).toDouble();
    return a.rounded(decimals);
}

// The range of the annex's accounts over column, as a condition and its
// values: the ends compared as whole codes.
QString rangeCondition(const QString& column, const CodeSpan& span, QVariantList& values)
{
    // An unlimited range gives an empty condition and adds no values, so callers leave out the
    // WHERE or AND that would precede it.
    if (span.all())
        return {};
    // Appended in the order of the two question marks. The caller clears the list before each
    // query, or the values of the previous one would shift the binding.
    values << span.from() << span.to();
    return column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?");
}

// Where one breakdown kind is read: its history table and code column, and the master table that
// supplies the names. The strings go into the SQL as they are, so they must stay fixed literals.
struct BreakdownSource
{
    AnnexBreakdown kind;
    AnnexHistory history;
    const char* table;
    const char* key;
    const char* master;
    const char* masterKey;
    const char* masterName;
};

// Rows are matched by their kind field, not by position. The printing order comes from
// OpenBreakdowns, so reordering this table changes only the order of the queries.
const BreakdownSource kBreakdownSources[kAnnexBreakdowns] = {
    {AnnexBreakdown::Customers, AnnexHistory::Partners, "TBLCLIHI", "CDGOCLI", "TBLCLICB", "CDGOCLI", "NOMBCLI"},
    {AnnexBreakdown::Items, AnnexHistory::Items, "TBLINVHI", "CDGOINV", "TBLINVCB", "CDGOINV", "DESCMIN"},
    {AnnexBreakdown::Suppliers, AnnexHistory::Partners, "TBLPRVHI", "CDGOPRV", "TBLPRVCB", "CDGOPRV", "NOMBPRV"},
    {AnnexBreakdown::CostCentres, AnnexHistory::Ledger, "TBLCTOHI", "CDGOCTO", "TBLCTOCB", "CDGOCCTO", "NOMBCCTO"},
    {AnnexBreakdown::Analysis, AnnexHistory::Ledger, "TBLANAHI", "CDGOANA", "TBLANACB", "CDGOANA", "DESCANA"},
    {AnnexBreakdown::ThirdParties, AnnexHistory::Partners, "TBLKONTH", "NITBCTA", "TBLKONTC", "NITBTCR", "BENETCR"},
};

// An account as read from the chart, kept flat until sorting allows the groups to be cut from the
// list.
struct ChartAccount
{
    QString code, name, group;
    // The kinds to show, settled once at reading; they decide both which histories are queried and
    // what is attached to the account.
    QList<AnnexBreakdown> open;
};

} // namespace

AnnexAmounts& AnnexAmounts::operator+=(const AnnexAmounts& other)
{
    opening += other.opening;
    debits += other.debits;
    credits += other.credits;
    closing += other.closing;
    return *this;
}

AnnexAmounts AnnexAmounts::rounded(int decimals) const
{
    // Adding zero turns a negative zero into zero.
    const auto r = [decimals](double v) { return RoundToDecimals(v, decimals) + 0.0; };
    return {r(opening), r(debits), r(credits), r(closing)};
}

bool AnnexHeader::unreconciled() const
{
    // With opening 100, debits 50 and credits 30, a closing of 119 differs by 100 cents and
    // passes, while 118.99 differs by 101 and is marked. Rounding to cents keeps binary residue
    // from tipping the exact case.
    const double difference = amounts.opening + amounts.debits - amounts.credits - amounts.closing;
    // Compared in cents: a difference of exactly one is not marked.
    return std::fabs(std::round(difference * 100)) > 100;
}

AnnexColumns AnnexColumnsFor(AnnexHistory history, int period, const PostingContext& context)
{
    // The stems vary with the history but the month logic is shared. For period 3 the result is
    // March's opening, debit and credit, closing at April's opening.
    const HistoryColumnStems& stems = stemsOf(history);
    const auto month = [&stems](const QString& stem, int m) { return stem + MonthDigits(m); };
    AnnexColumns c;
    if (period >= 1 && period <= 12) {
        // A chosen month ends at the next month's opening whatever the
        // session's month.
        c.opening = month(stems.opening, period);
        c.debits = {month(stems.debit, period)};
        c.credits = {month(stems.credit, period)};
        // No thirteenth opening exists, so December ends in the balance column.
        c.closing = period == 12 ? stems.balance : month(stems.opening, period + 1);
        return c;
    }
    if (period == kAnnexClosing) {
        switch (history) {
        case AnnexHistory::Ledger:
            // The ledger's closing period starts from the balance after December, so its movement
            // is the closing entries alone.
            c = {stems.balance, {QStringLiteral("MDBCLOSE")}, {QStringLiteral("MCRCLOSE")}, stems.closing};
            break;
        case AnnexHistory::Partners:
            // December's movement and the closing entries', so the line
            // still runs from its opening to its closing balance.
            c = {month(stems.opening, 12),
                 {month(stems.debit, 12), QStringLiteral("MDBCLOSE")},
                 {month(stems.credit, 12), QStringLiteral("MCRCLOSE")},
                 stems.closing};
            break;
        case AnnexHistory::Items:
            // Items take no closing entries, so this period reads the same columns as December.
            c = {month(stems.opening, 12), {month(stems.debit, 12)}, {month(stems.credit, 12)}, stems.balance};
            break;
        }
        return c;
    }
    if (period != kAnnexConsolidated)
        throw std::invalid_argument("annex period out of range: " + std::to_string(period));
    const int first = std::clamp(context.firstMonth, 1, 12);
    // From January in a session cut off in May, the debits and credits are the columns of months 1
    // to 5 and the closing is June's opening.
    const int last = cutOffMonth(context);
    const bool closingSession = context.inClosingPeriod();
    c.opening = month(stems.opening, first);
    for (int m = first; m <= last; ++m) {
        c.debits << month(stems.debit, m);
        c.credits << month(stems.credit, m);
    }
    // Items stay out of this branch because the closing columns are not read for them; their last
    // month is 12 here, so they end in the balance.
    if (closingSession && history != AnnexHistory::Items) {
        c.debits << QStringLiteral("MDBCLOSE");
        c.credits << QStringLiteral("MCRCLOSE");
        c.closing = stems.closing;
    } else {
        c.closing = last >= 12 ? stems.balance : month(stems.opening, last + 1);
    }
    return c;
}

QString AnnexCutOffLine(int period, const PostingContext& context)
{
    // The cut-off date's year takes precedence; the context's own year text serves only when that
    // date is not valid.
    const QString year = context.cutOffDate.isValid() ? QString::number(context.cutOffDate.year()) : context.year;
    if (period == kAnnexClosing)
        return QStringLiteral("Fecha Corte al mes de Cierre del Año ") + year;
    if (period == kAnnexConsolidated) {
        const QString first = MonthNames.value(std::clamp(context.firstMonth, 1, 12) - 1);
        const QString last =
            context.inClosingPeriod() ? QStringLiteral("Cierre") : MonthNames.value(cutOffMonth(context) - 1);
        return QStringLiteral("Consolidado de ") + first + QStringLiteral(" a ") + last + QLatin1Char(' ');
    }
    return QStringLiteral("Fecha Corte al mes de ") + MonthNames.value(period - 1) + QLatin1Char(' ') + year;
}

QString AnnexBreakdownTitle(AnnexBreakdown kind, bool twin)
{
    static const char* const paper[kAnnexBreakdowns] = {"CLIENTES",        "INVENTARIO",       "PROVEEDORES",
                                                        "CENTRO DE COSTO", "CODIGOS ANALISIS", "TERCEROS"};
    static const char* const text[kAnnexBreakdowns] = {"CLIENTES",         "PRODUCTOS",           "PROVEEDORES",
                                                       "CENTROS DE COSTO", "CODIGOS DE ANALISIS", "TERCEROS"};
    // Both arrays are indexed by the enum's value, so a new or moved breakdown must take the same
    // place in each of them.
    return QString::fromLatin1((twin ? text : paper)[int(kind)]);
}

QList<AnnexBreakdown> OpenBreakdowns(const AnnexAccountSettings& settings, const AnnexOptions& options)
{
    // The interface holds one code, so of customers, items and suppliers at most one can open for
    // an account. Cost centres, analysis codes and third parties are independent flags and can
    // open beside it.
    const QString interface = settings.interface.trimmed();
    const bool open[kAnnexBreakdowns] = {
        options.customers && interface == kInterfaceReceivables,
        options.items && interface == kInterfaceInventory,
        options.suppliers && interface == kInterfacePayables,
        options.costCentres && settings.costCentre,
        options.analysis && settings.analysis,
        options.thirdParties && settings.thirdParty,
    };
    QList<AnnexBreakdown> kinds;
    // Walking the flags by enum value gives the printing order, which also decides the single kind
    // the twin shows.
    for (int k = 0; k < kAnnexBreakdowns; ++k)
        if (open[k])
            kinds << AnnexBreakdown(k);
    return kinds;
}

AccountingAnnexFigures AccountingAnnex(data::Connection& year, const PostingContext& context, int period,
                                       const AnnexOptions& options)
{
    data::Store& store = *year.store();
    const int decimals = context.valueDecimals;
    AccountingAnnexFigures figures;
    figures.cutOffLine = AnnexCutOffLine(period, context);
    figures.decimals = decimals;

    // The detail accounts of the range, by group and code.
    QList<ChartAccount> accounts;
    QVariantList values;
    QString range = rangeCondition(QStringLiteral("CDGOCTA"), options.accounts, values);
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, DEPDCTA, IFSECTA, PAGTCTA, AGPTCTA, IFCCTO FROM TBLKONCB "
                       "WHERE TIPOCTA = 'D'") +
            (range.isEmpty() ? QString() : QStringLiteral(" AND ") + range),
        values,
        [&](const QSqlQuery& q) {
            ChartAccount a;
            a.code = q.value(0).toString().trimmed();
            a.name = q.value(1).toString().trimmed();
            a.group = q.value(2).toString().trimmed();
            // The braces fill AnnexAccountSettings by position: interface, third party, analysis,
            // cost centre. The SELECT lists IFSECTA, PAGTCTA, AGPTCTA and IFCCTO in that same
            // order.
            a.open = OpenBreakdowns(
                {q.value(3).toString(), q.value(4).toBool(), q.value(5).toBool(), q.value(6).toBool()}, options);
            accounts << a;
        },
        QStringLiteral("TBLKONCB"));
    // With no detail account in the range the result carries just the cut-off line and the
    // decimals, and no history is read.
    if (accounts.isEmpty())
        return figures;

    // Each account's own history row.
    QHash<QString, AnnexAmounts> own;
    const AnnexColumns ledger = AnnexColumnsFor(AnnexHistory::Ledger, period, context);
    values.clear();
    range = rangeCondition(QStringLiteral("H.CDGOCTA"), options.accounts, values);
    store.executeRows(
        QStringLiteral("SELECT H.CDGOCTA, ") + amountsSql(ledger) + QStringLiteral(" FROM TBLKONHI H") +
            (range.isEmpty() ? QString() : QStringLiteral(" WHERE ") + range),
        values, [&](const QSqlQuery& q) { own.insert(q.value(0).toString().trimmed(), amountsAt(q, 1, decimals)); },
        QStringLiteral("TBLKONHI"));

    // The breakdowns: one read per kind some account shows.
    QSet<int> wanted;
    for (const ChartAccount& a : accounts)
        for (AnnexBreakdown k : a.open)
            wanted.insert(int(k));
    // (kind, account) -> lines by code
    QHash<QPair<int, QString>, QList<AnnexLine>> breakdown;
    for (const BreakdownSource& source : kBreakdownSources) {
        // A history is queried only if at least one account shows its kind, which spares the read
        // for options that no account's settings meet.
        if (!wanted.contains(int(source.kind)))
            continue;
        const AnnexColumns columns = AnnexColumnsFor(source.history, period, context);
        values.clear();
        range = rangeCondition(QStringLiteral("H.CDGOCTA"), options.accounts, values);
        const QString key = QLatin1String(source.key);
        // The LEFT JOIN keeps history rows whose code has no master record; their amounts still
        // appear, with an empty name.
        store.executeRows(
            QStringLiteral("SELECT H.CDGOCTA, H.") + key + QStringLiteral(", M.") + QLatin1String(source.masterName) +
                QStringLiteral(", ") + amountsSql(columns) + QStringLiteral(" FROM ") + QLatin1String(source.table) +
                QStringLiteral(" H LEFT JOIN ") + QLatin1String(source.master) + QStringLiteral(" M ON M.") +
                QLatin1String(source.masterKey) + QStringLiteral(" = H.") + key +
                (range.isEmpty() ? QString() : QStringLiteral(" WHERE ") + range),
            values,
            [&](const QSqlQuery& q) {
                // Rows of accounts that do not open this kind are collected too, but they are
                // never looked up when the accounts are assembled.
                breakdown[{int(source.kind), q.value(0).toString().trimmed()}].append(
                    {q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), amountsAt(q, 3, decimals)});
            },
            QLatin1String(source.table));
    }

    // Codes in the order of their characters, whatever the engine's
    // collation.
    std::stable_sort(accounts.begin(), accounts.end(), [](const ChartAccount& a, const ChartAccount& b) {
        // Group first, then code: the assembly loop starts a new group whenever the group code
        // changes, so unsorted accounts would split one group into several.
        return a.group != b.group ? a.group < b.group : a.code < b.code;
    });
    for (QList<AnnexLine>& lines : breakdown)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const AnnexLine& a, const AnnexLine& b) { return a.code < b.code; });

    const ChartAncestry chart(year);
    QStringList headerCodes;
    const auto addHeader = [&](const QString& code, const QString& name) {
        // Neighbouring groups share ancestors, so a code is registered once, under the first name
        // given. Accounts without a parent have an empty group code and get no header.
        if (code.isEmpty() || figures.headers.contains(code))
            return;
        figures.headers.insert(code, AnnexHeader{code, name, {}});
        headerCodes << code;
    };
    for (const ChartAccount& a : accounts) {
        if (figures.groups.isEmpty() || figures.groups.last().code != a.group) {
            AnnexGroup g;
            g.code = a.group;
            g.name = chart.nameOf(a.group);
            if (!g.code.isEmpty())
                g.ancestors = chart.FillAncestorNames(g.code);
            addHeader(g.code, g.name);
            for (const AccountAncestor& ancestor : g.ancestors)
                addHeader(ancestor.code, ancestor.name);
            // Appended before its first account, because every account is added to the last group
            // in the list.
            figures.groups << g;
        }
        AnnexAccount account;
        account.code = a.code;
        account.name = a.name;
        // An account without a history row gets four zeros and stays in the figures; whether it
        // prints is decided later by the zero option.
        account.amounts = own.value(a.code);
        for (AnnexBreakdown k : a.open) {
            const auto found = breakdown.constFind({int(k), a.code});
            // Kinds without rows are dropped here. FillBreakdownRows depends on this when it takes
            // the first entry as the one with lines.
            if (found != breakdown.cend() && !found->isEmpty())
                account.breakdowns.append({k, *found});
        }
        figures.groups.last().accounts << account;
    }

    // The header lines: each code summed over every history row under it.
    const QHash<QString, AnnexAmounts> totals = ParentTotals(year, headerCodes, ledger, decimals);
    for (AnnexHeader& h : figures.headers)
        h.amounts = totals.value(h.code);
    return figures;
}

QHash<QString, AnnexAmounts> ParentTotals(data::Connection& year, const QStringList& codes, const AnnexColumns& columns,
                                          int decimals)
{
    // Four column lists go in and four sums per code come back in the same order, to be read by
    // index below.
    const QHash<QString, QList<double>> sums = SumOverSubAccounts(
        year, codes, {{columns.opening}, columns.debits, columns.credits, {columns.closing}}, decimals);
    QHash<QString, AnnexAmounts> totals;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        if (it->size() == 4)
            totals.insert(it.key(), AnnexAmounts{(*it)[0], (*it)[1], (*it)[2], (*it)[3]}.rounded(decimals));
    return totals;
}

const AnnexBreakdownLines* FillBreakdownRows(const AnnexAccount& account)
{
    // The kinds are kept in the order they are read; reading stops at the
    // first with rows, so the twin's lines hold one kind.
    return account.breakdowns.isEmpty() ? nullptr : &account.breakdowns.first();
}

// ---- What prints ------------------------------------------------------------

namespace {

// The header lines of the report as they are built group after group, in
// code order, each printed once.
class HeaderLines
{
public:
    explicit HeaderLines(const AccountingAnnexFigures& figures) : m_figures(figures) {}

    // The group's line and its ancestors', built whether the group prints
    // or not.
    void AddHeaderRows(const AnnexGroup& group)
    {
        if (group.code.isEmpty())
            return;
        m_pending.insert(group.code, false);
        for (const AccountAncestor& a : group.ancestors)
            if (!a.code.isEmpty() && !m_pending.contains(a.code))
                m_pending.insert(a.code, false);
    }
    // The lines not printed yet that have something to show, in code
    // order; they count as printed from now on.
    QList<AnnexPrintLine> print(bool marks)
    {
        // Lines of groups that did not print are still pending, so they come out together with the
        // next group that does.
        QList<AnnexPrintLine> lines;
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it.value())
                continue;
            // Amounts come from the figures by code; a code missing there yields zeros and is
            // skipped by the next test.
            const AnnexHeader h = m_figures.headers.value(it.key());
            if (h.amounts.allZero())
                continue;
            it.value() = true;
            lines.append({AnnexPrintKind::Header, h.code, h.name, h.amounts,
                          marks && h.unreconciled() ? QStringLiteral("*") : QString()});
        }
        return lines;
    }

private:
    // Held by reference, so the figures must outlive this object; printGroups keeps it for the
    // length of one walk.
    const AccountingAnnexFigures& m_figures;
    // The map's key order is what puts the header lines in code order.
    QMap<QString, bool> m_pending; // code -> printed
};

bool groupPrints(const AnnexGroup& group, bool zeros)
{
    // With the zero option one account is enough; otherwise at least one must move, which keeps
    // headers from printing over an empty group.
    if (zeros)
        return !group.accounts.isEmpty();
    for (const AnnexAccount& a : group.accounts)
        if (a.amounts.moves())
            return true;
    return false;
}

// The kind's lines that print, the first under the kind's title; false
// when none does. Each printed line adds to sum.
bool appendBreakdown(AnnexPrint& print, const AnnexBreakdownLines& kind, bool zeros, bool twin, AnnexAmounts& sum)
{
    // The title waits for the first line that prints, so a kind whose lines are all left out
    // leaves no bare title behind.
    bool titled = false;
    for (const AnnexLine& line : kind.lines) {
        if (!zeros && !line.amounts.moves())
            continue;
        if (!titled)
            print.lines.append({AnnexPrintKind::Title, {}, AnnexBreakdownTitle(kind.kind, twin), {}, {}});
        titled = true;
        print.lines.append({AnnexPrintKind::Breakdown, line.code, line.name, line.amounts, {}});
        sum += line.amounts;
    }
    return titled;
}

// The account's line when it prints; false when it does not.
bool appendAccount(AnnexPrint& print, const AnnexAccount& account, bool zeros)
{
    // The false result also makes both reports skip the account's breakdown, so no detail appears
    // without its account line.
    if (!zeros && !account.amounts.moves())
        return false;
    print.lines.append({AnnexPrintKind::Account, account.code, account.name, account.amounts, {}});
    // Only account lines feed the report total; headers and breakdowns repeat the same money and
    // would count it again.
    print.total += account.amounts;
    return true;
}

// Walks the groups: the header rows of each are built whether it prints
// or not; each one that prints writes its lines.
template <class Each> AnnexPrint printGroups(const AccountingAnnexFigures& figures, bool zeros, Each each)
{
    // The callback must write the pending headers itself, since the two reports place them
    // differently.
    AnnexPrint print;
    HeaderLines headers(figures);
    for (const AnnexGroup& group : figures.groups) {
        headers.AddHeaderRows(group);
        if (groupPrints(group, zeros))
            each(print, group, headers);
    }
    // Rounded once after the last addition, to remove the binary residue that many decimal amounts
    // leave.
    print.total = print.total.rounded(figures.decimals);
    return print;
}

} // namespace

AnnexPrint AnnexPaperLines(const AccountingAnnexFigures& figures, bool zeros)
{
    return printGroups(figures, zeros, [&](AnnexPrint& print, const AnnexGroup& group, HeaderLines& headers) {
        // Taken before the accounts, so newly due header lines stand above the group; the argument
        // asks for the asterisk on unreconciled ones.
        print.lines << headers.print(true);
        // Only the analysis-code lines add to the group's detail totals.
        AnnexAmounts analysis, others;
        for (const AnnexAccount& account : group.accounts)
            if (appendAccount(print, account, zeros))
                for (const AnnexBreakdownLines& kind : account.breakdowns)
                    appendBreakdown(print, kind, zeros, false,
                                    kind.kind == AnnexBreakdown::Analysis ? analysis : others);
        // Rounding comes before the zero test: 0.1 + 0.2 - 0.3 leaves a tiny binary remainder that
        // would otherwise print a line of zeros.
        analysis = analysis.rounded(figures.decimals);
        if (!analysis.allZero())
            print.lines.append({AnnexPrintKind::DetailTotals, {}, QStringLiteral("Totales por Detalle"), analysis, {}});
    });
}

AnnexPrint AnnexTwinLines(const AccountingAnnexFigures& figures, bool zeros)
{
    return printGroups(figures, zeros, [&](AnnexPrint& print, const AnnexGroup& group, HeaderLines& headers) {
        // The ancestors from the most distant down to the parent, then the
        // group itself.
        for (auto it = group.ancestors.crbegin(); it != group.ancestors.crend(); ++it)
            if (!it->code.isEmpty())
                print.lines.append({AnnexPrintKind::Chain, it->code, it->name, {}, {}});
        // Chain lines repeat for every printing group, unlike the header lines that follow, which
        // appear once in the report.
        if (!group.code.isEmpty())
            print.lines.append({AnnexPrintKind::Chain, group.code, group.name, {}, {}});
        print.lines << headers.print(false);
        for (const AnnexAccount& account : group.accounts) {
            const AnnexBreakdownLines* memory = FillBreakdownRows(account);
            AnnexAmounts detail;
            // The order of the tests matters: the account line is written first, even when there
            // is no breakdown, and the detail lines follow only if it printed.
            if (!appendAccount(print, account, zeros) || !memory ||
                !appendBreakdown(print, *memory, zeros, true, detail))
                continue;
            // This total belongs to one account and covers whichever kind was shown, while the
            // paper's covers the analysis lines of a whole group.
            detail = detail.rounded(figures.decimals);
            if (zeros || detail.opening != 0 || detail.debits != 0 || detail.credits != 0)
                print.lines.append({AnnexPrintKind::DetailTotals, {}, QStringLiteral("TOTAL POR DETALLE"), detail, {}});
        }
    });
}

} // namespace zav
