#pragma once
// "Estado de Cuenta Cliente": customer by customer, the open documents still
// carrying a balance at a cut-off date, split into the part not yet due and
// the part overdue, with late-payment interest on the overdue part when a
// rate is given. The text twin ("ESTADO DE CUENTA CLIENTE") lists every
// document of the customer, whatever its date.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/ReceivablesReports.h"

namespace zav {

class TrptEstCtaCliCxC : public GroupedReport
{
    Q_OBJECT
public:
    // rate: percent per 30 days, 0 for none (the day and interest columns
    // are then left out).
    TrptEstCtaCliCxC(const CustomerSelection& selection, double rate, const QDate& cutOff);

    bool Load() override;

private:
    CustomerSelection m_selection;
    double m_rate;
    QDate m_cutOff;
};

} // namespace zav
