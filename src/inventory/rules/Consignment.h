#pragma once
// Goods given to customers on consignment, free of widgets.
//
// An issue moves units out of a warehouse's own stock (TBLINVHB, the
// inventory account A in TBLINVHI) into the stock the customers hold on
// consignment (TBLINVMC of the same warehouse code, the consignment account
// C), and records them as a line of a customer order (TBLPDCIT marked
// "CONSIGNADO") whose balance is later invoiced or returned. Each issued item
// is a pair of TBLKONTR rows sharing a pair number (NRRGMVK): the item line
// (account C, debit, units in BODEMVI) and its offset (account A, credit,
// units in BODDMVI). The item line keeps its order line's sequence in
// NUCJMVK, so with one item twice in a document each row finds its own pair
// and its own order line.
//
// A return takes units back the other way against one order line: an entry
// row (account A) and an exit row (account C), valued at the order line's
// average outstanding value, and the units and value added to the order
// line's returns of the month. The order line is locked and read again
// before anything is written: a balance that moved since it was offered
// refuses that return whole.
//
// Every line (rows, postings, order line, totals) is one unit of work and
// follows the posting contract of frame/posting/HistoryPosting.h: a refusal
// is raised as a RuleError with its message, leaving nothing written.
#include "frame/posting/CustomerOrderNumbering.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zav {

inline const QString kOrderCounterMissingMessage =
    QString::fromUtf8("No Existe histórico de consecutivo para Generar el Pedido");
inline const QString kOrderHeaderFailure = QStringLiteral("Error Insertando Encabezado del Pedido");
inline const QString kConsignmentNoStockMessage =
    QString::fromUtf8("No hay existencias de este artículo en la bodega de origen");
inline const QString kConsignmentAboveStockMessage =
    QString::fromUtf8("La cantidad a consignar no puede ser mayor a la cantidad en existencia");
inline const QString kConsignmentLineUsedMessage =
    QString::fromUtf8("Item no puede ser eliminado porque ya ha sido facturado o devuelto");
inline const QString kConsignmentDocumentUsedMessage =
    QString::fromUtf8("Documento no puede ser eliminado porque ya ha sido facturado o devuelto");
inline const QString kConsignmentClosingMessage =
    QString::fromUtf8("Las salidas en consignación no se pueden registrar en el período de cierre");
inline const QString kConsignmentNoOrderMessage = QString::fromUtf8("El documento no tiene pedido asociado");
inline const QString kReturnNoSelectionMessage = QString::fromUtf8("Debe Seleccionar el detalle de la devolución");
inline const QString kReturnLineFailure = QStringLiteral("Error insertando Registro de Detalle");
inline const QString kReturnBalanceChangedMessage =
    QString::fromUtf8("El saldo del artículo %1 en el pedido %2 cambió desde que se seleccionó: "
                      "la devolución de este artículo no se registró");
inline const QString kReturnDescription = QString::fromUtf8("Devolucion de M/cia en Consignación");

