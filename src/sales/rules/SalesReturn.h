#pragma once
// The customer's sales return, free of widgets: goods a customer gives back,
// against lines of an invoice or without one. Unlike the other sales
// documents, every line puts its goods back into stock as it is saved; the
// confirmed save raises the quantities returned on the invoice lines and
// writes the reversing journal (origin "43"): stock back at cost, cost of
// sales taken back, the returns, discount and VAT accounts, the customer's
// credit, the additional concepts and the reversed withholdings, and the
// customer's statistics. Deleting a line or the whole return undoes it.
//
// Units of work (each whole or nothing):
//  - a line save: every check of the line (its quantity against what is
//    still returnable of the invoice line, under that line's lock), the
//    header with its number when it is the first line, the row, the header's
//    totals and the line's stock re-entry;
//  - an additional concept saved or deleted, with the header's totals;
//  - the confirmed save: the invoice lines' returned quantities under their
//    locks, the journal with its histories and receivable documents, the
//    withholdings, the customer's statistics;
//  - a line delete (an open return only) and a return delete.
//
// One stock value per line: worked out as the line is saved (the whole
// pending quantity of an invoice line comes back at what its invoice's
// stock line credited, less what earlier returns of it brought back; any
// other line at unit cost x quantity) and kept on the line (VCSTDEV), so
// the stock re-entry, its journal line and its reversal take the same.
#include "sales/rules/SalesDocument.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zav {

// CLASFTE of the sources of returns.
inline const int kReturnSourceClass = 12;

// The voucher header's description: the return's own printed title.
inline const QString kReturnVoucherDescription = QStringLiteral("DEVOLUCION DE CLIENTES");
inline const QString kReturnNotOpenMessage = QString::fromUtf8("Devolución No Puede ser modificada");
inline const QString kReturnConceptsSavedMessage =
    QString::fromUtf8("Devolución posee conceptos Adicionales y no puede ser modificada");
inline const QString kReturnQuantityMessage = QStringLiteral("Cantidad devuelta debe ser mayor a cero");
inline const QString kReturnUnitValueMessage = QStringLiteral("Valor unitario debe ser mayor a cero");
inline const QString kReturnNotInInvoiceMessage = QStringLiteral("Item no existe dentro de la factura");
inline const QString kReturnWithoutLinesMessage = QString::fromUtf8("Devolución sin Artículos no puede ser grabada");
inline const QString kReturnPostQuestion = QString::fromUtf8("Grabar Devolución y generar asientos contables");
inline const QString kReturnWithoutInvoiceQuestion = QString::fromUtf8("Generar devolución sin número de factura ?");
inline const QString kReturnInstalmentsDifferMessage =
    QString::fromUtf8("Total afectado a cartera difiere del total de la devolución");
inline const QString kReturnCreditCustomerMessage =
    QStringLiteral("Cliente con un tipo de Credito - Debe descriminar cartera\n\ro Cruzar con una factura");
inline const QString kReturnVatAccountMissingMessage =
    QString::fromUtf8("Cuenta de devolución de Impuesto a las ventas no está definida.");
inline const QString kReturnAlreadyPostedMessage = QString::fromUtf8("La devolución ya fue contabilizada");
inline const QString kReturnItemUnknownMessage = QString::fromUtf8("Artículo Inexistente");
inline const QString kReturnItemGeneralMessage = QString::fromUtf8("Artículo es de tipo General");

// "Cantidad Devuelta no puede ser mayor a la pendiente en la factura " and
// the pending quantity in 14 characters with the quantity decimals.
QString ReturnQuantityLimitMessage(double pending, int quantityDecimals);
// The confirmed save's refusal of a line whose invoice line is gone or
// whose return would take the invoice line above what it sold.
QString ReturnInvoiceLineGoneMessage(const QString& item);
QString ReturnAboveInvoicedMessage(const QString& item);

// The return's tables and fields for the sales-document core.
SalesKind ReturnKind();

// The invoice key of a return (FACTURA): source (2), prefix (2), number (6).
struct InvoiceKey
{
    QString source, prefix, number;
    bool isEmpty() const { return source.trimmed().isEmpty() || number.trimmed().isEmpty(); }
    QString text() const;
    static InvoiceKey parse(const QString& text);
};

// One invoice line a customer may still return from: sold more than was
// returned (by posted returns, BACKFAC) and than the open returns hold, its
// invoice dated up to the period's end, carrying an order number.
struct ReturnableLine
{
    InvoiceKey invoice;
    QDate invoiceDate;
    QString customer, item, description, reference, order, sequence;
    double invoiced = 0;  // CANSFAC
    double returned = 0;  // BACKFAC
    double pending = 0;   // invoiced - returned - what the open returns hold
    double unitValue = 0, vatPercent = 0, discountPercent = 0, unitCost = 0;
    QString zone, salesRep, warehouse, taxClass, remission;
};
// The customer's returnable lines (invoice empty), or one invoice's; the
// saved lines of every open return, this one's too, count as held.
QList<ReturnableLine> ReturnableLines(data::Connection& connection, const QString& customer,
                                      const InvoiceKey& invoice, const QDate& periodEnd);

// The credit-line kind of an invoice (its header's TIPOLIN as a number; 0
// when empty or when there is no such invoice).
int InvoiceCreditLineType(data::Connection& connection, const InvoiceKey& invoice);

// Whether a return may be saved with the instalment rows it has: a customer
// on credit (kind 1 or 2 without cash sales, or kind 3) must have its credit
// split into instalments or crossed with an invoice.
bool CheckReturnInstalments(int creditLineType, bool cashSales, bool hasInstalmentRows);

