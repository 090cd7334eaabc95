#pragma once
// "Devolución de Mercancía Recibida en Consignación": gives goods received
// on consignment back to their supplier. The user names the supplier and
// the offset account, picks from the supplier's purchase-order lines that
// consignment receipts created how much of each goes back (the quantity
// selection dialog), and saving the header writes one return per chosen
// line: an exit from the received stock at the order line's average held
// value, against the offset account, with the order line's returns raised.
// Each return is its own unit of work; the order line is locked and read
// again first, so a balance that moved since the selection refuses that
// return whole.
//
// The lines are not typed: they come from the selection and can only be
// deleted, either row taking its pair and restoring the order line it
// names. Sources of class 28; rows of origin "28".
#include "inventory/documents/TfmSalidaInv.h"
#include "inventory/rules/SupplierConsignment.h"

#include <memory>

class QPushButton;

namespace zav {

class ConsignmentParty;
class ConsignmentReturnSelection;

class TfmDevMciaRC : public TfmSalidaInv
{
    Q_OBJECT
public:
    explicit TfmDevMciaRC(QWidget* owner = nullptr);
    ~TfmDevMciaRC() override;

    void UnpostDetailLine() override;
    bool DeleteAllDetailLines() override;
    bool ValidateDetailLine() override;
    bool FormKeyDown(QKeyEvent* event) override;

    // Offers the supplier's lines received on consignment for return.
    void bbtDetalleClick();
    void spbProveedorClick();
    // Writes the returns chosen for the header just saved, against the
    // offset account (and the codes it demands).
    void CreateReturnLines(const QList<Consignment::ReturnChoice>& choices);

    data::Table* tblProveedor = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    ui::DBEdit* DBEdit2 = nullptr; // the supplier
    QToolButton* spbProveedor = nullptr;
    QLabel* NombCli = nullptr;
    QPushButton* bbtDetalle = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
    void dtsDetalleDataChange() override;
    StockLineRules lineRules() const override;

private:
    std::unique_ptr<SupplierConsignment::ConsignmentReceiptReturn> m_returns;
    std::unique_ptr<ConsignmentParty> m_supplier;
    std::unique_ptr<ConsignmentReturnSelection> m_selection;
};

} // namespace zav
