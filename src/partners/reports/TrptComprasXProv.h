#pragma once
// "Compras por Proveedor": the goods-receipt lines of each supplier in an
// account, date and item range, with every line ("Informe Detallado") or
// the supplier totals alone, and the grand total. A supplier whose lines
// add to nothing has no total line. The text twin lists code, NIT, name and
// purchases per supplier.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/PayablesReports.h"

#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class TrptComprasXProv : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptComprasXProv(const PurchasesSelection& selection);
    ~TrptComprasXProv() override;

    void Load(data::Connection& connection);
    const PurchasesBySupplier& Purchases() const { return m_purchases; }

    static TfrmPreview* Preview(std::unique_ptr<TrptComprasXProv> report);

private:
    void buildGraphic();
    void buildText();

    PurchasesSelection m_selection;
    PurchasesBySupplier m_purchases;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
