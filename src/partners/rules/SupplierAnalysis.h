#pragma once
// The figures of the supplier analysis, free of widgets: which month columns
// the session's cut-off reads, the payable accounts and the filter that
// keeps a supplier's journal lines on them (accounts as bound values), the
// ageing of the supplier's open documents and its history balances. The
// routines of the customer side do the reading; these name the supplier's
// tables and columns.
#include "partners/rules/Ageing.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zav {

struct Parametros;

// The columns the analysis reads for the session's cut-off: the balance
// before the period's first month and after its cut-off month (SALDO for
// December and for the closing period), the order lines' pending units and
// value at the cut-off, the documents' debits and credits of the first
// month, and the day documents are aged against.
struct SupplierAnalysisColumns
{
    QString previousBalance;
    QString currentBalance;
    QString consignedUnits;
    QString consignedValue;
    QString monthDebits;
    QString monthCredits;
    QDate referenceDay;
};

SupplierAnalysisColumns SupplierAnalysisColumnsOf(const Parametros& params, const QDate& today);

// The payable accounts: detail accounts (TIPOCTA "D") of the suppliers
// interface (IFSECTA "2"), in code order.
QStringList PayableAccounts(data::Connection& connection);

// A dataset filter that keeps the rows whose CDGOCTA is one of accounts, each
// account a bound value; with no account it keeps nothing.
struct AccountFilter
{
    QString expression;
    QVariantMap params;
};

AccountFilter AnyOfAccounts(const QStringList& accounts);

// The supplier's open documents (TBLPRVFC) aged on balanceColumn.
AgeingTotals AgeSupplierDocuments(data::Connection& connection, const QString& supplier, const QString& balanceColumn,
                                  const QDate& referenceDay);

// The supplier's balance in column over all its history rows (TBLPRVHI,
// one per payable account); nullopt when it has none.
std::optional<double> SupplierHistoryBalance(data::Connection& connection, const QString& supplier,
                                             const QString& column);

// The unit cost of goods held on consignment: value over units; nullopt
// while no units are held.
std::optional<double> ConsignedUnitCost(double units, double value);

} // namespace zav
