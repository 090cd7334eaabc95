/*
 * Works out the figures of four receivables reports: statement, ageing, overdue documents and
 * account extract. Window choices become a customer selection, which opens the customer table; for
 * each customer a query set up once is rerun with that customer's code, its rows become lines, and
 * the lines are added into totals. Customers with nothing to report are skipped. Three reports
 * share one open-document query and one line reader and differ in how they split the balance; the
 * extract reads journal movements and history balances instead. A refused selection has to be
 * caught before a report is run.
 */
#include "partners/rules/ReceivablesReports.h"

#include "frame/posting/OpenDocumentColumns.h"
#include "partners/rules/Ageing.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QHash>
#include <cmath>

namespace zav {

namespace {

// Trimmed so that codes read from different tables match: the salesman lookup in customerOf and
// the account check in CustomerExtract both compare the results of this function.
QString text(const data::Dataset& d, const char* field)
{
    return d.fieldByName(QLatin1String(field))->asString().trimmed();
}

// Read once per report, so customerOf needs only a hash lookup for each customer. If a code occurs
// twice, the later row's name replaces the earlier one.
QHash<QString, QString> salesmanNames(data::Connection& connection)
{
    QHash<QString, QString> names;
    data::Table salesmen(&connection);
    salesmen.setTableName(QStringLiteral("TBLRPVCB"));
    salesmen.open();
    for (salesmen.first(); !salesmen.eof(); salesmen.next())
        names.insert(text(salesmen, "CDGORPV"), text(salesmen, "NOMBRPV"));
    return names;
}

// Copies the heading fields out of the current row, so call it while the table still stands on the
// customer; the result does not change when the cursor moves on.
ReportCustomer customerOf(const data::Dataset& d, const QHash<QString, QString>& salesmen)
{
    ReportCustomer c;
    c.code = text(d, "CDGOCLI");
    c.name = text(d, "NOMBCLI");
    c.address1 = text(d, "DIR1MCL");
    c.address2 = text(d, "DIR2MCL");
    c.address3 = text(d, "DIR3MCL");
    c.idType = text(d, "TIIDMCL");
    c.idNumber = text(d, "NUIDMCL");
    c.telephones = text(d, "PHPBCLI") + QLatin1Char(' ') + text(d, "PHEXCLI");
    c.lastPayment = d.fieldByName(QStringLiteral("UPGOMCL"))->asDate();
    c.zone = text(d, "ZONAMCL");
    c.salesman = text(d, "VENDMCL");
    // A code missing from the salesman table gives an empty name, and the customer is still
    // listed.
    c.salesmanName = salesmen.value(c.salesman);
    return c;
}

// The open documents of one customer that carry a balance in the column,
// read by the customer's index. The column is one of the fixed month
// columns, never typed text; the values are bound.
class OpenDocuments
{
public:
    OpenDocuments(data::Connection& connection, const QString& column, const QString& extraCondition,
                  const QString& order)
        : m_query(&connection)
    {
        // The column is joined in as text because an SQL column name cannot be a bound value. The
        // alias SALDOREP lets openDocumentLine read one field name whichever month is chosen. The
        // extra condition follows the WHERE clause directly, so it must be empty or begin with "
        // AND ". Testing for <> 0 rather than > 0 keeps credit balances in.
        m_query.setSql(QStringLiteral("SELECT TIDOMFC, NUDOMFC, PREFMFC, VCTOMFC, REFEMFC, FCHCMFC, ") + column +
                       QStringLiteral(" AS SALDOREP FROM TBLCLIFC WHERE CDGOCLI = :Cliente AND ") + column +
                       QStringLiteral(" <> 0") + extraCondition + QStringLiteral(" ORDER BY ") + order);
    }
    // Reruns the query for one customer and returns a reference to the single query held here, so
    // the rows of one call must be used up before the next call replaces them. Callers read from
    // the returned query at once, without calling first().
    data::Query& of(const QString& customer, const QVariantMap& more = {})
    {
        m_query.close();
        QVariantMap params = more;
        // Inserted last into a copy of the map: the caller can pass the same extra values for
        // every customer, and this customer's code replaces any value already under that name.
        params.insert(QStringLiteral("Cliente"), customer);
        m_query.setParams(params);
        m_query.open();
        return m_query;
    }

private:
    data::Query m_query;
};


// What every report's line reads of an open document, with its days overdue
// at the cut-off.
template <class Line> Line openDocumentLine(const data::Dataset& docs, const QDate& cutOff)
{
    // Fills only what the report lines have in common; the amounts split by age stay at zero for
    // the caller to set. The date is read only for line types that have such a member: OverdueLine
    // has none, and the requires test drops the assignment for it at compile time.
    Line l;
    l.type = text(docs, "TIDOMFC");
    l.number = text(docs, "NUDOMFC");
    l.reference = text(docs, "REFEMFC");
    l.due = docs.fieldByName(QStringLiteral("VCTOMFC"))->asDate();
    if constexpr (requires(Line& x) { x.date; })
        l.date = docs.fieldByName(QStringLiteral("FCHCMFC"))->asDate();
    l.balance = docs.fieldByName(QStringLiteral("SALDOREP"))->asFloat();
    l.days = DaysOverdueAt(l.due, cutOff);
    return l;
}
} // namespace

// Checks the range first, then the classification, and returns at the first refusal with the
// selection still empty. An empty selection opens the customer table unfiltered, so callers must
// look at the refusal before using the selection.
CustomerSelectionResult BuildCustomerSelection(const CustomerSelectionChoices& choices)
{
    CustomerSelectionResult result;
    const bool hasFrom = !choices.codeFrom.trimmed().isEmpty();
    const bool hasTo = !choices.codeTo.trimmed().isEmpty();
    // Both ends or neither: with only the first code given the message asks for the final one,
    // with only the last code given it asks for the initial one.
    if (hasFrom != hasTo) {
        result.refusal = QStringLiteral("Debe Seleccionar ") + QStringLiteral("Cliente") +
                         (hasFrom ? QStringLiteral(" Final") : QStringLiteral(" Inicial"));
        return result;
    }
    PartnerChoice choice;
    choice.codeField = QStringLiteral("CDGOCLI");
    choice.firstCode = choices.codeFrom;
    choice.lastCode = choices.codeTo;
    // Any classification other than 1 or 2 sets no class field, so only the code range goes into
    // the filter.
    if (choices.classification == 1) {
        if (choices.zone.trimmed().isEmpty()) {
            result.refusal = QStringLiteral("Debe Seleccionar la Zona");
            return result;
        }
        choice.classField = QStringLiteral("ZONAMCL");
        choice.classCode = choices.zone;
        choice.captionPrefix = QStringLiteral("Zona: ");
        choice.className = choices.zoneName;
    } else if (choices.classification == 2) {
        if (choices.salesman.trimmed().isEmpty()) {
            result.refusal = QStringLiteral("Debe Seleccionar el Rep. de Ventas");
            return result;
        }
        choice.classField = QStringLiteral("VENDMCL");
        choice.classCode = choices.salesman;
        choice.captionPrefix = QStringLiteral("Vendedor :");
        choice.className = choices.salesmanName;
    }
    result.selection = BuildPartnerFilter(choice);
    // The customer's own receivable account, for the reports that select
    // customers by it.
    if (!choices.account.trimmed().isEmpty()) {
        // Joined to the filter already built, so range, classification and account must all hold.
        // The " AND " is left out when the account is the only condition, as the expression would
        // otherwise begin with an operator.
        PartnerFilter& f = result.selection;
        f.expression += (f.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("CDGOCTA = :cuenta");
        f.params.insert(QStringLiteral("cuenta"), choices.account.trimmed());
    }
    return result;
}

// Closes the table first, so one that is already open can be passed again; name, index and filter
// are all set before it is opened. An empty selection turns filtering off and every customer is
// read.
void OpenSelectedCustomers(data::Table& customers, const CustomerSelection& selection, const QString& order)
{
    customers.close();
    customers.setTableName(QStringLiteral("TBLCLICB"));
    customers.setIndexName(order);
    customers.setFilter(selection.expression, selection.params);
    customers.setFiltered(!selection.isEmpty());
    customers.open();
}

int DaysOverdueAt(const QDate& due, const QDate& day)
{
    return CommercialDaysOverdue(due, day);
}

// ---- statement ---------------------------------------------------------

void StatementTotals::add(const StatementLine& line)
{
    balance += line.balance;
    current += line.current;
    overdue += line.overdue;
    interest += line.interest;
    // Running mean that needs the line count from before this line, so the count goes up
    // afterwards. Lines of 10 and 20 days give (0 * 0 + 10) / 1 = 10, then (10 * 1 + 20) / 2 = 15.
    averageDays = (averageDays * lines + line.days) / (lines + 1);
    ++lines;
}

QString StatementBalanceColumn(const QDate& cutOff)
{
    return BalanceColumnForMonth(cutOff.month());
}

// Lists each selected customer that has open documents, and keeps two sets of totals: text takes
// every line, paper only those dated up to the cut-off. A customer whose documents are all dated
// later is still returned, with paper totals of zero.
QList<StatementCustomer> CustomerStatement(data::Connection& connection, const CustomerSelection& selection,
                                           double monthlyRate, const QDate& cutOff)
{
    QList<StatementCustomer> result;
    const QHash<QString, QString> salesmen = salesmanNames(connection);
    data::Table customers(&connection);
    OpenSelectedCustomers(customers, selection);
    OpenDocuments documents(connection, StatementBalanceColumn(cutOff), {},
                            QStringLiteral("TIDOMFC, NUDOMFC, VCTOMFC"));
    for (customers.first(); !customers.eof(); customers.next()) {
        data::Query& docs = documents.of(text(customers, "CDGOCLI"));
        if (docs.eof())
            continue;
        StatementCustomer c;
        c.customer = customerOf(customers, salesmen);
        for (; !docs.eof(); docs.next()) {
            StatementLine l = openDocumentLine<StatementLine>(docs, cutOff);
            // Days until a future due date come as zero or less and are set to 0, so that
            // documents not yet due do not pull the average days below zero. The whole balance
            // goes to either current or overdue, never to both.
            if (l.days < 1) {
                l.days = 0;
                l.current = l.balance;
            } else {
                // Simple interest on the days overdue: 1000 at 2 percent a month for 45 days gives
                // 45 / 30.0 * 1000 * 2 / 100 = 30. Dividing by 30.0 keeps the part month, which
                // integer division would drop.
                l.overdue = l.balance;
                // A credit balance earns the customer no interest.
                l.interest = l.balance > 0 ? l.days / 30.0 * l.balance * monthlyRate / 100.0 : 0;
            }
            // A document without a date is taken as dated within the period.
            l.onPaper = !l.date.isValid() || l.date <= cutOff;
            if (l.onPaper)
                c.paper.add(l);
            c.text.add(l);
            c.lines << l;
        }
        result << c;
    }
    return result;
}

// ---- ageing ------------------------------------------------------------

QStringList AgeingBuckets::headings() const
{
    // Each range starts one day after the previous one ends, matching columnFor. The default
    // limits 5, 10 and 15 give ranges 1 to 5, 6 to 10, 11 to 15 and more than 15.
    const QString a = QStringLiteral("   A   ");
    return {QStringLiteral("1") + a + QString::number(d1), QString::number(d1 + 1) + a + QString::number(d2),
            QString::number(d2 + 1) + a + QString::number(d3), QStringLiteral("Más de ") + QString::number(d3)};
}

// Limits belong to the range they close: with 5, 10 and 15, day 5 falls in column 1, day 6 in
// column 2 and day 16 in column 4. The tests run upwards, so the limits must be in ascending
// order.
int AgeingBuckets::columnFor(int days) const
{
    if (days <= 0)
        return 0;
    if (days <= d1)
        return 1;
    if (days <= d2)
        return 2;
    if (days <= d3)
        return 3;
    return 4;
}

void AgeingSums::add(const AgeingLine& line)
{
    balance += line.balance;
    for (int i = 0; i < kAgeingColumns; ++i)
        amounts[i] += line.amounts[i];
}

void AgeingSums::add(const AgeingSums& other)
{
    balance += other.balance;
    for (int i = 0; i < kAgeingColumns; ++i)
        amounts[i] += other.amounts[i];
}

double AgeingSums::percentOf(int column) const
{
    // Guards the division and also gives 0 for a credit balance, where shares would change sign.
    // Otherwise a balance of 200 with 50 in the column gives 25, and a negative column gives 100.
    if (balance <= 0)
        return 0;
    return (column < 0 ? balance : amounts[column]) / balance * 100;
}

AgeingReport ReceivablesAgeing(data::Connection& connection, const CustomerSelection& selection, const QString& order,
                               const QString& account, const QDate& analysisDate, const AgeingBuckets& buckets)
{
    AgeingReport report;
    const QHash<QString, QString> salesmen = salesmanNames(connection);
    data::Table customers(&connection);
    OpenSelectedCustomers(customers, selection, order);
    // Only the fixed condition text is put together here; the date and the account are bound, and
    // the same map is passed again for each customer.
    QString condition = QStringLiteral(" AND FCHCMFC <= :FechaAnalisis");
    QVariantMap params{{QStringLiteral("FechaAnalisis"), analysisDate}};
    if (!account.trimmed().isEmpty()) {
        condition += QStringLiteral(" AND CODKMFC = :Cuenta");
        params.insert(QStringLiteral("Cuenta"), account.trimmed());
    }
    OpenDocuments documents(connection, StatementBalanceColumn(analysisDate), condition,
                            QStringLiteral("TIDOMFC, NUDOMFC, VCTOMFC"));
    for (customers.first(); !customers.eof(); customers.next()) {
        data::Query& docs = documents.of(text(customers, "CDGOCLI"), params);
        AgeingCustomer c;
        for (; !docs.eof(); docs.next()) {
            AgeingLine l = openDocumentLine<AgeingLine>(docs, analysisDate);
            // The whole balance goes into one column and the others stay zero, so the five amounts
            // of a customer or of the report add up to its balance.
            l.amounts[buckets.columnFor(l.days)] = l.balance;
            c.totals.add(l);
            c.lines << l;
        }
        // Balances that cancel out leave nothing to collect: the customer is
        // neither printed nor counted. Compared in cents, as amounts are kept.
        if (c.lines.isEmpty() || std::round(c.totals.balance * 100) == 0)
            continue;
        // Reached only by customers that are kept, so the report totals cover exactly the
        // customers listed.
        c.customer = customerOf(customers, salesmen);
        report.totals.add(c.totals);
        report.customers << c;
    }
    return report;
}

// ---- overdue -------------------------------------------------------------

void OverdueSums::add(const OverdueLine& line)
{
    balance += line.balance;
    notDue += line.notDue;
    overdue += line.overdue;
}

void OverdueSums::add(const OverdueSums& other)
{
    balance += other.balance;
    notDue += other.notDue;
    overdue += other.overdue;
}

// The balance column comes from the period start, while days overdue are counted to the cut-off,
// so the two dates have separate roles and must not be swapped.
OverdueReport CustomersOverdue(data::Connection& connection, const CustomerSelection& selection, int minimumDays,
                               const QDate& cutOff, const QDate& periodStart)
{
    OverdueReport report;
    const QHash<QString, QString> salesmen = salesmanNames(connection);
    data::Table customers(&connection);
    OpenSelectedCustomers(customers, selection);
    OpenDocuments documents(connection, StatementBalanceColumn(periodStart), {}, QStringLiteral("FMPGMFC"));
    for (customers.first(); !customers.eof(); customers.next()) {
        data::Query& docs = documents.of(text(customers, "CDGOCLI"));
        OverdueCustomer c;
        bool prints = false;
        for (; !docs.eof(); docs.next()) {
            OverdueLine l = openDocumentLine<OverdueLine>(docs, cutOff);
            // A document overdue by fewer days than the minimum gets neither amount: with a
            // minimum of 30, one 12 days late counts only in the balance. Not due and overdue
            // together can therefore be less than the balance.
            if (l.days <= 0)
                l.notDue = l.balance;
            else if (l.days >= minimumDays)
                l.overdue = l.balance;
            // The paper totals take every document, the text totals only the lines that print. One
            // printing line is enough to keep the customer, with all its lines.
            c.paper.add(l);
            if (l.prints()) {
                prints = true;
                c.text.add(l);
            }
            c.lines << l;
        }
        if (!prints)
            continue;
        c.customer = customerOf(customers, salesmen);
        report.paper.add(c.paper);
        report.text.add(c.text);
        report.customers << c;
    }
    return report;
}

// ---- extract -------------------------------------------------------------

bool ExtractCustomer::toCheck() const
{
    // Compared in whole cents, because sums of doubles carry tiny errors: 0.1 + 0.2 is not exactly
    // 0.3, yet both round to 30 cents and count as equal.
    return std::round(computedClosing() * 100) != std::round(closing * 100);
}

QStringList ReceivableAccounts(data::Connection& connection)
{
    QStringList accounts;
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE TIPOCTA = :Tipo AND IFSECTA = :Interfaz "
                                "ORDER BY CDGOCTA"));
    query.setParams({{QStringLiteral("Tipo"), QStringLiteral("D")}, {QStringLiteral("Interfaz"), QStringLiteral("1")}});
    query.open();
    for (query.first(); !query.eof(); query.next())
        accounts << text(query, "CDGOCTA");
    return accounts;
}

