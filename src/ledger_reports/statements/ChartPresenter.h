#pragma once
// Shows a chart description (ledger_reports/rules/ChartDescription) in a
// chart view: its title lines, one series per description series with its
// legend, the categories on the bottom axis and the vertical scale it fixes.
// The budget's projected and executed figures are lines; the comparatives'
// years are bars side by side.
#include <QWidget>

class QChartView;

namespace zav {

struct ChartDescription;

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

    // Replaces what is shown (every series is cleared first).
    void show(const ChartDescription& description);

    // What is shown, for the tests: the title lines joined by a line break,
    // the legends, and each series' values.
    QString titleText() const;
    QStringList legends() const;
    QList<double> valuesOf(int series) const;
    double axisMinimum() const;
    double axisMaximum() const;

    QChartView* view() const { return m_view; }

private:
    Shape m_shape;
    QChartView* m_view = nullptr;
};

} // namespace zav