namespace Consignment {

// The quantities a required total pre-fills over rows offering the given
// quantities, in order: each row the smaller of what it offers and what is
// left; 0 once nothing is left, or for every row when nothing is required.
// A row offering nothing gets 0 and takes nothing off.
QList<double> DistributeRequiredTotal(const QList<double>& offered, double required);

// A quantity typed in the selection, with the dot or the given decimal
// separator; ok false when it is not a number.
double ParseQuantity(const QString& text, QChar decimalSeparator, bool* ok = nullptr);

// The cost value of issuing quantity out of a warehouse's stock row: the
// whole closing value when the whole closing stock goes, else quantity x
// unitCost; rounded to valueDecimals.
double IssueLineValue(const StockDocument::StockRow& stock, double quantity, double unitCost, int valueDecimals);

// The item's sale price in a customer's price list for the context's month:
// the list row of the warehouse (or the company-wide row, without
// warehouse, for an item costed globally); 0 without warehouse, item, list
// or row.
double ListSalePrice(data::Connection& connection, const QString& item, const QString& warehouse,
                     const QString& priceList, bool globalCost, const PostingContext& context);

// The document an order header is created for.
struct OrderDocument
{
    QString source, prefix, number;
    QDate date;
    QString customer;
};

// Inserts the customer order of a consignment document, numbered as every
// customer order is (CustomerOrder::TakeOrderNumber: the series digit and
// five digits; a missing counter row refused with
// kOrderCounterMissingMessage), filled from the customer and its first
// credit line.
// Answers its number; refuses (nothing written) when no number could be
// taken. A failed insert is refused as kOrderHeaderFailure with the error,
// ending the unit. Runs inside the caller's unit of work.
QString CreateOrderHeader(data::Connection& connection, data::Table& counters, const OrderDocument& document,
                          int seriesDigit, const PostingContext& context);

// The accounts of an item moved between a warehouse's own and consigned
// stock: the group's CTAINVF / CTAINVC for an item costed globally, else
// the warehouse's CDGOCTA / CTAINVC.
struct ConsignmentAccounts
{
    QString inventory;   // A
    QString consignment; // C
};
ConsignmentAccounts AccountsOf(data::Connection& connection, const StockItem& item, const QString& warehouse);

// Whether a stored consignment line has been invoiced or returned in part:
// its final balance is no longer the quantity issued, or units were
// dispatched.
bool OrderLineUsed(const data::Dataset& orderLine);

// Whether any order line issued by the document has moved (CanDeleteDocument).
bool CanDeleteDocument(data::Connection& connection, const QString& source, const QString& prefix,
                       const QString& number, const QDate& date);

// --- The issue ---------------------------------------------------------------------

struct IssueLine
{
    QString source, prefix, number; // the document
    QDate date;
    QString customer;
    QString order; // NPEDMVI, the document's order
    QString item;
    QString warehouse;
    double quantity = 0;
    QString description; // empty: the item's name
    double unitPrice = 0;
    double discountPercent = 0;
    double vatPercent = 0;
    QString thirdParty, analysis, costCentre;
    QString timeKey;
};

class ConsignmentIssue
{
public:
    explicit ConsignmentIssue(StockDocument& document);

    // The message refusing the issue, empty when it may be written: the
    // closing period, units or sale amounts past the limit of a line
    // (LineSizeRefusal), the stock row of the warehouse missing, or fewer
    // units than issued at the end of the session month.
    QString CheckIssue(const IssueLine& line, const PostingContext& context) const;
    // The cost value the line would carry now.
    double ProposeValue(const IssueLine& line, const PostingContext& context) const;

    // Writes the item line and its offset, their ledger and stock postings,
    // the order line and both documents' totals as one unit; the stock is
    // checked again under the warehouse row's lock. Answers the item line as
    // stored. Raises the refusal (a RuleError) when refused.
    StockLine SaveIssueLine(data::Table& headers, const IssueLine& line, const PostingContext& context);

    // The same inside the caller's unit, for a window that writes the typed
    // item line itself: the stock check under lock, the order line, the
    // postings and the offset row. Answers the item line to write and the
    // order line's sequence it carries in NUCJMVK.
    struct PostedIssue
    {
        StockLine itemLine;
        QString sequence;
    };
    PostedIssue PostIssueLine(const IssueLine& line, const PostingContext& context);

    // Deletes the pair of the row (item line or offset) with its order line
    // as one unit; refused (kConsignmentLineUsedMessage) once the order line
    // has been returned or invoiced in part.
    void DeleteIssueLine(data::Table& headers, const StockLine& row, const PostingContext& context);
    // The same inside the caller's unit; keepRow leaves the row itself for
    // the caller to delete.
    void ReversePair(const StockLine& row, bool keepRow, const PostingContext& context);
    // Every pair and order line of the header's document, and its order
    // header, inside the caller's unit (the header's delete), unchecked.
    void DeleteAllPairs(data::Table& headers, const PostingContext& context);

    // Deletes the whole document as one unit: every pair and order line, the
    // order header, the header itself, and the document's number given back
    // when it was the last of its series. Refused
    // (kConsignmentDocumentUsedMessage) when any order line moved.
    void DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                        const PostingContext& context);

    // The order number of the document: the first non-empty NPEDMVI of its
    // lines (FindIssueOrderNumber).
    QString FindIssueOrderNumber(const QString& source, const QString& prefix, const QString& number) const;

private:
    void reversePair(const StockLine& row, bool checkUsed, bool keepRow, const PostingContext& context);

    StockDocument& m_document;
};

// --- The return --------------------------------------------------------------------

