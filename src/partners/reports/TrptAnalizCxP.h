#pragma once
// "Análisis de Vencimientos Cuentas por Pagar": each supplier's open
// documents with a balance at the end of the analysis date's month, spread
// by commercial days past due into "Por Vencer", 1-30, 31-60, 61-90 and
// "Más de 90", with supplier and grand totals, each column's share of the
// grand total and the number of suppliers listed.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/PartnerFilter.h"
#include "partners/rules/PayablesReports.h"

namespace zav {

class TrptAnalizCxP : public GroupedReport
{
    Q_OBJECT
public:
    TrptAnalizCxP(const PartnerFilter& suppliers, const QDate& analysisDate, const AccountRange& accounts = {});

    bool Load() override;

private:
    PartnerFilter m_suppliers;
    QDate m_analysisDate;
    AccountRange m_accounts;
    PayablesAgeing m_ageing;
};

} // namespace zav
