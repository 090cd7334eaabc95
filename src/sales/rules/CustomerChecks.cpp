/*
 * Reads a customer's balances, credit lines, flags and authorisation numbers, and turns them into
 * answers or messages a sales document can act on. The two balance readers share one summing
 * helper that turns a database error into a zero balance with a text, while the other reads let
 * the error reach their caller. The hold check is split in two: one function fetches the flags,
 * and another judges them against an overdue balance the caller has already read, without touching
 * the database. Only the spending of an authorisation writes, inside a unit of work. Customer,
 * account and line codes are trimmed before they are bound; the authorisation number is compared
 * as given.
 */
#include "sales/rules/CustomerChecks.h"

#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

#include <QSqlQuery>
#include <QVariant>

namespace zav::sales {

namespace {

// Sums the balance column over the rows the condition picks; the column is
// one of the fixed set of month columns, only the values are bound.
CustomerBalance sumBalance(data::Connection* connection, int sessionMonth, const QString& condition,
                           const QVariantMap& values)
{
    CustomerBalance balance;
    try {
        data::Query q(connection);
        // Both pieces go in through a single arg call, so a percent sequence inside the condition
        // is not taken for another placeholder.
        q.setSql(QStringLiteral("SELECT SUM(%1) AS SALDO FROM TBLCLIFC WHERE %2")
                     .arg(CustomerBalanceColumn(sessionMonth), condition));
        q.setParams(values);
        q.open();
        // A SUM without grouping returns one row even when nothing matches, with NULL in it, so
        // reaching eof is not how a customer without balances shows.
        if (!q.eof())
            balance.value = q.field(0)->asFloat();
        q.close();
    } catch (const data::DataError& e) {
        // The error may also come from the close, after the value was assigned, so the 0 is set
        // again here.
        balance.value = 0;
        balance.error = kBalanceErrorPrefix + e.message();
    }
    return balance;
}

} // namespace

QString CustomerBalanceColumn(int sessionMonth)
{
    // The closing period's CLOSE is the year after closing entries, not
    // what the customer owes: the period is read as December.
    return BalanceColumnForMonth(sessionMonth >= 12 ? 12 : sessionMonth);
}

CustomerBalance CustomerCreditBalance(data::Connection* connection, const QString& customer, const QString& account,
                                      const QString& paymentForm, int sessionMonth)
{
    return sumBalance(connection, sessionMonth,
                      QStringLiteral("CDGOCLI = :Idcliente AND CODKMFC = :Cta AND FMPGMFC = :fpg"),
                      {{QStringLiteral("Idcliente"), customer.trimmed()},
                       {QStringLiteral("Cta"), account.trimmed()},
                       {QStringLiteral("fpg"), paymentForm.trimmed()}});
}

CustomerBalance OverdueBalance(data::Connection* connection, const QString& customer, const QDate& date,
                               int sessionMonth)
{
    // The comparison includes the day itself, so a document due on the 15th counts on the 15th. A
    // row with a NULL due date fails the comparison and is left out of the sum.
    return sumBalance(connection, sessionMonth, QStringLiteral("CDGOCLI = :Idcliente AND VCTOMFC <= :Vence"),
                      {{QStringLiteral("Idcliente"), customer.trimmed()}, {QStringLiteral("Vence"), date}});
}

bool CreditLimitApplies(data::Connection* connection, const QString& customer)
{
    data::Query customerRow(connection);
    customerRow.setSql(QStringLiteral("SELECT VAL_CUPO FROM TBLCLICB WHERE CDGOCLI = :c"));
    customerRow.bind(QStringLiteral("c"), customer.trimmed());
    customerRow.open();
    // A customer without a row reads as one whose limit does not apply; the eof test comes first
    // so that no field is read from an empty result.
    const bool applies = !customerRow.eof() && customerRow.field(0)->asBoolean();
    customerRow.close();
    return applies;
}

CustomerCheck CheckCreditLine(data::Connection* connection, const QString& customer, const QString& creditLine,
                              double needed, double documentTotal, const std::function<QString(double)>& format)
{
    CustomerCheck check;
    if (!CreditLimitApplies(connection, customer))
        return check;

    data::Query line(connection);
    line.setSql(QStringLiteral("SELECT VRCPMLC FROM TBLCLILC WHERE CDGOCLI = :c AND CDGOLIN = :l"));
    line.bind(QStringLiteral("c"), customer.trimmed());
    line.bind(QStringLiteral("l"), creditLine.trimmed());
    line.open();
    // A missing line is refused outright, which differs from a line with a limit of 0: that one
    // still accepts a document when needed is 0 or less.
    if (line.eof()) {
        check.accepted = false;
        check.messages << QString::fromUtf8("Cliente sin cupo asignado para la línea de crédito ") + creditLine;
        return check;
    }
    const double limit = line.field(0)->asFloat();
    line.close();
    // Using the limit up exactly is still accepted.
    if (limit >= needed)
        return check;
    check.accepted = false;
    // Taking the document back out of needed leaves what he owed before it. With a limit of 1000,
    // needed 1200 and a document of 500, he owed 700 and the message shows 300; the figure is
    // negative when he was already over the limit.
    const double current = limit - (needed - documentTotal);
    check.messages << QString::fromUtf8("El sistema ha validado el cupo del cliente para la línea ") + creditLine +
                          QStringLiteral("\r\nEl cupo actual del cliente es de :  ") +
                          (format ? format(current) : QString::number(current, 'f', 2));
    return check;
}

PaymentTerms CreditLineTerms(data::Connection* connection, const QString& customer, const QString& creditLine)
{
    PaymentTerms terms;
    // A blank code cannot name a line, so the default terms go back without a query: not found, no
    // kind, 0 days.
    if (customer.trimmed().isEmpty() || creditLine.trimmed().isEmpty())
        return terms;
    data::Query q(connection);
    q.setSql(QStringLiteral("SELECT TIPLMLC, PZMDMLC FROM TBLCLILC WHERE CDGOCLI = :c AND CDGOLIN = :l"));
    q.bind(QStringLiteral("c"), customer.trimmed());
    q.bind(QStringLiteral("l"), creditLine.trimmed());
    q.open();
    if (!q.eof()) {
        terms.found = true;
        terms.kind = q.field(0)->asString().trimmed();
        terms.days = q.field(1)->asInteger();
    }
    q.close();
    return terms;
}

QString CustomerPaymentForm(data::Connection* connection, const QString& customer, const QString& current)
{
    if (customer.trimmed().isEmpty())
        return {};
    data::Query q(connection);
    q.setSql(QStringLiteral("SELECT CDGOLIN FROM TBLCLILC WHERE CDGOCLI = :c ORDER BY CDGOLIN"));
    q.bind(QStringLiteral("c"), customer.trimmed());
    q.open();
    QString first;
    bool keeps = false;
    for (; !q.eof() && !keeps; q.next()) {
        const QString line = q.field(0)->asString().trimmed();
        if (first.isEmpty())
            first = line;
        keeps = line == current.trimmed();
    }
    q.close();
    return keeps ? current.trimmed() : first;
}

QDate DueDate(const QDate& date, const PaymentTerms& terms)
{
    // 15 January with 30 days gives 14 February, and 0 days gives the date itself. An invalid date
    // stays invalid.
    return date.isValid() ? date.addDays(terms.days) : QDate();
}

CustomerHoldFlags ReadCustomerHoldFlags(data::Connection* connection, const QString& customer)
{
    CustomerHoldFlags flags;
    data::Query q(connection);
    q.setSql(QStringLiteral("SELECT HOLD, NOVTMCL FROM TBLCLICB WHERE CDGOCLI = :c"));
    q.bind(QStringLiteral("c"), customer.trimmed());
    q.open();
    if (!q.eof()) {
        flags.found = true;
        flags.onHold = q.field(0)->asBoolean();
        flags.doNotSell = q.field(1)->asBoolean();
    }
    q.close();
    return flags;
}

CustomerCheck CheckOverdueCustomer(const CustomerHoldFlags& flags, double overdue)
{
    CustomerCheck check;
    // An overdue balance alone says nothing: the customer must also be on hold. When both flags
    // apply, both messages are shown, this one first, and only the second refuses.
    if (flags.onHold && overdue > 0)
        check.messages << kOverdueMessage;
    if (flags.doNotSell) {
        check.messages << kDoNotSellMessage;
        check.accepted = false;
    }
    return check;
}

bool SpendAuthorization(data::Connection* connection, const QString& customer, const QDate& date,
                        const QString& number)
{
    if (number.isEmpty())
        return false;
    data::Store& store = *connection->store();
    const QString recno = store.dialect().quoteIdentifier(data::Dialect::recnoColumn());
    bool spent = false;
    data::UnitOfWork::run(store, [&] {
        // The unit can run this block more than once, so a true left by an abandoned attempt must
        // not survive into the next.
        spent = false;
        // Numbers repeat between customers and days: a pending row of this
        // customer and day is taken, and marked only while still pending,
        // so of two documents spending one number at once only one marks it.
        QList<qint64> rows;
        store.executeRows(QStringLiteral("SELECT %1 FROM TBLAUTORIZ WHERE CLIENTE = ? AND FECHA = ? AND NUMERO = ? "
                                         "AND (CAC IS NULL OR CAC = '') ORDER BY %1")
                              .arg(recno),
                          {customer.trimmed(), date, number}, [&](const QSqlQuery& row) {
                              rows << row.value(0).toLongLong();
                          });
        // Each candidate is taken under its row lock (a row another
        // document holds sends the unit back to wait its turn) and read again
        // under it: a number a peer spent meanwhile is no longer pending.
        for (qint64 row : rows) {
            store.lockRecord(QStringLiteral("TBLAUTORIZ"), row);
            bool pending = false;
            store.executeRows(QStringLiteral("SELECT CAC FROM TBLAUTORIZ WHERE %1 = ?").arg(recno), {row},
                              [&](const QSqlQuery& r) { pending = r.value(0).toString().trimmed().isEmpty(); });
            // The row count is tested as well as the fresh read, so the number counts as spent
            // only when exactly one row was marked.
            if (pending && store.executeUpdate(QStringLiteral("UPDATE TBLAUTORIZ SET CAC = '*' WHERE %1 = ?").arg(recno),
                                               {row}) == 1)
                spent = true;
            store.unlockRecord(QStringLiteral("TBLAUTORIZ"), row);
            // One row is enough: if three pending rows carry the same number, each successful call
            // uses up one of them.
            if (spent)
                return;
        }
    });
    return spent;
}

bool HasPendingAuthorization(data::Connection* connection, const QString& customer, const QDate& date)
{
    data::Query q(connection);
    // Pending is defined here as in the candidate search of SpendAuthorization, but without a
    // number: it tells that some number exists, not that a typed one is good.
    q.setSql(QStringLiteral(
        "SELECT COUNT(*) FROM TBLAUTORIZ WHERE CLIENTE = :c AND FECHA = :f AND (CAC IS NULL OR CAC = '')"));
    q.bind(QStringLiteral("c"), customer.trimmed());
    q.bind(QStringLiteral("f"), date);
    q.open();
    const bool pending = !q.eof() && q.field(0)->asFloat() > 0;
    q.close();
    return pending;
}

} // namespace zav::sales
