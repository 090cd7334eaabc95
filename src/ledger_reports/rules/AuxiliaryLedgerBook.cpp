/*
 * Builds the auxiliary ledger of a range of accounts and lays it out as print lines. Entries come
 * either through a work table, which is filled and then read back sorted, or straight from
 * TBLKONTR; both ways end in bookOf, which groups them by account and adds balances, names and
 * third parties. The layout functions then walk those figures without querying again, keeping a
 * running balance as they go. Grouping and day totals compare neighbours only, so the entries must
 * arrive ordered by account and date.
 */
#include "ledger_reports/rules/AuxiliaryLedgerBook.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"
#include "platform/data/WorkTable.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace zav {

using data::QueryTemplate;

namespace {

const QString kAuxRangeSlot = QStringLiteral("cuentas");
const QString kAuxClosingSlot = QStringLiteral("cierre");
// readEntries takes these columns by position, 0 to 9, so a change of order here must be made
// there as well.
const char* const kAuxLineColumns =
    "CDGOCTA, FECHMVK, FNTEMVK, PREFMVK, CBTEMVK, DESCMVK, BENEMVK, NITBMVK, VRDBMVK, VRCRMVK";

// The order of the book: account, date (an account's empty line first),
// source and number, then the rest so that equal keys print alike.
QString auxiliaryOrder(const data::Dialect& d)
{
    QStringList terms;
    for (const char* column : {"CDGOCTA", "FECHMVK", "FNTEMVK", "CBTEMVK", "PREFMVK", "DESCMVK"})
        terms << d.orderByTerm(QString::fromLatin1(column));
    return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

PeriodColumns auxiliaryColumns(const AuxiliaryBookRequest& request)
{
    if (request.closingPeriod())
        return PeriodColumnsForMonths(13, 13);
    return PeriodColumnsForMonths(request.first.month(), request.last.month());
}

QList<AuxiliaryBookEntry> readEntries(const data::Store& store, const QString& sql, const QVariantList& values)
{
    QList<AuxiliaryBookEntry> entries;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            AuxiliaryBookEntry e;
            e.account = q.value(0).toString().trimmed();
            // An account kept without lines by the outer join arrives with null columns: empty
            // texts, amounts of 0 and no valid date. The missing date is what marks such an entry
            // later on.
            e.date = store.dialect().fromStoredValue(q.value(1), data::FieldType::Date).toDate();
            e.source = q.value(2).toString().trimmed();
            e.prefix = q.value(3).toString().trimmed();
            e.number = q.value(4).toString().trimmed();
            e.description = q.value(5).toString().trimmed();
            e.beneficiary = q.value(6).toString().trimmed();
            e.nit = q.value(7).toString().trimmed();
            e.debit = q.value(8).toDouble();
            e.credit = q.value(9).toDouble();
            entries << e;
        },
        QStringLiteral("TBLKONTR"));
    return entries;
}

// One history column of every account named, by account.
QHash<QString, double> historyColumn(const data::Store& store, const QString& column, int decimals)
{
    QHash<QString, double> out;
    // The column name is joined into the text, so one not known as a history column is turned
    // away; the empty result makes the accounts read 0.
    if (!IsHistoryColumn(column))
        return out;
    store.executeRows(
        QStringLiteral("SELECT CDGOCTA, SUM(") + column + QStringLiteral(") FROM TBLKONHI GROUP BY CDGOCTA"), {},
        [&](const QSqlQuery& q) { out.insert(q.value(0).toString().trimmed(), RoundToDecimals(q.value(1), decimals)); },
        QStringLiteral("TBLKONHI"));
    return out;
}

