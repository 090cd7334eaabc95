#pragma once
// "Entradas Ordenes de Compra": the goods received from a supplier, an
// accounting voucher of source class 11 (header in TBLKONDC, lines of origin
// "11" in TBLKONTR) on the order-document base and the voucher header. A
// window works on one receipt at a time: the receipt opened by a new header
// stays open (no second header, no closing the window) until it is
// finished or its header is cancelled, and only an open receipt takes or
// gives up lines.
//
// Each line saved posts at once, in the line's unit of work: ledger, stock
// and average cost as a purchase, the order line it came from, the item's
// purchase counter and last cost, its consumption-tax line and the header
// totals from every line of the voucher; the price lists of its item follow
// (GoodsReceiptPosting). A line deleted takes all of that back.
//
// The import liquidation and the returns to suppliers derive from this
// window and override its virtual operations below.
#include "frame/forms/TfmNotaOrdc.h"
#include "frame/forms/VoucherHeader.h"
#include "frame/posting/HistoryPosting.h"
#include "purchasing/rules/GoodsReceiptPosting.h"
#include "purchasing/rules/PurchasingParameters.h"
#include "purchasing/rules/ReceiptAccounting.h"
#include "purchasing/rules/ReceiptOrderLines.h"

#include <QSet>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace zav {

class StockDocument;
class TfmGenFact;
class TfmItemsOrden;
class VoucherPosting;
struct VoucherLine;

namespace ui {
class DBEdit;
class DBNumEdit;
} // namespace ui

class TfmEntradaOrdc : public TfmNotaOrdc, public VoucherHeader
{
    Q_OBJECT
public:
    explicit TfmEntradaOrdc(QWidget* owner = nullptr);
    ~TfmEntradaOrdc() override;

    // --- Virtual operations (slot order) -----------------------------------------
    // The base's states, with searching and printing only while no receipt
    // is open and the header is browsed.
    void UpdateControlStates() override;
    // The header's totals from every line of the voucher.
    void UpdateHeaderTotals() override;
    void UnpostDetailLine() override;
    void PostDetailLine() override;
    // Every receipt line deleted (each reversed), then the supplier's
    // statistics taken back when the receipt's accounting added them.
    bool DeleteAllDetailLines() override;
    virtual double GetAverageUnitCost(const QString& warehouse, bool entry);
    // The stock histories of the line being posted (an entry that is a
    // purchase) or reversed.
    virtual void PostReceiptLineStock(bool insertIfMissing, PostingSign sign);
    // The balances of the order line the receipt line came from.
    virtual void UpdateOrderBalances(const QString& order, PostingSign sign);
    // The item's purchased units and last unit value.
    virtual void UpdateItemOnOrder(PostingSign sign);
    // The supplier's purchase statistics: written by the receipt's
    // accounting, which marks the header when it has added them.
    virtual void UpdateSupplierStatistics(PostingSign sign, double amount);
    // One VAT line of the accounting, a concept line on the VAT account.
    virtual void InsertVatLine(const QString& account, double amount);
    // The automatic withholdings the parameters and the supplier call for.
    virtual void InsertAutoWithholdingLines();
    // The rows accepted in "Detalle de la Entrada", each saved as a
    // receipt line of the chosen order; a refused one stops the insertion.
    virtual void InsertReceiptLine();

    // --- Other operations ------------------------------------------------------------
    // The month's last purchase unit cost of the line's item.
    void ActualizarValorUltCompra(bool global, double quantity, double value);
    // Before a line's unit: its value, and the codes its account demands
    // (asked for by look-up); false refuses the line.
    bool ValidateReceiptLine();
    // The look-up of a code a line's account demands: third party, analysis
    // code or cost centre; offered false when there is none to choose from.
    GoodsReceiptPosting::CodeChoice LookUpMissingCode(GoodsReceiptPosting::MissingCode missing);
    // A line typed by hand leaves the warehouse's stock and cost together.
    bool CheckStockCostSigns();
    // The item's price lists after a line is written or deleted.
    void UpdateItemPriceLists();
    // The serials of the current line, in purchase mode.
    void SpeedButton3Click();
    // "Contabilización": VAT, withholdings, the supplier's statistics and
    // the dialog where the voucher is completed; closing it finishes the
    // receipt.
    void bbtFactProvClick();
    // The supplier's orders with pending lines, the one chosen received
    // through "Detalle de la Entrada".
    virtual void spbOrdenClick();
    // Before a concept line's unit: account, detail and value, then the
    // codes its account demands (asked for by look-up); false refuses it.
    bool ValidateConceptLine();
    // The concept look-up of "Conceptos Adicionales" (or, in the accounting
    // dialog, the account or open-document look-up of column).
    void conceptLookUp(const QString& column);

