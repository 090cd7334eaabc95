#pragma once
// "Devoluciones a Proveedores": goods sent back to a supplier, a voucher of
// source class 14 on the goods receipt turned around. Its header, numbering,
// accounting dialog, print and close rules are the receipt's; its item
// lines (origin "47") carry the units returned and their value as a
// credit, and post through SupplierReturns: the stock's entry taken back at
// the average cost, the order line's units pending again, the item's
// purchase counter down.
//
// A return is made from one of the supplier's purchase orders, whose
// receipt lines "Detalle de la Devolución" offers with what each may still
// return (the chosen quantities, their VAT credits, withholding debits and
// cost-difference note written as one unit), or typed by hand once the
// user confirms a return without order.
#include "purchasing/documents/TfmEntradaOrdc.h"
#include "purchasing/rules/SupplierReturns.h"

namespace zav {

class TfmItemsXDoc;

class TfmDevolProv : public TfmEntradaOrdc
{
    Q_OBJECT
public:
    explicit TfmDevolProv(QWidget* owner = nullptr);
    ~TfmDevolProv() override;

    // --- Virtual operations --------------------------------------------------------
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    // Every line of the return deleted and reversed, its units given back to
    // the receipt lines they came from, the supplier's statistics raised
    // back when its accounting lowered them.
    bool DeleteAllDetailLines() override;
    // The supplier's purchases lowered by the value returned ("Valor
    // Devolución"), once.
    void UpdateSupplierStatistics(PostingSign sign, double amount) override;
    // The lines chosen in "Detalle de la Devolución" with their taxes and note.
    void InsertReceiptLine() override;
    // Every order of the return's supplier; the one chosen opens "Detalle de
    // la Devolución".
    void spbOrdenClick() override;

    TfmItemsXDoc* FItemsXDoc = nullptr;
    QLabel* lblNota = nullptr;
    QLabel* lblNotaTexto = nullptr;
    data::Table* tblOrdcCab = nullptr;
    data::DataSource* dtsOrdcCab = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroCalcFields(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    void tblDetalleCANEMVIValidate(data::Field& sender) override;
    void tblDetalleCANEMVIChange(data::Field& sender) override;
    void dbgDetalleEditButtonClick() override;
    void InsertConsumptionTaxLine() override;
    void tblDescuentoAfterPost(data::Dataset& dataset) override;

private:
    void showNote();

    SupplierReturns::ReturnLine FReturn;
    bool FNoOrderConfirmed = false;
};

} // namespace zav
