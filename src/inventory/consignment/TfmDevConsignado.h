#pragma once
// "Devolución de Mercancía en Consignación": takes back goods a customer
// holds on consignment. The user names the customer, picks from the
// customer's open consignment lines how much of each comes back (the
// quantity selection dialog), and saving the header writes one return per
// chosen line: an entry row into the warehouse's own stock and an exit row
// out of its consigned stock, valued at the order line's average
// outstanding value, with the order line's balance lowered. Each return is
// its own unit of work; the order line is locked and read again first, so a
// balance that moved since the selection refuses that return whole.
//
// The lines are not typed: they come from the selection and can only be
// deleted, either row taking its pair and restoring the order line.
// Sources of class 25; rows of origin "25".
#include "inventory/documents/TfmTrasladoBodega.h"
#include "inventory/rules/Consignment.h"

#include <memory>

class QPushButton;

namespace zav {

class ConsignmentParty;
class ConsignmentReturnSelection;

class TfmDevConsignado : public TfmTrasladoBodega
{
    Q_OBJECT
public:
    explicit TfmDevConsignado(QWidget* owner = nullptr);
    ~TfmDevConsignado() override;

    void UnpostDetailLine() override;
    bool DeleteAllDetailLines() override;
    bool ValidateDetailLine() override;
    bool FormKeyDown(QKeyEvent* event) override;

    // Offers the customer's open consignment lines for return.
    void bbtDetalleClick();
    void spbClienteClick();
    // Writes the returns chosen for the header just saved.
    void CreateReturnLines(const QList<Consignment::ReturnChoice>& choices);

    data::Table* tblClientes = nullptr;
    data::DataSource* dtsClientes = nullptr;
    ui::DBEdit* edtCliente = nullptr;
    QToolButton* spbCliente = nullptr;
    QLabel* lblNombreCliente = nullptr;
    QPushButton* bbtDetalle = nullptr;

protected:
    void FormCreate() override;
    void dtsDetalleDataChange() override;
    void tbtImprimirClick() override;

private:
    void showReturnColumns();

    std::unique_ptr<Consignment::ConsignmentReturn> m_returns;
    std::unique_ptr<ConsignmentParty> m_customer;
    std::unique_ptr<ConsignmentReturnSelection> m_selection;
};

} // namespace zav
