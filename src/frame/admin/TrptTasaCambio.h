#pragma once
// Listing of the exchange rates of the working period, in date order.
#include "frame/prints/TfmMaestroReporte.h"

#include <memory>

namespace zav::data {
class Table;
} // namespace zav::data

namespace zav {

class DatasetReportSource;

class TrptTasaCambio : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptTasaCambio(QObject* owner = nullptr);
    ~TrptTasaCambio() override;

    // The rates of the period, opened on TBLTASAS (throws SilentAbort when
    // the table would not open, already told).
    data::Table* tblReporte() const { return m_table.get(); }
    void OpenReportTable();
    void ReporteBeforePrint(report::ReportContext& context) override;

private:
    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<DatasetReportSource> m_source;
};

} // namespace zav
