/*
 * Gives a chart a fixed scale of 0 to 100 stretched to hold its values: -20 and 130 give -20 to
 * 130.
 */
#include "ledger_reports/rules/ChartDescription.h"

#include <cmath>

namespace zav {

void WidenScale(ChartDescription& chart)
{
    chart.fixedScale = true;
    chart.minimum = 0;
    chart.maximum = 100;
    for (const ChartSeries& s : chart.series)
        for (double v : s.values) {
            // Missing values leave the scale alone.
            if (std::isnan(v))
                continue;
            if (v < chart.minimum)
                chart.minimum = v;
            else if (v > chart.maximum)
                chart.maximum = v;
        }
}

} // namespace zav
