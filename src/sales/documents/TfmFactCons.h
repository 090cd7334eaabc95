#pragma once
// "Facturación de Mercancía en consignación": the invoice of goods a
// customer holds on consignment, on the invoice windows' base. The header
// takes the consignment exit searched among the customer's pending
// consignment lines (F4 in the exit box, or typed); each line is a pending
// consignment line of any exit of the customer, picked with F4 in the item
// column, priced as issued, its unit cost the line's pending value over its
// pending units, at most what is still pending. Each stored line charges
// its consignment line at once; the navigator's save ("Grabar Factura y
// generar asientos contables") posts the invoice, the goods leaving the
// consigned stock. The window lists the period's invoices that carry a
// consignment exit. Its core is sales/rules/ConsignmentInvoice.
#include "sales/documents/InvoiceWindow.h"
#include "sales/rules/ConsignmentInvoice.h"

class QToolButton;

namespace zav {

namespace data {
class Query;
}

class TfmFactCons : public InvoiceWindow
{
    Q_OBJECT
public:
    explicit TfmFactCons(QWidget* owner = nullptr);
    ~TfmFactCons() override;

    // The list of the session period's invoices that carry a consignment exit.
    void ApplyPeriodFilter() override;

    // "Buscar Salida en Consignación": the customer's pending consignment
    // lines; the chosen one's exit and order go to the header.
    void sbSrchConsClick();
    // F4 (or the cell's button) in the line being entered: in the item
    // column a pending line, in the price column the item's prices, in the
    // notes column their editor.
    void PickLine();

    bool FPickedLine = false; // the line being entered came from the pick list

    // --- Components ------------------------------------------------------------------
    QToolButton* sbSrchCons = nullptr;
    data::Query* QryItems = nullptr;      // the exit search
    data::Query* MemDataPedido = nullptr; // the pick list: the customer's pending lines, read again at each pick

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void dtsMaestroStateChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;

    void ItemValidate(data::Field& field);
    void ItemChange();
    void QuantityValidate(data::Field& field);
    void LineNewRecord(data::Dataset& dataset);
    // An exit typed: the header takes its order from the customer's
    // pending lines of it, as the search gives it.
    void ExitChange();

private:
    // The pending line the line being entered takes (picked, or found by
    // its item when typed).
    ConsignmentInvoiceRules::PendingConsignmentLine m_line;
};

} // namespace zav
