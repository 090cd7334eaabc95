/*
 * Reads the figures of a general account's statement and of a customer's or supplier's statement
 * out of the year's store into plain structs, and checks an account typed to restrict the latter.
 * Period column names enter the SQL text only through statementColumn, while codes and accounts
 * are bound. Amounts are rounded by statementAmount as each row is read, the totals add those
 * rounded figures, and the sums are rounded once more at the end. The code only runs SELECT
 * statements.
 */
#include "ledger/rules/Statements.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <stdexcept>

namespace zav {

namespace {

// A period column goes into the statement's text: only names of the
// history whitelist may.
QString statementColumn(const QString& column)
{
    if (!IsHistoryColumn(column))
        throw std::invalid_argument("not a history column: " + column.toStdString());
    // A NULL column counts as 0 wherever this text is used: in the selected rows, in the filter on
    // the closing balance and inside the history sums.
    return QStringLiteral("COALESCE(") + column + QStringLiteral(", 0)");
}

// Rounds one stored amount. A NULL value converts to 0.0 first, so callers need no null check of
// their own.
double statementAmount(const QVariant& value, int decimals)
{
    // Adding 0.0 turns a negative zero into a plain one: -0.001 at two decimals can round to -0.0,
    // which would otherwise be shown with a minus sign.
    return RoundToDecimals(value.toDouble(), decimals) + 0.0;
}

// The dialect decodes the stored form of the date. A value that holds no date comes out as an
// invalid QDate, which callers must test before calculating with it.
QDate statementDate(const data::Store& store, const QVariant& value)
{
    return store.dialect().fromStoredValue(value, data::FieldType::Date).toDate();
}

} // namespace

AccountStatement GeneralAccountStatement(data::Connection& year, const QString& account,
                                         const QueryPeriodColumns& columns, int decimals)
{
    AccountStatement statement;
    statement.account = account.trimmed();
    const ChartAncestry chart(year);
    statement.name = chart.nameOf(statement.account);
    statement.ancestors = chart.FillAncestorNames(statement.account);
    // An empty code is a prefix of every code, so without this return the query would list the
    // whole history.
    if (statement.account.isEmpty())
        return statement;

    // Every row whose code begins with the account's, compared as a range.
    QString sql = QStringLiteral("SELECT H.CDGOCTA, C.NOMBCTA, ") + statementColumn(columns.opening) +
                  QStringLiteral(", ") + statementColumn(columns.closing) + QStringLiteral(", ") +
                  statementColumn(columns.debit) + QStringLiteral(", ") + statementColumn(columns.credit) +
                  QStringLiteral(" FROM TBLKONHI H LEFT JOIN TBLKONCB C ON C.CDGOCTA = H.CDGOCTA"
                                 " WHERE H.CDGOCTA >= ?");
    QVariantList values{statement.account};
    // The upper bound closes the range: for account 1105 it takes in 110505 but leaves out 1106.
    // Without a bound only the lower limit applies.
    if (const std::optional<QString> bound = data::prefixUpperBound(statement.account)) {
        sql += QStringLiteral(" AND H.CDGOCTA < ?");
        values << *bound;
    }
    sql += QStringLiteral(" ORDER BY H.CDGOCTA");
    year.store()->executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            StatementAccountRow row;
            row.account = q.value(0).toString();
            // The LEFT JOIN keeps history rows whose account is not in the chart, so their
            // balances still reach the totals; only the name is replaced.
            row.name = q.value(1).isNull() ? QStringLiteral("Cuenta no existe") : q.value(1).toString().trimmed();
            row.opening = statementAmount(q.value(2), decimals);
            row.closing = statementAmount(q.value(3), decimals);
            row.debit = statementAmount(q.value(4), decimals);
            row.credit = statementAmount(q.value(5), decimals);
            // The totals are of the rows still holding a balance at the
            // period's end; the grid shows them all.
            if (row.closing != 0) {
                // The closing balance decides for both totals: a row opening at 500 and closing at
                // 0 adds to neither, one opening at 0 and closing at 300 adds 0 and 300. Closing
                // is already rounded, so the exact comparison with zero holds.
                statement.opening += row.opening;
                statement.closing += row.closing;
            }
            statement.rows.append(row);
        },
        QStringLiteral("TBLKONHI"));
    // Sums of rounded doubles can still carry a binary residue, as 0.1 + 0.2 does, so the totals
    // are rounded again.
    statement.opening = RoundToDecimals(statement.opening, decimals) + 0.0;
    statement.closing = RoundToDecimals(statement.closing, decimals) + 0.0;
    return statement;
}

