/*
 * Audits the stored balances of a company-year by letting the database add them up and comparing
 * the sums here. AuditPeriodFor turns the chosen period into dates and AuditColumnsFor into
 * history columns; the audits set those stored sums beside the movements computed from the ledger
 * lines, mostly through MonthReposting's grouped selects. RunGeneralAudit goes through the
 * histories, the partner pages asked for and then the vouchers, and gathers them in one result.
 * Histories and partner accounts carry figures that their agrees() methods judge later, while
 * AuditVouchers keeps just the vouchers that fail. Figures travel by position as opening, debits,
 * credits and closing.
 */
#include "admin/rules/GeneralAudit.h"

#include "admin/rules/MonthReposting.h"
#include "admin/rules/ThirdPartyLines.h"
#include "frame/core/DocumentCodes.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace zav {

namespace {

// A difference read to a millionth, then compared with a threshold given in
// millionths.
bool beyond(double a, double b, double threshold)
{
    // Comparing whole millionths removes the noise of binary fractions. With a threshold of 0.009,
    // a difference that comes out as 0.0090000000003 rounds to 9000, which is not above 9000 and
    // passes; 0.01 gives 10000 and is beyond.
    return std::llround(std::abs(a - b) * 1e6) > std::llround(threshold * 1e6);
}

// Header totals against their lines: anything beyond a hundred-thousandth
// (read to a hundred-millionth).
bool beyondLines(double a, double b)
{
    // Much stricter than the balance test: a header 0.005 away from its lines is within 0.009, but
    // reads as 500000 here against a limit of 1000.
    return std::llround(std::abs(a - b) * 1e8) > 1000;
}

// The engine's pass for the period, built only for its grouped selects.
RepostPeriod repostPeriod(const GeneralAuditRun& run)
{
    RepostPeriod p;
    // The whole-year choice is not a month, so the first month stands in for it while from and to
    // still span the whole stretch. Other choices, the closing period included, pass unchanged.
    p.period = run.period.wholeYear() ? run.period.firstMonth : run.period.choice;
    p.from = run.period.from;
    p.to = run.period.to;
    p.context.valueDecimals = run.valueDecimals;
    return p;
}

// "SUM(a + b), SUM(c), ..." over the lists of the period, each column name
// checked against the table's layout.
QString sumsOf(const data::TableSchema& schema, const AuditColumns& c, const QString& alias = {})
{
    // Yields four sums in the order figuresAt reads them back, so the two must change together.
    // For a whole-year audit starting in month 11, debits and credits add two columns each, and
    // opening and closing one each.
    QStringList parts;
    for (const QStringList* list : {&c.opening, &c.debits, &c.credits, &c.closing}) {
        QStringList names;
        for (const QString& name : *list)
            names << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + schema.column(name);
        parts << QStringLiteral("SUM(") + names.join(QStringLiteral(" + ")) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(", "));
}

// The period's debits and credits of the lines that post their third
// party, each rounded as posted; the closing vouchers are the closing
// period's alone.
QString ThirdPartyMovementsSql(const data::Store& store, int decimals)
{
    // Rounding comes before the sum because lines are posted one by one: with no decimals, three
    // lines of 0.4 post 0, whereas rounding their total of 1.2 would give 1. The left join keeps
    // lines whose account is not in the master, leaving the posting condition to decide on them.
    const data::Dialect& d = store.dialect();
    return QStringLiteral("SELECT SUM(") + d.round(QStringLiteral("l.VRDBMVK"), decimals) +
           QStringLiteral("), SUM(") + d.round(QStringLiteral("l.VRCRMVK"), decimals) +
           QStringLiteral(") FROM TBLKONTR l LEFT JOIN TBLKONCB la ON la.CDGOCTA = l.CDGOCTA "
                          "WHERE l.FECHMVK >= ? AND l.FECHMVK <= ? AND NOT (l.FNTEMVK = ? OR l.FNTEMVK = ?) AND ") +
           PostsThirdPartyHistory(QStringLiteral("l"), QStringLiteral("la"));
}

QVariantList ThirdPartyMovementsValues(const GeneralAuditRun& run)
{
    // In the order of the question marks in ThirdPartyMovementsSql: the two dates, then the two
    // closing sources.
    return {run.period.from, run.period.to, QString(kYearClosingSource), QString(kClosingSource)};
}

AuditFigures figuresAt(const QSqlQuery& row, int first)
{
    return {row.value(first).toDouble(), row.value(first + 1).toDouble(), row.value(first + 2).toDouble(),
            row.value(first + 3).toDouble()};
}

} // namespace

