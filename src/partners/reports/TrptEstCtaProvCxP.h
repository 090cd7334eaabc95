#pragma once
// "Estado de Cuenta Proveedor": the open documents of each supplier at the
// cut-off month, with their balance before the month, its debits and
// credits and the balance after it, and the supplier's total. Paper leaves
// out documents entered after the analysis date; the text twin lists every
// open document and names the supplier's class ("NACIONAL", "EXTRANJERO").
#include "frame/prints/GroupedReport.h"
#include "partners/rules/PartnerFilter.h"
#include "partners/rules/PayablesReports.h"

namespace zav {

class TrptEstCtaProvCxP : public GroupedReport
{
    Q_OBJECT
public:
    // cutOffMonth: the month whose columns are read (the session's cut-off).
    TrptEstCtaProvCxP(const PartnerFilter& suppliers, const QDate& analysisDate, int cutOffMonth);

    bool Load() override;

private:
    PartnerFilter m_suppliers;
    QDate m_analysisDate;
    int m_month = 12;
};

} // namespace zav
