#pragma once
// A banded text report for character printers (the text twin of a graphic
// report): the same bands, groups, sums and hooks, laid out on a grid of
// character cells. Element geometry is in cells: x the column, y the line
// inside the band, width the field's width in characters (0: as long as its
// text); band heights are in lines. Fonts and shapes do not apply.

#include "platform/report/ReportLayout.h"
#include "platform/report/TextPageSetup.h"
#include "platform/report/TextPages.h"

#include <QRectF>

namespace zav::report {

class TextReport : public ReportLayout
{
public:
    TextPageSetup pageSetup() const { return m_setup; }
    void setPageSetup(const TextPageSetup& setup) { m_setup = setup; }

    // The geometry of a field at (line, column), width characters wide.
    static QRectF cell(int line, int column, int width = 0) { return QRectF(column, line, width, 1); }

    TextPages render();

private:
    TextPageSetup m_setup;
};

} // namespace zav::report
