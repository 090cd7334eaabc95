#pragma once
// "Estado de Resultados": income, costs and expenses of the session month
// and to its end, their shares of income, their budget and its execution,
// in the three-level outline of the chart, and the year's result.
#include "frame/prints/GroupedReport.h"

namespace zav {

class TRptPyG : public GroupedReport
{
    Q_OBJECT
public:
    // month: the session's, 1..12 or 13 for the closing period.
    explicit TRptPyG(int month);
    bool Load() override;

private:
    int m_month;
};

} // namespace zav
