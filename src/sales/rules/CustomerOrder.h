#pragma once
// The customer order (TBLPDCCB and its lines TBLPDCIT) as the order window,
// the consolidation and every document that opens an order use it (the
// number itself is taken and given back by frame/posting's
// CustomerOrderNumbering): the line values, the line saved, edited and deleted with the pending month columns,
// the units on order per item and warehouse (TBLINVHB PEDIDOmm) and the
// header's totals and weight, and the merge of one order into another.
//
// Each routine runs inside the caller's unit of work: the header with its
// first line and number is one unit, a later line's save or delete is one,
// an order's delete is one, each merged order is one.
#include "frame/posting/CustomerOrderNumbering.h"
#include "frame/posting/PostingContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zav {

namespace data {
class Connection;
class Dataset;
class Table;
} // namespace data

namespace CustomerOrder {

QString PreexistingMessage();     // "Pedido Pre-Existente"
QString InvoicedLabel();          // "Pedido Facturado"
QString AttendedLineMessage();    // "Item facturado no se puede modificar"
QString DispatchedLineMessage();  // "Artículo ya fue facturado"
QString WithoutLinesMessage();    // "Pedido sin detalle, no puede ser grabado"

// The attended mark of a line (ISATPDC "1"): closed to ordinary dispatch and
// to editing. A document that serves a line closes it only with its last
// units: a line with units still pending stays open ("0") to the next
// remission or invoice, else those units could be served from nowhere.
QString AttendedMark();
QString ServedLineMark(double pendingAfter, int quantityDecimals);

// --- Lookups (every value bound) --------------------------------------------------

bool OrderNumberIsFree(data::Connection& connection, const QString& number);
// Whether an invoice names the order (TBLFACCB.PEDIPDC).
bool OrderIsInvoiced(data::Connection& connection, const QString& number);
// Whether a remission names the order (TBLREMCB.PEDIPDC).
bool OrderIsRemitted(data::Connection& connection, const QString& number);
// Whether the sales zone's orders carry no VAT (TBLPARMX.EXCIVA).
bool ZoneIsVatExempt(data::Connection& connection, const QString& zone);
// The item code of what was typed in a line: the item itself, else the item
// whose bar code (PLUPMIN) it is; empty when neither exists.
QString ItemCodeOf(data::Connection& connection, const QString& typed);

// --- Lines ------------------------------------------------------------------------

// A line's values as it stores them and the window shows them, each to the
// value decimals as an invoice line of the same figures takes them (so an
// order and the invoice that bills it carry the same VAT): gross = quantity
// x price, discount = gross x discount% / 100, VAT on gross less discount
// (none in a VAT-exempt zone), net = gross - discount + VAT.
struct LineValues
{
    double gross = 0.0;
    double discount = 0.0;
    double vat = 0.0;
    double net = 0.0;
};
LineValues ValuesOf(double quantity, double unitPrice, double discountPercent, double vatPercent, bool vatExempt,
                    int valueDecimals);

struct LineInput
{
    QString item;      // the item code (ItemCodeOf)
    QString warehouse; // BODSPDC
    double quantity = 0.0;
    double unitPrice = 0.0;
    double discountPercent = 0.0;
    double vatPercent = 0.0;
};

// A line whose quantity, price or amounts reach the amounts the books can
// carry to the cent (kLineAmountLimit); refused with kLineAmountTooLargeText.
bool LineAmountTooLarge(const LineInput& line);

// Stores a new line of order (its header must exist): sequence "0" for the
// item's first line, then the next; an eleventh line of one item is refused.
// Writes the amounts (VAT none in a VAT-exempt zone), the pending columns of
// the session month (December's in the closing period) carried through
// December, raises PEDIDOmm of the item and warehouse from the dispatch
// month through December when the dispatch falls in the session year, and
// refreshes the header's totals and weight. Returns the sequence.
QString SaveNewLine(data::Connection& connection, const QString& order, const LineInput& line,
                    const PostingContext& context);

// Stores the edited values of the line (order, item, sequence): the
// pending columns and PEDIDOmm move by the new quantity less the one stored
// before, the header's weight likewise, its totals from its lines.
void SaveEditedLine(data::Connection& connection, const QString& order, const QString& item,
                    const QString& sequence, const LineInput& line, const PostingContext& context);

// The steps of the three routines above as a window runs them around the
// row its own line dataset writes, inside the same unit of work:
//  - a new line: PrepareNewLine fills the row being inserted (its
//    sequence, customer, VAT code, user, amounts and pending columns), the
//    row is written, NewLineStored moves the units on order and the header;
//  - an edited line: PrepareEditedLine fills the row being edited from the
//    stored one (returned), the row is written, EditedLineStored follows;
//  - a deleted line: LineLeaving (refusals, units on order and weight)
//    before the row goes, OrderTotalsRefreshed after.
struct StoredLine
{
    QString warehouse;
    double quantity = 0.0;
};
QString PrepareNewLine(data::Connection& connection, data::Dataset& row, const QString& order,
                       const LineInput& line, const PostingContext& context);
void NewLineStored(data::Connection& connection, const QString& order, const LineInput& line,
                   const PostingContext& context);
StoredLine PrepareEditedLine(data::Connection& connection, data::Dataset& row, const QString& order,
                             const QString& item, const QString& sequence, const LineInput& line,
                             const PostingContext& context);
void EditedLineStored(data::Connection& connection, const QString& order, const QString& item,
                      const StoredLine& before, const LineInput& line, const PostingContext& context);
void LineLeaving(data::Connection& connection, const QString& order, const QString& item, const QString& sequence,
                 const PostingContext& context);
void OrderTotalsRefreshed(data::Connection& connection, const QString& order, const PostingContext& context);
// Every line of the order deleted (the header's delete runs next); refused
// when an invoice names the order.
void DeleteOrderLines(data::Connection& connection, const QString& order, const PostingContext& context);

// Deletes the line: refused (DispatchedLineMessage) when it is attended
// or dispatched; PEDIDOmm and the header's weight fall by its quantity, the
// totals are refreshed.
void DeleteLine(data::Connection& connection, const QString& order, const QString& item, const QString& sequence,
                const PostingContext& context);

// Creates an order: takes its number (TakeOrderNumber), stores the header
// with the given field values (FNTEDCT "21", the dispatch date replaced by
// the order date when on or before 1900), then its first line. Refused
// (PreexistingMessage) when the number is taken. Returns the number.
QString CreateOrder(data::Connection& connection, const QVariantMap& header, const QString& typedNumber,
                    int defaultSeries, const LineInput& firstLine, const PostingContext& context);

// Deletes every line (DeleteLine), the header, and gives the number back.
void DeleteOrder(data::Connection& connection, const QString& order, const PostingContext& context);

// --- Consolidation ----------------------------------------------------------------

// "Pedidos a Consolidar": why source cannot be merged into target, empty
// when it can: the target itself, an order that no longer exists or is of
// another customer, one an invoice or a remission names.
QString MergeRefusal(data::Connection& connection, const QString& target, const QString& source);

// The customer's orders "Pedidos Origen" offers, in stored order: those no
// invoice and no remission names.
struct MergeCandidate
{
    QString number;
    QDate date;
};
QList<MergeCandidate> MergeCandidates(data::Connection& connection, const QString& customer);

// Moves every line of source into target (a line whose key repeats one of
// the target takes the next free sequence of its item; none left refuses
// the merge), deletes source's header and recomputes the target's totals
// and weight from its lines. Refused with MergeRefusal's text.
void MergeOrder(data::Connection& connection, const QString& target, const QString& source,
                const PostingContext& context);

} // namespace CustomerOrder
} // namespace zav
