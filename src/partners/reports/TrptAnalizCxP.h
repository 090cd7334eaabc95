#pragma once
// "Análisis de Vencimientos Cuentas por Pagar": each supplier's open
// documents with a balance at the end of the analysis date's month, spread
// by commercial days past due into "Por Vencer", 1-30, 31-60, 61-90 and
// "Más de 90", with supplier and grand totals, each column's share of the
// grand total and the number of suppliers listed.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/PartnerFilter.h"
#include "partners/rules/PayablesReports.h"

#include <QDate>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class TrptAnalizCxP : public TfmMaestroReporte
{
    Q_OBJECT
public:
    TrptAnalizCxP(const PartnerFilter& suppliers, const QDate& analysisDate, const AccountRange& accounts = {});
    ~TrptAnalizCxP() override;

    void Load(data::Connection& connection);
    const PayablesAgeing& Ageing() const { return m_ageing; }

    static TfrmPreview* Preview(std::unique_ptr<TrptAnalizCxP> report);

private:
    void buildGraphic();
    void buildText();

    PartnerFilter m_suppliers;
    QDate m_analysisDate;
    AccountRange m_accounts;
    PayablesAgeing m_ageing;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
