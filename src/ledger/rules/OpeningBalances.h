#pragma once
// The rules of loading a company's first-year opening balances: the opening
// columns of the year, which inventory role an account plays, whether an
// account's splits add up to its opening (the check run before the user
// may leave the account), the total checks of a split row, and keeping the
// third-party split in step with the customers' and suppliers' openings.
//
// Every amount is the opening column of the fiscal year's first month; the
// later months and SALDO follow through SetOpeningBalanceAndCascade.
#include "frame/posting/PostingContext.h"
#include "platform/data/DataFwd.h"

#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace zav {

// "SAN07", "SANV07", "SANU07" for a year that starts in July: the opening
// does not depend on the session's working month.
struct OpeningColumns
{
    QString money; // ledger, customer and supplier histories
    QString value; // stock histories, value
    QString units; // stock histories, units
};
OpeningColumns OpeningColumnsFor(int firstMonth);

// One row per distinct triple of inventory accounts: own stock (an item
// group's CTAINVF or a warehouse's CDGOCTA), goods given on consignment
// (CTAINVC), goods received on consignment (CTAINRC). Any number of rows.
using InventoryAccountKinds = QList<std::array<QString, 3>>;

// The text of QryCtasInv: the item groups whose three accounts are not the
// three accounts of any warehouse, then every warehouse. The triples are
// compared column by column: stored texts are right-trimmed, so joining
// them would make different triples ("1435 " + "01") look equal.
QString InventoryAccountKindsSql();

// Runs QryCtasInv on the company-year connection.
InventoryAccountKinds LoadInventoryAccountKinds(data::Connection& connection);

struct InventoryAccountClass
{
    bool ownStock = false;
    bool givenOnConsignment = false;
    bool receivedOnConsignment = false;
};

// For each row in order, the first column whose code equals the account
// sets that column's flag; the rest of the row is not looked at.
InventoryAccountClass ClassifyInventoryAccount(const InventoryAccountKinds& kinds, const QString& account);

// The sum of column over every row of the dataset (opened when closed).
// skipCurrent (a row about to be edited) leaves out the current row's value,
// so the result is the total of the other rows; the dataset comes back to
// the row it stood on.
double SumDetailBalances(data::Table& rows, const QString& column, bool skipCurrent);

// The pages of the opening-balances window, in the order of its tabs.
enum class OpeningPage
{
    Account,
    CostCentres,
    ThirdParties,
    Analysis,
    Customers,
    Suppliers,
    Inventory,
};

// What the leave check needs of the current account.
struct AccountOpeningFlags
{
    bool costCentres = false;  // IFCCTO
    bool thirdParties = false; // PAGTCTA
    bool analysis = false;     // AGPTCTA
    QString interface;         // IFSECTA: "0" none, "1" customers, "2" suppliers, "3" inventory
};

struct ModuleSwitches
{
    bool receivables = false;
    bool payables = false;
    bool inventory = false;
};

// The pages a check applies to, in the order they are checked. The stock
// check applies to every inventory-interface account, consignment accounts
// without an "Inventario" page included.
QList<OpeningPage> SplitPagesToCheck(const AccountOpeningFlags& flags, const ModuleSwitches& modules);

// Whether the account's "Inventario" and "Cuenta Inventario" pages show.
bool ShowsInventoryPage(const AccountOpeningFlags& flags, const ModuleSwitches& modules,
                        const InventoryAccountClass& kind);

struct LeaveCheck
{
    bool allowed = true;
    QString message;                         // shown when refused
    OpeningPage page = OpeningPage::Account; // made active when refused
    // For the third parties only: the absolute difference, shown in a
    // second box.
    bool showDifference = false;
    double difference = 0.0;
};

// The check run before the user leaves an account (or closes the window):
// a pending edit refuses; then each applicable split's sum (asked of sumOf)
// against the account's signed opening. Third parties may differ by up to
// 1, the others by 0.00001. A refused stock check activates "Inventario"
// when that page shows, else "Contabilidad".
LeaveCheck CheckLeaveAccount(bool editing, const AccountOpeningFlags& flags, const ModuleSwitches& modules,
                             bool inventoryPageShown, double accountOpening,
                             const std::function<double(OpeningPage)>& sumOf);

// A split row's total (its opening plus the other rows') against the
// account's opening, magnitudes compared: a credit balance splits into
// credit rows.
struct DetailTotalCheck
{
    bool accepted = true;
    double total = 0.0;
};
DetailTotalCheck CheckDetailTotal(double rowOpening, double othersTotal, double accountOpening);

// The account's third-party openings (TBLKONTH) added up.
double SumThirdPartyBalances(data::Connection& connection, const QString& account, const QString& openingColumn);

// Whether amount still fits among the account's third parties.
bool CheckThirdPartyRoom(double thirdPartyTotal, double amount, double accountOpening);

// "Total Excede al saldo de la cuenta"
QString TotalExceedsMessage();

// The opening total of the other customers ('C') or suppliers ('P') that
// share the tax id, on the same account.
double SumSameNitOpeningBalances(data::Connection& connection, QChar kind, const QString& partyCode,
                                 const QString& taxId, const QString& account, int firstMonth);

struct ThirdPartyOpening
{
    QString account;
    QString taxId;
    QChar kind;        // 'C' customer, 'P' supplier
    QString partyCode; // the customer or supplier whose opening changed
    double partyOpening = 0.0;
};

struct OpeningThirdPartyResult
{
    bool saved = false;
    double total = 0.0; // the account's third-party total with this row, for the page's label
};

// Gives the tax id's TBLKONTH row of the account (made when missing) the
// opening of every customer (supplier) with that tax id on the account,
// under the row's lock (a held row fails the caller's unit, which retries), after the
// same total check as a row typed on the "Terceros" page; the cascade
// carries it to SALDO and USER is stamped (the context's first month, user
// and decimals). Refused: nothing is written.
// Write errors reach the caller, which runs it in the unit of work of the
// customer's (supplier's) save.
OpeningThirdPartyResult SyncThirdPartyOpeningBalance(data::Connection& connection, const ThirdPartyOpening& opening,
                                                     double accountOpening, const PostingContext& context);

// Carries a split or account row's opening (the row in edit or insert
// state) from the context's first month to SALDO and stamps its user in
// USER; CLOSE is left alone.
void WriteOpening(data::Dataset& row, const QString& openingColumn, const PostingContext& context);

// An account's opening as the "Contabilidad" page keeps it: the first
// month's opening column of its history row (TBLKONHI), 0 when it has none.
double AccountOpeningOf(data::Connection& connection, const QString& account, int firstMonth);

// An account's opening entered as the "Contabilidad" page enters one typed
// there: its history row (made when missing) takes amount (a debit balance
// positive, a credit one negative) in the first month's opening column,
// carried to SALDO and stamped, in one unit of work. What the account's
// splits (third parties, cost centres, analysis codes, stock) must then add
// up to is the caller's, as it is the page's leave check.
void EnterAccountOpening(data::Connection& connection, const QString& account, double amount,
                         const PostingContext& context);

} // namespace zav
