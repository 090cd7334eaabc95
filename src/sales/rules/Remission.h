#pragma once
// The remission (delivery note), free of widgets: goods sent to a customer
// before they are invoiced. A remission serves a customer order (order
// mode: each line is a pending line of that order and charges it) or writes
// its own order (automatic-order mode: each line writes an order line
// already wholly dispatched). Its lines are saved one by one, the first with
// the header and its number; stock and journal move once, at the confirmed
// save, and come back when a posted remission is deleted.
//
// Units of work (each whole or nothing): a line save with the header, its
// number and the order line; the confirmed save, with every line's stock
// checked again under the stock rows' locks, the stock and the journal; a
// line delete; a remission delete.
//
// One cost per line: the engine's (the whole remaining value when the line
// takes the warehouse's last units, else units x unit cost) is what the
// journal credits and what the stock histories lose, and the stock journal
// line carries the order line's sequence so a reversal finds its own row.
#include "sales/rules/SalesDocument.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zav {

// CLASFTE of the sources of remissions.
inline const int kRemissionSourceClass = 30;

inline const QString kRemissionNoWarehouseMessage = QStringLiteral("No ha seleccionado la bodega");
inline const QString kRemissionQuantityMessage = QStringLiteral("Cantidad debe ser mayor a cero");
inline const QString kRemissionNoStockMessage = QStringLiteral("Item sin existencias en la bodega");
inline const QString kRemissionStockShortMessage = QStringLiteral("Existencia menor a la solicitada ");
inline const QString kRemissionPendingShortMessage =
    QStringLiteral("Cantidad pendiente del pedido menor a la solicitada");
inline const QString kRemissionNotInOrderMessage = QString::fromUtf8("Artículo Inexistente en el pedido");
inline const QString kRemissionOrderLineDoneMessage = QString::fromUtf8("Artículo totalmente facturado");
inline const QString kRemissionCostMessage =
    QString::fromUtf8("El Costo del artículo debe ser mayor a cero \rpor favor verifiquelo");
inline const QString kRemissionSoldQuantityMessage = QStringLiteral("Cantidad vendida debe ser mayor a cero");
inline const QString kRemissionUnitValueMessage = QStringLiteral("Valor unitario debe ser mayor a cero");
inline const QString kRemissionInvoicedLineMessage = QString::fromUtf8("Artículo facturado no se puede borrar");
inline const QString kRemissionClosedMessage = QString::fromUtf8("Remisión existente no puede ser modificada");
inline const QString kRemissionNotOpenMessage = QString::fromUtf8("Remisión No Puede ser modificada");
inline const QString kRemissionWithoutLinesMessage = QString::fromUtf8("Remisión sin Artículos no puede ser grabada");
inline const QString kRemissionDateMessage =
    QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");
inline const QString kRemissionDeleteLinesFailure = QStringLiteral("Error borrando los registros del detalle\r");
inline const QString kRemissionPostQuestion = QString::fromUtf8("Grabar Remisión y generar asientos contables");
// The voucher header's description: the remission's own printed title.
inline const QString kRemissionVoucherDescription = QStringLiteral("REMISION A CLIENTES");
inline const QString kRemissionAlreadyPostedMessage = QString::fromUtf8("La remisión ya fue contabilizada");

// "Pedido está asociado al cliente, <customer> no se puede cambiar".
QString RemissionOrderCustomerMessage(const QString& orderCustomer);
// The confirmed save's refusal of a line whose units another document took
// after the line was typed.
QString RemissionStockTakenMessage(const QString& item, const QString& warehouse);

// The remission's tables and fields for the sales-document core.
SalesKind RemissionKind();

// A pending line of a customer order, with its order's ship-to and carrier.
struct PendingOrderLine
{
    QString order, item, description, sequence, warehouse, vatCode;
    double pending = 0;
    double unitPrice = 0, vatPercent = 0, discountPercent = 0;
    QDate date;
    QString shipToName, shipToAddress1, shipToAddress2, shipToCity, carrier, carrierCity, tariff, carrierAccount;
    QString insurance, delivery, dispatch, freight;
};
// The pending lines (ordered less dispatched above 0) of every order of a
// customer (byOrder false) or of one order (byOrder true).
QList<PendingOrderLine> PendingOrderLines(data::Connection& connection, const QString& key, bool byOrder);
// The pending lines of one order that hold the item: the lines a typed item
// may stand for.
QList<PendingOrderLine> PendingLinesOfItem(data::Connection& connection, const QString& order, const QString& item);

// A date a remission may take: inside the session's year and month (the
// closing period's are December's).
bool RemissionDateAllowed(const QDate& date, const PostingContext& context);

// The refusal of a typed quantity, in the order the checks run: no
// warehouse, not above 0, no stock row of (item, warehouse), more than the
// stock at the month's end (unless negative stock is allowed: FACT_NEG 1),
// more than the order line still has pending (order mode: orderPending
// given). confirmation: shown as a confirmation box with its OK button.
struct QuantityRefusal
{
    QString message;
    bool confirmation = false;
    explicit operator bool() const { return !message.isEmpty(); }
};
QuantityRefusal CheckRemissionQuantity(data::Connection& connection, const QString& item, const QString& warehouse,
                                       double quantity, bool allowNegativeStock, std::optional<double> orderPending,
                                       const PostingContext& context);

