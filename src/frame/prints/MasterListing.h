#pragma once
// The listing of a master table on the report base, whatever subsystem owns
// the table (the chart of accounts, the third parties, the companies and
// their years, the code lists, the exchange rates, and the masters still to
// come): a title, one line per row with columns of fields or of values
// computed from the row (the "Si"/"No" of a flag), and the same columns on
// the text twin for character printers. A listing that prints more than one
// line per row adds its extra texts and sub-details to DetailBand1 and to
// textDetail().
//
// Before the first run the columns are fitted to the page. On paper: when
// they reach past the printable width they narrow in proportion; a heading
// wraps onto as many lines as it needs within its column, in a smaller font
// (down to 6 points, the same for every heading) when one of its words is
// wider than the column; a left-aligned value (a name, a code) is cut where
// its column ends instead of running into the next one. On the text twin:
// a line wider than 80 characters prints condensed, 132 to the line, and
// narrows in proportion when that is not enough; headings wrap within their
// column and values are cut at its end.
#include "frame/prints/TfmMaestroReporte.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>

namespace zav::report {
class ReportBand;
class ReportDataText;
class ReportLabel;
class ReportText;
} // namespace zav::report

namespace zav::data {
class Connection;
class Table;
} // namespace zav::data

namespace zav {

class DatasetReportSource;

class MasterListing : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // The listing opens its own table of the connection before printing.
    MasterListing(data::Connection* connection, const QString& tableName, const QString& title, bool landscape = false);
    ~MasterListing() override;

    // What one column put on the page and on the text twin, for the listing
    // that aligns or formats it.
    struct Column
    {
        report::ReportLabel* caption = nullptr;
        report::ReportDataText* value = nullptr;
        report::ReportLabel* textCaption = nullptr;
        report::ReportDataText* textValue = nullptr;
    };

    // Columns are laid left to right, each widthMm wide; on the text twin a
    // column takes a character for every 2.5 mm (and at least the longest
    // word of its heading), and a blank after it.
    report::ReportDataText* addColumn(const QString& caption, const QString& field, double widthMm);
    void addFlagColumn(const QString& caption, const QString& field, double widthMm);
    // A column at a place of its own: xMm and widthMm on the page, the
    // character column and width on the text twin. Columns added after it
    // with addColumn follow it.
    Column addColumnAt(const QString& caption, const QString& field, double xMm, double widthMm, int textColumn,
                       int textWidth);

    // Columns each at a place of their own (addColumnAt), whose text twin
    // prints a heading of its own (plain capitals, "No" for "Nº"): the twin's
    // headings go in once the listing has laid its columns for the run.
    struct PlacedColumn
    {
        const char* caption;
        const char* field;
        double xMm;
        double widthMm;
        int textColumn;
        int textWidth;
        const char* textCaption;
    };
    void addPlacedColumns(std::initializer_list<PlacedColumn> columns);

    // The heading of the text twin (the listing's title in capitals unless set).
    void setTextTitle(const QString& title);
    // The text twin's heading is the title alone at that character column,
    // over a blank line, without the company and the cut-off date.
    void setTextTitleAt(int column);
    // The text twin's line of a row, for a listing that adds to it.
    report::ReportBand* textDetail() const { return m_textLine; }

    data::Table& table() const { return *m_table; }
    // The index the rows are listed in; empty for the natural order.
    void setOrder(const QString& indexName);
    // Opens the table, previews the listing and frees this form; the preview
    // keeps its pages.
    void previewAndFree();

    // Opens the table when it is not open yet.
    void ReporteBeforePrint(report::ReportContext& context) override;

protected:
    // The text twin's heading lines when it prints: the company, the cut-off
    // date and the title.
    virtual QStringList TextHeading() const;

private:
    // A column as the listing laid it, before it is fitted to the page.
    struct Laid
    {
        QString caption;
        double xMm = 0;
        double widthMm = 0;
        int textColumn = 0;
        int textWidth = 0;
        report::ReportLabel* captionLabel = nullptr;
        report::ReportText* value = nullptr;
        report::ReportLabel* textCaption = nullptr;
        report::ReportText* textValue = nullptr;
    };

    void placeCaptions(Column& column, const QString& caption, double xMm, double widthMm, int textColumn,
                       int textWidth);
    void fitToPage();
    void fitToTextPage();

    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<DatasetReportSource> m_source;
    double m_x = 0;
    int m_textX = 0;
    QString m_textTitle;
    report::ReportBand* m_textHeading = nullptr;
    report::ReportLabel* m_textCompany = nullptr;
    report::ReportLabel* m_textCutOff = nullptr;
    report::ReportLabel* m_textTitleLabel = nullptr;
    report::ReportBand* m_textColumns = nullptr;
    report::ReportBand* m_textLine = nullptr;
    QList<Laid> m_laid;
    bool m_fitted = false;
    bool m_textFitted = false;
};

} // namespace zav
