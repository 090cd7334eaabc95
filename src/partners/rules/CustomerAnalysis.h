#pragma once
// The figures the customer analysis panes show, free of widgets: the
// period's opening and current balance columns, the ageing of the
// customer's open documents on a balance column, the opening balance of the
// customer's histories and the period's sales less returns. Every value a
// query needs is bound; column names come only from OpenDocumentColumns.
#include "partners/rules/Ageing.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <optional>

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

// The open documents of one partner (a customer in TBLCLIFC, a supplier in
// TBLPRVFC) read through partnerIndex, each summed on balanceColumn into the
// ageing range of its commercial days overdue (dueField) on referenceDay.
// Every document counts, whatever its balance. Raises the engine's
// DataError when the table cannot be read.
AgeingTotals AgeOpenDocuments(data::Connection& connection, const QString& table, const QString& partnerIndex,
                              const QString& dueField, const QString& partner, const QString& balanceColumn,
                              const QDate& referenceDay);

// The sum of column over one partner's history rows (TBLCLIHI, TBLPRVHI),
// one per account; nullopt when the partner has no history row, so a caller
// can show an empty balance rather than a zero it never had.
std::optional<double> HistoryRowsBalance(data::Connection& connection, const QString& table,
                                         const QString& partnerIndex, const QString& partner, const QString& column);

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
