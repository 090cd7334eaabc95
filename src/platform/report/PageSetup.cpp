/*
 * Holds the paper as fed and derives the printed sheet from it, so changing the orientation never
 * alters the stored size.
 */
#include "platform/report/PageSetup.h"

namespace zav::report {

PageSetup::PageSetup() : m_paperSize(215.9, 279.4) {}

PageSetup PageSetup::letter()
{
    return PageSetup();
}

PageSetup PageSetup::halfLetter()
{
    PageSetup setup;
    setup.m_paper = Paper::HalfLetter;
    setup.m_paperSize = QSizeF(215.9, 139.7);
    return setup;
}

PageSetup PageSetup::custom(double widthMm, double heightMm)
{
    PageSetup setup;
    setup.m_paper = Paper::Custom;
    setup.m_paperSize = QSizeF(widthMm, heightMm);
    return setup;
}

QSizeF PageSetup::pageSizeMm() const
{
    return m_orientation == Orientation::Landscape ? m_paperSize.transposed() : m_paperSize;
}

QRectF PageSetup::printableRectMm() const
{
    // Margins apply to the sheet after turning: a landscape letter with 10 mm margins leaves 259.4
    // x 195.9 at (10, 10).
    return QRectF(QPointF(0, 0), pageSizeMm()).marginsRemoved(m_margins);
}

} // namespace zav::report