// March 5 gives "03-05"; an invalid date gives an empty string.
QString MonthDay(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM-dd")) : QString();
}

// Takes the customers that have movements in the period and sets the balances from the history
// beside the sums of those movements, so that toCheck can compare the two.
QList<ExtractCustomer> CustomerExtract(data::Connection& connection, const CustomerSelection& selection,
                                       const QDate& from, const QDate& to, const QString& account)
{
    QList<ExtractCustomer> result;
    // An account that is given must itself be one of the receivable accounts; any other leaves the
    // list empty and the report without customers.
    QStringList accounts = ReceivableAccounts(connection);
    if (!account.trimmed().isEmpty())
        accounts = accounts.contains(account.trimmed()) ? QStringList{account.trimmed()} : QStringList{};
    // Without a receivable account there is nothing the report could list.
    if (accounts.isEmpty())
        return result;

    // Two accounts give " IN (:Cta0, :Cta1)" with the codes bound under those names. The early
    // return above ensures at least one placeholder, since an empty list would not be valid SQL.
    QVariantMap accountParams;
    QStringList placeholders;
    for (int i = 0; i < accounts.size(); ++i) {
        const QString name = QStringLiteral("Cta%1").arg(i);
        placeholders << QLatin1Char(':') + name;
        accountParams.insert(name, accounts[i]);
    }
    const QString inList = QStringLiteral(" IN (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');

    // The opening figure is taken from the column of the period's first month and the closing
    // figure from that of its last month; both are summed over the same history rows.
    const QString startColumn = OpeningColumnForMonth(from.month());
    const QString endColumn = BalanceColumnForMonth(to.month());
    data::Query balances(&connection);
    balances.setSql(QStringLiteral("SELECT SUM(") + startColumn + QStringLiteral(") AS SALDOANT, SUM(") + endColumn +
                    QStringLiteral(") AS SALDOACT FROM TBLCLIHI WHERE CDGOCLI = :Cliente AND CDGOCTA") + inList);
    // Uses the same account list as the balances, otherwise the movements could not explain the
    // change between opening and closing. BETWEEN includes both the first and the last day.
    data::Query movements(&connection);
    movements.setSql(QStringLiteral("SELECT CDGOCTA, FECHMVK, FNTEMVK, CBTEMVK, DESCMVK, NITBMVK, VRDBMVK, VRCRMVK "
                                    "FROM TBLKONTR WHERE CDGOCTA") +
                     inList +
                     QStringLiteral(" AND CDGOINT = :Cliente AND FECHMVK BETWEEN :FchaIni AND :FchaFin "
                                    "ORDER BY FECHMVK, FNTEMVK, CBTEMVK"));

    const QHash<QString, QString> salesmen = salesmanNames(connection);
    data::Table customers(&connection);
    OpenSelectedCustomers(customers, selection);
    for (customers.first(); !customers.eof(); customers.next()) {
        const QString code = text(customers, "CDGOCLI");
        QVariantMap params = accountParams;
        params.insert(QStringLiteral("Cliente"), code);
        params.insert(QStringLiteral("FchaIni"), from);
        params.insert(QStringLiteral("FchaFin"), to);
        movements.close();
        movements.setParams(params);
        movements.open();
        // A customer without movements is left out even if it has a balance, and the history is
        // not queried for it.
        if (movements.eof())
            continue;
        ExtractCustomer c;
        c.customer = customerOf(customers, salesmen);
        for (; !movements.eof(); movements.next()) {
            ExtractMovement m;
            m.account = text(movements, "CDGOCTA");
            m.date = movements.fieldByName(QStringLiteral("FECHMVK"))->asDate();
            m.source = text(movements, "FNTEMVK");
            m.voucher = text(movements, "CBTEMVK");
            m.description = text(movements, "DESCMVK");
            m.thirdParty = text(movements, "NITBMVK");
            m.debit = movements.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
            m.credit = movements.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
            c.debits += m.debit;
            c.credits += m.credit;
            c.movements << m;
        }
        // Started again from the account values because the balances query has no placeholders for
        // the two dates.
        QVariantMap balanceParams = accountParams;
        balanceParams.insert(QStringLiteral("Cliente"), code);
        balances.close();
        balances.setParams(balanceParams);
        balances.open();
        if (!balances.eof()) {
            c.opening = balances.fieldByName(QStringLiteral("SALDOANT"))->asFloat();
            c.closing = balances.fieldByName(QStringLiteral("SALDOACT"))->asFloat();
        }
        result << c;
    }
    return result;
}

} // namespace zav
