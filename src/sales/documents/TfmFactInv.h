#pragma once
// "Facturación Inventarios": a sales invoice of stock items, on the sales
// document base. Its lines bill the pending lines of a customer order, or,
// typed freely, write an order of the invoice's own. Each line is checked
// against stock, cost, accounts and the customer's credit line as it is
// stored; the navigator's save ("Grabar Factura y generar asientos
// contables") posts the whole invoice once, checking each line's stock
// again under lock. The window lists the period's invoices that bill an
// order and are not consignment invoices. The line checks, the order
// billing and the delete refusals are sales/rules/InventoryInvoice.
#include "frame/data/ParametrosFact.h"
#include "sales/documents/TfmNotaFact.h"

class QLabel;
class QToolButton;

namespace zav {

namespace data {
class Query;
}

class TfmFactInv : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmFactInv(QWidget* owner = nullptr);
    ~TfmFactInv() override;

    // --- Virtual operations -----------------------------------------------------------
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    void LoadDocumentTotals() override;
    void AnnulDetailLine(const PostingContext& context) override;
    void ReverseDetailLine(const PostingContext& context) override;
    bool CanChangeDetail() override;
    void PrintDocumentStandard() override;
    // The list of the session period's invoices that bill an order and are
    // not consignment invoices.
    virtual void ApplyPeriodFilter();

    // The confirmed save: asked, the instalment plan checked, the whole
    // invoice posted. True when this call posted it; a descendant that adds
    // its own writes does so in ConfirmedSaveWrites, inside the same unit.
    bool SaveInvoice();
    // Whether the last save of this window posted the invoice.
    bool InvoicePosted() const { return FInvoicePosted; }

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

    // --- State ---------------------------------------------------------------------------
    ParametrosFact FParams;        // read when the window is made
    bool FShortageAccepted = false; // a whole-order billing accepted the items without stock
    bool FInvoicePosted = false;
    int FLineCount = 0;            // lines saved on the invoice shown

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
    SalesKind DocumentKind() const override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;
    void UpdateControlStates() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void PostDetailLine() override;
    void UpdateHeaderTotals() override;
    bool DBNavigator1BeforeAction(int button) override;
    QString DeleteRefusal() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    bool exempt() const;
    bool foreignCurrency() const;
    double rate() const;
    QString orderNumber() const;
    bool locateOrderLine(const QString& item, const QString& sequence);
    // The month's unit cost of the line being entered.
    double lineUnitCost();
    void countLines();
    data::Table* m_orderLines = nullptr;
    bool m_chargeOrderLine = false;
    bool m_checkingDate = false;
    bool m_created = false;
    bool m_inLineUnit = false; // a line's unit is running (its header may come back as typed)
};

} // namespace zav