AuditPeriod AuditPeriodFor(int choice, int year, int firstMonth)
{
    AuditPeriod p;
    p.choice = choice;
    p.firstMonth = std::clamp(firstMonth, 1, 12);
    if (choice == kClosingMonth) {
        // The closing period is the single day 31 December, a date it shares with December's own
        // vouchers. Dates cannot tell the two apart, which is why the voucher and third-party
        // selects also test the source codes.
        p.from = p.to = QDate(year, 12, 31);
    } else if (choice == kAuditWholeYear) {
        p.from = QDate(year, p.firstMonth, 1);
        p.to = QDate(year, 12, 31);
    } else {
        p.from = QDate(year, std::clamp(choice, 1, 12), 1);
        // One month on and one day back finds the last day whatever the month's length: choice 2
        // in 2024 ends on 29 February.
        p.to = p.from.addMonths(1).addDays(-1);
    }
    return p;
}

AuditColumns AuditColumnsFor(const AuditPeriod& period, bool stock)
{
    // Both branches give a temporary, and binding it to a const reference keeps it alive until the
    // function returns.
    const HistoryColumnStems& stems = stock ? StockValueStems() : HistoryColumnStems();
    AuditColumns c;
    if (period.closing()) {
        // In the closing period the stems decide the opening column alone; the other three names
        // are the same for stock and for the other histories.
        c.opening = {stems.balance};
        c.debits = {QStringLiteral("MDBCLOSE")};
        c.credits = {QStringLiteral("MCRCLOSE")};
        c.closing = {QStringLiteral("CLOSE")};
        return c;
    }
    // A single month makes first and last equal, so the loop runs once. A whole-year audit from
    // month 3 takes the opening of month 3, ten debit and ten credit columns, and the closing of
    // month 12.
    const int first = period.wholeYear() ? period.firstMonth : period.choice;
    const int last = period.wholeYear() ? 12 : period.choice;
    c.opening = {HistoryColumnsForMonth(first, stems).opening};
    for (int m = first; m <= last; ++m) {
        c.debits << HistoryColumnsForMonth(m, stems).debit;
        c.credits << HistoryColumnsForMonth(m, stems).credit;
    }
    c.closing = {HistoryColumnsForMonth(last, stems).closing};
    return c;
}

bool SameAmount(double a, double b)
{
    // Anything under a full cent counts as equal: 10.00 agrees with 10.009 but not with 10.01.
    return !beyond(a, b, 0.009);
}

namespace {

bool addsUp(const AuditFigures& f)
{
    // An opening of 100 with debits of 50 and credits of 30 must close at 120. Credit balances fit
    // the same formula when they are stored as negative amounts.
    return SameAmount(f.opening + f.debits - f.credits, f.closing);
}

} // namespace

bool HistoryAudit::agrees() const
{
    if (!addsUp(balances))
        return false;
    // A history closed from its balances is judged by its own arithmetic alone; its movements are
    // still read but do not count.
    return closedFromBalances ||
           (SameAmount(balances.debits, movements.debits) && SameAmount(balances.credits, movements.credits));
}

bool PartnerAccountAudit::agrees() const
{
    auto same = [](const AuditFigures& a, const AuditFigures& b) {
        return SameAmount(a.opening, b.opening) && SameAmount(a.debits, b.debits) && SameAmount(a.credits, b.credits) &&
               SameAmount(a.closing, b.closing);
    };
    auto moved = [this](const AuditFigures& a) {
        return SameAmount(a.debits, movements.debits) && SameAmount(a.credits, movements.credits);
    };
    // The arithmetic is tested on the ledger only, because the partner history must then match it
    // figure by figure. Documents are held against the partner history, not the ledger, so small
    // differences can add up along the chain: 10.000, 10.008 and 10.016 pass together.
    return addsUp(ledger) && moved(ledger) && moved(partner) && same(ledger, partner) &&
           (!hasDocuments || same(partner, documents));
}

