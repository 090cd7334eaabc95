#pragma once
// "Actualización Bodegas": the warehouses of TBLPARWH, each a place where
// stock is held and the accounts its items post to when they are costed per
// warehouse: the physical-inventory account, the accounts of goods given and
// received on consignment, the consumption-tax account, and the sales,
// discount, return and cost-of-sales accounts by VAT kind.
#include "frame/forms/TfmMaestroSimple.h"

#include "inventory/items/AccountRows_p.h"

#include <QList>

class QPushButton;

namespace zav {

namespace ui {
class DBEdit;
}

class TfmBodega : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmBodega(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtLocalizacion = nullptr;
    // The four inventory-side accounts.
    InventoryAccountRows::AccountRow ctaInvFisico;
    InventoryAccountRows::AccountRow ctaMciaConsig;
    InventoryAccountRows::AccountRow ctaMciaRecibida;
    InventoryAccountRows::AccountRow ctaImpConsumo;
    // Sales, discounts, returns and cost of sales: taxed, exempt, excluded.
    QList<InventoryAccountRows::AccountRow> ctaFamilias;
    // Detail accounts with the inventory interface; detail accounts; every
    // account.
    data::Table* tblCtaInventario = nullptr;
    data::Table* tblCtaDetalle = nullptr;
    data::Table* tblCuentas = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void pick(data::Table* accounts, const QString& field);
    void codeLeft();
    void accountChanged(int role, data::Field& field);
    QList<InventoryAccountRows::AccountRow> allAccountRows() const;
};

} // namespace zav
