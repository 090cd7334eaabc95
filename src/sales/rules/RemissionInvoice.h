#pragma once
// The invoice of remissions: a sales invoice of goods that remissions
// (sales/rules/Remission) delivered already. The remission took the goods
// out of stock and posted their cost, so this invoice moves no stock and
// posts no cost: its confirmed save posts sales, discounts, VAT, concepts,
// withholdings and the customer's receivable. What it adds to the
// sales-document core, free of widgets:
//  - the customer's pending remission lines (remitted less invoiced less
//    returned, on remissions dated up to the invoice's date) and what an
//    invoice line and its header take from one;
//  - a line's checks (quantity, price, its sales and discount accounts);
//  - the remission line a line bills: its invoiced quantity raised as the
//    line is saved, under the row's lock and against what is still pending
//    there (two users billing one remission line never pass what it holds),
//    and lowered again as the line is deleted or its invoice annulled;
//  - billing a remission whole, stopping at a line that has nothing left to
//    invoice.
// The window (sales/documents/TfmFactRemision) calls these pieces inside its
// units; RemissionInvoice is the same kind as a whole headless document.
// Delete and annulment are refused as the inventory invoice's are.
#include "frame/posting/PostingContext.h"
#include "sales/rules/SalesInvoice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zav::data {
class Query;
} // namespace zav::data

namespace zav {

inline const QString kRemissionInvoicePendingMessage =
    QString::fromUtf8("Cantidad facturada no puede ser mayor a la pendiente en la remisión");
inline const QString kRemissionInvoiceRepeatedQuestion =
    QString::fromUtf8("Articulo ya Fué Registrado, Desea Ingresarlo nuevamente?");
inline const QString kRemissionInvoiceWholeQuestion = QString::fromUtf8("Facturar automáticamente toda la remisión");
inline const QString kRemissionInvoiceNoCustomerMessage = QStringLiteral("No ha seleccionado Cliente");
inline const QString kRemissionInvoiceNotPendingMessage = QString::fromUtf8("Artículo Inexistente en el pedido");
inline const QString kRemissionInvoiceBilledMessage = QString::fromUtf8("Artículo totalmente facturado");
inline const QString kRemissionInvoiceLead = QStringLiteral("Valor en venta de los siguientes articulos :");

namespace RemissionInvoiceRules {

// A remission's key (source, prefix, number) and the ten characters an
// invoice keeps of it (NUMREMI): the source and the prefix each in its two
// places, then the number, so the parts come back whatever their length.
struct RemissionKey
{
    QString source, prefix, number;
    QString joined() const;
    static RemissionKey split(const QString& joined);
    bool operator==(const RemissionKey& other) const = default;
};

// One remission line still to be invoiced, with what its header gives the
// invoice.
struct PendingRemissionLine
{
    RemissionKey remission;
    QDate date;
    QString item, description, reference, taxClass, warehouse, order, sequence, vatCode;
    double unitCost = 0, unitPrice = 0, vatPercent = 0, discountPercent = 0;
    double pending = 0; // remitted less invoiced less returned
    // The remission header's.
    QString salesRep, zone;
    QString shipToName, shipToAddress1, shipToAddress2, shipToAddress3, shipToCity;
    QString insurance, delivery, dispatch, freight, carrier, carrierCity, tariff, carrierAccount;
};

// The pending-lines query of a customer: every line of the customer's
// remissions dated up to the invoice's date that still has a quantity to
// invoice, in remission and line order. The columns the search shows are
// Remision, Fecha, Item, Descr and Cant; the others are the remission
// line's and header's own names.
void PreparePendingQuery(data::Query& query, const QString& customer, const QDate& invoiceDate);
PendingRemissionLine PendingLineOf(const data::Query& query);
QList<PendingRemissionLine> PendingRemissionLines(data::Connection& connection, const QString& customer,
                                                  const QDate& invoiceDate);

// The invoice line's values a pending line gives (its whole pending
// quantity), and the header's (representative, zone, order, ship-to and
// carrier, the remission billed).
QVariantMap LineValuesOf(const PendingRemissionLine& line);
QVariantMap HeaderValuesOf(const PendingRemissionLine& line);

// The refusal of the current line of the document (empty: accepted): its
// quantity and unit value above zero (not checked while an annulment or an
// allowed edit stores it), then its sales and discount accounts in the
// zone.
QString ValidateRemissionInvoiceLine(SalesDocument& document, const QString& zone, bool editAllowed);

// The remission line the current line bills, found by its whole key among
// every remission line, takes quantity more invoiced (less when negative),
// inside the caller's unit: the row locked and read again, and a quantity
// above what it still has pending refused (RuleError). A line whose
// remission line is gone is left alone.
void ChargeRemissionLine(SalesDocument& document, double quantity, const PostingContext& context);

// The lines that bill the remission whole: each of its lines with something
// left to invoice (remitted less invoiced) takes its pending quantity, in the
// remission's order; the run stops at the first line the customer's pending
// lines do not hold (its returns leave nothing, or the remission is dated
// after the invoice), with the refusal, keeping the lines before it.
struct WholeRemission
{
    QList<QVariantMap> lines;
    QString refusal;
};
WholeRemission WholeRemissionLines(data::Connection& connection, const RemissionKey& remission,
                                   const QString& customer, const QDate& invoiceDate);

// Whether the invoice has a line of the item billing the remission already.
bool ItemOnInvoice(data::Connection& connection, const QString& source, const QString& prefix, const QString& number,
                   const QString& item, const QString& remission);

// What the confirmed save posts: sales, discounts, VAT, concepts, the
// customer and the inventory invoices' withholdings; no stock and no cost.
SalesPostingSwitches PostingSwitches(const QString& zone, const ParametrosFact& params);

// The accounts of the current line: the inventory invoices' rule without
// the inventory and cost-of-sales accounts this kind never posts.
SalesLineAccounts LineAccounts(const SalesLineAccounts& inventoryRule);

} // namespace RemissionInvoiceRules

// The invoice of remissions: each line bills its remission line as it is
// written; the confirmed save posts no stock and no cost.
class RemissionInvoice : public SalesInvoice
{
public:
    explicit RemissionInvoice(data::Connection* connection, const Tables& tables = {});

    // The header's remission billed whole, each line in its own unit; the
    // outcome of the first refused (the lines before it stay).
    SalesOutcome BillWholeRemission(const PostingContext& context);

    QString LineRefusal(const PostingContext& context) override;
    SalesPostingSwitches PostingSwitches() const override;
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    SalesLineAccounts AccountsOfLine() const override;
    void ReverseDetailLine(const PostingContext& context) override;
    void AnnulDetailLine(const PostingContext& context) override;

protected:
    void ChargeLine(const PostingContext& context) override;
    QString RequiredHeaderRefusal() const override;
};

} // namespace zav
