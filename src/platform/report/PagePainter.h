#pragma once
// Draws a finished page on any painter: the preview's widget at its zoom, a
// printer, a PDF. One drawing routine for all, so they show the same page.

class QPainter;

namespace zav::report {

struct ReportPage;

class PagePainter
{
public:
    // Paints the page with the sheet's top-left corner at the painter's
    // origin; pixelsPerMm is the scale (zoom): 1 mm of paper takes that many
    // device pixels. The background is left to the caller.
    static void paint(QPainter& painter, const ReportPage& page, double pixelsPerMm);
};

} // namespace zav::report
