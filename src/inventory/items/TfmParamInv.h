#pragma once
// "Parámetros de Inventario": the inventory groups of TBLPARIN. Every detail
// item costed company-wide names one, and its stock, consignment, sales,
// discount, return and cost-of-sales lines post to the group's accounts.
// A summary sales, discount or return account stands for one account per
// sales zone under it: leaving its edit lists the zone accounts the chart
// lacks.
#include "inventory/items/InventoryAccountsMaster.h"

namespace zav {

namespace ui {
class DBEdit;
}

class TfmParamInv : public InventoryAccountsMaster
{
    Q_OBJECT
public:
    explicit TfmParamInv(QWidget* owner = nullptr);

    // The families' accounts: accounts without interface.
    data::Table* tblCtaSinInterfase = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void accountChanged(data::Field& field);
    void zoneCheck(ui::DBEdit* edit);

    // The group's code when its edit began: its stored row is its own even
    // while the code is being changed.
    QString m_previousCode;
};

} // namespace zav