bool GeneralAuditResult::clean() const
{
    // An error fails the result even when the lists are empty, since an audit that stopped early
    // has proved nothing. A page that was not requested stays empty and does not count against it.
    if (!error.isEmpty() || !vouchers.isEmpty())
        return false;
    for (const HistoryAudit& h : histories)
        if (!h.agrees())
            return false;
    for (const QList<PartnerAccountAudit>* page : {&customers, &suppliers, &inventory})
        for (const PartnerAccountAudit& a : *page)
            if (!a.agrees())
                return false;
    return true;
}

QList<HistoryAudit> AuditHistories(data::Connection& year, const GeneralAuditRun& run)
{
    const auto store = year.store();
    const MonthReposting engine(year, repostPeriod(run));
    const AuditColumns columns = AuditColumnsFor(run.period, false);
    QList<HistoryAudit> out;
    const std::pair<const char*, const char*> histories[] = {{"TBLKONHI", "CONTABILIDAD"},
                                                             {"TBLCTOHI", "CENTROS DE COSTO"},
                                                             {"TBLKONTH", "TERCEROS"},
                                                             {"TBLANAHI", "ANALISIS"}};
    for (const auto& [name, caption] : histories) {
        HistoryAudit h;
        h.table = QString::fromLatin1(name);
        h.caption = QString::fromLatin1(caption);
        // In the closing period the general ledger history is still compared with its movements;
        // the other three are excused from that.
        h.closedFromBalances = run.period.closing() && h.table != QLatin1String("TBLKONHI");
        const auto schema = store->schema(h.table);
        // An aggregate without GROUP BY returns one row even for an empty table, so the balances
        // are set once.
        store->executeRows(
            QStringLiteral("SELECT ") + sumsOf(*schema, columns) + QStringLiteral(" FROM ") + schema->view, {},
            [&h](const QSqlQuery& row) { h.balances = figuresAt(row, 0); }, h.table);
        auto movements = [&h](const QSqlQuery& row) {
            h.movements.debits = row.value(0).toDouble();
            h.movements.credits = row.value(1).toDouble();
        };
        // In the closing period the third parties take the engine's select below instead, because
        // ThirdPartyMovementsSql leaves out the closing vouchers.
        if (h.table == QLatin1String("TBLKONTH") && !run.period.closing()) {
            // The third parties' history moves by the lines whose posting
            // keeps their NIT, not by every line that carries one.
            store->executeRows(ThirdPartyMovementsSql(*store, run.valueDecimals), ThirdPartyMovementsValues(run), movements,
                               QStringLiteral("TBLKONTR"));
            out << h;
            continue;
        }
        const MonthReposting::GroupedLines lines = engine.GroupedMovements(h.table);
        // The engine's select is wrapped whole as a subquery and its groups are added into one
        // total. Its own values are the only ones to bind.
        store->executeRows(QStringLiteral("SELECT SUM(g.") + lines.debit + QStringLiteral("), SUM(g.") + lines.credit +
                               QStringLiteral(") FROM (") + lines.text + QStringLiteral(") g"),
                           lines.values, movements, QStringLiteral("TBLKONTR"));
        out << h;
    }
    return out;
}