// An open consignment line of a customer, as offered for return.
struct OpenLine
{
    QString order;     // NUMEPDC
    QString warehouse; // BODSPDC
    QString item;      // CDGOINV
    QString sequence;  // SEQUPDC
    QString customer;  // CDGOCLI
    double units = 0;  // SALDOU
    double value = 0;  // SALDOV
};

// The customer's consignment lines with units still in its hands.
QList<OpenLine> OpenLinesOf(data::Connection& connection, const QString& customer);

struct ReturnChoice
{
    OpenLine line;
    double quantity = 0;
};

// Units leaving a consignment line: a return brings them back to the
// warehouse, an invoice bills them to the customer. The line is named by
// the key of the open line (order, customer, item, sequence).
struct OrderLineTake
{
    OpenLine line; // units and value as they were offered
    double quantity = 0;
    // A return stands only on the balance the user saw; an invoice takes
    // what fits in what is still pending when it is written.
    bool offeredBalance = true;
    // The unit cost the units are valued at (an invoice line's); without
    // it their share of the outstanding value (ConsignmentReturn::ReturnValue).
    std::optional<double> unitCost;
    // The units are invoiced (CADSPDC), not returned.
    bool invoiced = false;
    QString refusal; // told when the line is gone or cannot give the units
};

// Takes the units off the consignment line inside the caller's unit of
// work: the row locked and read again, and refused (a RuleError with
// take.refusal) when it is gone, when its balance is no longer the one
// offered (offeredBalance), when the quantity is above its pending units, or
// when it is invoiced whole already (a return); then the units and their
// value out in the month (OrderLines::PostReturnMovement, the balances
// carried through December) and, for an invoice, CADSPDC raised. The value
// is the whole outstanding value when every pending unit goes, else the
// quantity at the unit cost (or its share). Answers the value taken. The
// closing period moves no month or balance column.
double TakeFromOrderLine(data::Connection& connection, const OrderLineTake& take, const PostingContext& context);
// Gives units and value taken by TakeFromOrderLine back to the line named
// by key, inside the caller's unit: the row locked, the month's movement
// taken off again and, when invoiced, CADSPDC lowered. A line that is gone
// is left alone.
void GiveBackToOrderLine(data::Connection& connection, const OpenLine& key, double quantity, double value,
                         bool invoiced, const PostingContext& context);

class ConsignmentReturn
{
public:
    explicit ConsignmentReturn(StockDocument& document);

    // The value of returning quantity of the line: its share of the
    // outstanding value, rounded; the whole value when all of it returns.
    static double ReturnValue(const OpenLine& line, double quantity, int valueDecimals);

    // Writes one return (entry and exit rows, their postings, the order
    // line's returns, the header totals) as one unit. The order line is
    // locked and read again first: when it is gone or its balance is no
    // longer the one offered, the return is refused with
    // kReturnBalanceChangedMessage and nothing is written. Answers the entry
    // row. header: positioned on the return document.
    StockLine SaveReturn(data::Table& headers, const ReturnChoice& choice, const QString& timeKey,
                         const PostingContext& context);
    // SaveReturn for every choice with a quantity above 0, each its own
    // unit; a refused one adds its refusal to told and the next follows.
    // Answers how many were written.
    int CreateReturnLines(data::Table& headers, const QList<ReturnChoice>& choices, const QString& timeKey,
                          const PostingContext& context, RuleMessages& told);

    // Deletes the row's pair (entry or exit row) as one unit: postings
    // reversed, the returned units and value taken back off the order line
    // the entry row names (NPEDMVI and NUCJMVK).
    void DeleteReturn(data::Table& headers, const StockLine& row, const PostingContext& context);
    // The same inside the caller's unit, the row itself left for the caller
    // to delete when keepRow (a window deleting its current row).
    void ReversePair(const StockLine& row, bool keepRow, const PostingContext& context);
    // Reverses and deletes every pair of the header's document, inside the
    // caller's unit (the header's delete).
    void DeleteAllPairs(data::Table& headers, const PostingContext& context);

    // Deletes the whole return document as one unit, with the header and
    // its number given back when it was the last of its series.
    void DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                        const PostingContext& context);

private:
    StockDocument& m_document;
};

// Sets the header totals (SUDBDCT, SUCRDCT) to the sums of its rows.
void UpdateDocumentTotals(data::Table& headers, data::Connection& connection, const PostingContext& context);

} // namespace Consignment
} // namespace zav
