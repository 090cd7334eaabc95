/*
 * Declares a listing that owns the years table and the report source reading it, while the company
 * table comes from the base.
 */
#pragma once
// Listing of the companies, each followed by its fiscal years.
#include "frame/prints/MasterListing.h"
#include "platform/data/DataFwd.h"

#include <memory>

namespace zav {

class DatasetReportSource;

class TrptEmpresas : public MasterListing
{
    Q_OBJECT
public:
    explicit TrptEmpresas(QObject* owner = nullptr);
    ~TrptEmpresas() override;

    data::Table* tblEmpresas() const { return &table(); }
    data::Table* tblAnnos() const { return m_annos.get(); }
    void ReporteBeforePrint(report::ReportContext& context) override;

private:
    std::unique_ptr<data::Table> m_annos;
    data::DataSource* m_dsEmpresas = nullptr;
    // Built on the pointer held by m_annos, so it stays declared after it and is destroyed first.
    std::unique_ptr<DatasetReportSource> m_yearSource;
};

} // namespace zav
