#pragma once
// The supplier master's rules, free of widgets so that the window and the
// tests share them: the mirror of a supplier in the third parties, the
// recount of the year's purchases from the journal, and the checks of the
// credit term and the discount.
#include "partners/rules/CustomerRules.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace zav {

// A supplier's journal figures for a period: its lines counted and the
// value of its purchases (credits less the debits of returns).
struct YearPurchases
{
    int lines = 0;
    double value = 0;

    bool operator==(const YearPurchases&) const = default;
};

namespace SupplierRules {

// The supplier's third party, found or appended by its tax id (NUIDMPR) and
// given its name, first address line and switchboard telephone: the
// customers' mirror, with the supplier named in its messages. A failure
// leaves the third party as it was and says why; the supplier's own save
// stands either way, so the caller calls it once the supplier is stored.
ThirdPartySyncResult SyncSupplierThirdParty(data::Table& thirdParties, const PartnerThirdParty& supplier);

// The journal lines (TBLKONTR) dated from `from` to `to`, both included,
// grouped by CDGOINT: every line counted whatever its side, its credits
// summed, less the debits of the lines of return origin "47". A code with
// returns only has its lines counted and a negative value. Codes without
// lines are not in the result (YearPurchasesOf gives them zero). Raises the
// engine's DataError when a query cannot run.
QHash<QString, YearPurchases> CountYearPurchases(data::Connection& connection, const QDate& from, const QDate& to);

// A supplier's figures from a CountYearPurchases result, zero when absent.
YearPurchases YearPurchasesOf(const QHash<QString, YearPurchases>& counted, const QString& supplierCode);

// "Calculando las Compras del año": stores on every supplier of the table
// (TBLPRVCB, any order) the number of its journal lines of the period
// (NFA3MPR) and the value of its purchases (CMP3MPR), one supplier at a
// time, each its own edit and post; a supplier without lines gets 0 and 0.
// A row another user holds goes through the table's edit-error handler; a
// refusal stops the walk there, the suppliers before it keep their new
// figures and running again completes it. The table is left in browse state
// on the row that was current (or its first row when that row is gone).
void RecountYearPurchases(data::Table& suppliers, const QDate& from, const QDate& to);

// "El plazo no puede ser menor que cero" for a negative credit term; empty
// otherwise.
QString CreditTermError(int termDays);

// "porcentaje no puede ser menor que cero" when the discount, rounded to an
// integer, is below zero; empty otherwise.
QString DiscountError(double percent);

} // namespace SupplierRules
} // namespace zav
