#pragma once
// A range of accounting vouchers of one source on pre-printed stationery:
// the pre-printed layout fed by one query over the headers and their lines,
// grouped on the document key `Numero`, each document on a form of its own.
// The query reads every date, not only the session's period.
//
//     TRptNotaContabMnvRango report(companyYear);
//     report.SetRange("01", "100001", "100003"); // source, first, last
//     report.OpenDatasets();
//     report.ReportePreview();
#include "frame/prints/TfmMaestroFZeravid.h"

#include <memory>

namespace zav::data {
class Connection;
class Query;
} // namespace zav::data

namespace zav::report {
class ReportGroup;
}

namespace zav {

class DatasetReportSource;

class TRptNotaContabMnvRango : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    explicit TRptNotaContabMnvRango(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TRptNotaContabMnvRango() override;

    // The query's parameters Fuente, CbteIni and CbteFin (bound, never
    // written into the statement).
    void SetRange(const QString& source, const QString& first, const QString& last);
    // Opens the query; an error is reported and ends in SilentAbort.
    void OpenDatasets();

    void ReporteBeforePrint(report::ReportContext& context) override;

    data::Query* qryReport = nullptr;
    report::ReportGroup* grpNumero = nullptr;
    report::ReportBand* qrbEncabezado = nullptr; // the group header: one per document

private:
    std::unique_ptr<DatasetReportSource> m_source;
};

} // namespace zav
