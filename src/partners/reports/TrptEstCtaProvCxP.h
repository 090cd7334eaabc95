#pragma once
// "Estado de Cuenta Proveedor": the open documents of each supplier at the
// cut-off month, with their balance before the month, its debits and
// credits and the balance after it, and the supplier's total. Paper leaves
// out documents entered after the analysis date; the text twin lists every
// open document and names the supplier's class ("NACIONAL", "EXTRANJERO").
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/PartnerFilter.h"
#include "partners/rules/PayablesReports.h"

#include <QDate>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class TrptEstCtaProvCxP : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // cutOffMonth: the month whose columns are read (the session's cut-off).
    TrptEstCtaProvCxP(const PartnerFilter& suppliers, const QDate& analysisDate, int cutOffMonth);
    ~TrptEstCtaProvCxP() override;

    void Load(data::Connection& connection);
    const QList<SupplierStatement>& Statements() const { return m_statements; }

    static TfrmPreview* Preview(std::unique_ptr<TrptEstCtaProvCxP> report);

private:
    void buildGraphic();
    void buildText();

    PartnerFilter m_suppliers;
    QDate m_analysisDate;
    int m_month = 12;
    QList<SupplierStatement> m_statements;
    std::unique_ptr<report::MemoryDataSource> m_rows;     // paper
    std::unique_ptr<report::MemoryDataSource> m_textRows; // twin
};

} // namespace zav