// The average unit cost a line without invoice takes: of the (group's
// account, item) row for an item costed by account, else of the (item,
// warehouse) row, in month (two digits).
double ReturnAverageCost(data::Connection& connection, const QString& item, const QString& warehouse, int month);

// The default date of a new return: today's day in the session's year and
// month, the month's last day when the month has no such day.
QDate DefaultReturnDate(const QDate& today, int year, int month);

class SalesReturnDocument : public SalesDocument
{
public:
    explicit SalesReturnDocument(data::Connection* connection, const Tables& tables = {});
    ~SalesReturnDocument() override;

    // A new return with its header as typed (FUENTE, PREFIJO, CBNTE with the
    // series digit or the manual number, FECHA, CDGOCLI, FACTURA, PEDIDO,
    // CDGORPV, ZONA, CDGOLIN, TIPOLIN ...), its totals at zero. It is stored
    // with its first line (SaveLine: CDGOINV, CANTIDAD, VUVTDEV, BODEGA,
    // SEQUDEV of the invoice line, PDESDEV, PIVADEV, COSTO ...; what is not
    // given is taken from the invoice line, or, without invoice, the item
    // and the averages).
    void NewReturn(const QVariantMap& headerValues);
    // The zone is VAT-exempt: lines take no VAT.
    bool vatExempt = false;

    // --- Whole units ---------------------------------------------------------------
    // An additional concept by its code; the current one deleted.
    SalesOutcome SaveReturnConcept(const QString& code, const PostingContext& context);
    SalesOutcome DeleteReturnConcept(const PostingContext& context);
    // The confirmed save (PostHeldDocument): invoice quantities, journal,
    // withholdings (those the parameters apply to inventory), statistics.
    // picker (else prompts.pickDimension) answers what the journal's
    // accounts demand, before anything is written.
    SalesOutcome PostReturn(const PostingContext& context, const DimensionPicker& picker = {});

    // --- Steps of a window's units ---------------------------------------------------
    // Inside the confirmed save's unit: BACKFAC of the invoice lines, then
    // PostSalesReturn.
    void PostReturnInUnit(const PostingContext& context, const DimensionAnswers& answers = {});
    // The journal of the confirmed save with its withholdings and the
    // customer's statistics, inside the caller's unit.
    void PostSalesReturn(const PostingContext& context, const DimensionAnswers& answers = {});
    // The current line into stock (mode 1) or out again (mode 2) at its kept
    // stock value.
    void PostReturnLineStock(int mode, const PostingContext& context);
    // The sequence a line without invoice takes: how many saved lines of the
    // return carry the item, counted from "0".
    QString NextReturnLineSequence(const QString& item) const;
    // What an invoice line of this return can still give back: its pending
    // quantity with this return's other saved lines of it counted. nullopt
    // when the line is not returnable.
    std::optional<ReturnableLine> InvoiceLineOf(const InvoiceKey& invoice, const QString& item,
                                                const QString& sequence, const PostingContext& context) const;
    // The confirmed save's plan of journal lines (for the window's demands).
    std::vector<SalesJournalLine> PlanReturnJournal(const PostingContext& context, QList<double>* withholdings);
    // The return's total: SUBTOTAL - VTDSDEV + VTIVDEV.
    double ReturnTotal() const;

    // --- The core's virtual operations ---------------------------------------------------
    // A line only on an open return without saved concepts; a new one's
    // required fields.
    QString LineSaveRefusal() const override;
    QString WithoutLinesMessage() const override { return kReturnWithoutLinesMessage; }
    // The line being inserted, before its row: completed from the header, the
    // invoice line and the item, checked (values, item, invoice line and its
    // pending quantity under the invoice line's lock), its stock value
    // worked out.
    void CompleteLine(const PostingContext& context) override;
    // After the line's row: the header's totals and the stock re-entry.
    void LineWritten(const PostingContext& context) override;
    // The line's reversal takes its share off the header itself.
    void LineLeaving(const PostingContext& context) override { ReverseDetailLine(context); }
    void LoadDocumentTotals() override;
    LineFigures CurrentLineFigures(int valueDecimals) const override;
    // No margin is shown for a return.
    RunningTotalsPanel ShowRunningTotals(const LineFigures& current, int valueDecimals) const override;
    bool CanChangeDetail() override;
    void ReverseDetailLine(const PostingContext& context) override;
    void PostCustomerDocument(const CustomerDocumentPosting& posting, const PostingContext& context) override;
    void UpdateCustomerStatistics(PostingSign sign, const PostingContext& context) override;
    // The group's or warehouse's returns accounts (CTADEV*), the line's
    // VAT account the VAT code's returns account (CTADEV).
    SalesLineAccounts AccountsOfLine() const override;
    // The confirmed save's journal for its demands; in the unit,
    // PostReturnInUnit, then the header with the withholdings it takes.
    std::vector<SalesJournalLine> PlanHeldJournal(const PostingContext& context) override;
    void PostHeldInUnit(const PostingContext& context, const DimensionAnswers& answers,
                        const std::function<void()>& writeHeader) override;
    QString AlreadyPostedMessage() const override { return kReturnAlreadyPostedMessage; }

private:
    double lineStockValue(const PostingContext& context) const;
    // The header's totals set to what the return's stored lines (less the
    // current one when it is leaving) and concepts make.
    void composeTotals(bool leavingCurrentLine, const PostingContext& context);
    void raiseInvoiceLine(double quantity, bool refuseBeyond, const PostingContext& context);
    void lockInvoiceLine(const PostingContext& context);
};

} // namespace zav
