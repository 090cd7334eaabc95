#pragma once
// "BALANCE PRESUPUESTAL": each budget row's budget of the session month
// against the account's balance at the month's end, and their ratio.
#include "frame/prints/GroupedReport.h"

namespace zav {

class TRptPresup : public GroupedReport
{
    Q_OBJECT
public:
    // month: the session's, 1..12 or 13 for the closing period.
    explicit TRptPresup(int month);
    bool Load() override;

private:
    int m_month;
};

} // namespace zav