// Runs three queries in turn: the holder's name, the open documents and the history balances. The
// kind selects the tables and column names for all three.
PartyStatement PartyStatementOf(data::Connection& year, OpeningPartyKind kind, const QString& holder,
                                const QString& account, const QueryPeriodColumns& columns, const QDate& periodEnd,
                                int decimals)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
    const bool customer = kind == OpeningPartyKind::Customer;
    const data::Store& store = *year.store();
    PartyStatement statement;
    statement.code = holder.trimmed();
    statement.account = account.trimmed();
    // An account that is blank after trimming means no restriction. The same flag narrows the
    // documents and the history sums, so both cover the same account.
    const bool restricted = !statement.account.isEmpty();
    store.executeRows(
        QStringLiteral("SELECT ") + t.masterName + QStringLiteral(" FROM ") + t.master + QStringLiteral(" WHERE ") +
            t.code + QStringLiteral(" = ?"),
        {statement.code}, [&](const QSqlQuery& q) { statement.name = q.value(0).toString().trimmed(); }, t.master);

    const QString opening = statementColumn(columns.opening), closing = statementColumn(columns.closing);
    // The documents still open at the end of the period, in the order they
    // were written.
    QStringList fields{t.doc("TIDO"),
                       t.doc("PREF"),
                       t.doc("NUDO"),
                       t.doc("VCTO"),
                       t.doc("REFE"),
                       QStringLiteral("VALOINI"),
                       opening,
                       statementColumn(columns.debit),
                       statementColumn(columns.credit),
                       closing,
                       t.doc("MMDB"),
                       t.doc("MMCR"),
                       t.doc("ORFT"),
                       t.doc("ORDC"),
                       t.doc("CODK")};
    // The columns that differ by kind go last, so positions 0 to 14 mean the same for both.
    // Position 15 is the salesman for a customer and the origin date for a supplier; a field
    // inserted earlier would shift every index read below.
    fields << (customer ? QStringList{QStringLiteral("VENDMFC"), QStringLiteral("ABOGMFC"), QStringLiteral("DESCMFC")}
                        : QStringList{QStringLiteral("ORFCMFP")});
    QString sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  t.documents + QStringLiteral(" WHERE ") + t.code + QStringLiteral(" = ? AND ") + closing +
                  QStringLiteral(" <> 0");
    QVariantList values{statement.code};
    if (restricted) {
        sql += QStringLiteral(" AND ") + t.doc("CODK") + QStringLiteral(" = ?");
        values << statement.account;
    }
    sql += QStringLiteral(" ORDER BY ") + data::Dialect::recnoColumn();
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            PartyStatementDocument d;
            d.type = q.value(0).toString();
            d.prefix = q.value(1).toString();
            d.number = q.value(2).toString();
            d.due = statementDate(store, q.value(3));
            d.reference = q.value(4).toString();
            d.initial = statementAmount(q.value(5), decimals);
            d.opening = statementAmount(q.value(6), decimals);
            d.debit = statementAmount(q.value(7), decimals);
            d.credit = statementAmount(q.value(8), decimals);
            d.closing = statementAmount(q.value(9), decimals);
            d.movedDebit = statementAmount(q.value(10), decimals);
            d.movedCredit = statementAmount(q.value(11), decimals);
            d.originSource = q.value(12).toString();
            d.originDocument = q.value(13).toString();
            d.account = q.value(14).toString();
            if (customer) {
                d.salesman = q.value(15).toString();
                d.lawyer = q.value(16).toString();
                d.description = q.value(17).toString();
            } else {
                d.originDate = statementDate(store, q.value(15));
            }
            // The days stay empty when either date is invalid.
            if (d.due.isValid() && periodEnd.isValid())
                d.days = CommercialDaysBetween(d.due, periodEnd);
            statement.opening += d.opening;
            statement.closing += d.closing;
            statement.documents.append(d);
        },
        t.documents);
    statement.opening = RoundToDecimals(statement.opening, decimals) + 0.0;
    statement.closing = RoundToDecimals(statement.closing, decimals) + 0.0;

    // These balances come from the history table and are kept apart from the document totals; the
    // two are not compared here.
    QString history = QStringLiteral("SELECT SUM(") + opening + QStringLiteral("), SUM(") + closing +
                      QStringLiteral(") FROM ") + t.history + QStringLiteral(" WHERE ") + t.code +
                      QStringLiteral(" = ?");
    QVariantList historyValues{statement.code};
    if (restricted) {
        history += QStringLiteral(" AND CDGOCTA = ?");
        historyValues << statement.account;
    }
    store.executeRows(
        history, historyValues,
        [&](const QSqlQuery& q) {
            // SUM without grouping returns one row even when nothing matches, and its NULLs become
            // 0.
            statement.historyOpening = statementAmount(q.value(0), decimals);
            statement.historyClosing = statementAmount(q.value(1), decimals);
        },
        t.history);
    return statement;
}

// One lookup tests existence, detail type and section together, so an unknown account and one of
// the wrong kind get the same message. An account with IFSECTA 2 passes for a supplier and is
// refused for a customer.
QString StatementAccountRefusal(data::Connection& year, OpeningPartyKind kind, const QString& account)
{
    const bool customer = kind == OpeningPartyKind::Customer;
    bool found = false;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE CDGOCTA = ? AND TIPOCTA = ? AND IFSECTA = ?"),
        {account.trimmed(), QStringLiteral("D"), customer ? QStringLiteral("1") : QStringLiteral("2")},
        [&found](const QSqlQuery&) { found = true; }, QStringLiteral("TBLKONCB"));
    if (found)
        return {};
    return customer ? QStringLiteral("Cuenta no existe o no es de Cuentas por Cobrar")
                    : QStringLiteral("Cuenta no existe o no es de Cuentas por Pagar");
}

} // namespace zav
