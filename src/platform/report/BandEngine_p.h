#pragma once
// Runs a layout once: walks the rows, prints group headers and footers,
// details and sub-details, breaks pages, feeds the sums, and hands every
// placed band to a sink.

#include "platform/report/ReportContext.h"
#include "platform/report/RowSnapshot_p.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>

namespace zav::report {

class PageSink;
class ReportBand;
class ReportGroup;
class ReportLayout;
class ReportSum;

class BandEngine
{
public:
    BandEngine(const ReportLayout& layout, PageSink& sink);
    ~BandEngine();
    // Returns the number of pages made.
    int run();

private:
    // One set of rows: the report's own (detail) or a sub-detail's.
    struct Level
    {
        ReportBand* band = nullptr; // detail or sub-detail band
        ReportDataSource* source = nullptr;
        QList<ReportGroup*> groups; // outermost first
        QList<Level*> subLevels;    // sub-details run after each print of band
        RowSnapshot row;            // the row the level's bands print for
        RowSnapshot::Index index;
        QStringList indexNames;
        bool pseudoRowDone = false; // a level without a source has one row
    };

    void buildLevels();
    void collectSums();
    bool startLevel(Level& level);
    bool atEnd(const Level& level) const;
    void advance(Level& level);
    void takeRow(Level& level);
    void runRows(Level& level);
    void runSubLevel(Level& level);

    bool printBand(ReportBand* band, Level& level);
    void placeFixed(ReportBand* band, Level& level);
    void setContext(const ReportBand* band, Level& level);
    double bodyLimit() const;
    void openPage();
    void closePage(bool last);
    void breakPage();
    void settlePageRequests();
    Level& levelOf(const ReportBand* band);

    const ReportLayout& m_layout;
    PageSink& m_sink;
    ReportContext m_context;
    std::vector<std::unique_ptr<Level>> m_levels; // [0] is the report's own rows
    QHash<const ReportBand*, Level*> m_levelByBand;
    QHash<const ReportBand*, QList<ReportSum*>> m_feeds;
    QHash<const ReportBand*, QList<ReportSum*>> m_resets;
    QList<ReportSum*> m_sums;
    double m_y = 0;
    int m_page = 0;
    bool m_pageHasBody = false;
    bool m_inPageBands = false;
};

} // namespace zav::report
