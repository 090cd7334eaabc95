#pragma once
// "Remisión de Productos": goods sent to a customer before they are
// invoiced, on the base of the held sales documents over the remission tables
// (TBLREMCB, TBLREMIT). The remission serves a customer order named in its
// header (order mode: each line a pending line of the order) or writes its
// own order (automatic-order mode, chosen at the first line); the mode is
// fixed by the first line. Lines are saved one by one, the first with the
// header and its number; the save of the header the user confirms posts the
// stock and the journal in the header save's unit. Its core is
// sales/rules/Remission.
#include "sales/documents/HeldDocumentWindow.h"

class QLabel;
class QToolButton;

namespace zav {

namespace ui {
class DBRadioGroup;
} // namespace ui

class RemissionDocument;

class TfmRemision : public HeldDocumentWindow
{
    Q_OBJECT
public:
    explicit TfmRemision(QWidget* owner = nullptr);
    ~TfmRemision() override;

    // "REMISION A CLIENTES".
    void PrintDocumentStandard() override;

    // --- Operations of its own ---------------------------------------------------
    // The order search: the customer's pending order lines; the chosen
    // order with its ship-to and carrier data into the header.
    void sbSrchPedClick();
    // "Remisionar Pedido": every pending line of the header's order.
    void RemitWholeOrder();
    RemissionDocument& remission() const;
    // The pre-printed stationery layout.
    void PrintRemissionPreprinted();
    // A format designed in the report library (module "9"); its
    // pre-printed answer prints the stationery layout.
    virtual void PrintRemissionFormat();

    QToolButton* sbSrchPed = nullptr; // "Buscar Pedido"
    QToolButton* sbRemiPdc = nullptr; // "Remisionar Pedido"
    // The shipping page's own controls, beside the base's.
    ui::DBEdit* dedShipAddress2 = nullptr;
    ui::DBLookupComboBox* dblcbShipCity = nullptr;
    ui::DBEdit* dedCarrierAccount = nullptr;
    ui::DBRadioGroup* rgpSeguro = nullptr;   // INSURANCE
    ui::DBRadioGroup* rgpEntrega = nullptr;  // DELIVERY
    ui::DBRadioGroup* rgpDespacho = nullptr; // DISPATCH
    ui::DBRadioGroup* rgpFletes = nullptr;   // FREIGHT

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleCalcFields(data::Dataset& dataset);
    // The header list: the session's period, of one source when given.
    void ApplyPeriodFilter(const QString& source = QString());
    void dtsFuentesDataChange();
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    // A bar code typed in the item column becomes the item's code as the
    // column is left.
    void dbgDetalleColExit(int column) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;

private:
    void buildShippingPage();
    void itemCodeForBarCode();
    void itemSearch();
    void warehouseSearch();
    void priceSearch();
    void refuse(const QString& message);
    void orderLineOfItem(const QString& item, const QString& sequence);
    // The order's pending lines offered in the look-up (those of item alone
    // when given); the chosen one's sequence into the line. False when none
    // was chosen.
    bool pickOrderLine(const QString& item);
    bool autoOrder() const;
    // The line's order line was chosen (the look-up, the whole order's run)
    // since its item last changed: the item typed next names that line.
    bool m_sequenceChosen = false;
    // The pending lines of the header's order, read when an order line is
    // looked for.
    data::Query* qryPendientes = nullptr;
    QString m_listedSource;
};

} // namespace zav
