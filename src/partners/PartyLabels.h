#pragma once
// Mailing labels of customers or suppliers, two to a row on Letter paper:
// the name and, under it, the address. The form builds its own preview, in
// the printing mode chosen there (draft fonts for a dot-matrix printer), and
// attaches its text twin: the same labels two abreast, condensed, on
// continuous label stock. The customers' and the suppliers' labels differ
// only in their table, fields and label sizes (PartyLabelLayout).
#include <QObject>
#include <QStringList>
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

struct PartyLabelLayout
{
    QString objectName;
    QString title;
    QString previewTitle; // the preview's caption
    QString table, index; // rows in code order
    QString nameField;
    QStringList addressFields; // three lines, joined as the directory joins them
    int paperAddressRows = 2;  // rows of address under the name on paper
    // The character printer's label: its lines, its width, the line of the
    // name (the address on the lines after it) and the address rows.
    int textLines = 5;
    int textWidth = 53;
    int textNameLine = 0;
    int textAddressRows = 2;
};

class PartyLabels : public QObject
{
    Q_OBJECT
public:
    // filter: an expression of the engine's language whose values come as
    // :name parameters in params (compared whole); empty for every row.
    PartyLabels(const PartyLabelLayout& layout, const QString& filter, const QVariantMap& params, QObject* owner);
    ~PartyLabels() override;

    report::Report& Reporte() { return *m_report; }
    report::TextReport& Rpt_Texto() { return *m_text; }
    data::Table& table() const { return *m_table; }

    void ReporteBeforePrint(report::ReportContext& context);
    // Builds the preview on this form's labels and shows it.
    TfrmPreview* ReportePreview();

protected:
    // Opens the rows and previews the labels; the preview keeps the form.
    // nullptr when no preview was made (a table that would not open was
    // told).
    static TfrmPreview* PreviewLabels(std::unique_ptr<PartyLabels> form);

private:
    // The rows the filter picks, in code order, two to a row.
    void loadLabels();

    PartyLabelLayout m_layout;
    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<report::MemoryDataSource> m_labels;
    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::TextReport> m_text;
};

} // namespace zav
