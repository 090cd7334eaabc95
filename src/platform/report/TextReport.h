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
#include <QStringList>

namespace zav::report {

class TextReport : public ReportLayout
{
public:
    // Continuous paper is eight inches wide: 80 characters at 10 per inch,
    // 136 condensed (17 per inch).
    static constexpr int kCondensedColumns = 136;

    ~TextReport() override;

    TextPageSetup pageSetup() const { return m_setup; }
    void setPageSetup(const TextPageSetup& setup) { m_setup = setup; }
    // The setup the report prints with: a layout wider than its page at 10
    // characters per inch prints condensed, so no column is lost.
    TextPageSetup printSetup() const;
    // The column after the rightmost cell any text of the layout takes.
    int requiredColumns() const;
    // What the printer would not print whole: a text reaching past the
    // paper's width, a label longer than its cell. Empty when it fits.
    QStringList layoutFaults() const;

    // The geometry of a field at (line, column), width characters wide.
    static QRectF cell(int line, int column, int width = 0) { return QRectF(column, line, width, 1); }

    TextPages render();

    // Told of every twin as it goes, so a test program can check every
    // layout its windows build.
    using RetireObserver = void (*)(const TextReport& report);
    static void setRetireObserver(RetireObserver observer);
    static RetireObserver retireObserver();

private:
    TextPageSetup m_setup;
};

} // namespace zav::report
