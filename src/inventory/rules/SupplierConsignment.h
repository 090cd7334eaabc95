#pragma once
// Goods suppliers leave with the company on consignment, free of widgets.
//
// A receipt takes the goods into a stock of their own (TBLINVRC per item and
// warehouse, and TBLINVHI under the received-consignment account CTAINRC of
// the warehouse or of the item's group) against an offset account, and
// records them as a line of a purchase order of the supplier (TBLOCPCB,
// TBLOCPIT), ordered and received at once. The order line then carries the
// quantity and value still held, month by month. The first item line of a
// receipt document creates its order; the later ones join it. The item line
// names its order line by NPEDMVI and the line's sequence in NUCJMVK.
//
// A return gives goods back against one such order line: an exit from the
// consigned stock at the order line's average held value, its units and
// value added to the order line's returns of the month. The order line is
// locked and read again first: a balance that moved since it was offered
// refuses that return whole.
//
// Every line (rows, postings, order rows, counter, totals) is one unit of
// work under the posting contract of frame/posting/HistoryPosting.h: a
// refusal is raised as a RuleError with its message, leaving nothing written.
// What the price lists have to tell once a unit stands (a row that could not
// follow the cost) comes back as messages: the deletes answer them, the saves
// add them to told when given.
// The item's consignment price lists (TBLINLPC) are repriced once the unit
// has committed.
#include "inventory/rules/Consignment.h"
#include "inventory/rules/StockDocument.h"

#include <QList>
#include <QString>

namespace zav {

namespace data {
class Connection;
class Table;
} // namespace data

inline const QString kPurchaseOrderSource = QStringLiteral("22");
inline const QString kPurchaseCounterMissingMessage =
    QString::fromUtf8("No Existe histórico de consecutivo para Generar La orden de compra");
inline const QString kPurchaseHeaderFailure = QStringLiteral("Error Insertando Encabezado de la orden de compra");
inline const QString kPurchaseLineFailure = QStringLiteral("Error Insertando Detalle de la orden de Compra");
inline const QString kReceiptQuantityMessage = QStringLiteral("La cantidad debe ser mayor que cero");
inline const QString kReceiptValueMessage = QStringLiteral("El valor debe ser mayor que cero");
inline const QString kReceiptClosingMessage =
    QString::fromUtf8("La mercancía en consignación no se puede recibir ni devolver en el período de cierre");
inline const QString kReceiptEleventhLineMessage =
    QString::fromUtf8("No se pueden registrar más de diez líneas del mismo artículo en una orden de compra");
inline const QString kReceiptNoAccountMessage =
    QString::fromUtf8("La bodega o el grupo del artículo no tiene cuenta de mercancía recibida en consignación");
inline const QString kReceiptLineReturnedMessage =
    QString::fromUtf8("Item no puede ser eliminado porque ya ha sido devuelto al proveedor");
inline const QString kSupplierReturnDescription = QStringLiteral("Devol M/cia Recibida en Consig.");
inline const QString kSupplierReturnChangedMessage =
    QString::fromUtf8("El saldo del artículo %1 en la orden de compra %2 cambió desde que se seleccionó: "
                      "la devolución de este artículo no se registró");

namespace SupplierConsignment {

// The message refusing a typed receipt quantity or value, empty when both
// are above zero and below the limit of a line (LineSizeRefusal).
QString ValidateReceipt(double quantity, double value);

// The next purchase-order number of the series digit from the yearly
// counter of source "22": the digit and five digits. Refuses with
// missingCounterMessage when the counter row is missing (or the counter
// service's own refusal). Every purchase order is numbered here: the
// receipts with their own wording, the order window with its own. Runs
// inside the unit of work that stores the order.
QString NextPurchaseOrderNumber(data::Table& counters, int seriesDigit,
                                const QString& missingCounterMessage = kPurchaseCounterMissingMessage);
// Gives the number back when it is the last its series issued. Silent.
void ReleasePurchaseOrderNumber(data::Table& counters, const QString& order);
// The sequence of a new line of item in order: "0" for the item's first,
// then the highest plus one; empty when the one character it has would no
// longer hold it.
QString NextPurchaseOrderSequence(data::Connection& connection, const QString& order, const QString& item);

// The received-consignment account a line of item in warehouse posts
// under: the group's CTAINRC for an item costed globally, else the
// warehouse's.
QString ReceivedAccountOf(const StockDocument& document, const StockItem& item, const QString& warehouse);

// --- The receipt -------------------------------------------------------------------

struct ReceiptLine
{
    QString source, prefix, number; // the document
    QDate date;
    QString supplier;
    QString item;
    QString warehouse;
    double quantity = 0;
    double value = 0;
    QString description; // empty: the item's name
    QString thirdParty, thirdPartyName, analysis, costCentre;
    QString timeKey;
};

// The purchase-order side of a receipt line, inside the caller's unit:
// the order's header and number first when currentOrder is empty (nothing
// is written without the counter), then its line, ordered and received at
// once. Answers the order and the line's sequence, which the item line
// keeps in NPEDMVI and NUCJMVK. line.item must be the item's code.
struct ReceiptOrderLine
{
    QString order;
    QString sequence;
};
// How the order line is born. A consignment's keeps the units it holds in
// its balances, month by month. A direct goods receipt's own order is
// received whole as it is written: the month's columns take what is ordered
// and received alike, its balances are born 0, nothing of it pending, and
// it carries the line's unit value (the gross value over the
// units), VAT and discount, and a new order's currency at rate 1.
struct OrderLineTerms
{
    bool received = false;
    double vatPercent = 0;
    double discountPercent = 0;
    QString currency; // MONEOCP of a new order (with VLR_TASA 1); empty: neither written
};
ReceiptOrderLine AddToPurchaseOrder(data::Connection& connection, data::Table& counters, int seriesDigit,
                                    const ReceiptLine& line, const QString& currentOrder,
                                    const PostingContext& context, const OrderLineTerms& terms = {});
// Deletes the order line of a receipt line, inside the caller's unit, and
// the order with its last line (its number given back when it was the last
// taken). Refused (kReceiptLineReturnedMessage) once part of the order line
// went back to the supplier.
void RemoveFromPurchaseOrder(data::Connection& connection, data::Table& counters, const QString& order,
                             const QString& item, const QString& sequence, const PostingContext& context);

class ConsignmentReceipt
{
public:
    // document: works on the received-consignment tables from here on.
    ConsignmentReceipt(StockDocument& document, int seriesDigit);

