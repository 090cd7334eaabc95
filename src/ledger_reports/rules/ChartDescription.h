#pragma once
// What a chart shows, built without widgets so its values, legends and scale
// are tested headless; the window hands it to the chart view.
#include <QList>
#include <QString>
#include <QStringList>

namespace zav {

struct ChartSeries
{
    QString legend;
    QList<double> values; // one per category; NaN where there is no value
};

struct ChartDescription
{
    QStringList title;      // one text per line
    QStringList categories; // the bottom axis's labels
    QList<ChartSeries> series;
    QString bottomTitle, sideTitle;
    // The vertical scale; when not fixed the view fits it to the values.
    bool fixedScale = false;
    double minimum = 0, maximum = 0;
};

// A scale from 0 to 100 widened by every value below or above it.
void WidenScale(ChartDescription& chart);

} // namespace zav
