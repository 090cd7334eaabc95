#pragma once
// "Facturación Inventarios": a sales invoice of stock items, on the invoice
// windows' base. Its lines bill the pending lines of a customer order, or,
// typed freely, write an order of the invoice's own. Each line is checked
// against stock, cost, accounts and the customer's credit line as it is
// stored; the navigator's save ("Grabar Factura y generar asientos
// contables") posts the whole invoice once, checking each line's stock
// again under lock. The window lists the period's invoices that bill an
// order and are not consignment invoices. The line checks, the order
// billing and the delete refusals are its core's, sales/rules/InventoryInvoice.
#include "sales/documents/InvoiceWindow.h"

class QLabel;
class QToolButton;

namespace zav {

namespace data {
class Query;
}

class InventoryInvoice;

class TfmFactInv : public InvoiceWindow
{
    Q_OBJECT
public:
    explicit TfmFactInv(QWidget* owner = nullptr);
    ~TfmFactInv() override;

    // The list of the session period's invoices that bill an order and are
    // not consignment invoices.
    void ApplyPeriodFilter() override;

    // "Facturar Pedido": the order's pending lines billed whole.
    void btnFactPedidoClick();
    // "Buscar Pedido": the customer's pending orders.
    void sbSrchPedidoClick();
    // The serial list of the invoice (80-character lines).
    void ToolButton2Click();
    // "Buscar Seriales" of the current line.
    void SpeedButton3Click();
    // F4 in the line being entered: the item (or the order's pending
    // lines), the warehouse, or the item's prices.
    void PickInLine();
    // The notes editor on the line being entered.
    void EditNotes();
    // A click on a line column's title: the lines by customer and item (and
    // the order's lines by order), or back in the order they were entered.
    void dbgDetalleTitleClick();

    // --- Components ------------------------------------------------------------------
    QToolButton* sbSrchPedido = nullptr;
    QToolButton* btnFactPedido = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLabel* lblExenta = nullptr;
    ui::DBEdit* dedTRM = nullptr;
    QLabel* lblTRM = nullptr;
    data::Query* QryPedidos = nullptr;

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The VAT of an exempt zone's invoice is none.
    ServiceInvoice::LineFigures LineFiguresOf(const data::Dataset& line) const override;

    // Header fields.
    void DateExit();
    void ZoneChange();
    // Line fields.
    void ItemValidate(data::Field& field);
    void ItemChange();
    void WarehouseValidate(data::Field& field);
    void QuantityValidate(data::Field& field);
    void PriceValidate(data::Field& field);
    void LineCalcFields(data::Dataset& dataset);
    void LineNewRecord(data::Dataset& dataset);

private:
    InventoryInvoice& items() const;
    bool exempt() const;
    bool foreignCurrency() const;
    double rate() const;
    QString orderNumber() const;
    bool locateOrderLine(const QString& item, const QString& sequence);
    // The month's unit cost of the line being entered.
    double lineUnitCost();
    data::Table* m_orderLines = nullptr;
    bool m_checkingDate = false;
};

} // namespace zav
