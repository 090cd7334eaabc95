#pragma once
// "Artículos por Proveedor": each supplier's items with their last purchase
// cost, stock and its value at the average cost, and the units sold in the
// month and the year. A supplier without items prints nothing.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/PurchaseOrderReports.h"

namespace zav {

class TrptArtVendXProv : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptArtVendXProv(const PurchaseOrderReports::CodeRange& suppliers);
    bool Load() override;
    static QString Title();

private:
    PurchaseOrderReports::CodeRange m_suppliers;
};

} // namespace zav
