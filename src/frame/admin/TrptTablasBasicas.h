#pragma once
// Listing of one kind of row of the shared parameter table TBLPARMX: the
// caller copies its own table filter (the kind it shows) and sets the title.
#include "frame/prints/TfmMaestroReporte.h"

#include <QVariantMap>
#include <memory>

namespace zav::data {
class Table;
} // namespace zav::data

namespace zav {

class DatasetReportSource;

class TrptTablasBasicas : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptTablasBasicas(QObject* owner = nullptr);
    ~TrptTablasBasicas() override;

    // tblReporte: TBLPARMX in CDGOPMX order; the caller sets its filter.
    data::Table* tblReporte() const { return m_table.get(); }
    void ReporteBeforePrint(report::ReportContext& context) override;

private:
    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<DatasetReportSource> m_source;
};

} // namespace zav
