#pragma once
// Returns to suppliers, free of widgets: a voucher of class 14 whose item
// lines (origin "47") send received goods back. A return line carries the
// units returned (CANSMVI) and their value as a credit (VRCRMVK); saving it
// turns the receipt around: the ledger credit, the goods leaving the stock
// as the month's exit at that same credit (the month's purchases lowered
// with them), the order line's units and value given back as still to be
// received, the item's purchase counter lowered. What the returned goods
// stood at in the average cost against the value returned is kept as the
// return's cost-difference note.
//
// A return made from a purchase order's receipts remembers on each receipt
// line how much of it went back (CANDMVI), and on each return line the
// receipt it came from (ENTRMVK): its units are checked against what that
// receipt line still offers under the line's lock, and a delete gives them
// back to that receipt line alone. The lines chosen in "Detalle de la
// Devolución", their VAT credits, their withholding debits and the
// cost-difference note are one unit of work: a refusal or failure anywhere
// leaves nothing of it.
#include "purchasing/rules/GoodsReceiptPosting.h"
#include "purchasing/rules/PurchasingParameters.h"
#include "purchasing/rules/ReceiptAccounting.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace zav {

class VoucherPosting;
struct PostingContext;

namespace data {
class Connection;
class Dataset;
class Table;
} // namespace data

