#pragma once
// "Estadística por Proveedor y Producto" (landscape): per supplier and item,
// the value, number of receipts and net units bought today beside those of
// the session's period, with supplier totals and the grand total.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/PayablesReports.h"

namespace zav {

class TrptEstadisProvProd : public GroupedReport
{
    Q_OBJECT
public:
    TrptEstadisProvProd(const QDate& periodStart, const QDate& periodEnd, const QDate& today);

    bool Load() override;

private:
    QDate m_start;
    QDate m_end;
    QDate m_today;
    PurchaseStatistics m_statistics;
};

} // namespace zav