AuxiliaryBookFigures bookOf(data::Connection& year, const QList<AuxiliaryBookEntry>& entries,
                            const AuxiliaryBookRequest& request)
{
    const data::Store& store = *year.store();
    const PeriodColumns columns = auxiliaryColumns(request);
    AuxiliaryBookFigures figures;
    figures.openingColumn = columns.opening;
    figures.closingColumn = columns.closing;
    figures.decimals = request.decimals;
    const QHash<QString, double> opening = historyColumn(store, columns.opening, request.decimals);
    const QHash<QString, double> closing = historyColumn(store, columns.closing, request.decimals);
    // The movement of the first date's month before it, in the months.
    QHash<QString, double> before;
    if (!request.closingPeriod() && request.first.isValid()) {
        // The history opens at the start of the month, so a range starting on 15 March needs the
        // movement of 1 to 14 March added to it. Starting on the 1st makes the interval empty and
        // adds nothing.
        const QDate monthStart(request.first.year(), request.first.month(), 1);
        store.executeRows(
            QStringLiteral("SELECT CDGOCTA, SUM(VRDBMVK - VRCRMVK) FROM TBLKONTR WHERE FECHMVK >= ? AND FECHMVK < ? "
                           "GROUP BY CDGOCTA"),
            {store.dialect().toBindValue(monthStart), store.dialect().toBindValue(request.first)},
            [&](const QSqlQuery& q) { before.insert(q.value(0).toString().trimmed(), q.value(1).toDouble()); },
            QStringLiteral("TBLKONTR"));
    }
    // The third parties the lines name.
    QHash<QString, QString> parties;
    // Records the codes looked up, found or not, so that a missing third party is also queried
    // only once.
    QSet<QString> asked;
    for (const AuxiliaryBookEntry& e : entries) {
        if (e.nit.isEmpty() || asked.contains(e.nit))
            continue;
        asked.insert(e.nit);
        store.executeRows(
            QStringLiteral("SELECT NITBTCR, BENETCR FROM TBLKONTC WHERE NITBTCR = ?"), {e.nit},
            [&](const QSqlQuery& q) { parties.insert(e.nit, q.value(1).toString().trimmed()); },
            QStringLiteral("TBLKONTC"));
    }
    const ChartAncestry chart(year);
    for (AuxiliaryBookEntry e : entries) {
        // Only the last account is compared, so unsorted entries would open the same account twice
        // and split its totals.
        if (figures.accounts.isEmpty() || figures.accounts.last().code != e.account) {
            AuxiliaryBookAccount account;
            account.code = e.account;
            account.name = chart.nameOf(e.account);
            account.ancestors = chart.FillAncestorNames(e.account);
            // Accounts missing from either hash count as 0. An opening of 100 with 20 moved before
            // the first date gives 120.
            account.opening = RoundToDecimals(opening.value(e.account) + before.value(e.account), request.decimals);
            account.monthClose = closing.value(e.account);
            figures.accounts << account;
        }
        AuxiliaryBookAccount& account = figures.accounts.last();
        // A party is set only for a code found in TBLKONTC; an unknown code stays in nit and
        // prints no party line.
        if (parties.contains(e.nit)) {
            e.party = e.nit;
            e.partyName = parties.value(e.nit);
        }
        // Rounding at each addition keeps binary fractions from building up over many entries, and
        // adding 0.0 clears a negative zero.
        account.debits = RoundToDecimals(account.debits + e.debit, request.decimals) + 0.0;
        account.credits = RoundToDecimals(account.credits + e.credit, request.decimals) + 0.0;
        account.entries << e;
    }
    return figures;
}

} // namespace

QString AuxiliaryBookEntry::monthDay() const
{
    return date.isValid() ? date.toString(QStringLiteral("MM-dd")) : QString();
}

QList<data::FieldDef> AuxiliaryWorkTableFields()
{
    using data::FieldType;
    // The fields match kAuxLineColumns in name and order, as the table is read back by those
    // columns. Amounts keep four decimals here; rounding to the request's decimals waits until
    // bookOf.
    return {{QStringLiteral("CDGOCTA"), FieldType::Character, 20, 0},
            {QStringLiteral("FECHMVK"), FieldType::Date, 0, 0},
            {QStringLiteral("FNTEMVK"), FieldType::Character, 2, 0},
            {QStringLiteral("PREFMVK"), FieldType::Character, 2, 0},
            {QStringLiteral("CBTEMVK"), FieldType::Character, 6, 0},
            {QStringLiteral("DESCMVK"), FieldType::Character, 36, 0},
            {QStringLiteral("BENEMVK"), FieldType::Character, 36, 0},
            {QStringLiteral("NITBMVK"), FieldType::Character, 20, 0},
            {QStringLiteral("VRDBMVK"), FieldType::Numeric, 17, 4},
            {QStringLiteral("VRCRMVK"), FieldType::Numeric, 17, 4}};
}

