#pragma once
// Paper, orientation and margins of a graphic report, in millimetres.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

namespace zav::report {

class PageSetup
{
public:
    enum class Paper
    {
        Letter,     // 215.9 x 279.4
        HalfLetter, // 215.9 x 139.7, the continuous stationery of the pre-printed forms
        Custom,
    };
    enum class Orientation
    {
        Portrait,
        Landscape,
    };

    PageSetup();
    static PageSetup letter();
    static PageSetup halfLetter();
    static PageSetup custom(double widthMm, double heightMm);

    Paper paper() const { return m_paper; }
    // The paper as it is fed, before orientation.
    QSizeF paperSizeMm() const { return m_paperSize; }
    Orientation orientation() const { return m_orientation; }
    void setOrientation(Orientation orientation) { m_orientation = orientation; }
    QMarginsF marginsMm() const { return m_margins; }
    void setMarginsMm(const QMarginsF& margins) { m_margins = margins; }

    // The sheet as it is printed on: width and height swap in landscape.
    QSizeF pageSizeMm() const;
    // The area inside the margins, from the sheet's top-left corner.
    QRectF printableRectMm() const;

    bool operator==(const PageSetup&) const = default;

private:
    Paper m_paper = Paper::Letter;
    QSizeF m_paperSize;
    Orientation m_orientation = Orientation::Portrait;
    QMarginsF m_margins;
};

} // namespace zav::report