    // The open-document picker on the documents kept on account of the
    // voucher's party: a customer's for a receivables account (customers),
    // a supplier's for a payables one. The picker searches another party
    // only for a user who may cross documents; one who may not is told when
    // the voucher's party is not there. Nothing when the picker is left.
    // line, when given, dates the documents.
    std::optional<ReceiptAccounting::PickedDocument> PickOpenDocument(bool customers, const QString& account,
                                                                      QWidget* parent,
                                                                      data::DataSource* line = nullptr);

    // A receipt was started in this window and is not finished.
    bool documentOpen() const { return FDocumentOpen; }
    const ParametrosOrdc& parameters() const { return FParameters; }

    // --- Components ------------------------------------------------------------------
    data::Table* tblProveedor = nullptr;
    data::Table* tblBodega = nullptr;
    data::Table* tblProducto = nullptr;
    data::Table* tblTercero = nullptr;
    data::Table* tblAnalisis = nullptr;
    data::Table* tblCCosto = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    data::DataSource* dtsBodega = nullptr;
    data::DataSource* dtsProducto = nullptr;
    data::DataSource* dtsTercero = nullptr;
    data::DataSource* dtsAnalisis = nullptr;
    data::DataSource* dtsCCosto = nullptr;

    ui::DBEdit* DBEdit2 = nullptr; // the supplier's code
    QToolButton* spbProveedor = nullptr;
    ui::DBEdit* edtNombreProveedor = nullptr;
    ui::DBEdit* DBEdit4 = nullptr; // the purchase order received
    QGroupBox* grbTotales = nullptr;
    ui::DBNumEdit* nedTotalEntrada = nullptr;
    ui::DBNumEdit* nedOtrosDebitos = nullptr;
    ui::DBNumEdit* nedOtrosCreditos = nullptr;
    ui::DBNumEdit* nedValorNeto = nullptr;
    ui::DBNumEdit* nedImpuestoConsumo = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* spbOrden = nullptr;
    QPushButton* bbtFactProv = nullptr;

