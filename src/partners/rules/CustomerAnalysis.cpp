/*
 * Gathers the figures of a partner analysis: the period and balance columns to read, open
 * documents split by age, the balance of the history rows, and net sales with their cost.
 * CustomerPanePeriodOf supplies the column names and reference day that the ageing and balance
 * functions take as arguments. AgeOpenDocuments and HistoryRowsBalance take table, index and field
 * names, so they are not tied to customers; the two customer functions fill in TBLCLIFC and
 * TBLCLIHI.
 */
#include "partners/rules/CustomerAnalysis.h"

#include "frame/core/Parametros.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace zav {

CustomerPanePeriod CustomerPanePeriodOf(const Parametros& params, const QDate& today)
{
    CustomerPanePeriod period;
    period.start = params.PeriodStart;
    period.end = params.PeriodEnd;
    // The cut-off dates are dates: the closing period's lie in December, so
    // its balance column is SALDO, the balance after December.
    period.openingColumn = OpeningColumnForMonth(params.CutStartDate.isValid() ? params.CutStartDate.month() : 1);
    // Without a valid cut-off date the full year is assumed: month 12 here, and month 1 for the
    // opening column above.
    period.currentColumn = BalanceColumnForMonth(params.CutOffDate.isValid() ? params.CutOffDate.month() : 12);
    period.referenceDay = AgeingReferenceDay(today, params.PeriodStart, params.PeriodEnd);
    return period;
}

AgeingTotals AgeOpenDocuments(data::Connection& connection, const QString& table, const QString& partnerIndex,
                              const QString& dueField, const QString& partner, const QString& balanceColumn,
                              const QDate& referenceDay)
{
    AgeingTotals totals;
    data::Table documents(&connection);
    documents.setTableName(table);
    documents.setIndexName(partnerIndex);
    documents.open();
    // The range has the same key at both ends, which limits the walk to this partner's rows of the
    // index; it needs the table open and partnerIndex to begin with the partner's code.
    documents.setRange({partner}, {partner});
    // The fields are looked up once and read again for each row, since they follow the table's
    // current record.
    const data::Field* due = documents.fieldByName(dueField);
    const data::Field* balance = documents.fieldByName(balanceColumn);
    for (documents.first(); !documents.eof(); documents.next())
        totals.add(CommercialDaysOverdue(due->asDate(), referenceDay), balance->asFloat());
    return totals;
}

std::optional<double> HistoryRowsBalance(data::Connection& connection, const QString& table,
                                         const QString& partnerIndex, const QString& partner, const QString& column)
{
    data::Table history(&connection);
    history.setTableName(table);
    history.setIndexName(partnerIndex);
    history.open();
    history.setRange({partner}, {partner});
    // No rows at all is reported apart from a balance that adds up to 0, so a caller can tell a
    // partner without history from one that is settled.
    if (history.isEmpty())
        return std::nullopt;
    const data::Field* balance = history.fieldByName(column);
    double sum = 0;
    for (history.first(); !history.eof(); history.next())
        sum += balance->asFloat();
    return sum;
}

AgeingTotals AgeCustomerDocuments(data::Connection& connection, const QString& customer, const QString& balanceColumn,
                                  const QDate& referenceDay)
{
    return AgeOpenDocuments(connection, QStringLiteral("TBLCLIFC"), QStringLiteral("CDGOCLI"),
                            QStringLiteral("VCTOMFC"), customer, balanceColumn, referenceDay);
}

double CustomerHistoryBalance(data::Connection& connection, const QString& customer, const QString& column)
{
    // Here that difference is dropped: a customer without history rows has a balance of 0.
    return HistoryRowsBalance(connection, QStringLiteral("TBLCLIHI"), QStringLiteral("CDGOCLI"), customer, column)
        .value_or(0);
}

CustomerPeriodSales CustomerSalesInPeriod(data::Connection& connection, const QString& customer, const QDate& from,
                                          const QDate& to)
{
    CustomerPeriodSales result;
    data::Query query(&connection);
    query.setSql(QStringLiteral("SELECT COUNT(*) AS NFACTURAS, SUM(SUBTFAC) AS TOTALFACTURADO, "
                                "SUM(COSTFAC) AS TOTALCOSTO FROM TBLFACCB "
                                "WHERE CDGOCLI = :CLIENTE AND FECHFAC BETWEEN :FECINI AND :FECFIN"));
    query.setParams(
        {{QStringLiteral("CLIENTE"), customer}, {QStringLiteral("FECINI"), from}, {QStringLiteral("FECFIN"), to}});
    query.open();
    // An aggregate without GROUP BY returns one row even when no invoice matches, so a filled
    // result does not mean there were sales.
    if (!query.isEmpty()) {
        result.invoices = query.fieldByName(QStringLiteral("NFACTURAS"))->asInteger();
        result.sales = query.fieldByName(QStringLiteral("TOTALFACTURADO"))->asFloat();
        result.cost = query.fieldByName(QStringLiteral("TOTALCOSTO"))->asFloat();
    }
    query.close();
    query.setSql(QStringLiteral("SELECT SUM(SUBTOTAL) AS TOTALDEVUELTO, SUM(COSTO) AS TOTALCOSTO FROM TBLDEVCB "
                                "WHERE CDGOCLI = :CLIENTE AND FECHA BETWEEN :FECINI AND :FECFIN"));
    query.setParams(
        {{QStringLiteral("CLIENTE"), customer}, {QStringLiteral("FECINI"), from}, {QStringLiteral("FECFIN"), to}});
    query.open();
    if (!query.isEmpty()) {
        // Returns lower sales and cost but not the invoice count: sales of 1000 costing 600, less
        // returns of 200 costing 120, leave 800 and 480. Returns are taken by their own date, so
        // those of an earlier period's invoices can push the figures below zero.
        result.sales -= query.fieldByName(QStringLiteral("TOTALDEVUELTO"))->asFloat();
        result.cost -= query.fieldByName(QStringLiteral("TOTALCOSTO"))->asFloat();
    }
    return result;
}

} // namespace zav