QStringList AuxiliaryWorkTableKey()
{
    // These are the first four terms of auxiliaryOrder, in the same sequence, so the index follows
    // the order in which the table is read back.
    return {QStringLiteral("CDGOCTA"), QStringLiteral("FECHMVK"), QStringLiteral("FNTEMVK"), QStringLiteral("CBTEMVK")};
}

int FillAuxiliaryWorkTable(data::Connection& year, data::WorkTable& table, const AuxiliaryBookRequest& request)
{
    const data::Store& store = *year.store();
    const ClosingMovements rule = request.closingPeriod() ? ClosingMovements::Only : ClosingMovements::Excluded;
    const data::SqlFragment closing = ClosingMovementCondition(store, VoucherRows::Lines, rule);
    if (request.withBalances) {
        // Every history row of the range: with its lines when the account
        // moved in the working month, otherwise once with no line.
        QString moved;
        if (request.closingPeriod()) {
            moved = QStringLiteral("(A.MDBCLOSE <> 0 OR A.MCRCLOSE <> 0 OR A.CLOSE <> 0)");
        } else {
            const HistoryMonthColumns month = HistoryColumnsForMonth(request.workingMonth);
            moved = QStringLiteral("(A.") + month.debit + QStringLiteral(" <> 0 OR A.") + month.credit +
                    QStringLiteral(" <> 0)");
        }
        // The dates, the movement test and the closing rule sit in the ON clause, before WHERE. A
        // history row that fails them keeps its place with null line columns; moved to WHERE, they
        // would remove the accounts that had no movement.
        QueryTemplate sql{
            "SELECT A.CDGOCTA, B.FECHMVK, B.FNTEMVK, B.PREFMVK, B.CBTEMVK, B.DESCMVK, B.BENEMVK, B.NITBMVK,"
            " B.VRDBMVK, B.VRCRMVK",
            "FROM TBLKONHI A LEFT OUTER JOIN TBLKONTR B ON A.CDGOCTA = B.CDGOCTA",
            "AND B.FECHMVK >= :desde AND B.FECHMVK <= :hasta AND " + moved,
            QueryTemplate::slot(kAuxClosingSlot, QStringLiteral("AND")),
            QueryTemplate::slot(kAuxRangeSlot, QStringLiteral("WHERE A.CDGOCTA >= :ctaIni AND A.CDGOCTA <= :ctaFin")),
            QueryTemplate::slot(QStringLiteral("saldo"), QStringLiteral("AND A.SALDO <> 0"))};
        sql.bind(QStringLiteral("desde"), request.first).bind(QStringLiteral("hasta"), request.last);
        sql.on(kAuxClosingSlot, closing);
        if (!request.accounts.all()) {
            sql.on(kAuxRangeSlot, {{QStringLiteral("ctaIni"), request.accounts.from()},
                                   {QStringLiteral("ctaFin"), request.accounts.to()}});
            // The slot starts with AND, so it needs the WHERE of the range slot before it and is
            // turned on only together with it. From month 12 on it drops accounts whose SALDO is
            // 0.
            if (request.workingMonth >= 12)
                sql.on(QStringLiteral("saldo"));
        }
        const data::SqlFragment statement = sql.statement();
        return table.fill(statement.sql, statement.values);
    }
    // Without balances the lines alone are read, so an account with no line in the dates does not
    // appear in the book.
    QueryTemplate sql{
        QStringLiteral("SELECT ") + QLatin1String(kAuxLineColumns), "FROM TBLKONTR",
        "WHERE FECHMVK >= :desde AND FECHMVK <= :hasta", QueryTemplate::slot(kAuxClosingSlot, QStringLiteral("AND")),
        QueryTemplate::slot(kAuxRangeSlot, QStringLiteral("AND CDGOCTA >= :ctaIni AND CDGOCTA <= :ctaFin"))};
    sql.bind(QStringLiteral("desde"), request.first).bind(QStringLiteral("hasta"), request.last);
    sql.on(kAuxClosingSlot, closing);
    if (!request.accounts.all())
        sql.on(kAuxRangeSlot, {{QStringLiteral("ctaIni"), request.accounts.from()},
                               {QStringLiteral("ctaFin"), request.accounts.to()}});
    const data::SqlFragment statement = sql.statement();
    return table.fill(statement.sql, statement.values);
}

