#pragma once
// The register of collection lawyers and descriptions on the customers'
// open documents (TBLCLIFC): which documents it lists and what it shows for
// a customer that is gone.
#include <QDate>
#include <QString>

namespace zav::DocumentMarks {

// The balance a document still has after the month of the session's period
// start: the next month's opening balance (SAN06 for May), SALDO for
// December and the closing period (whose period starts on 31 December).
QString BalanceColumn(const QDate& periodStart);

// The filter of the documents with a balance on that column.
QString OpenBalanceFilter(const QString& balanceColumn);

// "**** NO EXISTE ***": the customer's name of a document whose customer
// code is not in the customer master.
QString MissingCustomerName();

} // namespace zav::DocumentMarks
