/*
 * Reads voucher lines or voucher headers in document order and cuts the ordered rows into runs of
 * equal key, with rounded sums for each run. The SQL order and the grouping depend on each other:
 * a run only joins neighbouring rows, so the query must bring the rows of one voucher or source
 * together. The journal and the processed movement share one line query and one multi-level
 * grouping, and differ in their keys and dates. The document listing has its own query and a
 * single level.
 */
#include "ledger_reports/rules/JournalListings.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav {

using data::QueryTemplate;

namespace {

const QString kListingClosingSlot = QStringLiteral("cierre");
const QString kListingSourcesSlot = QStringLiteral("fuentes");

QDate listingDate(const data::Store& store, const QVariant& value)
{
    return store.dialect().fromStoredValue(value, data::FieldType::Date).toDate();
}

// Document order: the key's parts, then as the rows were written.
QString listingDocumentOrder(const data::Dialect& d, const QStringList& key)
{
    // The record number comes last as the tie-breaker: the lines of one voucher share the whole
    // key, and without it their order would be left to the database.
    QStringList terms;
    for (const QString& part : key)
        terms << d.orderByTerm(part);
    terms << data::Dialect::recnoColumn();
    return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

// Takes the lines by value and moves them into the result. The keys run from the outermost level
// inwards, and each of them gives one entry in levels.
GroupedJournalLines listingRuns(QList<JournalLine> lines, const QList<std::function<QString(const JournalLine&)>>& keys,
                                int decimals)
{
    GroupedJournalLines out;
    out.lines = std::move(lines);
    // Bound after the move, since the parameter no longer holds the rows; the lambdas below read
    // through this reference.
    const QList<JournalLine>& all = out.lines;
    const auto amounts = [&all](int row) { return DebitCredit{all[row].debit, all[row].credit}; };
    // Each level's key holds the keys of the levels around it, so an outer
    // change ends the runs inside it.
    for (qsizetype level = 0; level < keys.size(); ++level)
        out.levels << RunsOf(
            int(all.size()),
            [&all, &keys, level](int row) {
                QStringList parts;
                for (qsizetype l = 0; l <= level; ++l)
                    parts << keys[l](all[row]);
                // The separator keeps neighbouring parts from running together: "A" with "BC" and
                // "AB" with "C" would otherwise make the same key.
                return parts.join(QChar(0x1f));
            },
            amounts, decimals);
    // The grand total adds the unrounded lines, not the runs. At two decimals, two runs of 0.004
    // each show 0.00 while the total of 0.008 shows 0.01.
    for (const JournalLine& line : all) {
        out.total.debit += line.debit;
        out.total.credit += line.credit;
    }
    // Adding 0.0 makes a negative zero left by the rounding a plain zero.
    out.total.debit = RoundToDecimals(out.total.debit, decimals) + 0.0;
    out.total.credit = RoundToDecimals(out.total.credit, decimals) + 0.0;
    return out;
}

} // namespace

QString CodeSpan::storedForm(const QString& code)
{
    // Only blanks at the end are cut: leading blanks and other white space stay, as they count in
    // the comparison. A code of nothing but blanks becomes empty.
    qsizetype end = code.size();
    while (end > 0 && code[end - 1] == QLatin1Char(' '))
        --end;
    return code.left(end);
}

ClosingMovements ClosingMovementsOf(const PostingContext& context)
{
    return context.inClosingPeriod() ? ClosingMovements::Only : ClosingMovements::Excluded;
}

data::SqlFragment ClosingMovementCondition(const data::Store& store, VoucherRows rows, ClosingMovements rule)
{
    // The empty fragment must not be put into a slot that begins with AND; the queries here test
    // for Any first and leave the slot out.
    if (rule == ClosingMovements::Any)
        return {};
    // rows picks both the filter and the table it is compiled for, so it has to match the table of
    // the query that receives the condition.
    const BoundFilter filter = ClosingMovementFilter(rows, rule == ClosingMovements::Only);
    return QueryTemplate::compiledFilter(
        store, rows == VoucherRows::Lines ? QStringLiteral("TBLKONTR") : QStringLiteral("TBLKONDC"), filter.expression,
        filter.params);
}

RowRuns RunsOf(int rows, const std::function<QString(int)>& key, const std::function<DebitCredit(int)>& amounts,
               int decimals)
{
    RowRuns out;
    for (int row = 0; row < rows; ++row) {
        const QString k = key(row);
        // Only the last run is compared, so a key that comes back later opens a new run. Keys A A
        // B A give three runs with counts 2, 1, 1, and runOfRow holds 0 0 1 2.
        if (out.runs.isEmpty() || out.runs.last().key != k)
            out.runs.append(RowRun{k, row, 0, {}});
        // Taken after the append, which may move the list's storage and would leave an earlier
        // reference dangling.
        RowRun& run = out.runs.last();
        ++run.count;
        const DebitCredit a = amounts(row);
        run.sums.debit += a.debit;
        run.sums.credit += a.credit;
        out.runOfRow << int(out.runs.size()) - 1;
    }
    // Rounding waits until a run is complete, so fractions below the last decimal are not lost row
    // by row. No rows give no runs.
    for (RowRun& run : out.runs) {
        run.sums.debit = RoundToDecimals(run.sums.debit, decimals) + 0.0;
        run.sums.credit = RoundToDecimals(run.sums.credit, decimals) + 0.0;
    }
    return out;
}

QList<JournalLine> VoucherLinesBetween(data::Connection& year, const QDate& first, const QDate& last,
                                       ClosingMovements rule)
{
    const data::Store& store = *year.store();
    // The columns are read back by position below, so a change in this list must be made in the
    // row handler too.
    QueryTemplate sql{"SELECT FNTEMVK, PREFMVK, CBTEMVK, FECHMVK, CDGOCTA, CDGOINT, DESCMVK, NITBMVK, USERMVK,"
                      " FCORMVK, VRDBMVK, VRCRMVK",
                      "FROM TBLKONTR", "WHERE FECHMVK >= :desde AND FECHMVK <= :hasta",
                      QueryTemplate::slot(kListingClosingSlot, QStringLiteral("AND")),
                      listingDocumentOrder(store.dialect(), {"FNTEMVK", "PREFMVK", "CBTEMVK"})};
    sql.bind(QStringLiteral("desde"), first).bind(QStringLiteral("hasta"), last);
    // The slot supplies the AND, and the condition brings its own bound values with it. For Any
    // the slot is left out and closing movements come along with the rest.
    if (rule != ClosingMovements::Any)
        sql.on(kListingClosingSlot, ClosingMovementCondition(store, VoucherRows::Lines, rule));
    const data::SqlFragment statement = sql.statement();
    QList<JournalLine> lines;
    store.executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            JournalLine l;
            l.source = q.value(0).toString();
            l.prefix = q.value(1).toString();
            l.number = q.value(2).toString();
            l.date = listingDate(store, q.value(3));
            l.account = q.value(4).toString();
            l.item = q.value(5).toString();
            l.description = q.value(6).toString();
            l.thirdParty = q.value(7).toString();
            l.user = q.value(8).toString();
            l.recorded = listingDate(store, q.value(9));
            // Amounts stay as stored; rounding is left to whoever sums them.
            l.debit = q.value(10).toDouble();
            l.credit = q.value(11).toDouble();
            lines.append(l);
        },
        QStringLiteral("TBLKONTR"));
    return lines;
}

