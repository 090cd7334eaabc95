#pragma once
// "Libro Mayor y Balance": the official ledger and balances book of the
// working period for one chart level: each account's opening balance, the
// period's debits and credits and its closing balance, summed over its
// sub-accounts, then "TOTALES DE PRUEBA". An official book leaves out the
// company, its tax number and the title (setOfficial); printed from the
// accounting reports window it carries its cut-off, spelled, in the title
// band instead of the page header (setCutOffInTitle).
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/LedgerBook.h"

namespace zav {

class TrptLibroMayor : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TrptLibroMayor(int level, const PostingContext& context);

    bool Load() override;
    const LedgerBookFigures& figures() const { return m_figures; }

    // The page header's cut-off line (lblFechaCorte) gives way to the
    // spelled one of the title band (qrlFechaCorte), on paper and twin.
    void setCutOffInTitle(bool inTitle);

    void ReporteBeforePrint(report::ReportContext& context) override;

    // The title band's official cut-off line; shown only while the page
    // header's is not.
    report::ReportLabel* qrlFechaCorte = nullptr;

private:
    int m_level;
    PostingContext m_context;
    LedgerBookFigures m_figures;
};

} // namespace zav