AuxiliaryBookFigures AuxiliaryBookFromWorkTable(data::Connection& year, const data::WorkTable& table,
                                                const AuxiliaryBookRequest& request)
{
    const data::Store& store = *year.store();
    // The table is read whole, since the filters were applied while filling it. The request must
    // be the one it was filled with, as bookOf takes the balance columns from it.
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(kAuxLineColumns) + QStringLiteral(" FROM ") +
                        table.name() + QLatin1Char(' ') + auxiliaryOrder(store.dialect());
    return bookOf(year, readEntries(store, sql, {}), request);
}

AuxiliaryBookFigures AuxiliaryBookThroughWorkTable(data::Connection& year, const AuxiliaryBookRequest& request,
                                                   const std::function<void()>& afterFill)
{
    // The table is local to this call and must be filled before it is read. afterFill runs between
    // the two, while the rows are in place.
    data::WorkTable table(year.store(), QStringLiteral("AUX"), AuxiliaryWorkTableFields());
    table.createIndex(AuxiliaryWorkTableKey());
    FillAuxiliaryWorkTable(year, table, request);
    if (afterFill)
        afterFill();
    return AuxiliaryBookFromWorkTable(year, table, request);
}

AuxiliaryBookFigures AuxiliaryBookFromLines(data::Connection& year, const AuxiliaryBookRequest& request)
{
    const data::Store& store = *year.store();
    // There is no closing slot in this statement, so closing vouchers within the dates are read
    // like the others. The record number comes last to give equal keys a fixed order.
    QueryTemplate sql{
        QStringLiteral("SELECT ") + QLatin1String(kAuxLineColumns), "FROM TBLKONTR",
        "WHERE FECHMVK >= :desde AND FECHMVK <= :hasta",
        QueryTemplate::slot(kAuxRangeSlot, QStringLiteral("AND CDGOCTA >= :ctaIni AND CDGOCTA <= :ctaFin")),
        auxiliaryOrder(store.dialect()) + QStringLiteral(", RECNO")};
    sql.bind(QStringLiteral("desde"), request.first).bind(QStringLiteral("hasta"), request.last);
    if (!request.accounts.all())
        sql.on(kAuxRangeSlot, {{QStringLiteral("ctaIni"), request.accounts.from()},
                               {QStringLiteral("ctaFin"), request.accounts.to()}});
    const data::SqlFragment statement = sql.statement();
    return bookOf(year, readEntries(store, statement.sql, statement.values), request);
}

QString AuxiliaryMonthCloseCaption(const QDate& last)
{
    // Months count from 1 and the list of names from 0, so March, month 3, takes entry 2. An
    // invalid date leaves the caption without a month.
    return QStringLiteral("Saldo al Cierre del Mes de ") +
           (last.isValid() ? MonthNames.value(last.month() - 1) : QString());
}

