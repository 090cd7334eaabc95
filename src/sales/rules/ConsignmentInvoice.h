#pragma once
// The consignment invoice: a sales invoice of goods a customer holds on
// consignment. A consignment issue (inventory/rules/Consignment) moved them
// out of the warehouse into the stock customers hold (TBLINVMC, under the
// consigned-goods accounts CTAINVC) and wrote a customer-order line marked
// "CONSIGNADO" with the units and their cost still in the customer's hands.
// What this kind adds to the sales-document core, free of widgets:
//  - the customer's pending consignment lines, of every exit, and what an
//    invoice line takes from one (its units at most, priced as issued, its
//    unit cost the line's pending value over its pending units);
//  - a line's checks (quantity, price, its four accounts);
//  - the consignment line charged as the line is stored, under the row's
//    lock and against what it still has pending (two users never bill the
//    same units), and given back as the line is deleted or its invoice
//    annulled, at the value it took;
//  - at the confirmed save, the goods out of the consigned stock (TBLINVMC
//    and TBLINVHI under the consigned-goods account), not the warehouse's
//    own: one cost for the journal and the histories, the whole consigned
//    value when the line takes every consigned unit of its warehouse, else
//    the quantity at the line's unit cost.
// An invoice numbered but never saved with its postings has no voucher: a
// delete or an annulment gives back its charges and nothing else.
// The window (sales/documents/TfmFactCons) calls these pieces inside its
// units; ConsignmentInvoice is the same kind as a whole headless document.
#include "frame/posting/PostingContext.h"
#include "sales/rules/SalesInvoice.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace zav::data {
class Query;
} // namespace zav::data

namespace zav {

inline const QString kConsignmentInvoicePendingMessage =
    QString::fromUtf8("Cantidad facturada no puede ser mayor a la pendiente en la salida en consignación");
inline const QString kConsignmentInvoiceNoCustomerMessage = QStringLiteral("No ha seleccionado Cliente");
inline const QString kConsignmentInvoiceNotPendingMessage = QString::fromUtf8("Artículo Inexistente en la Salida");
inline const QString kConsignmentInvoiceBilledMessage = QString::fromUtf8("Artículo totalmente facturado");
inline const QString kConsignmentInvoiceLead = QStringLiteral("Valor en venta de los siguientes articulos :");
inline const QString kConsignmentPickCaption = QString::fromUtf8("Mercancía consignada cliente : ");

namespace ConsignmentInvoiceRules {

// One pending consignment line, as the search and the pick list offer it.
struct PendingConsignmentLine
{
    QString exit;        // Docto: the source, prefix and number, joined
    QString item;        // Cdgo
    QString description; // Item
    QString reference, taxClass, vatCode; // the item's
    QString sequence;    // Secuencia
    QString warehouse;   // Bdga
    QString order;       // Pedido
    QString customer;
    double pending = 0;      // CPend: SALDOU
    double pendingValue = 0; // ValorPend: SALDOV
    double issued = 0;       // Pedida: CAPDPDC
    double discountPercent = 0, vatPercent = 0, unitPrice = 0; // Dcto, Piva, Vuni
    // The unit cost an invoice line takes: pending value over pending units.
    double unitCost(int valueDecimals) const;
};

// The pending-lines query of a customer: every consignment line of the
// customer with units pending, of any exit, in order and item order (one
// an invoice bills in part already offers what it still has). Its columns are the search's names (Docto, CPend, ValorPend,
// Cdgo, Pedida, Item, Secuencia, Bdga, Dcto, Piva, Vuni, pedido) and the
// item's reference, tax class and VAT code.
void PreparePendingQuery(data::Query& query, const QString& customer);
PendingConsignmentLine PendingLineOf(const data::Query& query);
QList<PendingConsignmentLine> PendingConsignmentLines(data::Connection& connection, const QString& customer);
// The customer's pending line of an item (of the order and sequence when
// given, else its first); found false when it has nothing pending.
struct FoundPendingLine
{
    bool found = false;
    PendingConsignmentLine line;
};
FoundPendingLine FindPendingLine(data::Connection& connection, const QString& customer, const QString& order,
                                 const QString& item, const QString& sequence);

// The invoice line's values a pending line gives (its whole pending
// quantity), and the header's (the exit and its order).
QVariantMap LineValuesOf(const PendingConsignmentLine& line, int valueDecimals);
QVariantMap HeaderValuesOf(const PendingConsignmentLine& line);

// The refusal of the current line of the document (empty: accepted): its
// quantity and unit value above zero (not checked while an annulment or an
// allowed edit stores it), then its inventory, sales, discount and
// cost-of-sales accounts in the zone.
QString ValidateConsignmentLine(SalesDocument& document, const QString& zone, bool editAllowed);

// The consignment line the current line bills takes the line's units,
// inside the caller's unit: locked and read again, a quantity above what it
// has pending refused (RuleError); the value taken is kept on the line
// (VLRCONS: in the row being written, else written into the stored row) so
// a give-back returns exactly that. The invoice may bill one consignment
// line on several lines, each within what it still has pending; one that is
// gone charges nothing.
void ChargeConsignmentLine(SalesDocument& document, const PostingContext& context);
// The current line's charge given back to its consignment line.
void GiveBackConsignmentLine(SalesDocument& document, const PostingContext& context);

// The current line's goods out of the consigned stock (mode 1, with the
// cost the journal read for it) or back into it (mode 2, at what its
// journal row took out), with the item's sales of the year.
void PostConsignedLineStock(SalesDocument& document, int mode, double quantity, double value,
                            const PostingContext& context);

// The current line given back as it is deleted (its stock too when the
// whole posted invoice goes) or as its invoice is annulled.
void ReverseLine(SalesDocument& document, const PostingContext& context);
void AnnulLine(SalesDocument& document, const PostingContext& context);

// What the confirmed save posts: every kind of line, stock and cost
// included, as the inventory invoice does.
SalesPostingSwitches PostingSwitches(const QString& zone, const ParametrosFact& params);

// The accounts of the current line: the inventory invoices' rule with the
// consigned-goods account (CTAINVC of the item's group or of the warehouse)
// as its inventory account.
SalesLineAccounts LineAccounts(const SalesDocument& document, const SalesLineAccounts& inventoryRule);

// The kind: the invoice tables, lines keeping their own consignment line,
// the cost read from the consigned stock.
SalesKind Kind();

} // namespace ConsignmentInvoiceRules

// The consignment invoice: each line charges its consignment line as it is
// written, and leaves the consigned stock at the confirmed save.
class ConsignmentInvoice : public SalesInvoice
{
public:
    explicit ConsignmentInvoice(data::Connection* connection, const Tables& tables = {});

    QString LineRefusal(const PostingContext& context) override;
    SalesPostingSwitches PostingSwitches() const override;
    // The line completed and, with the row being written, its consignment
    // line charged: the value it takes goes with the row.
    void CompleteLine(const PostingContext& context) override;
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    SalesLineAccounts AccountsOfLine() const override;
    void ReverseDetailLine(const PostingContext& context) override;
    void AnnulDetailLine(const PostingContext& context) override;

protected:
    QString RequiredHeaderRefusal() const override;
};

} // namespace zav
