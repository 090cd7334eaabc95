#pragma once
// The lines of a goods receipt (a voucher of class 11, lines of origin "11"),
// free of widgets: the checks a line passes before it is written, and what a
// saved line posts at once and a deleted line takes back — the ledger
// histories, both stock histories with the month's average cost and
// purchases, the purchase order line's balances and the warehouse's units
// on order, the item's purchase counter and last purchase cost, the line's
// consumption-tax line — then the item's price lists.
//
// Everything but the price lists runs inside one unit of work per line
// (SaveLine, DeleteLine), so a failure anywhere leaves every table as it was
// before the line; each price-list row is then its own unit, a row that
// cannot be written told and skipped.
#include "inventory/rules/StockDocument.h"

#include <QString>
#include <functional>

namespace zav {

struct PostingContext;

namespace data {
class Dataset;
class Table;
} // namespace data

namespace GoodsReceiptPosting {

inline const QString kValueMessage = QString::fromUtf8("La Transacción debe tener una Valor mayor que cero");
inline const QString kZeroStockMessage =
    QStringLiteral("No puede dejar las existencias en cero y el costo en un valor diferente de cero");
inline const QString kZeroCostMessage =
    QStringLiteral("No puede dejar las existencias en un valor diferente de cero y el costo en cero");
inline const QString kOppositeSignsMessage =
    QStringLiteral("No puede dejar las existencias y el costo con signos contrarios");
inline const QString kConsumptionTaxDescription = QStringLiteral("Impuesto al Consumo");
inline const QString kTotalsFailure = QStringLiteral("Error Actualizando documento");

// One receipt line as TBLKONTR holds it.
struct ReceiptLine
{
    StockLine stock;            // account, item, warehouse (receiving), units in, value (debit), codes, pair
    QString supplier;           // CDCPMVI
    QString order;              // NPEDMVI: the purchase order received, empty for a line entered without one
    QString orderSequence;      // NUCJMVK: the order line's sequence
    double vatPercent = 0;      // PIVAMVI
    double discountPercent = 0; // PDSCMVI
    double consumptionTax = 0;  // VLRIMPCON
};
ReceiptLine ReadReceiptLine(const data::Dataset& lines);
void WriteReceiptLine(data::Dataset& lines, const ReceiptLine& line);

// --- Checks before the line's unit ------------------------------------------------

// The line carries a value, and neither it nor its units reach the limit of
// a line (LineSizeRefusal).
QString ValueError(const ReceiptLine& line);
// The first code the line's account demands and the line lacks, as the
// requirement message the window shows before its look-up ("La Cuenta …
// Requiere Código de Tercero", "… de Análisis", "… de Centro de Costo");
// empty when nothing is missing.
enum class MissingCode
{
    None,
    ThirdParty,
    Analysis,
    CostCentre,
};
MissingCode FirstMissingCode(StockDocument& document, const ReceiptLine& line);
QString MissingCodeMessage(MissingCode code, const QString& account);

// What the window's look-up of a missing code gave: whether it had rows to
// offer, and the code chosen (empty when the user chose none) with its name.
struct CodeChoice
{
    bool offered = false;
    QString code;
    QString name;
};
// Completes the codes the line's account demands, in order (third party,
// analysis code, cost centre): for each one missing, its requirement
// message is told, then the look-up runs, again while it offers rows and
// nothing is chosen. A look-up with nothing to offer refuses the line
// (false) instead of asking for ever. Runs before the line's unit: nothing
// is written.
bool CompleteRequiredCodes(StockDocument& document, ReceiptLine& line,
                           const std::function<void(const QString&)>& tell,
                           const std::function<CodeChoice(MissingCode)>& lookup);

// A line entered by hand must not leave the warehouse's stock and its cost
// apart: no units with a cost, units without a cost, or the two with
// opposite signs. Empty when the item has no stock row in the warehouse.
QString StockCostSignsError(StockDocument& document, const ReceiptLine& line, bool globalCost,
                            const PostingContext& context);

// --- The item of a line typed by hand ---------------------------------------------

// What a receipt line takes from its item: the inventory account (its
// group's when the item is costed by account, else the warehouse's), the
// VAT rate (its VAT code's, else its own) and the consumption tax of each
// unit (none when the item is not subject to it).
struct ReceiptItem
{
    QString code;                  // CDGOINV: the scan code typed becomes the code
    QString name;                  // DESCMIN
    bool globalCost = false;       // TPCSMIN
    QString globalAccount;         // CTAINVF of its group
    double vatPercent = 0;         // PORCIVA of CDGOIVA2, else PIVAMIN
    double consumptionTaxPerUnit = 0; // VLRIMTOCMO when IMPTOCMO
    // The line's account in that warehouse.
    QString AccountIn(StockDocument& document, const QString& warehouse) const;
};
// The item typed (its code or scan code); error gets "Artículo Inexistente"
// or "Artículo es de tipo General" when it cannot be received.
ReceiptItem FindReceiptItem(StockDocument& document, const QString& typed, QString* error);

// --- Figures ----------------------------------------------------------------------

// The value less the line's discount, rounded to decimals: what the line
// stores once saved.
double NetOfDiscount(double value, double discountPercent, int decimals);
// The account of the consumption-tax line: CTACMO of the item's group when
// the item is costed by account, else of the line's warehouse.
QString ConsumptionTaxAccount(StockDocument& document, const ReceiptLine& line, bool globalCost);

// --- The automatic purchase order ------------------------------------------------

// A line typed by hand (not taken from an order's pending lines) writes its
// own purchase order as it goes: the order's number from the yearly
// counter of source "22" and its header with the first line, then for each
// line an order line ordered and received at once. What it needs: the
// counters of source "22", the series digit purchase orders take, and the
// primary currency a new order is in.
struct AutomaticOrder
{
    data::Table* counters = nullptr;
    int seriesDigit = 0;
    QString currency;
};
// Adds the line (value still gross: the order line keeps what was ordered
// before the discount) to line.order, opening the order when the line has
// none, inside the caller's unit: line.order and line.orderSequence get the
// order and its line, ordered and received in the month at once, and the
// order's totals follow its lines. Refused when the counter row is missing
// ("No Existe histórico de consecutivo para Generar La orden de compra"),
// when the item has its ten lines in the order, or when a row cannot be
// written: the receipt line then is not written either.
void AddAutomaticOrderLine(data::Connection& connection, const AutomaticOrder& automatic, ReceiptLine& line,
                           const PostingContext& context);
// NPEDMVI of the receipt's header, when still empty, := order (inside the
// caller's unit).
void SetHeaderOrder(data::Table& headers, const QString& order, const PostingContext& context);

// --- Whole units ------------------------------------------------------------------

// Saves a line of the header's receipt (the header positioned on it): the
// discount taken off the value, the pair number given, everything posted,
// the row and its consumption-tax line written and the header's totals
// recomputed, as one unit; then the item's price lists. A refusal or a
// failure throws a RuleError with its text; nothing is then changed. What it
// answers is told of the price lists (a row that could not be written is
// skipped, the others follow): the window shows it after the unit.
// A line typed by hand is given automatic (its automatic order line then
// takes the place of the order balances; the header gets the order's
// number with the first one). keepValue: the value arrives net of the
// discount already (an import liquidation's line) and is stored as given.
RuleMessages SaveLine(StockDocument& document, data::Table& headers, ReceiptLine& line,
                      const PostingContext& context, const AutomaticOrder* automatic = nullptr,
                      bool keepValue = false);
// Saves the lines one acceptance of a purchase order's pending lines makes,
// each as SaveLine saves it, as one unit: all of them or none. Every line is
// checked before anything is written (a value, no amount past what a line
// holds, the codes its account demands: the window asks for those first);
// a refusal or a failure of any line leaves nothing of the others. The
// lines get what was stored (value net of the discount, pair numbers);
// then the price lists of their items, whose told rows are answered.
RuleMessages SaveLines(StockDocument& document, data::Table& headers, QList<ReceiptLine>& lines,
                       const PostingContext& context);
// Deletes the line stored at the line's pair with its consumption-tax line,
// taking back everything the save posted, as one unit; then re-prices the
// deleted line's item and answers what the price lists told.
RuleMessages DeleteLine(StockDocument& document, data::Table& headers, const ReceiptLine& line,
                        const PostingContext& context);

// --- The pieces of the units ----------------------------------------------------

// The ledger and stock postings of the line (sign Add on saving, Remove on
// deleting); the stock as an entry that is a purchase, with the average
// cost the line leaves.
void PostLine(StockDocument& document, const ReceiptLine& line, PostingSign sign, const PostingContext& context);
// Its two halves: the ledger histories, and the stock histories with the
// month's purchases and average cost.
void PostLineLedger(StockDocument& document, const ReceiptLine& line, PostingSign sign,
                    const PostingContext& context);
// The average unit cost the line leaves at its warehouse (Add) or leaves
// behind when taken off (Remove).
double LineAverageCost(StockDocument& document, const ReceiptLine& line, PostingSign sign,
                       const PostingContext& context);
void PostLineStock(StockDocument& document, const ReceiptLine& line, PostingSign sign, double unitCost,
                   const PostingContext& context);
// The consumption-tax line of a receipt line (none without tax): posted to
// the ledger and written with the line's pair number; and, on deleting,
// found by that pair, reversed, stamped and deleted (nothing when there is
// none).
void WriteConsumptionTaxLine(StockDocument& document, const ReceiptLine& line, bool globalCost,
                             const PostingContext& context);
void DeleteConsumptionTaxLine(StockDocument& document, const ReceiptLine& line, const PostingContext& context);
// The order line the receipt line came from (order, item and the sequence
// it keeps; the first line of the item when it keeps none): its received
// units and value, pending balances, warehouse and state, and the units on
// order of the order line's warehouse from its required month. An order
// line that is not there is left alone.
void UpdateOrderBalances(data::Connection& connection, const ReceiptLine& line, PostingSign sign,
                         const PostingContext& context);
// The item's purchased units counter (CAOPDMIN) and its last purchase unit
// cost (VUCLMIN, the line's unit cost to a whole number, halves to even) —
// replaced on deleting too.
void UpdateItemOnOrder(data::Connection& connection, const ReceiptLine& line, PostingSign sign);
// The month's last purchase cost of the item: VUCLmm of its row by account
// and, unless costed by account, VUCALCmm of its warehouse row.
void UpdateLastPurchaseCost(data::Connection& connection, const ReceiptLine& line, bool globalCost,
                            const PostingContext& context);
// The header's totals from every line of its voucher: SUDBDCT, SUCRDCT,
// OTDBDCT and OTCRDCT (the lines without item), VLRIMPTOCO.
void UpdateHeaderTotals(data::Connection& connection, data::Table& headers, const PostingContext& context);

} // namespace GoodsReceiptPosting

} // namespace zav
