#pragma once
// The month columns an open document (TBLCLIFC, TBLPRVFC) or a history row
// is read on. Each row keeps, per month, the opening balance SANmm, the
// debits MDBmm and the credits MCRmm; SALDO is the balance after December
// and CLOSE the balance after the closing period. The open-document picker,
// the customer panes and the receivables and payables reports all read the
// same columns through these routines.
#include <QString>

namespace zav {

// The balance still open after a month: the next month's opening balance
// (SAN02 for January .. SAN12 for November), SALDO for December (12) and
// CLOSE for the closing period (13). A caller that reads a balance as of a
// cut-off date passes the date's month (1..12), so a cut-off in the closing
// period reads SALDO.
QString BalanceColumnForMonth(int month);

// The opening balance of a month: SAN01 .. SAN12.
QString OpeningColumnForMonth(int month);

// What is still pending on an order line after a month, in units (stem
// "SANU", final "SALDOU") or value ("SANV", "SALDOV"): the next month's
// opening (stem + 02 .. 12) through November, the final column for December
// and the closing period, since order lines carry no closing columns.
QString PendingColumnForMonth(const QString& stem, const QString& finalColumn, int month);

} // namespace zav
