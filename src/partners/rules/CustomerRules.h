#pragma once
// The customer master's rules, free of widgets so that the window and the
// tests share them: the mirror of a customer in the third parties, the
// yearly recount of invoices, sales and cost of sales, and the checks of a
// credit line's term and limit.
#include "platform/data/DataFwd.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace zav {

// What a customer or a supplier gives its third party (TBLKONTC, keyed by
// the tax id).
struct CustomerThirdParty
{
    QString taxId;   // NUIDMCL / NUIDMPR -> NITBTCR
    QString name;    // NOMBCLI / NOMBPRV -> BENETCR
    QString address; // DIR1MCL / DIR1MPR -> DIRECCION
    QString phone;   // PHPBCLI / PHPBMPR -> TELEFONO
    QString user;    // the session's user -> USERTCR
};
using PartnerThirdParty = CustomerThirdParty;

// Whose third party a mirror writes: it names the owner in the messages.
enum class ThirdPartyOwner
{
    Customer,
    Supplier,
};

// How a mirror went: ok with the third party created or updated, or the
// failure in one Spanish sentence (the engine's own message on a second
// line) for the window to show. A failure leaves the third party as it was.
struct ThirdPartySyncResult
{
    bool ok = false;
    bool created = false;
    QString error;
};

// A customer's figures for one year: invoices issued, gross sales less
// returns, cost of sales less the returns' cost.
struct AnnualSales
{
    int invoices = 0;
    double sales = 0;
    double cost = 0;

    bool operator==(const AnnualSales&) const = default;
};

namespace CustomerRules {

// Finds the third party whose NITBTCR is the customer's tax id, or appends
// one, and sets its tax id, name, address, telephone and USERTCR (the
// session user): one row written by a plain edit or append. thirdParties
// is the window's open TBLKONTC (opened with OpenTableOrAbort, whose failure
// stops the customer's save); its edit-error handler decides what a row
// held by another user does (retry or give up: giving up is a failure). It
// is left in browse state, on the third party when the mirror worked. A
// blank tax id is refused rather than giving a third party without
// identification.
//
// Call it once the customer's row is stored, outside the customer's unit of
// work: its failure must not undo the customer's save.
ThirdPartySyncResult SyncCustomerThirdParty(data::Table& thirdParties, const CustomerThirdParty& customer);

// The same on a TBLKONTC table of its own on the connection; a table that
// cannot be opened is reported like any other failure.
ThirdPartySyncResult SyncCustomerThirdParty(data::Connection& connection, const CustomerThirdParty& customer);

// The same mirror for a customer or a supplier: both name their third party
// by their tax id and give it their name, first address line and switchboard
// telephone; only the messages say whose it is.
ThirdPartySyncResult SyncThirdParty(data::Table& thirdParties, const PartnerThirdParty& partner, ThirdPartyOwner owner);
ThirdPartySyncResult SyncThirdParty(data::Connection& connection, const PartnerThirdParty& partner,
                                    ThirdPartyOwner owner);

// Invoices (TBLFACCB) and returns (TBLDEVCB) dated within the calendar year,
// grouped by customer code: invoices counted, SUBTFAC less the returns'
// SUBTOTAL, COSTFAC less the returns' COSTO. A customer with returns only
// has zero invoices and negative sales and cost. Customers with neither are
// not in the result (their figures are zero: AnnualSalesOf). Raises the
// engine's DataError when a query cannot run.
QHash<QString, AnnualSales> CountAnnualSales(data::Connection& connection, int year);

// The customer's figures from a CountAnnualSales result, zero when absent.
AnnualSales AnnualSalesOf(const QHash<QString, AnnualSales>& counted, const QString& customerCode);

// Puts the figures into the current customer row being edited (NFA3MCL,
// VTA3MCL, COS3MCL); the caller posts it through the customer's save.
void ApplyAnnualSales(data::Table& customers, const AnnualSales& figures);

// "No se  puede otorgar un plazo mayor a <max> dias" when the term exceeds
// the credit-line kind's maximum (MAXDLIN); a negative term is refused too.
// Empty when the term is acceptable.
QString CreditTermError(int termDays, int maxDays);

// "El monto debe ser mayor que cero" when a limit was given (not null) and,
// rounded to the company's value decimals, is not above zero. An empty
// limit passes here: the required-field check refuses it.
QString CreditLimitError(const QVariant& limit, int valueDecimals);

} // namespace CustomerRules
} // namespace zav
