/*
 * Writes the texts of bands into the lines of a character page and skips elements that aren't
 * text. placeBand fills the current lines, endPage adds them to the pages, and finish writes the
 * page-count texts held back until then and trims every page.
 */
#include "platform/report/GridPageSink_p.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportSystemData.h"

#include <cmath>

namespace zav::report {

GridPageSink::GridPageSink(const TextPageSetup& setup, TextPages& pages) : m_setup(setup), m_pages(pages) {}

void GridPageSink::beginPage(int)
{
    m_lines.clear();
}

void GridPageSink::put(QStringList& lines, int line, const ReportText& element, const QString& value) const
{
    if (line < 0 || line >= m_setup.lines)
        return;
    const QRectF g = element.geometry();
    const int width = int(std::lround(g.width()));
    // A width of 0 means the value is neither cut nor aligned; it starts at the element's x.
    QString text = width > 0 ? value.left(width) : value;
    int column = m_setup.leftMargin + int(std::lround(g.x()));
    if (width > 0) {
        // "1234" in a width of 10 leaves 6 spare: it moves 6 columns when right-aligned, 3 when
        // centred.
        const int spare = width - int(text.size());
        if (element.alignment() & Qt::AlignRight)
            column += spare;
        else if (element.alignment() & Qt::AlignHCenter)
            column += spare / 2;
    }
    // Nothing goes past the right edge of the paper.
    const int edge = m_setup.leftMargin + m_setup.columns;
    // With a left margin of 5 and 80 columns the edge is 85, so a text starting at 80 keeps 5
    // characters.
    text.truncate(qMax(0, edge - column));
    if (text.isEmpty())
        return;
    // Lines are added only as far as a text needs them, so a page may hold fewer than the setup
    // allows.
    while (lines.size() <= line)
        lines.append(QString());
    QString& target = lines[line];
    if (target.size() < column + text.size())
        target = target.leftJustified(column + text.size(), QLatin1Char(' '));
    // Only the characters of the text are written: the blanks that align it
    // never wipe out a neighbour.
    target.replace(column, text.size(), text);
}

void GridPageSink::placeBand(const ReportBand& band, double top, const ReportContext& context)
{
    for (const ReportElement* element : band.elements()) {
        if (!element->isEnabled() || !element->isText())
            continue;
        const auto* text = static_cast<const ReportText*>(element);
        const int line = int(std::lround(top + element->geometry().y()));
        if (element->kind() == ReportElement::Kind::SystemData &&
            static_cast<const ReportSystemData*>(element)->data() == SystemDataKind::PageCount) {
            // The current page isn't in m_pages yet; its index there will be the present count.
            m_pendingCounts.append({m_pages.pageCount(), line, text});
            continue;
        }
        put(m_lines, line, *text, text->printText(context));
    }
}

void GridPageSink::trim(QStringList& lines)
{
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
            --end;
        line.truncate(end);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
}

void GridPageSink::endPage(int)
{
    m_pages.append(m_lines);
    m_lines.clear();
}

void GridPageSink::finish(const ReportContext& context)
{
    for (const PendingCount& p : m_pendingCounts)
        put(m_pages.page(p.page), p.line, *p.element, p.element->printText(context));
    // Trimming comes last because put can add lines and pad them with blanks.
    for (int i = 0; i < m_pages.pageCount(); ++i)
        trim(m_pages.page(i));
}

} // namespace zav::report
