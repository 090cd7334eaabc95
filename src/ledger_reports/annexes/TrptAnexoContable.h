#pragma once
// "Libro de Inventario y Balance", the accounting annex: for a range of
// accounts and a chosen period, the header lines of each group and its
// ancestors (marked "*" on paper when they do not reconcile), every detail
// account with its opening, debits, credits and closing, under it its
// breakdowns by customer, item, supplier, cost centre, analysis code or
// third party under their titles, the group's "Totales por Detalle" and the
// "TOTAL". The twin prints its own lines: the codes of each group's
// ancestors, one breakdown kind per account under its subtitle and its
// "TOTAL POR DETALLE". The rows are the rules' printed lines.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/AccountingAnnex.h"

namespace zav {

class TrptAnexoContable : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    // period: 1..12 a month, 13 "Consolidado", 14 "Cierre".
    TrptAnexoContable(int period, const AnnexOptions& options, const PostingContext& context);

    bool Load() override;
    const AccountingAnnexFigures& figures() const { return m_figures; }

    // The annex of the session's year into a new preview: answer is the
    // report kind asked before it (2 "de Prueba" keeps the company, its tax
    // number and the title; "Oficial" or a closed question leaves them
    // out). The caller has looked for an open preview of the annexes.
    static TfrmPreview* RunAccountingAnnex(int period, const AnnexOptions& options, int answer);

private:
    int m_period;
    AnnexOptions m_options;
    PostingContext m_context;
    AccountingAnnexFigures m_figures;
    AnnexPrint m_paper, m_twin;
};

} // namespace zav