namespace {

AuxiliaryPrintLine printLine(AuxiliaryPrintKind kind, const QString& account, const QString& text = {})
{
    AuxiliaryPrintLine line;
    line.kind = kind;
    line.account = account;
    line.text = text;
    return line;
}

void accountHead(QList<AuxiliaryPrintLine>& out, const AuxiliaryBookAccount& a)
{
    // Walked backwards, so the last ancestor in the list prints first and the account itself
    // follows them.
    for (qsizetype i = a.ancestors.size() - 1; i >= 0; --i) {
        AuxiliaryPrintLine l = printLine(AuxiliaryPrintKind::Ancestor, a.code, a.ancestors[i].name);
        l.number = a.ancestors[i].code;
        out << l;
    }
    AuxiliaryPrintLine l = printLine(AuxiliaryPrintKind::Account, a.code, a.name);
    l.number = a.code;
    out << l;
    AuxiliaryPrintLine opening = printLine(AuxiliaryPrintKind::Opening, a.code, QStringLiteral("SALDO ANTERIOR"));
    opening.balance = a.opening;
    out << opening;
}

AuxiliaryPrintLine detailLine(const AuxiliaryBookEntry& e)
{
    AuxiliaryPrintLine l = printLine(AuxiliaryPrintKind::Detail, e.account, e.description);
    l.monthDay = e.monthDay();
    l.source = e.source;
    l.prefix = e.prefix;
    l.number = e.number;
    // An entry without a date stands for an account with no lines; its amounts are left unset
    // instead of being set to 0.
    if (e.date.isValid()) {
        l.debit = e.debit;
        l.credit = e.credit;
    }
    return l;
}

AuxiliaryPrintLine partyLine(const AuxiliaryBookEntry& e)
{
    AuxiliaryPrintLine l = printLine(AuxiliaryPrintKind::ThirdParty, e.account, e.partyName);
    // Reads the party without a test, so this may be called only for an entry whose party is set,
    // as accountLines does.
    l.number = *e.party;
    return l;
}

// The lines of an account, on paper (twin false) or the twin.
void accountLines(QList<AuxiliaryPrintLine>& out, const AuxiliaryBookAccount& a, const QDate& last, bool dayTotals,
                  bool twin, int decimals)
{
    accountHead(out, a);
    double running = a.opening;
    double dayDebit = 0, dayCredit = 0;
    for (qsizetype i = 0; i < a.entries.size(); ++i) {
        const AuxiliaryBookEntry& e = a.entries[i];
        // Updated for each entry, printed or not, so the balances below stay right. From an
        // opening of 100, a debit of 50 gives 150 and a credit of 30 then gives 120.
        running = RoundToDecimals(running + e.debit - e.credit, decimals) + 0.0;
        dayDebit += e.debit;
        dayCredit += e.credit;
        // The twin leaves out entries with no amounts, and their party lines with them; on paper
        // they print, the empty line of an unmoved account included.
        const bool printed = !twin || e.debit != 0 || e.credit != 0;
        if (printed) {
            AuxiliaryPrintLine l = detailLine(e);
            if (twin)
                l.balance = running;
            out << l;
            if (e.party)
                out << partyLine(e);
        }
        const bool dayEnds = i + 1 == a.entries.size() || a.entries[i + 1].date != e.date;
        if (dayEnds) {
            const bool movedBothWays = dayDebit != 0 && dayCredit != 0;
            // On paper a day total appears only on request. The twin also prints it for a day with
            // both sides: 50 debit and 30 credit get one, 50 debit alone does not.
            if (e.date.isValid() && (dayTotals || (twin && movedBothWays))) {
                AuxiliaryPrintLine total =
                    printLine(AuxiliaryPrintKind::DayTotal, a.code, QStringLiteral("TOTALES DIA"));
                total.debit = RoundToDecimals(dayDebit, decimals) + 0.0;
                total.credit = RoundToDecimals(dayCredit, decimals) + 0.0;
                total.balance = running;
                out << total;
            }
            // Cleared even if no total was printed, otherwise the amounts would run on into the
            // next day.
            dayDebit = dayCredit = 0;
        }
    }
    AuxiliaryPrintLine totals =
        printLine(AuxiliaryPrintKind::AccountTotal, a.code,
                  twin ? QStringLiteral("TOTALES DEBITO / CREDITO") : QStringLiteral("TOTALES DEBITO/CREDITO"));
    totals.debit = a.debits;
    totals.credit = a.credits;
    out << totals;
    AuxiliaryPrintLine monthClose = printLine(AuxiliaryPrintKind::MonthClose, a.code, AuxiliaryMonthCloseCaption(last));
    // This balance comes from the history column, while the current balance is the opening plus
    // the entries read, so the two can differ, for instance when the range stops before the month
    // ends.
    monthClose.balance = a.monthClose;
    AuxiliaryPrintLine current = printLine(AuxiliaryPrintKind::Current, a.code, QStringLiteral("SALDO ACTUAL"));
    current.balance = running;
    if (twin)
        out << current << monthClose;
    else
        out << monthClose << current;
}

// Paper and twin share this one walk; the twin flag alone sets their differences in entries,
// running balances, day totals and the order of the last two lines.
QList<AuxiliaryPrintLine> bookLines(const AuxiliaryBookFigures& figures, const QDate& last, bool dayTotals, bool twin)
{
    QList<AuxiliaryPrintLine> out;
    for (const AuxiliaryBookAccount& a : figures.accounts)
        accountLines(out, a, last, dayTotals, twin, figures.decimals);
    return out;
}

} // namespace

QList<AuxiliaryPrintLine> AuxiliaryPaperLines(const AuxiliaryBookFigures& figures, const QDate& last, bool dayTotals)
{
    return bookLines(figures, last, dayTotals, false);
}

QList<AuxiliaryPrintLine> AuxiliaryTwinLines(const AuxiliaryBookFigures& figures, const QDate& last, bool dayTotals)
{
    return bookLines(figures, last, dayTotals, true);
}

} // namespace zav