    // The purchase order the document's item lines joined: the first
    // non-empty NPEDMVI; empty for a document without item lines.
    QString DocumentOrder(const QString& source, const QString& prefix, const QString& number) const;

    // The value a line would carry at the stock's average cost: the
    // warehouse row's for an item costed per warehouse, the account row's
    // for one costed globally; 0 without stock.
    double ProposeValue(const QString& item, const QString& warehouse, double quantity,
                        const PostingContext& context) const;

    // Writes the item line and its offset line, their postings, the
    // document's purchase order (its header and number when the document has
    // none yet) and order line, and the header totals as one unit; then
    // reprices the item's consignment price lists. Answers the item line as
    // stored. Raises the refusal when refused; nothing is then changed.
    StockLine SaveReceiptLine(data::Table& headers, data::Table& counters, const ReceiptLine& line,
                              const QString& offsetAccount, const PostingContext& context,
                              RuleMessages* told = nullptr);

    // Deletes the pair of the row (item line or offset) with its order line
    // as one unit; the order goes with its last line, its number given back
    // when it was the last taken. Refused (kReceiptLineReturnedMessage)
    // once part of the order line went back to the supplier.
    RuleMessages DeleteReceiptLine(data::Table& headers, data::Table& counters, const StockLine& row,
                                   const PostingContext& context);
    // The same inside the caller's unit; answers the item line deleted (for
    // its price lists), or an empty line when the pair was not there.
    StockLine ReversePair(data::Table& counters, const StockLine& row, bool keepRow, const PostingContext& context);

    // Deletes the whole document as one unit: every pair, order line and
    // order, the header, and its number given back when it was the last of
    // its series. Refused when any order line was returned in part.
    RuleMessages DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                                const PostingContext& context);

private:
    StockDocument& m_document;
    int m_series = 0;
};

// --- The return --------------------------------------------------------------------

// The supplier's purchase-order lines created by consignment receipts or
// consignment openings (their source is of class 27) with units still held.
// OpenLine::customer holds the supplier.
QList<Consignment::OpenLine> ReceivedLinesOf(data::Connection& connection, const QString& supplier);

// Adds a return to its order line inside the caller's unit: the line is
// locked and read again, and refused (kSupplierReturnChangedMessage) when
// it is gone or no longer holds the balance offered. Answers the return's
// value.
double AddReturnToPurchaseOrderLine(data::Connection& connection, const Consignment::ReturnChoice& choice,
                                    const PostingContext& context);
// Takes a deleted return's units and value back off the order line its
// item line names, inside the caller's unit.
void TakeReturnOffPurchaseOrderLine(data::Connection& connection, const QString& order, const QString& item,
                                    const QString& sequence, double quantity, double value,
                                    const PostingContext& context);

class ConsignmentReceiptReturn
{
public:
    // document: works on the received-consignment tables from here on.
    explicit ConsignmentReceiptReturn(StockDocument& document);

    // Writes one return (item and offset lines, their postings, the order
    // line's returns, the header totals) as one unit, then reprices the
    // price lists. The order line is locked and read again first: when it
    // is gone or its balance is no longer the one offered, the return is
    // refused with kSupplierReturnChangedMessage and nothing is written.
    // Answers the item line. offsetCodes: the codes the offset account
    // demands (third party, analysis code, cost centre), for its line.
    StockLine SaveReturn(data::Table& headers, const Consignment::ReturnChoice& choice, const QString& offsetAccount,
                         const QString& timeKey, const PostingContext& context,
                         const StockLine& offsetCodes = StockLine(), RuleMessages* told = nullptr);
    // SaveReturn for every choice with a quantity above 0, each its own
    // unit; a refused one adds its refusal to told and the next follows.
    // Answers how many were written.
    int CreateReturnLines(data::Table& headers, const QList<Consignment::ReturnChoice>& choices,
                          const QString& offsetAccount, const QString& timeKey, const PostingContext& context,
                          RuleMessages& told, const StockLine& offsetCodes = StockLine());

    // Deletes the row's pair as one unit: postings reversed, the returned
    // units and value taken back off the order line the item line names
    // (NPEDMVI and NUCJMVK).
    RuleMessages DeleteReturn(data::Table& headers, const StockLine& row, const PostingContext& context);
    // The same inside the caller's unit; answers the item line deleted.
    StockLine ReversePair(const StockLine& row, bool keepRow, const PostingContext& context);

    // Reverses and deletes every pair of the header's document inside the
    // caller's unit (the header's delete); answers the item lines deleted,
    // whose price lists the caller reprices once the unit has committed.
    QList<StockLine> DeleteAllPairs(data::Table& headers, const PostingContext& context);
    // Deletes the whole return document as one unit, with the header and
    // its number given back when it was the last of its series.
    RuleMessages DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                                const PostingContext& context);

private:
    StockDocument& m_document;
};

} // namespace SupplierConsignment
} // namespace zav