GroupedJournalLines JournalBookLines(data::Connection& year, const PostingContext& context)
{
    // The closing rule follows the session: in the closing period only closing movements are
    // listed, in a month none of them.
    return listingRuns(
        VoucherLinesBetween(year, context.periodStart, context.periodEnd, ClosingMovementsOf(context)),
        {[](const JournalLine& l) { return l.source; }, [](const JournalLine& l) { return l.voucher(); }},
        context.valueDecimals);
}

GroupedJournalLines ProcessedMovementLines(data::Connection& year, const QDate& first, const QDate& last,
                                           ClosingMovements rule, int decimals)
{
    // Since the lines are not sorted by date, one date can head several runs: lines dated the 5th,
    // 6th and 5th give three date runs, each with its own sums.
    return listingRuns(VoucherLinesBetween(year, first, last, rule),
                       {[](const JournalLine& l) { return l.date.toString(Qt::ISODate); },
                        [](const JournalLine& l) { return l.source; },
                        [](const JournalLine& l) { return l.voucher(); }},
                       decimals);
}

DocumentListing DocumentList(data::Connection& year, const CodeSpan& sources, const QDate& first, const QDate& last,
                             ClosingMovements rule, int decimals)
{
    const data::Store& store = *year.store();
    // Both optional conditions sit in slots and are switched on below only when they apply. As
    // above, the handler reads the columns by position.
    QueryTemplate sql{
        "SELECT FNTEDCT, PREFDCT, CBTEDCT, FECHDCT, DESCDCT, STATDCT, USERDCT, SUDBDCT, SUCRDCT,"
        " NUMADCT, BENEDCT, CUENDCT, BANCDCT, CHEQDCT",
        "FROM TBLKONDC",
        "WHERE FECHDCT >= :desde AND FECHDCT <= :hasta",
        QueryTemplate::slot(kListingSourcesSlot, QStringLiteral("AND FNTEDCT >= :fteIni AND FNTEDCT <= :fteFin")),
        QueryTemplate::slot(kListingClosingSlot, QStringLiteral("AND")),
        listingDocumentOrder(store.dialect(), {"FNTEDCT", "PREFDCT", "CBTEDCT"})};
    sql.bind(QStringLiteral("desde"), first).bind(QStringLiteral("hasta"), last);
    // Whether there is a range is decided by its first end alone. Both ends are inclusive and
    // compared without their trailing blanks, so equal ends select a single source.
    if (!sources.all())
        sql.on(kListingSourcesSlot,
               {{QStringLiteral("fteIni"), sources.from()}, {QStringLiteral("fteFin"), sources.to()}});
    if (rule != ClosingMovements::Any)
        sql.on(kListingClosingSlot, ClosingMovementCondition(store, VoucherRows::Headers, rule));
    const data::SqlFragment statement = sql.statement();
    DocumentListing out;
    store.executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            DocumentHeader h;
            h.source = q.value(0).toString();
            h.prefix = q.value(1).toString();
            h.number = q.value(2).toString();
            h.date = listingDate(store, q.value(3));
            h.description = q.value(4).toString();
            h.status = q.value(5).toString();
            h.user = q.value(6).toString();
            h.debit = q.value(7).toDouble();
            h.credit = q.value(8).toDouble();
            h.lines = q.value(9).toDouble();
            h.thirdParty = q.value(10).toString();
            h.account = q.value(11).toString();
            h.bank = q.value(12).toString();
            h.cheque = q.value(13).toString();
            out.headers.append(h);
        },
        QStringLiteral("TBLKONDC"));
    const QList<DocumentHeader>& headers = out.headers;
    // Headers arrive ordered by source, so a source forms one run here. The amounts are those
    // stored in the header; the voucher's lines are not read.
    out.sources = RunsOf(
        int(headers.size()), [&headers](int row) { return headers[row].source; },
        [&headers](int row) {
            return DebitCredit{headers[row].debit, headers[row].credit};
        },
        decimals);
    // This total adds the rounded sums of the sources, unlike that of the line listings, so it
    // matches the source totals. The rounding that follows only removes the binary residue of the
    // additions.
    for (const RowRun& run : out.sources.runs) {
        out.total.debit += run.sums.debit;
        out.total.credit += run.sums.credit;
    }
    out.total.debit = RoundToDecimals(out.total.debit, decimals) + 0.0;
    out.total.credit = RoundToDecimals(out.total.credit, decimals) + 0.0;
    return out;
}

} // namespace zav
