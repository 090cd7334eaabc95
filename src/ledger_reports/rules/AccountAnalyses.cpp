/*
 * Reads voucher lines from TBLKONTR and sums them by account and third party, or by account and
 * cost centre. Each analysis builds a QueryTemplate, switches on the optional range or code
 * clauses, binds the dates and walks the sorted rows, opening a new group when the code changes.
 * Two third-party analyses share one row reader and so must select their columns in the same
 * order. The cost-centre analysis runs two statements and joins them in memory. The grid functions
 * build a statement with its values and leave running it to the caller.
 */
#include "ledger_reports/rules/AccountAnalyses.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <stdexcept>

namespace zav {

using data::QueryTemplate;

namespace {

// Slot names tie an optional clause in a template to the on() call that activates it, so both
// sides use these constants.
const QString kAnalysisAccountSlot = QStringLiteral("cuentas");
const QString kAnalysisPartySlot = QStringLiteral("terceros");
const QString kAnalysisCentreSlot = QStringLiteral("centros");
// analysisLineOf reads these nine columns by position, 0 to 8, and the statements append their own
// from 9 on. Adding or moving a column here shifts all those indexes.
const QString kAnalysisLineColumns =
    QStringLiteral("A.CDGOCTA, A.NITBMVK, A.FNTEMVK, A.PREFMVK, A.CBTEMVK, A.FECHMVK, A.DESCMVK, A.VRDBMVK, A.VRCRMVK");

// Column names go into the statement's text: only the histories' own.
QString analysisColumn(const QString& column)
{
    // Throwing here stops the report before any statement containing the name is built.
    if (!IsHistoryColumn(column))
        throw std::invalid_argument("not a history column: " + column.toStdString());
    return column;
}

double analysisRounded(double value, int decimals)
{
    // Adding 0.0 turns a negative zero into a plain zero: -0.004 rounded to two decimals can give
    // -0.0, which would print with a minus sign.
    return RoundToDecimals(value, decimals) + 0.0;
}

AnalysisLine analysisLineOf(const QSqlQuery& q, int decimals)
{
    AnalysisLine l;
    // Codes are trimmed so that padding in the stored text does not split a group or miss a lookup
    // by code. A NULL text reads as empty and a NULL amount as 0.
    l.account = q.value(0).toString().trimmed();
    l.party = q.value(1).toString().trimmed();
    l.source = q.value(2).toString().trimmed();
    l.prefix = q.value(3).toString().trimmed();
    l.number = q.value(4).toString().trimmed();
    l.date = q.value(5).toDate();
    l.description = q.value(6).toString().trimmed();
    // Amounts are rounded line by line, before any sum, so the totals add up the figures the lines
    // show.
    l.debit = analysisRounded(q.value(7).toDouble(), decimals);
    l.credit = analysisRounded(q.value(8).toDouble(), decimals);
    return l;
}

void analysisRange(QueryTemplate& sql, const QString& slot, const CodeSpan& span, const QString& from, const QString& to)
{
    // A span that takes all codes leaves the slot off. The two parameter names must be the ones
    // written in the slot's clause.
    if (!span.all())
        sql.on(slot, {{from, span.from()}, {to, span.to()}});
}

// The lines of the statement (line columns, party name, opening, closing,
// account name) by account and third party, with their sums.
AccountPartyFigures analysisAccountParty(data::Connection& year, const QueryTemplate& sql, const AnalysisColumns& columns,
                                     int decimals)
{
    AccountPartyFigures figures;
    figures.columns = columns;
    const data::SqlFragment statement = sql.statement();
    year.store()->executeRows(
        statement.sql, statement.values,
        [&](const QSqlQuery& q) {
            const AnalysisLine line = analysisLineOf(q, decimals);
            // A row is compared with the last group alone, so this depends on the statement's
            // ORDER BY account, then third party. Rows 1105/A, 1105/B, 1110/A give two accounts,
            // the first with two parties; out of order, an account would appear twice.
            if (figures.accounts.isEmpty() || figures.accounts.last().account != line.account)
                figures.accounts.append({line.account, q.value(12).toString().trimmed(), 0, 0, {}});
            AccountPartyLines& account = figures.accounts.last();
            // The name and both balances are taken from the party's first row. The join repeats
            // the balances on each of its lines, so adding them per row would multiply them. A
            // party without a history row gets 0 for both.
            if (account.parties.isEmpty() || account.parties.last().party != line.party)
                account.parties.append({line.party, q.value(9).toString().trimmed(),
                                        analysisRounded(q.value(10).toDouble(), decimals),
                                        analysisRounded(q.value(11).toDouble(), decimals), 0, 0, {}});
            PartyLines& party = account.parties.last();
            party.lines << line;
            party.debits += line.debit;
            party.credits += line.credit;
        },
        QStringLiteral("TBLKONTR"));
    // Sums are rounded again at each level, party, account, then report, because adding decimals
    // in binary drifts: 0.1 + 0.2 gives 0.30000000000000004. Each level adds the rounded figures
    // of the one below, so the printed totals agree with each other.
    for (AccountPartyLines& a : figures.accounts) {
        for (PartyLines& p : a.parties) {
            p.debits = analysisRounded(p.debits, decimals);
            p.credits = analysisRounded(p.credits, decimals);
            a.debits += p.debits;
            a.credits += p.credits;
        }
        a.debits = analysisRounded(a.debits, decimals);
        a.credits = analysisRounded(a.credits, decimals);
        figures.debits += a.debits;
        figures.credits += a.credits;
    }
    figures.debits = analysisRounded(figures.debits, decimals);
    figures.credits = analysisRounded(figures.credits, decimals);
    return figures;
}

} // namespace

AnalysisColumns TransactionsBalanceColumns(const QDate& from, const QDate& to)
{
    // The days play no part: 10 March to 20 April takes March's opening column and April's balance
    // column, while the lines are still cut by day.
    return {OpeningColumnForMonth(from.month()), BalanceColumnForMonth(to.month())};
}

AccountPartyFigures AccountThirdPartyTransactions(data::Connection& year, const CodeSpan& accounts,
                                                  const CodeSpan& parties, const QDate& from, const QDate& to,
                                                  int decimals)
{
    const AnalysisColumns columns = TransactionsBalanceColumns(from, to);
    // Positions 9 to 12 are the party's name, opening, closing and the account's name, as
    // analysisAccountParty expects. The plain JOIN drops lines whose third party has no master
    // row; the LEFT JOINs keep lines lacking a history or chart row. RECNO settles the order of
    // lines on the same date.
    QueryTemplate sql{
        "SELECT " + kAnalysisLineColumns + ", B.BENETCR, H." + analysisColumn(columns.opening) + ", H." +
            analysisColumn(columns.closing) + ", C.NOMBCTA",
        "FROM TBLKONTR A JOIN TBLKONTC B ON A.NITBMVK = B.NITBTCR",
        "LEFT JOIN TBLKONTH H ON H.CDGOCTA = A.CDGOCTA AND H.NITBCTA = A.NITBMVK",
        "LEFT JOIN TBLKONCB C ON C.CDGOCTA = A.CDGOCTA",
        "WHERE A.FECHMVK >= :desde AND A.FECHMVK <= :hasta",
        QueryTemplate::slot(kAnalysisAccountSlot, QStringLiteral("AND A.CDGOCTA >= :ctaIni AND A.CDGOCTA <= :ctaFin")),
        QueryTemplate::slot(kAnalysisPartySlot, QStringLiteral("AND B.NITBTCR >= :terIni AND B.NITBTCR <= :terFin")),
        "ORDER BY A.CDGOCTA, A.NITBMVK, A.FECHMVK, A.RECNO"};
    sql.bind(QStringLiteral("desde"), from).bind(QStringLiteral("hasta"), to);
    analysisRange(sql, kAnalysisAccountSlot, accounts, QStringLiteral("ctaIni"), QStringLiteral("ctaFin"));
    analysisRange(sql, kAnalysisPartySlot, parties, QStringLiteral("terIni"), QStringLiteral("terFin"));
    return analysisAccountParty(year, sql, columns, decimals);
}

AnalysisColumns AccountPartyBalanceColumns(const QDate& from, const QDate& to)
{
    const int month = from.month();
    // December has no next month to read an opening from, so it ends in SALDO, as does a period
    // closing on 31 December. March gives the openings of months 3 and 4; 1 January to 31 December
    // gives January's opening and SALDO. Otherwise the closing column follows the first date's
    // month, which suits a period of one month.
    const bool yearEnd = month == 12 || (to.month() == 12 && to.day() == 31);
    return {OpeningColumnForMonth(month), yearEnd ? QStringLiteral("SALDO") : OpeningColumnForMonth(month + 1)};
}

AccountPartyFigures AccountThirdPartyAnalysis(data::Connection& year, const QString& account, const QString& party,
                                              const QDate& from, const QDate& to, int decimals)
{
    const AnalysisColumns columns = AccountPartyBalanceColumns(from, to);
    // BENEMVK from the line stands at position 9, where the transactions statement has the
    // master's name, so the same reader serves both. The name shown is therefore that of the
    // party's first line in date order.
    QueryTemplate sql{
        "SELECT " + kAnalysisLineColumns + ", A.BENEMVK, H." + analysisColumn(columns.opening) + ", H." +
            analysisColumn(columns.closing) + ", C.NOMBCTA",
        "FROM TBLKONTR A",
        "LEFT JOIN TBLKONTH H ON H.CDGOCTA = A.CDGOCTA AND H.NITBCTA = A.NITBMVK",
        "LEFT JOIN TBLKONCB C ON C.CDGOCTA = A.CDGOCTA",
        "WHERE A.FECHMVK >= :desde AND A.FECHMVK <= :hasta AND A.NITBMVK <> :vacio",
        QueryTemplate::slot(kAnalysisAccountSlot, QStringLiteral("AND A.CDGOCTA = :cta")),
        QueryTemplate::slot(kAnalysisPartySlot, QStringLiteral("AND A.NITBMVK = :nit")),
        "ORDER BY A.CDGOCTA, A.NITBMVK, A.FECHMVK, A.RECNO"};
    sql.bind(QStringLiteral("desde"), from).bind(QStringLiteral("hasta"), to).bind(QStringLiteral("vacio"), QString());
    // One code is matched by equality, after storedForm brings it to the form held in the table. A
    // blank code leaves its slot off: an account with a blank third party lists all of that
    // account's parties.
    if (!account.trimmed().isEmpty())
        sql.on(kAnalysisAccountSlot, {{QStringLiteral("cta"), CodeSpan::storedForm(account)}});
    if (!party.trimmed().isEmpty())
        sql.on(kAnalysisPartySlot, {{QStringLiteral("nit"), CodeSpan::storedForm(party)}});
    return analysisAccountParty(year, sql, columns, decimals);
}

data::SqlFragment AccountThirdPartyGridStatement(const QString& account, const QString& party, const QDate& from,
                                                 const QDate& to)
{
    // The date, account and third-party conditions repeat those of AccountThirdPartyAnalysis, so a
    // change to one belongs in the other if grid and report are to list the same lines. There is
    // no ORDER BY, so the row order is not fixed.
    QueryTemplate sql{"SELECT * FROM TBLKONTR", "WHERE FECHMVK >= :desde AND FECHMVK <= :hasta",
                      QueryTemplate::slot(kAnalysisAccountSlot, QStringLiteral("AND CDGOCTA = :cta")),
                      QueryTemplate::slot(kAnalysisPartySlot, QStringLiteral("AND NITBMVK = :nit")),
                      "AND NITBMVK <> :vacio"};
    sql.bind(QStringLiteral("desde"), from).bind(QStringLiteral("hasta"), to).bind(QStringLiteral("vacio"), QString());
    if (!account.trimmed().isEmpty())
        sql.on(kAnalysisAccountSlot, {{QStringLiteral("cta"), CodeSpan::storedForm(account)}});
    if (!party.trimmed().isEmpty())
        sql.on(kAnalysisPartySlot, {{QStringLiteral("nit"), CodeSpan::storedForm(party)}});
    return sql.statement();
}

CostCentreAnalysis AccountCostCentreAnalysis(data::Connection& year, const CodeSpan& accounts, const CodeSpan& centres,
                                             const QDate& from, const QDate& to, int decimals)
{
    CostCentreAnalysis figures;
    figures.from = from;
    figures.to = to;
    // The column name passes the whitelist before it is put into the master statement's text.
    figures.openingColumn = analysisColumn(OpeningColumnForMonth(from.month()));
    // A range takes part only when both its ends are given.
    const bool accountRange = !accounts.first.trimmed().isEmpty() && !accounts.last.trimmed().isEmpty();
    const bool centreRange = !centres.first.trimmed().isEmpty() && !centres.last.trimmed().isEmpty();

    // The history table drives the report: a centre with a balance but no lines in the dates still
    // gets its entry, and the lines are attached to these rows afterwards.
    QueryTemplate master{
        "SELECT H.CDGOCTA, H.CDGOCTO, H." + figures.openingColumn + ", C.NOMBCTA, T.NOMBCCTO",
        "FROM TBLCTOHI H LEFT JOIN TBLKONCB C ON C.CDGOCTA = H.CDGOCTA",
        "LEFT JOIN TBLCTOCB T ON T.CDGOCCTO = H.CDGOCTO", "WHERE H.CDGOCTO <> :vacio",
        QueryTemplate::slot(kAnalysisAccountSlot, QStringLiteral("AND H.CDGOCTA >= :ctaIni AND H.CDGOCTA <= :ctaFin")),
        QueryTemplate::slot(kAnalysisCentreSlot, QStringLiteral("AND H.CDGOCTO >= :ctoIni AND H.CDGOCTO <= :ctoFin")),
        "ORDER BY H.CDGOCTA, H.CDGOCTO"};
    QueryTemplate lines{
        "SELECT " + kAnalysisLineColumns + ", A.CDGOCCTO", "FROM TBLKONTR A",
        "WHERE A.FECHMVK >= :desde AND A.FECHMVK <= :hasta AND A.CDGOCCTO <> :vacio",
        QueryTemplate::slot(kAnalysisAccountSlot, QStringLiteral("AND A.CDGOCTA >= :ctaIni AND A.CDGOCTA <= :ctaFin")),
        QueryTemplate::slot(kAnalysisCentreSlot, QStringLiteral("AND A.CDGOCCTO >= :ctoIni AND A.CDGOCCTO <= :ctoFin")),
        "ORDER BY A.CDGOCTA, A.CDGOCCTO, A.FECHMVK, A.RECNO"};
    master.bind(QStringLiteral("vacio"), QString());
    lines.bind(QStringLiteral("vacio"), QString()).bind(QStringLiteral("desde"), from).bind(QStringLiteral("hasta"), to);
    // Both statements use the same slot and parameter names, so one loop narrows them alike. If
    // only one were narrowed, centres would print without their lines or lines would be read for
    // nothing.
    for (QueryTemplate* sql : {&master, &lines}) {
        if (accountRange)
            analysisRange(*sql, kAnalysisAccountSlot, accounts, QStringLiteral("ctaIni"), QStringLiteral("ctaFin"));
        if (centreRange)
            analysisRange(*sql, kAnalysisCentreSlot, centres, QStringLiteral("ctoIni"), QStringLiteral("ctoFin"));
    }

    // Lines by trimmed account and centre. It has to be filled before the master rows are read,
    // since those take their lines from it.
    QHash<QPair<QString, QString>, QList<AnalysisLine>> moved;
    const data::SqlFragment lineStatement = lines.statement();
    year.store()->executeRows(
        lineStatement.sql, lineStatement.values,
        [&](const QSqlQuery& q) {
            // Position 9 is the cost centre in this statement. The amounts are already rounded
            // when tested, so a debit of 0.004 at two decimals counts as none.
            const AnalysisLine line = analysisLineOf(q, decimals);
            // A line with neither debit nor credit is not printed.
            if (line.debit != 0 || line.credit != 0)
                moved[{line.account, q.value(9).toString().trimmed()}] << line;
        },
        QStringLiteral("TBLKONTR"));

    const data::SqlFragment masterStatement = master.statement();
    year.store()->executeRows(
        masterStatement.sql, masterStatement.values,
        [&](const QSqlQuery& q) {
            const QString account = q.value(0).toString().trimmed();
            // The same grouping by last account as in analysisAccountParty, relying on the
            // master's ORDER BY. The three zeros are the account's opening, debits and credits,
            // summed after the reading.
            if (figures.accounts.isEmpty() || figures.accounts.last().account != account)
                figures.accounts.append({account, q.value(3).toString().trimmed(), 0, 0, 0, {}});
            CentreLines centre;
            centre.centre = q.value(1).toString().trimmed();
            centre.name = q.value(4).toString().trimmed();
            centre.opening = analysisRounded(q.value(2).toDouble(), decimals);
            // value() returns an empty list for a pair without lines and adds nothing to the hash.
            centre.lines = moved.value({account, centre.centre});
            // The list still shares its data with the one in the hash; as_const keeps the loop
            // from detaching it into a full copy.
            for (const AnalysisLine& l : std::as_const(centre.lines)) {
                centre.debits += l.debit;
                centre.credits += l.credit;
            }
            centre.debits = analysisRounded(centre.debits, decimals);
            centre.credits = analysisRounded(centre.credits, decimals);
            figures.accounts.last().centres << centre;
        },
        QStringLiteral("TBLCTOHI"));
    // Here the account's opening is the sum of its centres' openings, unlike the third-party
    // analysis, whose accounts carry no balance. With an opening of 100, debits of 50 and credits
    // of 30, newBalance() gives 120. The report's own totals cover debits and credits alone.
    for (AccountCentreLines& a : figures.accounts) {
        for (const CentreLines& c : std::as_const(a.centres)) {
            a.opening += c.opening;
            a.debits += c.debits;
            a.credits += c.credits;
        }
        a.opening = analysisRounded(a.opening, decimals);
        a.debits = analysisRounded(a.debits, decimals);
        a.credits = analysisRounded(a.credits, decimals);
        figures.debits += a.debits;
        figures.credits += a.credits;
    }
    figures.debits = analysisRounded(figures.debits, decimals);
    figures.credits = analysisRounded(figures.credits, decimals);
    return figures;
}

data::SqlFragment CostCentreGridStatement(const CodeSpan& accounts, const CodeSpan& centres, const QDate& from,
                                          const QDate& to)
{
    QueryTemplate sql{"SELECT * FROM TBLKONTR",
                      "WHERE FECHMVK >= :desde AND FECHMVK <= :hasta AND CDGOCCTO <> :vacio",
                      QueryTemplate::slot(kAnalysisAccountSlot, QStringLiteral("AND CDGOCTA >= :ctaIni AND CDGOCTA <= :ctaFin")),
                      QueryTemplate::slot(kAnalysisCentreSlot, QStringLiteral("AND CDGOCCTO >= :ctoIni AND CDGOCCTO <= :ctoFin"))};
    sql.bind(QStringLiteral("desde"), from).bind(QStringLiteral("hasta"), to).bind(QStringLiteral("vacio"), QString());
    // CodeSpan::all() alone decides here whether a range applies, whereas
    // AccountCostCentreAnalysis first requires both ends to be filled.
    analysisRange(sql, kAnalysisAccountSlot, accounts, QStringLiteral("ctaIni"), QStringLiteral("ctaFin"));
    analysisRange(sql, kAnalysisCentreSlot, centres, QStringLiteral("ctoIni"), QStringLiteral("ctoFin"));
    return sql.statement();
}

} // namespace zav
