/*
 * Turns the stored pages of character lines into printer bytes or into graphic pages for the
 * screen. Both paths read the same m_pages and m_setup and change neither, so they can be called
 * in either order. The condensed flag picks the control sequence in one and the cell width and
 * font size in the other.
 */
#include "platform/report/TextPages.h"
#include "platform/report/PageList.h"
#include "platform/report/PrinterControls.h"

namespace zav::report {

QByteArray TextPages::toBytes(const PrinterControls& controls, int firstPage, int lastPage) const
{
    QByteArray out;
    const int first = qMax(1, firstPage);
    const int last = qMin(pageCount(), lastPage);
    for (int copy = 0; copy < qMax(1, m_setup.copies); ++copy) {
        out += controls.documentStart;
        if (m_setup.condensed)
            out += controls.condensed;
        // Pages count from 1 and the list from 0; the clamping above keeps p - 1 inside it. An
        // empty range still writes the document start and end.
        for (int p = first; p <= last; ++p) {
            for (const QString& line : m_pages[p - 1]) {
                out += line.toLatin1();
                out += "\r\n";
            }
            out += controls.pageEnd;
        }
        out += controls.documentEnd;
    }
    return out;
}

PageList TextPages::toPageList(const QString& title) const
{
    // One character cell at 10 or 17 characters per inch and 6 lines per
    // inch, so the screen shows the page as the printer lays it out.
    const double cellWidth = 25.4 / (m_setup.condensed ? 17.0 : 10.0);
    const double lineHeight = 25.4 / 6.0;
    const double width = (m_setup.leftMargin + m_setup.columns) * cellWidth;
    PageList list;
    list.setTitle(title);
    list.setPageSetup(PageSetup::custom(width, m_setup.lines * lineHeight));
    ReportFont font;
    font.family = QStringLiteral("Courier");
    font.fixedPitch = true;
    font.pointSize = m_setup.condensed ? 7 : 10;
    for (const QStringList& lines : m_pages) {
        ReportPage page;
        for (int i = 0; i < lines.size(); ++i) {
            // A blank line adds no item, but i still counts it: the line at index 3 stays 12.7 mm
            // down.
            if (lines[i].isEmpty())
                continue;
            PagePrimitive run;
            run.rect = QRectF(0, i * lineHeight, width, lineHeight);
            run.text = lines[i];
            run.font = font;
            page.items.append(run);
        }
        list.append(page);
    }
    return list;
}

} // namespace zav::report
