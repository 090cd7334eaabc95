#pragma once
// What a layout's callbacks see while the report runs: the row of the band
// being printed, the page, the print time, and the one request a callback may
// make of the engine, a new page.

#include <QDateTime>
#include <QVariant>
#include <functional>

namespace zav::report {

class ReportBand;
class ReportDataSource;
class RowSnapshot;

class ReportContext
{
public:
    // The value of a field in the row the current band prints for: a detail
    // band's own row, a group footer's last row of the group, the summary's
    // last row of the report.
    QVariant value(const QString& field) const;
    int pageNumber() const { return m_pageNumber; }
    // Known only once the last page is done; 0 before.
    int pageCount() const { return m_pageCount; }
    // One time for the whole run, so every page shows the same one.
    QDateTime printedAt() const { return m_printedAt; }
    const ReportBand* band() const { return m_band; }
    // Ends the page after the band being printed; asked from a page header,
    // the next page follows at once (numbered folio pages).
    void newPage() { m_newPageRequested = true; }

private:
    friend class BandEngine;
    const RowSnapshot* m_row = nullptr;
    ReportDataSource* m_source = nullptr;
    const ReportBand* m_band = nullptr;
    int m_pageNumber = 0;
    int m_pageCount = 0;
    QDateTime m_printedAt;
    bool m_newPageRequested = false;
};

// A value computed by the report's own code: calculated texts, sums of
// expressions, group keys.
using ReportValueFn = std::function<QVariant(const ReportContext& context)>;

} // namespace zav::report
