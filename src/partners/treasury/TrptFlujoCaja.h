#pragma once
// "Flujo Real de Caja": the income and the expense of the session's month by
// parent account, each section with its total, and the cash flow, the
// absolute value of their difference. It prints through its text twin only.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/TreasuryReports.h"

namespace zav {

class TrptFlujoCaja : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptFlujoCaja(int month);

    static QString Title();
    bool Load() override;
    const CashFlow& figures() const { return m_flow; }

private:
    int m_month;
    CashFlow m_flow;
};

} // namespace zav
