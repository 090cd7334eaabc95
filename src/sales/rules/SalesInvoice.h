#pragma once
// What the four sales invoices share, free of widgets: the invoice of stock
// items (InventoryInvoice), of goods on consignment (ConsignmentInvoice), of
// remissions (RemissionInvoice) and of services (ServiceInvoiceDocument) are
// each a SalesInvoice. It gives them
//  - the checks of a line, the kind's own (LineRefusal) and the customer's
//    credit line (CreditLineRefusal), which the window runs as the person
//    types and SaveInvoiceLine inside the line's unit;
//  - what a line takes from elsewhere as it is saved (ChargeLine: the order
//    line, remission line or consignment line it bills), in the line's unit;
//  - when an invoice takes no more lines, when its lines may change, and
//    why a stored invoice may be neither deleted nor annulled (a return, or
//    a payment or crossing applied to its receivable documents);
//  - the confirmed save with the instalment plan's check, posting what the
//    kind posts (PostingSwitches).
#include "sales/rules/SalesDocument.h"

#include <QString>
#include <functional>

namespace zav {

inline const QString kNoWarehouseChosenMessage = QStringLiteral("No ha seleccionado la bodega");
inline const QString kItemNotDefinedMessage = QString::fromUtf8("No ha definido artículo");
inline const QString kQuantityNotPositiveMessage = QStringLiteral("Cantidad vendida debe ser mayor a cero");
inline const QString kPriceNotPositiveMessage = QStringLiteral("Valor unitario debe ser mayor a cero");
inline const QString kInvoiceReturnsMessage = QStringLiteral("Factura con devoluciones asociadas no puede ser anulada");
inline const QString kInvoicePaymentsMessage =
    QStringLiteral("Factura con pagos o cruces aplicados en cartera, no puede ser borrada ni anulada");
inline const QString kInstalmentsDifferMessage = QStringLiteral("Total Plan de cuotas difiere del total de la factura");
inline const QString kInvoicingSetupMessage = QString::fromUtf8("Verifique configuración módulo de facturación");
inline const QString kSaveInvoiceQuestion = QStringLiteral("Grabar Factura y generar asientos contables");
inline const QString kInvoiceClosedMessage = QStringLiteral("Factura No Puede ser modificada");
inline const QString kInvoiceHasConceptsMessage = QStringLiteral("Factura posee conceptos Adicionales");
inline const QString kInvoiceConceptsLockMessage =
    QStringLiteral("Factura con conceptos adicionales, no se puede modificar");
// An invoice whose instalment plan holds rows: the plan was worked out from
// the lines, which stay as they are.
inline const QString kInvoiceHasInstalmentsMessage = QStringLiteral("Factura con datos de cartera insertados");
inline const QString kInvoiceInstalmentsLockMessage = QStringLiteral("Factura tiene datos de cartera, no puede modificar");
// The invoices that guard their instalment rows word the concepts refusal
// the same way as that one.
inline const QString kInvoiceConceptsKeepMessage =
    QStringLiteral("Factura con conceptos adicionales, no puede modificar");
inline const QString kExistingInvoiceConceptMessage = QStringLiteral("Factura existente, no puede ser modificada");
// A concept saved on the invoice being entered is deleted and typed again.
inline const QString kSavedConceptMessage = QString::fromUtf8("Concepto ya grabado: bórrelo para cambiarlo");

class SalesInvoice : public SalesDocument
{
public:
    // guardsInstalments: once the instalment plan holds rows the lines stay
    // as they are (the plan was worked out from them): the consignment and
    // the remission invoices.
    SalesInvoice(data::Connection* connection, const SalesKind& kind, const Tables& tables, bool guardsInstalments);

    // The checks of the current line (as typed, or stored in the line's
    // unit): the first refusal, empty when it passes.
    virtual QString LineRefusal(const PostingContext& context) = 0;
    // What the confirmed save posts, in the header's zone.
    virtual SalesPostingSwitches PostingSwitches() const = 0;

    // A line as typed, saved (SaveLine) with the kind's checks inside its
    // unit, as nobody typed it.
    SalesOutcome SaveInvoiceLine(const QVariantMap& values, const PostingContext& context);
    // The customer's credit line with a line of lineTotal more on the
    // invoice: a customer whose limit applies (VAL_CUPO) buys only on one of
    // his credit lines (an invoice without a payment form has none) and
    // within its limit, less what he owes on it; a cash line ("01") is not
    // checked. The refusal, empty when it passes.
    QString CreditLineRefusal(double lineTotal, const PostingContext& context) const;
    // How the limit's refusal writes the credit left (the window's value
    // format); plain with two decimals when not given.
    std::function<QString(double)> formatValue;
    // The instalment plan against the invoice's total, for a credit line of
    // kind "03": the refusal, empty when they agree.
    QString InstalmentsRefusal(int valueDecimals) const;
    // The confirmed save: the instalment plan's check, then the posting
    // (alsoInUnit as in PostDocument).
    SalesOutcome PostInvoice(const PostingContext& context, const DimensionPicker& picker = {},
                             const std::function<void()>& alsoInUnit = {});

    // A line refused before its unit: a posted invoice, one with concepts,
    // one whose instalment plan holds rows (guardsInstalments), the
    // header's required field of a new invoice (RequiredHeaderRefusal).
    QString LineSaveRefusal() const override;
    // An invoice stored with its lines whose confirmed save never completed
    // (the window closed, the program ended in the middle of it) is still
    // being entered, whoever shows it: its confirmed save posts it.
    void DocumentShown() override;
    QString DeleteRefusal() override;
    // Not once the invoice is posted or closed; not once its concepts (or,
    // guarding them, its instalments) were saved: told why.
    bool CanChangeDetail() override;
    // The base's completion, and the kind's checks when nobody typed the
    // line (checksInUnit).
    void CompleteLine(const PostingContext& context) override;
    void DetailLineWritten(const PostingContext& context) override;

protected:
    // SaveInvoiceLine is saving a line: the kind's checks run in its unit.
    bool checksInUnit() const { return m_checksInUnit; }
    // What the line takes from elsewhere, inside its unit once its row is
    // written; nothing here.
    virtual void ChargeLine(const PostingContext& context) { Q_UNUSED(context) }
    // The refusal of a new invoice whose header lacks what the kind needs
    // (its exit, its remission); empty when it has it.
    virtual QString RequiredHeaderRefusal() const { return {}; }
    // The header's zone.
    QString zone() const;

private:
    bool m_guardsInstalments = false;
    bool m_checksInUnit = false;
};

} // namespace zav
