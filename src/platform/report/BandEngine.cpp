/*
 * Lays out a banded report and sends each placed band to a PageSink. run() builds a tree of
 * levels, one for the detail and one for each sub-detail, ties sums to the bands that feed them,
 * then walks the rows, printing group footers and headers, the level's band and its sub-levels.
 * printBand() prints body bands and breaks the page when needed, while placeFixed() serves
 * headers, title and page footer. Both share m_y, m_page and m_context.
 */
#include "platform/report/BandEngine_p.h"
#include "platform/report/PageSink_p.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportSum.h"

namespace zav::report {

BandEngine::BandEngine(const ReportLayout& layout, PageSink& sink) : m_layout(layout), m_sink(sink) {}

BandEngine::~BandEngine() = default;

int BandEngine::run()
{
    buildLevels();
    collectSums();
    Level& main = *m_levels.front();
    m_context.m_printedAt = m_layout.printedAt().isValid() ? m_layout.printedAt() : QDateTime::currentDateTime();
    setContext(nullptr, main);
    if (m_layout.beforePrint())
        m_layout.beforePrint()(m_context);
    // Drops a page request made by the report's beforePrint, as no page is open yet for
    // breakPage() to close.
    m_context.m_newPageRequested = false;

    const bool hasRows = startLevel(main);
    if (!hasRows && !m_layout.printIfEmpty()) {
        m_sink.finish(m_context);
        return 0;
    }
    openPage();
    settlePageRequests();
    if (hasRows)
        runRows(main);
    printBand(m_layout.band(BandKind::Summary), main);
    closePage(true);

    // The total is known only after the last page closes, so bands already placed could not read
    // it from the context.
    m_context.m_pageCount = m_page;
    setContext(nullptr, main);
    m_sink.finish(m_context);
    return m_page;
}

void BandEngine::buildLevels()
{
    auto main = std::make_unique<Level>();
    main->band = m_layout.band(BandKind::Detail);
    main->source = m_layout.dataSource();
    // The null key stands for the main level, so a sub-detail without a master or a group without
    // a level attaches there.
    m_levelByBand.insert(nullptr, main.get());
    if (main->band)
        m_levelByBand.insert(main->band, main.get());
    m_levels.push_back(std::move(main));

    // A master is always made before its sub-details, so it is found here.
    for (ReportBand* band : m_layout.bands()) {
        if (band->kind() != BandKind::SubDetail)
            continue;
        auto level = std::make_unique<Level>();
        level->band = band;
        level->source = band->dataSource();
        levelOf(band->master()).subLevels.append(level.get());
        m_levelByBand.insert(band, level.get());
        m_levels.push_back(std::move(level));
    }
    for (ReportGroup* group : m_layout.groups())
        levelOf(group->level()).groups.append(group);
}

void BandEngine::collectSums()
{
    for (ReportElement* element : m_layout.elements()) {
        if (element->kind() != ReportElement::Kind::Sum)
            continue;
        auto* sum = static_cast<ReportSum*>(element);
        sum->reset();
        // A sum without a feed band is fed by the band of the level its own band belongs to, and
        // so adds once each time that level's band prints.
        ReportBand* feed = sum->feedBand();
        if (!feed)
            feed = levelOf(sum->band()->level()).band;
        if (feed)
            m_feeds[feed].append(sum);
        if (sum->resetAfterPrint())
            m_resets[sum->band()].append(sum);
    }
}

BandEngine::Level& BandEngine::levelOf(const ReportBand* levelBand)
{
    Level* level = m_levelByBand.value(levelBand, nullptr);
    return level ? *level : *m_levels.front();
}

bool BandEngine::startLevel(Level& level)
{
    level.pseudoRowDone = false;
    // A level without a source still runs for one pseudo row, which advance() then marks as done.
    if (!level.source)
        return true;
    level.source->first();
    const QStringList names = level.source->fieldNames();
    if (!level.index || names != level.indexNames) {
        auto index = std::make_shared<SnapshotIndex>();
        for (int i = 0; i < names.size(); ++i)
            index->add(names[i].toUpper(), i);
        level.index = index;
        level.indexNames = names;
    }
    return !level.source->eof();
}

bool BandEngine::atEnd(const Level& level) const
{
    return level.source ? level.source->eof() : level.pseudoRowDone;
}

void BandEngine::advance(Level& level)
{
    if (level.source)
        level.source->next();
    else
        level.pseudoRowDone = true;
}

void BandEngine::takeRow(Level& level)
{
    level.row = level.source ? RowSnapshot(level.index, level.indexNames, *level.source) : RowSnapshot();
}

// Groups are ordered from outermost to innermost, and a new key in one closes and reopens it and
// those inside it. With three groups and a new key in the second, changed is 1: the third and
// second footers print, then the second and third headers, and the first group stays open. On the
// first row changed is 0, which opens them all.
void BandEngine::runRows(Level& level)
{
    const QList<ReportGroup*>& groups = level.groups;
    const int n = int(groups.size());
    QVariantList keys(n);
    QVariantList previousKeys;
    RowSnapshot previousRow;
    bool first = true;
    while (!atEnd(level)) {
        takeRow(level);
        setContext(level.band, level);
        for (int i = 0; i < n; ++i)
            keys[i] = groups[i]->key(m_context);
        int changed = first ? 0 : n;
        for (int i = 0; !first && i < n; ++i) {
            if (keys[i] != previousKeys[i]) {
                changed = i;
                break;
            }
        }
        if (!first && changed < n) {
            // Footers close the runs that ended with the previous row and
            // print that row's values, inner groups first.
            const RowSnapshot current = level.row;
            // The context points at level.row itself, so swapping the row is enough to show
            // footers the old values; the source already stands on the new row.
            level.row = previousRow;
            for (int g = n - 1; g >= changed; --g)
                printBand(groups[g]->footer(), level);
            level.row = current;
        }
        for (int g = changed; g < n; ++g)
            printBand(groups[g]->header(), level);
        // When the band is missing, disabled or refused by its beforePrint, the row's sub-levels
        // are skipped too.
        if (printBand(level.band, level)) {
            for (Level* sub : level.subLevels)
                runSubLevel(*sub);
        }
        previousRow = level.row;
        previousKeys = keys;
        first = false;
        advance(level);
    }
    if (!first) {
        level.row = previousRow;
        for (int g = n - 1; g >= 0; --g)
            printBand(groups[g]->footer(), level);
    }
}

void BandEngine::runSubLevel(Level& level)
{
    if (startLevel(level))
        runRows(level);
}

void BandEngine::setContext(const ReportBand* band, Level& level)
{
    m_context.m_band = band;
    m_context.m_row = &level.row;
    m_context.m_source = level.source;
    m_context.m_pageNumber = m_page;
}

// An enabled page footer's height is kept free on each page, even on a last page that will not
// print it.
double BandEngine::bodyLimit() const
{
    const ReportBand* footer = m_layout.band(BandKind::PageFooter);
    return m_sink.bodyBottom() - (footer && footer->isEnabled() ? footer->height() : 0.0);
}

bool BandEngine::printBand(ReportBand* band, Level& level)
{
    if (!band || !band->isEnabled())
        return false;
    setContext(band, level);
    if (band->beforePrint() && !band->beforePrint()(*band, m_context))
        return false;
    // A forced break is skipped while the page has no body band, so it leaves no page without a
    // body behind.
    if (band->forceNewPage() && m_pageHasBody)
        breakPage();
    // A band taller than an empty page still prints, overflowing, rather than
    // pushing pages out for ever.
    if (m_pageHasBody && m_y + band->height() > bodyLimit() + 1e-9)
        breakPage();
    // A break points the context at the page's own bands and raises the page number, so it is set
    // again. Sums are fed only after the break, so a total in the closing page's footer leaves
    // this band out.
    setContext(band, level);
    if (auto it = m_feeds.constFind(band); it != m_feeds.cend())
        for (ReportSum* sum : *it)
            sum->add(m_context);
    m_sink.placeBand(*band, m_y, m_context);
    m_y += band->height();
    m_pageHasBody = true;
    if (auto it = m_resets.constFind(band); it != m_resets.cend())
        for (ReportSum* sum : *it)
            sum->reset();
    if (band->afterPrint())
        band->afterPrint()(*band, m_context);
    settlePageRequests();
    if (band->child())
        printBand(band->child(), level);
    return true;
}

// Does not check for room, feed sums or mark the page as having a body. It also leaves page
// requests pending, because it runs inside openPage() and closePage(), where a break would
// recurse.
void BandEngine::placeFixed(ReportBand* band, Level& level)
{
    if (!band || !band->isEnabled())
        return;
    setContext(band, level);
    if (band->beforePrint() && !band->beforePrint()(*band, m_context))
        return;
    m_sink.placeBand(*band, m_y, m_context);
    m_y += band->height();
    if (auto it = m_resets.constFind(band); it != m_resets.cend())
        for (ReportSum* sum : *it)
            sum->reset();
    if (band->afterPrint())
        band->afterPrint()(*band, m_context);
    placeFixed(band->child(), level);
}

void BandEngine::openPage()
{
    ++m_page;
    m_sink.beginPage(m_page);
    m_y = m_sink.bodyTop();
    m_pageHasBody = false;
    Level& main = *m_levels.front();
    if (m_page > 1 || m_layout.firstPageHeader())
        placeFixed(m_layout.band(BandKind::PageHeader), main);
    if (m_page == 1)
        placeFixed(m_layout.band(BandKind::Title), main);
    placeFixed(m_layout.band(BandKind::ColumnHeader), main);
}

void BandEngine::closePage(bool last)
{
    ReportBand* footer = m_layout.band(BandKind::PageFooter);
    if (footer && (!last || m_layout.lastPageFooter())) {
        // The footer sits at the foot of the page whatever the body left free.
        m_y = m_sink.bodyBottom() - footer->height();
        placeFixed(footer, *m_levels.front());
    }
    m_sink.endPage(m_page);
}

void BandEngine::breakPage()
{
    // A page header may ask for the next page itself: loop, not recurse, so
    // a thousand folio pages cost no stack.
    do {
        // Cleared on both sides of closePage(): the request being served must not repeat, and one
        // raised by the page footer is dropped, so only the new page's own bands can run the loop
        // again.
        m_context.m_newPageRequested = false;
        closePage(false);
        m_context.m_newPageRequested = false;
        openPage();
    } while (m_context.m_newPageRequested);
}

void BandEngine::settlePageRequests()
{
    if (m_context.m_newPageRequested)
        breakPage();
}

} // namespace zav::report
