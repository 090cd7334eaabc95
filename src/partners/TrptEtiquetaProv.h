#pragma once
// Mailing labels of the suppliers, two to a row on Letter paper: the name
// and, under it, the address. The form builds its own preview, in the
// printing mode chosen there (draft fonts for a dot-matrix printer), and
// attaches its text twin: the same labels two abreast, condensed, on
// continuous label stock.
#include <QObject>
#include <QVariantMap>
#include <memory>

namespace zav::data {
class Table;
}

namespace zav::report {
class MemoryDataSource;
class Report;
class ReportContext;
class TextReport;
} // namespace zav::report

namespace zav {

class TfrmPreview;

class TrptEtiquetaProv : public QObject
{
    Q_OBJECT
public:
    // filter: an expression of the engine's language whose values come as
    // :name parameters in params (compared whole); empty for every supplier.
    explicit TrptEtiquetaProv(const QString& filter = {}, const QVariantMap& params = {}, QObject* owner = nullptr);
    ~TrptEtiquetaProv() override;

    report::Report& Reporte() { return *m_report; }
    report::TextReport& Rpt_Texto() { return *m_text; }
    data::Table& table() const { return *m_table; }

    // Opens the rows and previews the labels; the preview keeps the form.
    // nullptr when no preview was made (a table that would not open was
    // told).
    static TfrmPreview* Preview(std::unique_ptr<TrptEtiquetaProv> form);

    void ReporteBeforePrint(report::ReportContext& context);
    // Builds the preview on this form's labels and shows it.
    TfrmPreview* ReportePreview();

private:
    // The suppliers the filter picks, in code order, two to a row.
    void loadLabels();

    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<report::MemoryDataSource> m_labels;
    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::TextReport> m_text;
};

} // namespace zav