QList<PartnerAccountAudit> AuditPartnerAccounts(data::Connection& year, const GeneralAuditRun& run, PartnerKind kind)
{
    const auto store = year.store();
    const QString interface = kind == PartnerKind::Customers   ? QString(kInterfaceReceivables)
                              : kind == PartnerKind::Suppliers ? QString(kInterfacePayables)
                                                               : QString(kInterfaceInventory);
    const QString history = kind == PartnerKind::Customers   ? QStringLiteral("TBLCLIHI")
                            : kind == PartnerKind::Suppliers ? QStringLiteral("TBLPRVHI")
                                                             : QStringLiteral("TBLINVHI");
    // The detail accounts of the interface, in code order.
    const QString accounts = QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE TIPOCTA = ? AND IFSECTA = ?");
    // These two values fill the question marks of the account list, both when it is run alone and
    // when byAccount uses it as a subquery.
    const QVariantList accountValues{QStringLiteral("D"), interface};
    QList<PartnerAccountAudit> out;
    QHash<QString, qsizetype> at;
    store->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB WHERE TIPOCTA = ? AND IFSECTA = ? "
                       "ORDER BY CDGOCTA"),
        accountValues,
        [&](const QSqlQuery& row) {
            PartnerAccountAudit a;
            a.account = row.value(0).toString();
            a.name = row.value(1).toString();
            a.hasDocuments = kind != PartnerKind::Inventory;
            // Taken before the append, so it is the index the new entry is about to get. An index
            // stays valid while the list grows, where a pointer might not.
            at.insert(a.account, out.size());
            out << a;
        },
        QStringLiteral("TBLKONCB"));
    // Without accounts of this interface there is nothing to compare, and the history queries are
    // spared.
    if (out.isEmpty())
        return out;

    // One grouped query per table over every account of the interface.
    auto byAccount = [&](const QString& table, const QString& accountColumn, bool stock,
                         AuditFigures PartnerAccountAudit::*into) {
        // The member pointer into says which set of figures to fill, so one query text serves the
        // ledger, the partner history and the documents.
        const auto schema = store->schema(table);
        const QString column = schema->column(accountColumn);
        store->executeRows(
            QStringLiteral("SELECT h.") + column + QStringLiteral(", ") +
                sumsOf(*schema, AuditColumnsFor(run.period, stock), QStringLiteral("h")) + QStringLiteral(" FROM ") +
                schema->view + QStringLiteral(" h WHERE h.") + column + QStringLiteral(" IN (") + accounts +
                QStringLiteral(") GROUP BY h.") + column,
            accountValues,
            [&](const QSqlQuery& row) {
                // Accounts without a row in the table get no group and keep their initial figures,
                // so a balance held on one side only shows up as a difference.
                const auto i = at.find(row.value(0).toString());
                if (i != at.end())
                    out[*i].*into = figuresAt(row, 1);
            },
            table);
    };
    // The ledger is read with the ordinary columns even for inventory; stock stems apply to the
    // stock history alone.
    byAccount(QStringLiteral("TBLKONHI"), QStringLiteral("CDGOCTA"), false, &PartnerAccountAudit::ledger);
    byAccount(history, QStringLiteral("CDGOCTA"), kind == PartnerKind::Inventory, &PartnerAccountAudit::partner);
    if (kind == PartnerKind::Customers)
        byAccount(QStringLiteral("TBLCLIFC"), QStringLiteral("CODKMFC"), false, &PartnerAccountAudit::documents);
    else if (kind == PartnerKind::Suppliers)
        byAccount(QStringLiteral("TBLPRVFC"), QStringLiteral("CODKMFP"), false, &PartnerAccountAudit::documents);

    // The lines as the recalculation posts them into the partner history,
    // by account.
    const MonthReposting engine(year, repostPeriod(run));
    // The engine's select may return several groups for one account, hence the second grouping by
    // K1. It is not limited to this interface, so groups of other accounts are dropped by the
    // look-up below.
    const MonthReposting::GroupedLines lines = engine.GroupedMovements(history);
    store->executeRows(
        QStringLiteral("SELECT g.K1, SUM(g.") + lines.debit + QStringLiteral("), SUM(g.") + lines.credit +
            QStringLiteral(") FROM (") + lines.text + QStringLiteral(") g GROUP BY g.K1"),
        lines.values,
        [&](const QSqlQuery& row) {
            const auto i = at.find(row.value(0).toString());
            if (i == at.end())
                return;
            out[*i].movements.debits = row.value(1).toDouble();
            out[*i].movements.credits = row.value(2).toDouble();
        },
        QStringLiteral("TBLKONTR"));
    return out;
}

