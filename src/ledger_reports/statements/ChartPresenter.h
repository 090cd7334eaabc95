#pragma once
// Draws a chart description (ledger_reports/rules/ChartDescription): its
// title lines, a legend, the categories along the bottom, the vertical
// scale it fixes (or one fitted to the values) and one series per
// description series. The budget's projected and executed figures are
// lines; the comparatives' years are bars side by side. Painted with
// QPainter, so no chart library is needed; the same drawing lays the
// printed page.
#include "ledger_reports/rules/ChartDescription.h"

#include <QWidget>

class QPainter;

namespace zav::report {
class PageList;
}

namespace zav {

class ChartCanvas;

class ChartPresenter : public QWidget
{
    Q_OBJECT
public:
    enum class Shape
    {
        Lines,
        Bars,
    };
    explicit ChartPresenter(Shape shape, QWidget* parent = nullptr);

    // Replaces what is shown.
    void show(const ChartDescription& description);
    const ChartDescription& shown() const { return m_chart; }

    // The scale the vertical axis takes.
    double axisMinimum() const;
    double axisMaximum() const;

    // Draws the chart into rect (the widget, a printed page).
    void paintChart(QPainter& painter, const QRectF& rect) const;
    // The chart as shown, on a landscape page of its own for the preview:
    // black lines, boxes and texts, the series told apart by their pen.
    report::PageList printedPages(const QString& title) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawChart(ChartCanvas& canvas, const QRectF& rect) const;

    Shape m_shape;
    ChartDescription m_chart;
};

} // namespace zav
