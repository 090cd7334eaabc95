#pragma once
// "Parámetros de Inventario": the inventory groups of TBLPARIN. Every detail
// item costed company-wide names one, and its stock, consignment, sales,
// discount, return and cost-of-sales lines post to the group's accounts.
// A summary sales, discount or return account stands for one account per
// sales zone under it: leaving its edit lists the zone accounts the chart
// lacks.
#include "frame/forms/TfmMaestroSimple.h"

#include "inventory/items/AccountRows_p.h"

#include <QList>

namespace zav {

namespace ui {
class DBEdit;
}

class TfmParamInv : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmParamInv(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    InventoryAccountRows::AccountRow ctaInvFisico;
    InventoryAccountRows::AccountRow ctaMciaConsig;
    InventoryAccountRows::AccountRow ctaMciaRecibida;
    InventoryAccountRows::AccountRow ctaImpConsumo;
    // Sales, discounts, returns and cost of sales: taxed, exempt, excluded.
    QList<InventoryAccountRows::AccountRow> ctaFamilias;
    // Detail accounts with the inventory interface; detail accounts;
    // accounts without interface.
    data::Table* tblCtaInventario = nullptr;
    data::Table* tblCtaDetalle = nullptr;
    data::Table* tblCtaSinInterfase = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void pick(data::Table* accounts, const QString& field);
    void accountChanged(data::Field& field);
    void zoneCheck(ui::DBEdit* edit);
    QList<InventoryAccountRows::AccountRow> allAccountRows() const;

    // The group's code when its edit began: its stored row is its own even
    // while the code is being changed.
    QString m_previousCode;
};

} // namespace zav
