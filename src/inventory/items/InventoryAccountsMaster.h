#pragma once
// What the warehouses and the inventory groups are alike in: a master of
// accounts for the stock of the items that name it. A code and a name; the
// four inventory-side accounts (physical stock, goods given and received on
// consignment, consumption tax); the sales, discount, return and
// cost-of-sales accounts by VAT kind; each account picked from its own list
// (stock accounts among the detail accounts with the inventory interface,
// the consumption tax among the detail accounts, the families among the
// window's own list), required but the consumption tax's, and a typed one
// checked against its list.
#include "frame/forms/TfmMaestroSimple.h"

#include "inventory/items/AccountRows_p.h"

#include <QList>
#include <functional>

class QFormLayout;
class QVBoxLayout;

namespace zav {

namespace ui {
class DBEdit;
}

class InventoryAccountsMaster : public TfmMaestroSimple
{
    Q_OBJECT
public:
    void UpdateControlStates() override;

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    // The four inventory-side accounts.
    InventoryAccountRows::AccountRow ctaInvFisico;
    InventoryAccountRows::AccountRow ctaMciaConsig;
    InventoryAccountRows::AccountRow ctaMciaRecibida;
    InventoryAccountRows::AccountRow ctaImpConsumo;
    // Sales, discounts, returns and cost of sales: taxed, exempt, excluded.
    QList<InventoryAccountRows::AccountRow> ctaFamilias;
    // Detail accounts with the inventory interface; detail accounts.
    data::Table* tblCtaInventario = nullptr;
    data::Table* tblCtaDetalle = nullptr;

protected:
    // One of the four inventory-side accounts: its field and caption.
    struct SideAccount
    {
        const char* field;
        const char* caption;
    };

    // The window on table (tag index), its code and name edits made.
    InventoryAccountsMaster(QWidget* owner, const QString& table, const QString& index, const QString& codeField,
                            const QString& nameField);

    // A new row starts at its code.
    void tblMaestroNewRecord(data::Dataset& dataset) override;

    // The form the code and name stand on, for the rows a window adds
    // after them.
    QFormLayout* headerForm() const { return m_form; }
    // The accounts after the header rows: the four inventory-side ones,
    // then the families, whose searches list families' accounts;
    // familyAdded runs on each family row as it is made.
    void addAccounts(const SideAccount (&side)[4], data::Table* families,
                     const std::function<void(const InventoryAccountRows::AccountRow& row, int family)>& familyAdded = {});
    QList<InventoryAccountRows::AccountRow> allAccountRows() const;

    // For FormCreate: every account row's field labelled, required but the
    // consumption tax's and checked against its list; a stock account's
    // change runs stockChanged. The sales family takes its own labels.
    void describeAccounts(const char* const (&salesLabels)[3],
                          const std::function<void(data::Field& field)>& stockChanged);
    // The account lists, opened.
    void openAccountLists();

private:
    void pick(data::Table* accounts, const QString& field);

    QVBoxLayout* m_page = nullptr;
    QFormLayout* m_form = nullptr;
    data::Table* m_families = nullptr;
    SideAccount m_side[4] = {};
};

} // namespace zav
