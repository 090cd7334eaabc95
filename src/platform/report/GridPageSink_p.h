#pragma once
// Lays bands out on character pages: each text goes into its line at its
// column, cut to its width and aligned inside it.

#include "platform/report/PageSink_p.h"
#include "platform/report/TextPages.h"

#include <QList>
#include <QStringList>

namespace zav::report {

class ReportText;

class GridPageSink : public PageSink
{
public:
    GridPageSink(const TextPageSetup& setup, TextPages& pages);

    double bodyTop() const override { return 0; }
    double bodyBottom() const override { return m_setup.lines; }
    void beginPage(int pageNumber) override;
    void placeBand(const ReportBand& band, double top, const ReportContext& context) override;
    void endPage(int pageNumber) override;
    void finish(const ReportContext& context) override;

private:
    struct PendingCount
    {
        int page;
        int line;
        const ReportText* element;
    };

    void put(QStringList& lines, int line, const ReportText& element, const QString& text) const;
    static void trim(QStringList& lines);

    TextPageSetup m_setup;
    TextPages& m_pages;
    QStringList m_lines;
    QList<PendingCount> m_pendingCounts;
};

} // namespace zav::report
