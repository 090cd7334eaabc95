#pragma once
// Base of the layouts printed on pre-printed continuous stationery (half
// letter): only the values go on the paper, the labels are on the form. A
// hidden window; ReportePreview runs the report into the preview with the
// graphic look (the text-mode switch stays off).
//
// A descendant lays each value where the stationery has its box, in
// millimetres from the sheet's left edge (sheetWidthMm() wide), whatever the
// printer. Printers do not reach the sheet's side edges nor its foot: the
// page's margins are that border, and before the first run every item is
// brought from its place on the sheet into the printable area. An item
// inside the area keeps its place; one that crosses an edge is cut back to
// it (a right-aligned amount then ends at the edge); one wholly outside is
// moved in with its width.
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

    // The border a printer cannot print on, at the sheet's sides and foot.
    static constexpr double kPrinterBorderMm = 6.35;

    report::Report& Reporte() { return *m_report; }
    double sheetWidthMm() const;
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
    void placeInsidePrintableArea();

    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::TextReport> m_text;
    bool m_placed = false;
};

} // namespace zav