// The unit cost a line of the item takes in the session month: the item
// group's account row for an item costed by account, else the warehouse's
// row (December's column in the closing period).
double RemissionUnitCost(data::Connection& connection, const QString& item, const QString& warehouse,
                         const PostingContext& context);

class RemissionDocument : public SalesDocument
{
public:
    explicit RemissionDocument(data::Connection* connection, const Tables& tables = {});
    ~RemissionDocument() override;

    // FACT_NEG of the invoicing parameters: stock may go negative.
    bool allowNegativeStock = false;

    // A new remission with its header as typed (FUENTE, PREFIJO, CBNTE with
    // the series digit or the manual number, CDGOCLI, PEDIPDC, FECHA, ...),
    // its totals at zero. Its lines (CDGOINV, BODEREM, CANSREM, VUVTREM,
    // PDESREM, PIVAREM, CDGOIVA, SEQUREM in order mode ...) are saved with
    // SaveLine, the first with the header and its number (and automatic
    // order number).
    void NewRemission(const QVariantMap& headerValues);

    // --- Whole units ---------------------------------------------------------------
    // Every pending line of the header's order, each saved on its own, the
    // run stopping at the first refused line (the lines saved before stay).
    // lines: how many were saved.
    SalesOutcome RemitWholeOrder(const PostingContext& context, int* lines = nullptr);
    // The remission lines (SEQUREM, BODEREM, CDGOINV, VUVTREM, PDESREM,
    // PIVAREM, CDGOIVA, CANSREM) that serve every line of the order still
    // pending and not attended, in the order's stored order.
    static QList<QVariantMap> WholeOrderLines(data::Connection& connection, const QString& order);
    // The confirmed save (PostHeldDocument): what the journal's accounts
    // demand asked first (picker, else prompts.pickDimension), then in one
    // unit the stock of every line checked again under the rows' locks, the
    // stock and the journal. The remission is closed.
    SalesOutcome PostRemission(const PostingContext& context, const DimensionPicker& picker = {});

    // --- Steps -------------------------------------------------------------------------
    // The refusal of the current line (empty: accepted): its unit cost,
    // quantity, unit value and its two accounts.
    QString ValidateRemissionLine() const;
    // The confirmed save inside the caller's unit: every line's stock
    // checked again under the rows' locks (unless negative stock is
    // allowed), then PostRemissionJournal.
    void PostRemissionInUnit(const PostingContext& context, const DimensionAnswers& answers = {});
    // The posting of the confirmed save, inside the caller's unit: each
    // line's stock out and its inventory credit, then a cost debit per cost
    // account, each journal line with what its account demands (answers).
    void PostRemissionJournal(const PostingContext& context, const DimensionAnswers& answers = {});

    // --- The core's virtual operations ---------------------------------------------------
    // A line only on an open remission not posted; a new one's counters of
    // orders and its required fields.
    QString LineSaveRefusal() const override;
    QString WithoutLinesMessage() const override { return kRemissionWithoutLinesMessage; }
    // The line being inserted, completed from the header and the item (key,
    // dates, order, automatic sequence, amounts, unit cost) and checked
    // (order line, quantity, ValidateRemissionLine).
    void CompleteLine(const PostingContext& context) override;
    // After the line's row: the header's totals and the order line charged
    // (order mode) or written (automatic-order mode).
    void LineWritten(const PostingContext& context) override;
    // The line's reversal takes its share off the header itself.
    void LineLeaving(const PostingContext& context) override { ReverseDetailLine(context); }
    bool CanChangeDetail() override;
    void ReverseDetailLine(const PostingContext& context) override;
    void LoadDocumentTotals() override;
    LineFigures CurrentLineFigures(int valueDecimals) const override;
    // The line being typed at the month's unit cost of its item.
    double EnteredLineCost(const PostingContext& context) override;
    // The margin to the hundredth, the line being entered with its cost.
    RunningTotalsPanel ShowRunningTotals(const LineFigures& current, int valueDecimals) const override;
    // Remissions keep no customer statistics.
    void UpdateCustomerStatistics(PostingSign, const PostingContext&) override {}
    // The confirmed save's journal for its demands; in the unit, the header
    // written first, then PostRemissionInUnit.
    std::vector<SalesJournalLine> PlanHeldJournal(const PostingContext& context) override;
    void PostHeldInUnit(const PostingContext& context, const DimensionAnswers& answers,
                        const std::function<void()>& writeHeader) override;
    QString AlreadyPostedMessage() const override { return kRemissionAlreadyPostedMessage; }

private:

    SalesStockTables stockRows() const;
    void completeLine(const PostingContext& context);
    void checkLineAgainstOrder(const PostingContext& context);
    void addToHeader(double sign, double cost, const PostingContext& context);
    void chargeOrderLine(PostingSign sign, const PostingContext& context);
    void writeAutomaticOrderLine(const PostingContext& context);
    double lineWeight() const;
    // The confirmed save's journal: a credit on each line's inventory
    // account (slot S<line>), then a debit on each cost account in the
    // order met (C<n>), each line's cost read before it leaves stock. With
    // answers, each line's stock leaves on the way and every journal line
    // is written (nothing returned); without, the lines are only planned.
    std::vector<SalesJournalLine> remissionJournal(const PostingContext& context, const DimensionAnswers* answers);
};

} // namespace zav