namespace SupplierReturns {

inline const QString kQuantityMessage = QStringLiteral("La Cantidad a Devolver debe ser mayor que cero");
inline const QString kAboveReturnableMessage =
    QStringLiteral("La Cantidad a Devolver es mayor que la pendiente por devolver de la entrada");
inline const QString kNoOrderQuestion = QString::fromUtf8("Generar devolución sin orden de Compra ?");
inline const QString kUnknownWarehouse = QStringLiteral("Bodega No Existe");
inline const QString kInsertFailure = QStringLiteral("Error insertando detalle de la Devolucion");
inline const QString kDeleteFailure = QStringLiteral("Error borrando los registros del detalle");
inline const QString kDialogCaption = QString::fromUtf8("Detalle de la Devolución");
inline const QString kNotePrefix = QStringLiteral("Diferencia en ");
// The header's column that keeps the cost-difference note whole.
inline const QString kNoteField = QStringLiteral("NOTADCT");

// The receipt a return line came from, as ENTRMVK keeps it: source, prefix
// and number run together at their widths (2, 2 and 6).
QString ReceiptKey(const QString& source, const QString& prefix, const QString& number);

// --- The receipts of an order ---------------------------------------------------------

// A receipt line of the order with what it may still return.
struct ReturnableLine
{
    QString source, prefix, number; // the receipt
    QDate date;
    QString description;
    double returnable = 0; // CANEMVI - CANDMVI
    double value = 0;      // VRDBMVK / CANEMVI x returnable
    QString item;
    QString sequence; // NUCJMVK
    double discountPercent = 0;
    double vatPercent = 0;
    QString warehouse;   // BODEMVI: where the goods were received
    double returned = 0; // CANDMVI
};
// Every line with units of the receipts (origin "11") that received the
// order, receipt by receipt in stored order.
QList<ReturnableLine> ReturnableLines(data::Connection& connection, const QString& order);

// A key typed into the quantity cell: digits and the decimal separator
// only; the first one typed in a freshly entered cell replaces its text
// (replaceOnKey), backspace takes one off; a key that would take the cell
// above returnable is refused.
struct KeyOutcome
{
    bool accepted = false;
    QString cell;
};
KeyOutcome TypeQuantityKey(const QString& cell, QChar key, double returnable, bool& replaceOnKey,
                           QChar decimalSeparator);

// --- Taxes --------------------------------------------------------------------------

// The VAT of the lines inserted, by account in the order the accounts come,
// and the withholdings they call for.
struct ReturnTaxes
{
    QList<ReceiptAccounting::VatAmount> vat;
    double vatTotal = 0;
    double atSource = 0;
    double ica = 0;
    double vatWithheld = 0;
};
// The account a returned item's VAT is credited to: CTADEV of its VAT code
// when the code has one, else the parameters' return account; empty when
// neither has. vatCode gets the item's VAT code (empty for none).
QString ReturnVatAccount(data::Connection& connection, const QString& item, const ParametrosOrdc& parameters,
                         QString* vatCode = nullptr);
// The refusal of goods whose VAT has no return account, naming their VAT
// code.
QString ReturnVatAccountMissing(const QString& vatCode);
// One line's share: its VAT on the account, the withholding at source and
// ICA on the line's value when the line alone reaches the block's minimum
// base, the VAT withheld on the running VAT total.
void AccumulateReturnTaxes(ReturnTaxes& taxes, const ParametrosOrdc& parameters, const QString& vatAccount,
                           double vatPercent, double value);
// The withholding lines the supplier is subject to, in order (at source,
// ICA, VAT withheld): the block's credit account and the amount, rounded,
// which a return debits.
QList<ReceiptAccounting::WithholdingLine> ReturnWithholdings(const ReturnTaxes& taxes, const ParametrosOrdc& parameters,
                                                             const ReceiptAccounting::SupplierTaxes& supplier,
                                                             int decimals);

// --- The return line ----------------------------------------------------------------

struct ReturnLine
{
    // The item, account, warehouse leaving (stock.giving), units
    // (stock.quantityOut), value (stock.credit), order and sequence, VAT and
    // discount percentages.
    GoodsReceiptPosting::ReceiptLine line;
    QString receipt; // ENTRMVK: empty on a line typed without order
};
ReturnLine ReadReturnLine(const data::Dataset& lines);
// Writes the return line's own columns (the receipt lines' columns and the
// key of its receipt) into the row being inserted.
void WriteReturnLine(data::Dataset& lines, const ReturnLine& line);

// The item's average unit cost of the month in the line's account (VUCSmm
// of its row by account): what the returned goods stood at in the stock,
// against which the cost-difference note measures the value returned.
double AverageUnitCost(data::Connection& connection, const ReturnLine& line, const PostingContext& context);

// The postings of a return line (Add on saving, Remove on deleting), inside
// the caller's unit: the units checked against and marked on the receipt
// line they came from, the ledger credit, the stock's exit at that credit,
// the order line and the item's purchase counter.
void PostReturnLine(StockDocument& document, const ReturnLine& line, PostingSign sign, const PostingContext& context);
// Its pieces.
// CANDMVI of the receipt line the return came from (its receipt, item and
// order-line sequence), under that line's lock: on adding, refused
// (kAboveReturnableMessage) when the units exceed what it still offers.
void MarkReturnedQuantity(data::Connection& connection, const ReturnLine& line, PostingSign sign,
                          const PostingContext& context);
// The goods out of both stock histories as the month's credits (MCRU,
// MCRV; SANU, SANV of the later months; SALDOU, SALDOV) at the line's
// credit, the month's purchases (UNDCMP, VLRCMP) lowered by the same, the
// average cost rewritten; refused when the warehouse never held the item.
void PostReturnStock(StockDocument& document, const ReturnLine& line, PostingSign sign, const PostingContext& context);
// The order line by order, item and sequence (the first of the item when
// the line keeps none): units and value back as pending (SANU, MDBU, SANV,
// MDBV, SALDOU, SALDOV up), received units (CADSOCP) down, and its state
// ISATOCP "2" (returned) or "3" (return deleted). Left alone when missing.
void UpdateOrderBalances(data::Connection& connection, const ReturnLine& line, PostingSign sign,
                         const PostingContext& context);
// The item's purchased units counter (CAOPDMIN) lowered on saving.
void UpdateItemOnOrder(data::Connection& connection, const ReturnLine& line, PostingSign sign);

// --- Whole units --------------------------------------------------------------------

// Saves a return line of the header's return as one unit: checks, pair,
// postings, row, header totals; then the item's price lists (what they
// told). Refused with RuleError, nothing written.
RuleMessages SaveReturnLine(StockDocument& document, data::Table& headers, ReturnLine& line,
                            const PostingContext& context);
// Deletes the return line stored at the line's pair, taking back what its
// save posted (its units given back to its receipt line), as one unit.
RuleMessages DeleteReturnLine(StockDocument& document, data::Table& headers, const ReturnLine& line,
                              const PostingContext& context);

// What the lines of an order's receipts become: the header's supplier and
// its accounting codes, the timestamp of the lines written.
struct ReturnParty
{
    QString supplier, nit, name;
    QString timeKey;
};
struct ChosenLine
{
    ReturnableLine receipt;
    double quantity = 0;
};
struct InsertOutcome
{
    double value = 0;  // T: the value returned
    double atCost = 0; // A: the same goods at average cost
    QString note;      // written to the header when |T - A| >= 1
    ReturnTaxes taxes;
    RuleMessages told; // the price lists'
};
// "Diferencia en " and the pieces, whole.
QString CostDifferenceNote(const QStringList& pieces);
// An amount as the company shows money (its mask is the window's to apply).
using MoneyText = std::function<QString(double)>;
// The piece of one line: "el item " + item + " por " + the difference as
// money; without a money text, at the given decimals.
QString CostDifferencePiece(const QString& item, double difference, const MoneyText& money, int decimals);
// The note of the header's current row: the whole one, else what BENODCT
// holds.
QString HeaderNote(const data::Dataset& headers);
// The chosen lines with a quantity as return lines of the header's return,
// their VAT credits and withholding debits and the header's note, as one
// unit; a refusal (a quantity above what its receipt line still offers,
// read again under its lock) or any failure leaves nothing written. The
// note's amounts are written with money.
InsertOutcome InsertFromReceipts(StockDocument& document, VoucherPosting& posting, data::Table& headers,
                                 const QList<ChosenLine>& chosen, const ParametrosOrdc& parameters,
                                 const ReturnParty& party, const PostingContext& context,
                                 const MoneyText& money = {});

// The supplier's purchase statistics (CMPMMPR, CMP3MPR and the month's
// CMPmm of its purchase history) lowered by amount once the return is
// accounted (Remove), with the header's mark; raised back when the return
// is deleted (Add) only when the mark says they were lowered.
void UpdateSupplierStatistics(data::Connection& connection, data::Table& headers, PostingSign sign, double amount,
                              const PostingContext& context, bool headerGoes = false);

// Every line of the header's return deleted and reversed (item lines with
// their receipt lines' units given back, VAT, withholding and typed concept
// lines), then the statistics given back when they were taken; one unit.
// The items whose lines went, for their price lists.
QStringList DeleteReturnLines(StockDocument& document, VoucherPosting& posting, data::Table& headers,
                              const PostingContext& context);

} // namespace SupplierReturns

} // namespace zav
