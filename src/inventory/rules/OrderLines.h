#pragma once
// The customer-order line (TBLPDCIT) as the consignment documents, the
// sales documents and the order print use it: the amounts of a line, the
// sequence of an item within an order, the consignment line an issue
// creates, the order header's totals refreshed from its lines, the return
// and invoice movements a consignment line takes month by month, and the
// texts the order print builds from the order's choices.
//
// A line is named by order, customer, item and sequence. The sequence holds
// one character, so an item takes at most ten lines ("0" .. "9") in one
// order: an eleventh is refused instead of repeating the first's name.
//
// The month columns keep what is still in the customer's hands:
// SANU(m+1) = SANU(m) + MDBU(m) - MCRU(m), SALDOU after December, the same
// for the values. Nothing moves in the closing period.
#include "frame/posting/PostingContext.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zav {

namespace OrderLines {

// "CONSIGNADO": the mark of a consignment line in ULUSPDC.
QString ConsignmentMark();

// "No se pueden registrar más de diez líneas del mismo artículo en un
// pedido": the refusal of an eleventh line of one item in one order.
QString EleventhLineMessage();

// "Error Insertando Detalle del Pedido", told with a line break and the
// error's own text when a consignment line cannot be stored.
QString InsertFailureText();

// "Error Actualizando Pedido", followed directly by the error's own text.
QString TotalsFailureText();

// Runs block (an order row's append or edit, its values and its post) as
// one step of the caller's unit of work: a lock conflict or a busy database
// reaches the unit's runner and a refusal passes as it came, the row's edit
// cancelled either way; any other error cancels it and is refused with
// failure followed by the error's own text.
void WriteOrderRow(data::Table& rows, const QString& failure, const std::function<void()>& block);

// A line's gross value, discount and VAT, each rounded to valueDecimals:
// gross = quantity x price, discount = gross x discount% / 100, VAT on the
// gross less the discount.
struct LineAmounts
{
    double gross = 0.0;
    double discount = 0.0;
    double vat = 0.0;
};
LineAmounts AmountsOf(double quantity, double unitPrice, double discountPercent, double vatPercent, int valueDecimals);

// The sequence of a new line of item in order: "0" for the item's first
// line, then the highest stored plus one; empty when the item already has
// its ten lines in the order.
QString NextSequence(data::Connection& connection, const QString& order, const QString& item);
// The same over any order's lines: the table and the columns of the order
// number and of the sequence (fixed names, never typed text); the lines of
// the item are those of CDGOINV.
QString NextLineSequence(data::Connection& connection, const QString& table, const QString& orderColumn,
                         const QString& sequenceColumn, const QString& order, const QString& item);

// What a consignment issue hands over for each issued item.
struct ConsignmentIssueLine
{
    QString order;     // NUMEPDC
    QString customer;  // CDGOCLI
    QString item;      // CDGOINV
    QString warehouse; // the issuing warehouse
    QString source;    // the issue document's source, prefix and number
    QString prefix;
    QString number;
    QDate date; // the issue line's date
    double quantity = 0.0;
    double unitPrice = 0.0;
    double discountPercent = 0.0;
    double vatPercent = 0.0;
    double costValue = 0.0; // the issue line's cost value
};

// The consignment account of an item issued from a warehouse: the item
// group's CTAINVC for an item costed company-wide (TPCSMIN), else the
// warehouse's CTAINVC; empty when the item, its group or the warehouse is
// not found.
QString ConsignmentAccountOf(data::Connection& connection, const QString& item, const QString& warehouse);

// Fills the row (in insert state) as the consignment line of the issue, in
// the context's month: account, VAT code, keys and sequence, quantities and
// marks, the document, the percentages and amounts, the month columns, all
// floats rounded. False, writing nothing further, when the item has no
// sequence left in the order (EleventhLineMessage).
bool FillConsignmentLine(data::Dataset& row, data::Connection& connection, const ConsignmentIssueLine& issue,
                         const PostingContext& context);

// Appends, fills and posts the consignment line of the issue on lines.
// An eleventh line is refused with EleventhLineMessage; a failed save is
// refused as InsertFailureText, a line break and the error's text. Either way
// the row is cancelled and the refusal (a RuleError) ends the caller's unit.
void InsertConsignmentLine(data::Table& lines, const ConsignmentIssueLine& issue, const PostingContext& context);

// Moves lines to the consignment line of order and item held under
// account; false when there is none.
bool LocateConsignmentLine(data::Table& lines, const QString& order, const QString& item, const QString& account);

// The header totals of an order from its stored lines: the sums of
// VLR_BRUTO and VLR_IVA, and the discount recomputed as the sum of
// CAPDPDC x VUNIPDC x PODSPDC / 100, rounded to valueDecimals.
struct OrderTotals
{
    double gross = 0.0;
    double vat = 0.0;
    double discount = 0.0;
};
OrderTotals TotalsOfOrder(data::Connection& connection, const QString& order, int valueDecimals);

// Writes TotalsOfOrder into the order's header (TBLPDCCB, found by its
// number on header): edit, set, post. A failure cancels the header's edit
// and is refused as TotalsFailureText followed by the error's text, ending
// the caller's unit of work. No header: nothing written.
void RefreshOrderTotals(data::Table& header, const QString& order, const PostingContext& context);

// Adds units and value to MCRU/MCRV of the context's month and carries the
// balances on through December (the row in edit state). The closing period
// changes nothing.
void PostReturnMovement(data::Dataset& line, double units, double value, const PostingContext& context);
// Takes them out of the same month again and carries the balances on.
void ReverseReturnMovement(data::Dataset& line, double units, double value, const PostingContext& context);

// From the context's month through December: each next opening (SALDOU
// and SALDOV after December) as the month's opening plus its issues minus
// its returns. The closing period changes nothing.
void CascadeFromMonth(data::Dataset& line, const PostingContext& context);

// --- The order print ---------------------------------------------------------------

// The units of item in every warehouse (TBLINVHB) at the end of month
// ("01".."13"): the next month's openings summed, SALDOU after November.
double ItemStockAllWarehouses(data::Connection& connection, const QString& item, const QString& month);

// The payment conditions of a credit line of kind lineKind (TIPLMLC, read
// as a number), named lineName, with its longest term in days:
// "SIN DEFINIR CONDICIONES DE PAGO" when the kind is empty or none of the
// three known ones, "CONTADO EN ...", "CREDITO RESPALDADO CON ... CON PLAZO
// MAXIMO DE n DIAS", "CREDITO EN CUOTAS CON PLAZO MAXIMO DE n DIAS".
QString PaymentConditionsText(const QString& lineKind, const QString& lineName, int termDays);

// The dispatch conditions of an order's choices, fragments joined by single
// blanks: delivery, dispatch, and only when the goods are sent (delivery
// not "0") freight and insurance. A value outside a list adds nothing.
QString DispatchConditionsText(const QString& delivery, const QString& dispatch, const QString& freight,
                               const QString& insurance);

} // namespace OrderLines
} // namespace zav
