#pragma once
// "BALANCE GENERAL PRESUPUESTADO": assets, liabilities and equity at the
// end of the session month in the three-level outline of the chart, and
// assets against liabilities and equity.
#include "frame/prints/GroupedReport.h"

namespace zav {

class TRptbalance : public GroupedReport
{
    Q_OBJECT
public:
    // month: the session's, 1..12 or 13 for the closing period.
    explicit TRptbalance(int month);
    bool Load() override;

private:
    int m_month;
};

} // namespace zav
