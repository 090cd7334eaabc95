#pragma once
// A one-line-per-row listing of a master table on the report base: a title
// and columns of fields or of values computed from the row (the "Si"/"No" of
// a flag). The masters' listings are built on it.
#include "frame/prints/TfmMaestroReporte.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace zav::report {
class ReportBand;
class ReportDataText;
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

    // Columns are laid left to right, each widthMm wide.
    report::ReportDataText* addColumn(const QString& caption, const QString& field, double widthMm);
    void addFlagColumn(const QString& caption, const QString& field, double widthMm);

    // The heading of the text twin (the listing's title in capitals unless set).
    void setTextTitle(const QString& title);

    data::Table& table() const { return *m_table; }
    // The index the rows are listed in; empty for the natural order.
    void setOrder(const QString& indexName);
    // Opens the table, previews the listing and frees this form; the preview
    // keeps its pages.
    void previewAndFree();

private:
    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<DatasetReportSource> m_source;
    double m_x = 0;
    int m_textX = 0;
    QString m_textTitle;
    report::ReportBand* m_textColumns = nullptr;
    report::ReportBand* m_textLine = nullptr;
};

} // namespace zav
