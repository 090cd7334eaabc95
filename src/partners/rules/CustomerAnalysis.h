#pragma once
// The figures the customer analysis panes show, free of widgets: the
// period's opening and current balance columns, the ageing of the
// customer's open documents on a balance column, the opening balance of the
// customer's histories and the period's sales less returns. Every value a
// query needs is bound; column names come only from OpenDocumentColumns.
#include "partners/rules/Ageing.h"

#include <QDate>
#include <QString>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav {

struct Parametros;

// The session period as the panes read it: its dates, the opening balance
// column of its first month, the balance column at its cut-off (SALDO for a
// December cut-off, so also for the closing period) and the day the
// documents are aged against.
struct CustomerPanePeriod
{
    QDate start;
    QDate end;
    QString openingColumn;
    QString currentColumn;
    QDate referenceDay;
};

CustomerPanePeriod CustomerPanePeriodOf(const Parametros& params, const QDate& today);

// The customer's open documents (TBLCLIFC) summed on balanceColumn into the
// ageing ranges, each by its commercial days overdue on referenceDay.
// Raises the engine's DataError when the table cannot be read.
AgeingTotals AgeCustomerDocuments(data::Connection& connection, const QString& customer, const QString& balanceColumn,
                                  const QDate& referenceDay);

// The sum of column over the customer's history rows (TBLCLIHI), one per
// receivable account.
double CustomerHistoryBalance(data::Connection& connection, const QString& customer, const QString& column);

// A customer's sales within a period: invoices counted (TBLFACCB by
// FECHFAC), SUBTFAC less the returns' SUBTOTAL (TBLDEVCB by FECHA), COSTFAC
// less the returns' COSTO.
struct CustomerPeriodSales
{
    int invoices = 0;
    double sales = 0;
    double cost = 0;
};

CustomerPeriodSales CustomerSalesInPeriod(data::Connection& connection, const QString& customer, const QDate& from,
                                          const QDate& to);

} // namespace zav
