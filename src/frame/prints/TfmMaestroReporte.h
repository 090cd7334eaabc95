#pragma once
// Base of the report forms: a banded report `Reporte` (letter, portrait, with
// the page header every listing shares: print time, page number, company and
// cut-off line) and its text twin `Rpt_Texto` for character printers. The
// form is never shown; ReportePreview runs the report into the preview.
//
// Amounts print blank when they are zero (DbTextoPrint), on every data field
// of the report, also the ones a descendant adds after construction.
#include <QObject>
#include <memory>

namespace zav::report {
class MemoryDataSource;
class Report;
class ReportBand;
class ReportContext;
class ReportElement;
class ReportLabel;
class TextReport;
} // namespace zav::report

namespace zav {

class TfrmPreview;

class TfmMaestroReporte : public QObject
{
    Q_OBJECT
public:
    explicit TfmMaestroReporte(QObject* owner = nullptr);
    ~TfmMaestroReporte() override;

    report::Report& Reporte() { return *m_report; }
    report::TextReport& Rpt_Texto() { return *m_text; }

    // The page header band. The design calls it PageFooterBand1 (its band
    // keeps that name); the code reads it as what it is.
    report::ReportBand* PageFooterBand1 = nullptr;
    report::ReportBand*& PageHeaderBand = PageFooterBand1;
    report::ReportBand* TitleBand1 = nullptr;
    report::ReportBand* ColumnHeaderBand1 = nullptr;
    report::ReportBand* DetailBand1 = nullptr;
    report::ReportLabel* qrlEntidad = nullptr;
    report::ReportLabel* lblFechaCorte = nullptr;
    report::ReportLabel* qrlTitulo = nullptr;

    // False when the report may only be printed as text.
    bool FGraphicPrintAllowed = true;

    // A zero amount (the currency symbol followed by "0,00" or "0.00")
    // prints as nothing.
    static void DbTextoPrint(QString& value);

    // Descendants prepare their rows here and call this one from theirs.
    virtual void ReporteBeforePrint(report::ReportContext& context);
    // Runs the report into a new preview and shows it; the preview is returned.
    virtual TfrmPreview* ReportePreview();

protected:
    // Every data field gets DbTextoPrint unless it has a print hook of its own.
    void hookDataTexts();
    // Shared by both bases: builds the preview on this form's report.
    TfrmPreview* buildPreview(bool textMode, bool graphicPrintAllowed);

    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::TextReport> m_text;

private:
    // The page header laid again on the page the report prints on.
    void fitPageHeader();

    // The printable width the page header was laid on, and its page number.
    double m_builtWidth = 0;
    report::ReportElement* m_pageNumber = nullptr;
};

} // namespace zav
