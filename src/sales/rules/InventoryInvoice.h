#pragma once
// The inventory invoice: a sales invoice of stock items billed from a
// customer order or typed freely (its lines then write an order of their
// own). What it adds to the sales-document core, free of widgets:
//  - a line's checks: quantity, price, cost, accounts, and the stock of
//    the item in its warehouse together with what the invoice holds of it
//    already;
//  - the customer-order line a line bills, charged as the line is saved
//    and given back as it is deleted or annulled;
//  - at the confirmed save, each line's units checked again under the stock
//    row's lock, so two users never sell the same units;
//  - billing an order whole: each order line's pending units, a line short
//    of stock left untouched, no more lines than the invoice takes;
//  - the refusals of a delete and an annulment (returns, payments applied);
//  - the default date, the session-month check, the list filter, the
//    instalment plan's check and the serial list's lines.
// The window (sales/documents/TfmFactInv) calls these pieces inside its
// units; InventoryInvoice is the same kind as a whole headless document.
#include "frame/posting/PostingContext.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/SalesInvoice.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace zav {

inline const QString kInvoiceStockShortMessage = QStringLiteral("Existencia menor a la requerida, Imposible Facturar");
inline const QString kCostNotPositiveMessage =
    QString::fromUtf8("El Costo del artículo debe ser mayor a cero \rpor favor verifiquelo");
inline const QString kBelowCostMessage =
    QStringLiteral("El valor de venta es inferior al costo. No puede facturar este item");
inline const QString kMonthChangeMessage = QStringLiteral("Imposible Cambiar Mes o Año desde esta instancia");
inline const QString kInvoiceNotPostedMessage =
    QStringLiteral("!LA FACTURA NO SE GRABO COMPLETAMENTE!. Reviertala y elaborela de nuevo.");
inline const QString kNoExchangeRateMessage = QStringLiteral("Debe ingressar el Valor de la tasa Representativa");
inline const QString kWholeOrderQuestion = QString::fromUtf8("Pedido existente, desea facturar automáticamente todo el pedido");
// "No se pueden insertar más de [n] items por factura."
QString LineLimitMessage(int limit);

// The stock a line would take: what the warehouse holds at the month's
// close and what the line and the invoice's saved lines of the item need.
struct InvoiceLineStock
{
    enum Verdict
    {
        Enough,
        Short, // the row holds fewer units than needed
        NoRow, // the item has no stock row in the warehouse
    };
    Verdict verdict = Enough;
    double onHand = 0;
    double needed = 0;
};

// One pending order line the shortage list shows: ordered, dispatched and
// what the warehouse holds (missing: no stock row).
struct OrderShortage
{
    QString item;
    double ordered = 0;
    double dispatched = 0;
    std::optional<double> onHand;
};

