#pragma once
// Lays bands out on graphic pages: element geometry in millimetres from the
// band's corner at the left margin becomes primitives on the sheet.

#include "platform/report/PageSink_p.h"
#include "platform/report/Report.h"

#include <QList>

namespace zav::report {

class ReportSystemData;

class GraphicPageSink : public PageSink
{
public:
    GraphicPageSink(const Report& report, PageList& pages, const Report::PageReady& ready);

    double bodyTop() const override;
    double bodyBottom() const override;
    void beginPage(int pageNumber) override;
    void placeBand(const ReportBand& band, double top, const ReportContext& context) override;
    void endPage(int pageNumber) override;
    void finish(const ReportContext& context) override;

private:
    struct PendingCount
    {
        int page;
        int item;
        const ReportSystemData* element;
    };

    void addFrame(const QRectF& rect, const BandFrame& frame);
    void addLine(const QPointF& from, const QPointF& to, double width);

    const Report& m_report;
    PageList& m_pages;
    const Report::PageReady& m_ready;
    QRectF m_printable;
    ReportPage m_page;
    qsizetype m_mostPageItems = 0;
    QList<PendingCount> m_pendingCounts;
};

} // namespace zav::report
