#pragma once
// "Compras por Proveedor": the goods-receipt lines of each supplier in an
// account, date and item range, with every line ("Informe Detallado") or
// the supplier totals alone, and the grand total. A supplier whose lines
// add to nothing has no total line. The text twin lists code, NIT, name and
// purchases per supplier.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/PayablesReports.h"

namespace zav {

class TrptComprasXProv : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptComprasXProv(const PurchasesSelection& selection);

    bool Load() override;

private:
    PurchasesSelection m_selection;
    PurchasesBySupplier m_purchases;
};

} // namespace zav