namespace InventoryInvoiceRules {

// The units of item and warehouse on the document's saved lines.
double SavedQuantityOfItem(const SalesDocument& document, const QString& item, const QString& warehouse);
// The stock check of quantity more units of item leaving warehouse.
InvoiceLineStock LineStock(SalesDocument& document, const QString& item, const QString& warehouse, double quantity,
                           const PostingContext& context);
// The refusal of the check when nobody is asked: a shortage or a missing
// stock row refuse unless negative stock is allowed or the shortage was
// accepted; empty when the line may go.
QString StockRefusal(const InvoiceLineStock& stock, bool negativeAllowed, bool shortageAccepted);

// The unit cost of an item leaving a warehouse in the session month: from
// the (account, item) row for an item costed by account, else from the
// (item, warehouse) row; 0 when the row is missing.
double UnitCostOf(SalesDocument& document, const QString& item, const QString& warehouse,
                  const PostingContext& context);
// The unit cost of the current line in the session month: from the
// (account, item) row for an item costed by account, else from the (item,
// warehouse) row; 0 when the row is missing.
double LineUnitCost(SalesDocument& document, const PostingContext& context);
// The refusal of a price not above the cost (price x rate in pesos); empty
// when it passes or is 0 (the line's own check refuses that).
QString PriceRefusal(double price, double rate, double unitCost);
// The line's checks before it is saved, on the current line of the
// document (quantity, price, cost, then its four accounts); the first
// refusal, empty when the line passes.
QString ValidateInvoiceLine(SalesDocument& document, const QString& zone, bool annulling, bool shortageAccepted);

// The customer-order line the current line bills (order mode): its units
// and net value out of the month and pending quantity (sign Add), or back
// (Remove). Nothing when the line names no order or the order line is gone.
void ChargeOrderLine(SalesDocument& document, PostingSign sign, const PostingContext& context);

// Each line's units checked again under the stock row's lock inside the
// confirmed save's unit (before the line leaves stock): the refusal with
// the item, else empty.
QString RecheckLineStock(SalesDocument& document, double quantity, const PostingContext& context);

// A stored invoice's header edited: its saved lines take the header's
// representative, order and date, and its receivable documents the
// representative, zone and date, in the caller's unit.
void RewriteFromHeader(SalesDocument& document, const PostingContext& context);

// The refusal of a delete or annulment of the document shown: a line with
// returned units, or a receivable document of the invoice that another
// voucher (a receipt, a crossing) has posted to; empty when it may go.
QString DeleteRefusal(SalesDocument& document);

// The current line given back before it is deleted (its stock when the
// whole posted invoice goes, its own order line, or its order line's
// billing), and during an annulment.
void ReverseLine(SalesDocument& document, const PostingContext& context);
void AnnulLine(SalesDocument& document, const PostingContext& context);

// The instalment plan against the document's total (both rounded to the
// value decimals): the refusal when they differ by more than 0.00001.
QString InstalmentsRefusal(double instalmentsTotal, double documentTotal, int valueDecimals);
// What the plan's rows post: each value rounded to the value decimals, as
// the journal takes it, summed (a plan of unrounded thirds posts a cent
// short of its own sum).
double PlanTotal(const Instalments::Grid& plan, QChar decimalSeparator, int valueDecimals);

// The pending lines of the order that the warehouse cannot serve (fewer
// units than still pending, or no stock row), ordered by item.
QList<OrderShortage> OrderShortages(data::Connection& connection, const QString& order, const PostingContext& context);
// The invoice lines that bill the order whole: each pending line's pending
// units (ordered less dispatched), its warehouse, sequence, price, discount
// and VAT, and the order's currency on a foreign-currency invoice. A line
// short of stock is left out and untouched unless negative stock
// is allowed; no more than room lines are given.
QList<QVariantMap> WholeOrderLines(SalesDocument& document, const QString& order, int room, bool negativeAllowed,
                                   bool foreignCurrency, const PostingContext& context);

// The date a new invoice takes: today's day in the session month and year
// (the month's last day when the day is not in it; December in the closing
// period).
QDate DefaultInvoiceDate(const QDate& today, const PostingContext& context);
// Whether a new invoice may carry the date: in the session month and year
// (December in the closing period).
bool DateInSessionMonth(const QDate& date, const PostingContext& context);

// The serial list: for each item a title (code, a blank, its name), then
// its serial numbers joined by "," in lines of at most 80 characters.
struct InvoiceSerial
{
    QString item;
    QString name;
    QString serial;
};
QStringList SerialListLines(const QList<InvoiceSerial>& serials);
// The invoice's serial numbers (TBLSERIAL) in stored order, with the
// item's name.
QList<InvoiceSerial> InvoiceSerials(data::Connection& connection, const QString& source, const QString& prefix,
                                    const QString& number);

} // namespace InventoryInvoiceRules

// The inventory invoice: its lines checked and charged to their order, its
// stock checked again at the save under the rows' locks, its delete and
// annulment refused while returns or payments hold it.
class InventoryInvoice : public SalesInvoice
{
public:
    explicit InventoryInvoice(data::Connection* connection, const Tables& tables = {});

    // A shortage accepted by the user (whole-order billing).
    bool shortageAccepted = false;

    // Whole-order billing: the order's lines saved one by one (each its
    // own unit); the outcome of the first refused.
    SalesOutcome BillWholeOrder(const PostingContext& context);

    // The line's quantity, price, cost and accounts, and the item's stock
    // with what the invoice holds of it already.
    QString LineRefusal(const PostingContext& context) override;
    SalesPostingSwitches PostingSwitches() const override;
    // A line given without its cost takes the month's unit cost.
    void CompleteLine(const PostingContext& context) override;
    // The line being typed costs the month's unit cost until it is given one.
    double EnteredLineCost(const PostingContext& context) override;
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    void ReverseDetailLine(const PostingContext& context) override;
    void AnnulDetailLine(const PostingContext& context) override;

protected:
    // The order line the line bills (none while the invoice writes its own).
    void ChargeLine(const PostingContext& context) override;
};

} // namespace zav
