#pragma once
// "Pedidos de Clientes": what a customer asks to be delivered, on the sales
// documents' base window over the order tables (TBLPDCCB, TBLPDCIT). An
// order posts nothing: each line keeps its pending units and value month by
// month and raises the units on order of its item and warehouse. The header
// is stored, numbered, with its first line; each later line's save or
// delete is one unit, and so is the order's delete; every step is its
// core's (sales/rules/CustomerOrderDocument on the order rules). An order an
// invoice names is shown locked ("Pedido Facturado").
#include "sales/documents/TfmNotaFact.h"

class QComboBox;
class QLabel;

namespace zav {

class CustomerOrderDocument;

class TfmPedidoCli : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmPedidoCli(QWidget* owner = nullptr);
    ~TfmPedidoCli() override;

    // The totals in the order's currency.
    void ShowRunningTotals() override;
    // "ORDEN PEDIDO DE CLIENTES No." and the number.
    void PrintDocumentStandard() override;

    // --- Operations of its own ---------------------------------------------------
    // The pre-printed stationery and the remission layout of the order.
    void PrintOrderPreprinted();
    void PrintOrderAsRemission();
    // A format designed in the report library (module "8").
    virtual void PrintOrderFormat();

    // The order shown is named by an invoice: nothing in it changes.
    bool OrderLocked() const { return m_locked; }

    QLabel* lblFacturado = nullptr; // "Pedido Facturado"
    QLabel* lblExento = nullptr;    // "PEDIDO EXENTO DE IVA"
    QComboBox* CmbMoneda1 = nullptr;

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleAfterInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    bool dbgDetalleKeyPress(QKeyEvent* event) override;
    // A new order is numbered by its own field, typed first: the series
    // digit or the whole number.
    QString TypedNumberField() override;

private:
    void tblDetalleCalcFields(data::Dataset& dataset);
    // Entering "Cantidad Pedida" of a stored line decides whether it may
    // be reopened.
    void dbgDetalleColEnter();
    // A column title's click: the lines as entered, or by item (PEDINUM).
    void dbgDetalleTitleClick();
    void showLock();
    void showZone();
    void applyCurrency();
    void itemSearch();
    void warehouseSearch();
    void priceSearch();
    QString orderNumber() const;
    CustomerOrderDocument& order() const;
    [[noreturn]] void refuse(const QString& message);

    bool m_locked = false;
    bool m_reopen = false;
    bool m_exempt = false;
    // The standard print's answer to "Imprime solo articulos con existencias".
    int m_onlyInStock = 0;
};

} // namespace zav
