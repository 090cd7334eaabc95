#pragma once
// The rules of loading the opening balance of goods on consignment: goods
// suppliers left with the company (stored as purchase orders, TBLOCPCB and
// TBLOCPIT, source class 27) and goods the company left with customers
// (stored as customer orders, TBLPDCCB and TBLPDCIT, source class 24).
//
// Each line adds its quantity and value to the line's own month columns,
// to the consignment stock per item and warehouse (TBLINVRC received,
// TBLINVMC given) and to the item's row of the consignment account in
// TBLINVHI, from the fiscal year's first month to December; deleting a line
// takes the same amounts out. Goods received are valued at the line's
// price; goods given at the item's unit cost in its own stock.
//
// Order numbers are the series digit and five digits of the yearly counter
// of the order source ("22" purchase orders, "21" customer orders), the
// same counters the order windows number from. Every routine that writes
// runs inside the caller's unit of work.
#include "frame/posting/PostingContext.h"
#include "platform/data/DataFwd.h"

#include <QString>

#include <optional>

namespace zav {

namespace OpeningConsignment {

enum class Side
{
    Received, // from suppliers
    Given,    // to customers
};

// The tables, fields and texts of one side.
struct SideTables
{
    QString headers;       // TBLOCPCB / TBLPDCCB
    QString lines;         // TBLOCPIT / TBLPDCIT
    QString orderField;    // NUMEOCP / NUMEPDC
    QString partyField;    // CDGOPRV / CDGOCLI
    QString dateField;     // FECHOCP / FECHPDC
    QString currencyField; // MONEOCP / MONEPDC
    QString sequence;      // SEQUOCP / SEQUPDC
    QString warehouse;     // BODROCP / BODSPDC
    QString quantity;      // CAPDOCP / CAPDPDC
    QString delivered;     // CADSOCP / CADSPDC
    QString unitValue;     // VUNIOCP / VUNIPDC
    QString discount;      // PODSOCP / PODSPDC
    QString vat;           // PIVAOCP / PIVAPDC
    QString state;         // ISATOCP / ISATPDC
    QString user;          // USEROCP / USERPDC
    QString stock;         // TBLINVRC / TBLINVMC
    QString accountField;  // CTAINRC / CTAINVC, of the item group and of the warehouse
    QString orderSource;   // "22" / "21"
    int sourceClass = 0;   // 27 / 24
    QString missingParty;  // "Falta el código del Proveedor" / "... del Cliente"
    QString missingOrder;  // "Falta el Número de la orden de compra" / "... de pedido"
    QString missingCounter;
};
const SideTables& TablesOf(Side side);

// "No se pueden registrar más de nueve líneas del mismo artículo en un
// documento": the sequence of an item within an order holds one character.
QString TenthLineMessage();
// "Total Excede al saldo de la cuenta"
QString RoomExceededMessage();

// --- Numbering ----------------------------------------------------------------

// The next purchase order number of the suppliers' order source, taken in
// its yearly counter row (MES 13) whatever the source's own numbering kind,
// in the series seriesDigit: series 1 and counter 11 give "100012". Refused
// with the side's own message when the counter row is missing (nothing is
// written), or with the service's when the series is full. A customer
// order's number is every customer order's (CustomerOrder::TakeOrderNumber,
// with the customers' side's missingCounter).
QString TakeSupplierOrderNumber(data::Table& counters, int seriesDigit);

// The document number of a source that numbers itself (kind "1" monthly,
// "2" yearly), in the series typed (the first character of typedNumber),
// in the counter row of sessionMonth (1..13). Refused (the numbering
// service's RuleError) when it cannot be taken.
QString TakeVoucherNumber(data::Table& counters, const QString& source, const QString& numberingKind,
                          const QString& typedNumber, int sessionMonth);

// Gives the order number back when it is the last one its series issued;
// otherwise (an older order) the counter keeps its value. Silent.
void ReleaseOrderNumber(data::Table& counters, Side side, const QString& orderNumber);

// --- Lines ------------------------------------------------------------------

// A line's value, discount and VAT, each rounded to the given value
// decimals. VAT is taken on the value less the discount.
struct LineAmounts
{
    double value = 0.0;
    double discount = 0.0;
    double vat = 0.0;
};
LineAmounts AmountsOf(double quantity, double unitValue, double discountPercent, double vatPercent,
                      int valueDecimals);

// Empty while the line's quantity, unit value and the amounts they make
// stay below what the books carry to the cent (kLineAmountLimit); past it
// kLineAmountTooLargeText: such a line could be neither added to its
// order's totals nor taken out of the stock again to the cent. The
// purchase order's lines are checked the same way.
QString LineAmountError(double quantity, double unitValue, double discountPercent, double vatPercent);

// The sequence of a new line of item in order: "1" for the item's first,
// then the highest plus one; empty when the item already has nine lines in
// the order (the caller refuses with TenthLineMessage).
QString NextLineSequence(data::Connection& connection, Side side, const QString& order, const QString& item);

// The sum of valueColumn over the account's rows of TBLINVHI.
double AccountTotal(data::Connection& connection, const QString& account, const QString& valueColumn);

// Whether amount still fits in the account: accountTotal + amount minus the
// account's opening must not pass 0.00001, signed (a credit opening leaves
// no room for a debit line).
bool CheckAccountRoom(double accountTotal, double amount, double accountOpening);

// The consignment account of an item in a warehouse, read from the item's
// own row: the item group's account (TBLPARIN) for an item costed
// company-wide (TPCSMIN), else the warehouse's (TBLPARWH). Empty when the
// item, its group or the warehouse is not found.
struct LineAccount
{
    QString account;
    bool globalCost = false;
    bool itemFound = false;
};
LineAccount ConsignmentAccountOf(data::Connection& connection, Side side, const QString& item,
                                 const QString& warehouse);

// Empty when the line's consignment account is the current account; else
// the message that keeps the user in the "Bodega" column ("Artículo
// Inexistente" for an item there is not, "La Bodega NO existe" for a
// warehouse there is not).
QString CheckLineAccount(data::Connection& connection, Side side, const QString& item, const QString& warehouse,
                         const QString& currentAccount);

// The line's own opening (the row in insert state): SANU/SANV of the first
// month (the context's) to December and SALDOU/SALDOV hold quantity and
// value. Setting, not adding, so a save rolled back and posted again writes
// the same.
void SetLineOpening(data::Dataset& line, const PostingContext& context, double quantity, double value);

// Adds quantity and value from the context's first month to the side's
// stock row of item and warehouse and to TBLINVHI's row of account and item,
// each made when missing (stamped with the context's user).
void PostLineStock(data::Connection& connection, Side side, const QString& item, const QString& warehouse,
                   const QString& account, const PostingContext& context, double quantity, double value);

// Takes them out again, from each row that is there.
void UnpostLineStock(data::Connection& connection, Side side, const QString& item, const QString& warehouse,
                     const QString& account, const PostingContext& context, double quantity, double value);

// --- Header totals -------------------------------------------------------------

struct DocumentTotals
{
    double gross = 0.0;
    double discount = 0.0;
    double vat = 0.0;
    double total() const { return gross + vat - discount; }
};

// The totals of an order's lines as stored. Received: each line's
// AmountsOf; given: the line's VLR_BRUTO, VLR_DSCTO and VLR_IVA. Either way
// VAT is on the value less the discount, as the line saves take it.
DocumentTotals RecomputeDocumentTotals(data::Connection& connection, Side side, const QString& order,
                                       int valueDecimals);

// Writes the totals into the current header (VLR_BRUTO, VLR_IVA,
// VLR_DSCTO) under its lock. A write error is refused as "Error Actualizando
// documento" followed by its text, ending the unit of work.
void WriteHeaderTotals(data::Table& header, const DocumentTotals& totals, const PostingContext& context);

// --- Goods given: the item's cost and price ------------------------------------

// The item's unit cost in its own stock: the VUCS column of the first month
// of TBLINVHI's row of the item group's own-stock account (CTAINVF). Reads
// only. known: account and item are both found; rowExists: the TBLINVHI
// row is there.
struct ItemCost
{
    QString ownAccount;
    double unitCost = 0.0;
    bool known = false;
    bool rowExists = false;
};
ItemCost ItemCostOf(data::Connection& connection, const QString& item, int firstMonth);

// " El articulo " + item + " no tiene costo"
QString NoCostMessage(const QString& item);

// Makes the item's own-stock row when it is missing and, when unitCost is
// given, sets the context's first month's unit cost (the cost panel). Does
// nothing when the account or the item is not known.
void WriteOwnStockCost(data::Connection& connection, const QString& item, const PostingContext& context,
                       std::optional<double> unitCost);

// The first month's sale price (VLRVTA) of the customer's price list for
// the item: in any warehouse when warehouse is empty (an item costed
// company-wide), else in that warehouse. Empty when there is no such row.
std::optional<double> ListPriceOf(data::Connection& connection, const QString& item, const QString& warehouse,
                                  const QString& priceList, int firstMonth);

// The price list (CLASMCL) of a customer; empty when the customer is not
// found.
QString CustomerPriceList(data::Connection& connection, const QString& customer);

} // namespace OpeningConsignment
} // namespace zav
