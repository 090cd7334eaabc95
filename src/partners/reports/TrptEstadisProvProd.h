#pragma once
// "Estadística por Proveedor y Producto" (landscape): per supplier and item,
// the value, number of receipts and net units bought today beside those of
// the session's period, with supplier totals and the grand total.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/PayablesReports.h"

#include <QDate>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class TrptEstadisProvProd : public TfmMaestroReporte
{
    Q_OBJECT
public:
    TrptEstadisProvProd(const QDate& periodStart, const QDate& periodEnd, const QDate& today);
    ~TrptEstadisProvProd() override;

    void Load(data::Connection& connection);
    const PurchaseStatistics& Statistics() const { return m_statistics; }

    static TfrmPreview* Preview(std::unique_ptr<TrptEstadisProvProd> report);

private:
    void buildGraphic();
    void buildText();

    QDate m_start;
    QDate m_end;
    QDate m_today;
    PurchaseStatistics m_statistics;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