QList<VoucherFinding> AuditVouchers(data::Connection& year, const GeneralAuditRun& run)
{
    const auto store = year.store();
    const MonthReposting engine(year, repostPeriod(run));
    const MonthReposting::GroupedLines lines = engine.GroupedMovements(QStringLiteral("TBLKONDC"));
    const auto headers = store->schema(QStringLiteral("TBLKONDC"));
    // The subquery stands before the WHERE in the text, so its values must be bound first,
    // followed by the dates and the closing sources.
    QVariantList values = lines.values;
    values << run.period.from << run.period.to << QString(kYearClosingSource) << QString(kClosingSource);
    // The left join keeps vouchers that have no lines: their sums become 0, and a header of 500 is
    // reported. Lines without a header do not appear. Outside the closing period NOT excludes the
    // two closing sources; in it the same test selects only them.
    const QString sql =
        QStringLiteral("SELECT h.FNTEDCT, h.PREFDCT, h.CBTEDCT, h.FECHDCT, h.SUDBDCT, h.SUCRDCT, h.USERDCT, "
                       "COALESCE(g.S1, 0), COALESCE(g.S2, 0) FROM ") +
        headers->view + QStringLiteral(" h LEFT JOIN (") + lines.text +
        QStringLiteral(") g ON g.K1 = h.FNTEDCT AND g.K2 = h.PREFDCT AND g.K3 = h.CBTEDCT "
                       "WHERE h.FECHDCT >= ? AND h.FECHDCT <= ? AND ") +
        (run.period.closing() ? QString() : QStringLiteral("NOT ")) +
        QStringLiteral("(h.FNTEDCT = ? OR h.FNTEDCT = ?) ORDER BY h.FNTEDCT, h.PREFDCT, h.CBTEDCT");
    QList<VoucherFinding> out;
    store->executeRows(
        sql, values,
        [&out](const QSqlQuery& row) {
            VoucherFinding f;
            f.debits = row.value(4).toDouble();
            f.credits = row.value(5).toDouble();
            const double d = row.value(7).toDouble();
            const double c = row.value(8).toDouble();
            // A voucher gets one finding, and imbalance wins. A header of 100 and 90 is unbalanced
            // whatever its lines say; one of 100 and 100 whose lines give 100 and 99.5 has
            // differing totals.
            if (beyond(f.debits, f.credits, 0.009))
                f.finding = kVoucherUnbalanced;
            else if (beyondLines(f.debits, d) || beyondLines(f.credits, c))
                f.finding = kVoucherTotalsDiffer;
            else
                return;
            f.source = row.value(0).toString();
            f.prefix = row.value(1).toString();
            f.number = row.value(2).toString();
            f.date = row.value(3).toDate();
            f.user = row.value(6).toString();
            out << f;
        },
        QStringLiteral("TBLKONDC"));
    return out;
}

GeneralAuditResult RunGeneralAudit(data::Connection& year, const GeneralAuditRun& run,
                                   const std::function<void(const QString&)>& progress)
{
    GeneralAuditResult result;
    auto step = [&progress](const QString& text) {
        // Calling an empty std::function throws, so a caller that wants no progress may pass an
        // empty one.
        if (progress)
            progress(text);
    };
    try {
        step(QStringLiteral("Auditoria de Saldos"));
        result.histories = AuditHistories(year, run);
        // Ties each switch to its partner kind, its list in the result and its progress text; the
        // order here is the order of the run.
        const std::tuple<bool, PartnerKind, QList<PartnerAccountAudit>*, const char*> pages[] = {
            {run.customers, PartnerKind::Customers, &result.customers, "Auditoria de Cartera"},
            {run.suppliers, PartnerKind::Suppliers, &result.suppliers, "Auditoria de Proveedores"},
            {run.inventory, PartnerKind::Inventory, &result.inventory, "Auditoria de Inventarios"}};
        for (const auto& [on, kind, into, caption] : pages) {
            if (!on)
                continue;
            step(QString::fromUtf8(caption));
            *into = AuditPartnerAccounts(year, run, kind);
        }
    } catch (const data::DataError&) {
        // The voucher audit is skipped after a failure here. Pages finished before it stay in the
        // result, so error has to be checked before they are read as complete.
        result.error = kAuditQueryFailed;
        return result;
    }
    // A separate try gives the vouchers their own message and leaves the balance pages intact.
    // Exceptions other than DataError pass through to the caller.
    try {
        step(QStringLiteral("Auditoria de Documentos"));
        result.vouchers = AuditVouchers(year, run);
    } catch (const data::DataError&) {
        result.error = kAuditPeriodFailed;
    }
    return result;
}

} // namespace zav
