#pragma once
// "Actualización Bodegas": the warehouses of TBLPARWH, each a place where
// stock is held and the accounts its items post to when they are costed per
// warehouse: the physical-inventory account, the accounts of goods given and
// received on consignment, the consumption-tax account, and the sales,
// discount, return and cost-of-sales accounts by VAT kind.
#include "inventory/items/InventoryAccountsMaster.h"

namespace zav {

namespace ui {
class DBEdit;
}

class TfmBodega : public InventoryAccountsMaster
{
    Q_OBJECT
public:
    explicit TfmBodega(QWidget* owner = nullptr);

    ui::DBEdit* edtLocalizacion = nullptr;
    // The families' accounts: every account.
    data::Table* tblCuentas = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void codeLeft();
    void accountChanged(int role, data::Field& field);
};

} // namespace zav
