#pragma once
// Base of the layouts printed on pre-printed continuous stationery (half
// letter): only the values go on the paper, the labels are on the form. A
// hidden window; ReportePreview runs the report into the preview with the
// graphic look (the text-mode switch stays off).
#include "frame/forms/TfmOLM.h"

#include <memory>

namespace zav::report {
class Report;
class ReportBand;
class ReportContext;
class ReportDataSource;
class ReportLabel;
class TextReport;
} // namespace zav::report

namespace zav {

class TfrmPreview;

class TfmMaestroFZeravid : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmMaestroFZeravid(QWidget* owner = nullptr);
    ~TfmMaestroFZeravid() override;

    report::Report& Reporte() { return *m_report; }
    report::TextReport& Rpt_Texto() { return *m_text; }

    report::ReportBand* ColumnHeaderBand1 = nullptr;
    report::ReportLabel* qrlTitulo = nullptr; // disabled: the title is on the stationery
    report::ReportBand* qrbSubDetalle = nullptr;
    report::ReportBand* PageFooterBand1 = nullptr;
    bool FGraphicPrintAllowed = true;

    // The lines of the document: the sub-detail over the descendant's rows
    // (the band runs after the header's one row). Made once.
    report::ReportBand* addSubDetalle(report::ReportDataSource* rows, double height);

    virtual void ReporteBeforePrint(report::ReportContext& context);
    virtual TfrmPreview* ReportePreview();

private:
    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::TextReport> m_text;
};

} // namespace zav