    // The lines without item or warehouse ("Conceptos Adicionales"), and the
    // whole voucher while the accounting dialog is open.
    data::Table* tblDescuento = nullptr;
    data::DataSource* dtsDescuento = nullptr;
    ui::DBGrid* dbgDescuento = nullptr;
    data::Table* tblConsecOrd = nullptr;
    data::Table* tblDocPrv = nullptr;
    data::Table* tblConceptos = nullptr;
    data::Table* tblCuenta = nullptr;
    data::DataSource* dtsDocPrv = nullptr;
    // The parties of the open-document picker; the documents follow them.
    data::Table* tblProveedorDoc = nullptr;
    data::DataSource* dtsProveedorDoc = nullptr;
    data::Table* tblCliente = nullptr;
    data::DataSource* dtsCliente = nullptr;
    data::Table* tblDocCli = nullptr;
    data::DataSource* dtsDocCli = nullptr;
    data::DataSource* dtsConceptos = nullptr;
    data::DataSource* dtsCuenta = nullptr;
    TfmItemsOrden* FItemsOrden = nullptr;
    // The accounting dialog while it is open.
    TfmGenFact* FGenFact = nullptr;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void tbtImprimirClick() override;
    bool FormKeyDown(QKeyEvent* event) override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblMaestroAfterDelete(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    virtual void tblMaestroCalcFields(data::Dataset& dataset);

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    virtual void tblDetalleNewRecord(data::Dataset& dataset);
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    virtual void tblDetalleCDGOINTValidate(data::Field& sender);
    virtual void tblDetalleCDGOINTChange(data::Field& sender);
    virtual void tblDetalleBODEMVIChange(data::Field& sender);
    virtual void tblDetalleCANEMVIValidate(data::Field& sender);
    virtual void tblDetalleCANEMVIChange(data::Field& sender);
    void dbgDetalleColExit(int column) override;
    QString typedItemCode(const QString& typed) const override;
    virtual void dbgDetalleEditButtonClick();
    virtual void spbProveedorClick();

    // Before the line's unit: the order balances or the automatic order,
    // the value less its discount, the line's average cost.
    virtual void PrepareReceiptLine();
    // After the line's row: its consumption-tax line, in the line's unit.
    virtual void InsertConsumptionTaxLine();
    // The line typed by hand joins the receipt's own purchase order.
    virtual void AddAutomaticOrderLine();

    // Concept lines.
    virtual void tblDescuentoBeforeInsert(data::Dataset& dataset);
    virtual void tblDescuentoNewRecord(data::Dataset& dataset);
    virtual void tblDescuentoBeforePost(data::Dataset& dataset);
    virtual void tblDescuentoAfterPost(data::Dataset& dataset);
    virtual void tblDescuentoBeforeDelete(data::Dataset& dataset);
    virtual void tblDescuentoAfterDelete(data::Dataset& dataset);
    virtual void tblDescuentoCDGOCTAValidate(data::Field& sender);
    virtual void tblDescuentoCDGOCTAChange(data::Field& sender);

    StockDocument& rules() const { return *m_rules; }
    VoucherPosting& posting() const { return *m_posting; }
    // The items whose lines went with the whole document, re-priced once
    // the delete stands.
    QSet<QString> m_itemsLeft;
    // The line being saved or deleted, as the rules read it.
    GoodsReceiptPosting::ReceiptLine FLine;

    ParametrosOrdc FParameters;
    bool FDocumentOpen = false;
    bool FHasLines = false;
    bool FHasConcepts = false;
    bool FOrderLinesInserted = false;
    bool FOrderLinesAccepted = false;
    bool FLinesFromOrder = false;
    bool FAccountingOpen = false;
    bool FSupplierStatsDone = false;
    bool FVatLinesDone = false;
    bool FAllowForeignOrders = false;
    bool FKeepLineValue = false;
    // The document turns the receipt around (a return to the supplier): a
    // purchase concept goes on the other side, named as the concept, and
    // the order's totals are the receipt's alone.
    bool FReversedConcepts = false;
    QString FDocumentKind = QStringLiteral("E");
    PostingSign FStatisticsSign = PostingSign::Add;
    PostingSign FReverseStatisticsSign = PostingSign::Remove;
    double FVatTotal = 0;
    double FLineAverageCost = 0;
    QString FOrderNumber;

private:
    void buildReceiptPanel();
    void buildConceptGrid();
    // The concept lines' filter on (the item lines hidden) or off.
    void setConceptFilter(bool on);
    // A concept line's unit: block with the header's totals, the concept
    // grid not following the header while it runs.
    void runConceptUnit(const std::function<void()>& block);
    VoucherLine conceptLine(const data::Dataset& lines) const;
    // What the supplier's open document records: the order and the VAT.
    ReceiptAccounting::ReceiptTerms terms() const;
    void refreshAfterConcept();
    void setConceptValueColumn(bool debit);
    void openDocumentLookUp();
    void refreshLines(qint64 bookmark);
    QString lineText(const char* name) const;
    double lineNumber(const char* name) const;
    bool globalCostOf(const QString& item) const;

    std::unique_ptr<StockDocument> m_rules;
    std::unique_ptr<VoucherPosting> m_posting;
    // The concept chosen on the line being inserted is a debit: its value
    // column is the debit until the line is saved or dropped.
    bool m_debitConcept = false;
    // A line's unit runs: a header cancelled by its rollback does not end
    // the receipt.
    bool m_inLineUnit = false;
};

} // namespace zav
