#pragma once
// "Remisión de Productos": goods sent to a customer before they are
// invoiced, on the sales documents' base window over the remission tables
// (TBLREMCB, TBLREMIT). The remission serves a customer order named in its
// header (order mode: each line a pending line of the order) or writes its
// own order (automatic-order mode, chosen at the first line); the mode is
// fixed by the first line. Lines are saved one by one, the first with the
// header and its number; the save of the header the user confirms posts the
// stock and the journal (sales/rules/Remission), in the header save's unit.
#include "sales/documents/TfmNotaFact.h"

#include <memory>

class QLabel;
class QToolButton;

namespace zav {

namespace ui {
class DBRadioGroup;
} // namespace ui

class RemissionDocument;

class TfmRemision : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmRemision(QWidget* owner = nullptr);
    ~TfmRemision() override;

    // --- Virtual operations of the base ------------------------------------------
    void LoadDocumentTotals() override;
    void ShowRunningTotals() override;
    void ReverseDetailLine(const PostingContext& context) override;
    bool DeleteDocumentLines(const PostingContext& context) override;
    bool CanChangeDetail() override;
    void UpdateCustomerStatistics(PostingSign, const PostingContext&) override {}
    // "REMISION A CLIENTES".
    void PrintDocumentStandard() override;

    void TakeNumberOnInsert(QVariantList& values) override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    void UpdateHeaderTotals() override;
    bool DeleteAllDetailLines() override;

    // --- Operations of its own ---------------------------------------------------
    // The order search: the customer's pending order lines; the chosen
    // order with its ship-to and carrier data into the header.
    void sbSrchPedClick();
    // "Remisionar Pedido": every pending line of the header's order.
    void RemitWholeOrder();
    RemissionDocument& remission() const { return *m_remission; }
    // The pre-printed stationery layout.
    void PrintRemissionPreprinted();
    // A format designed in the report library (module "9"); its
    // pre-printed answer prints the stationery layout.
    virtual void PrintRemissionFormat();

    // The number this window gave to the remission being entered; empty
    // otherwise.
    QString NumberedRemission;
    // The next save of the header posts the remission.
    bool PostJournalOnSave = false;

    QToolButton* sbSrchPed = nullptr; // "Buscar Pedido"
    QToolButton* sbRemiPdc = nullptr; // "Remisionar Pedido"
    QLabel* lblPeso = nullptr;
    // The shipping page's own controls, beside the base's.
    ui::DBEdit* dedShipAddress2 = nullptr;
    ui::DBLookupComboBox* dblcbShipCity = nullptr;
    ui::DBEdit* dedCarrierAccount = nullptr;
    ui::DBRadioGroup* rgpSeguro = nullptr;   // INSURANCE
    ui::DBRadioGroup* rgpEntrega = nullptr;  // DELIVERY
    ui::DBRadioGroup* rgpDespacho = nullptr; // DISPATCH
    ui::DBRadioGroup* rgpFletes = nullptr;   // FREIGHT

protected:
    SalesKind DocumentKind() const override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;
    void LlaveChange(data::Field& sender) override;

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleCalcFields(data::Dataset& dataset);
    // The header list: the session's period, of one source when given.
    void ApplyPeriodFilter(const QString& source = QString());
    void dtsFuentesDataChange();
    bool cancelAllowed() const;
    void updateCancelButton();
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    // A bar code typed in the item column becomes the item's code as the
    // column is left.
    void dbgDetalleColExit(int column) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void mniModificarClick() override;
    bool DBNavigator1BeforeAction(int button) override;

private:
    void buildShippingPage();
    void itemCodeForBarCode();
    void sourceSearch();
    void itemSearch();
    void warehouseSearch();
    void priceSearch();
    void refuse(const QString& message);
    void orderLineOfItem(const QString& item, const QString& sequence);
    bool autoOrder() const;
    // TIPOCONS of the header's source; empty when there is none.
    QString sourceNumbering() const;
    // The pending lines of the header's order, read when an order line is
    // looked for.
    data::Query* qryPendientes = nullptr;
    std::unique_ptr<RemissionDocument> m_remission;
    bool m_lineWriting = false;
    QString m_listedSource;
    qint64 m_deletedLine = 0;
};

} // namespace zav
