#pragma once
// What every print of one voucher reads, whatever its layout: the header
// (TBLKONDC, tag CMPBNTE, read only) and its lines (TBLKONTR, tag CMPBNTE)
// following it by source, prefix and number, each as a report source; the
// key that tells one voucher from the next in a range; and the print's
// bold and plain faces. The journal voucher prints (standard and on
// stationery) and the stock document print stand on it.
#include "platform/report/ReportFont.h"

#include <QRectF>
#include <QVariant>
#include <memory>

class QObject;

namespace zav {

namespace report {
class ReportBand;
class ReportContext;
class ReportDataText;
class ReportLabel;
} // namespace report

namespace data {
class Connection;
class DataSource;
class Dataset;
class Table;
} // namespace data

class DatasetReportSource;

class VoucherPrintTables
{
public:
    // lineTableName names the line table for the print's lookups and tests.
    VoucherPrintTables(data::Connection* companyYear, QObject* owner, const QString& lineTableName);
    ~VoucherPrintTables();
    VoucherPrintTables(const VoucherPrintTables&) = delete;
    VoucherPrintTables& operator=(const VoucherPrintTables&) = delete;

    data::Table* header() const { return m_header; }
    data::Table* lines() const { return m_lines; }
    data::DataSource* headerSource() const { return m_headerSource; }
    DatasetReportSource* headerRows() const { return m_headerRows.get(); }
    DatasetReportSource* lineRows() const { return m_lineRows.get(); }

    // The header follows the caller's header by source, prefix and number.
    void LinkHeader(data::DataSource* master);
    // The lines come from the caller's dataset (already following its
    // header) instead of the print's own line table.
    void SetLines(data::Dataset* lines);
    // The header, then the print's own lines when they are the ones read,
    // where closed; a table that does not open is reported and ends in
    // SilentAbort.
    void Open();

    // Source, prefix and number of the row being printed.
    static QVariant DocumentKey(const report::ReportContext& context);

private:
    data::Table* m_header = nullptr;
    data::Table* m_lines = nullptr;
    data::DataSource* m_headerSource = nullptr;
    std::unique_ptr<DatasetReportSource> m_headerRows;
    std::unique_ptr<DatasetReportSource> m_lineRows;
};

// The faces of the voucher prints.
report::ReportFont VoucherBold(double points = 9);
report::ReportFont VoucherPlain(double points = 9);
// A named title in bold and a named field in the plain face, on band.
report::ReportLabel* AddVoucherLabel(report::ReportBand* band, const QRectF& geometry, const QString& caption,
                                     const QString& name);
report::ReportDataText* AddVoucherField(report::ReportBand* band, const QRectF& geometry, const QString& field,
                                        const QString& name);

} // namespace zav
