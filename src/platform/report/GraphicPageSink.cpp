/*
 * Turns placed bands into line, rectangle and text primitives on a sheet, in millimetres.
 * beginPage starts a page with its frame, placeBand appends to it, and endPage moves it into the
 * page list and calls the ready callback if one is set. The page count isn't known until the end,
 * so texts that show it are stored empty along with their position, and finish fills them in.
 */
#include "platform/report/GraphicPageSink_p.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"

#include <algorithm>

namespace zav::report {

// report, pages and ready are kept as references, so all three must outlive the sink.
GraphicPageSink::GraphicPageSink(const Report& report, PageList& pages, const Report::PageReady& ready)
    : m_report(report), m_pages(pages), m_ready(ready), m_printable(report.pageSetup().printableRectMm())
{
}

double GraphicPageSink::bodyTop() const
{
    return m_printable.top();
}

double GraphicPageSink::bodyBottom() const
{
    return m_printable.bottom();
}

void GraphicPageSink::beginPage(int)
{
    // A page holds about as many texts as the fullest page before it: room
    // for them is taken once, not grown (and every text moved) as a page
    // fuller than the last one fills.
    m_page = ReportPage();
    m_page.items.reserve(m_mostPageItems);
    if (m_report.frame().any())
        addFrame(m_printable, m_report.frame());
}

void GraphicPageSink::addLine(const QPointF& from, const QPointF& to, double width)
{
    PagePrimitive line;
    line.kind = PagePrimitive::Kind::Line;
    // The rectangle's corners are the two ends of the line, so a horizontal line has height zero.
    line.rect = QRectF(from, to);
    line.penWidthMm = width;
    m_page.items.append(std::move(line));
}

void GraphicPageSink::addFrame(const QRectF& r, const BandFrame& frame)
{
    if (frame.top)
        addLine(r.topLeft(), r.topRight(), frame.widthMm);
    if (frame.bottom)
        addLine(r.bottomLeft(), r.bottomRight(), frame.widthMm);
    if (frame.left)
        addLine(r.topLeft(), r.bottomLeft(), frame.widthMm);
    if (frame.right)
        addLine(r.topRight(), r.bottomRight(), frame.widthMm);
}

void GraphicPageSink::placeBand(const ReportBand& band, double top, const ReportContext& context)
{
    // Element geometry counts from the band's corner: with a left margin of 10 and top 50, an
    // element at (5, 2) lands at (15, 52).
    const QPointF origin(m_printable.left(), top);
    for (const ReportElement* element : band.elements()) {
        if (!element->isEnabled())
            continue;
        const QRectF r = element->geometry().translated(origin);
        if (element->kind() == ReportElement::Kind::Shape) {
            const auto* shape = static_cast<const ReportShape*>(element);
            switch (shape->shape()) {
            case ShapeKind::HorizontalLine:
                addLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()), shape->penWidthMm());
                break;
            case ShapeKind::VerticalLine:
                addLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()), shape->penWidthMm());
                break;
            case ShapeKind::Rectangle: {
                PagePrimitive box;
                box.kind = PagePrimitive::Kind::Rect;
                box.rect = r;
                box.penWidthMm = shape->penWidthMm();
                m_page.items.append(std::move(box));
                break;
            }
            }
            continue;
        }
        // Every kind but Shape is cast to ReportText, so a kind that isn't one needs its own
        // branch above.
        const auto* text = static_cast<const ReportText*>(element);
        PagePrimitive run;
        run.rect = r;
        run.font = text->font();
        run.alignment = text->alignment();
        if (element->kind() == ReportElement::Kind::SystemData &&
            static_cast<const ReportSystemData*>(element)->data() == SystemDataKind::PageCount) {
            // pageCount() is the index this page gets once endPage appends it, and items.size()
            // the index run gets below: {2, 7} on the third page with 7 items placed. Items may
            // only be appended afterwards, or finish would fill the wrong one.
            m_pendingCounts.append(
                {m_pages.pageCount(), int(m_page.items.size()), static_cast<const ReportSystemData*>(element)});
        } else {
            run.text = text->printText(context);
        }
        m_page.items.append(std::move(run));
    }
    // The frame spans the whole printable width, however little of it the elements cover.
    if (band.frame().any())
        addFrame(QRectF(m_printable.left(), top, m_printable.width(), band.height()), band.frame());
}

void GraphicPageSink::endPage(int pageNumber)
{
    // Taken before the move below, which gives the items away.
    m_mostPageItems = std::max(m_mostPageItems, m_page.items.size());
    m_pages.append(std::move(m_page));
    m_page = ReportPage();
    // The callback runs before finish, so page-count texts on this page are still empty then.
    if (m_ready)
        m_ready(m_pages, pageNumber);
}

void GraphicPageSink::finish(const ReportContext& context)
{
    for (const PendingCount& p : m_pendingCounts)
        m_pages.page(p.page).items[p.item].text = p.element->printText(context);
}

} // namespace zav::report
