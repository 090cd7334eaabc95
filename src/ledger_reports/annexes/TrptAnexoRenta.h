#pragma once
// "Anexos de Balance Para Declaración de Renta", the income-tax annex: per
// general account of a range that has detail accounts directly under it,
// its ancestors and itself, the titles "N I T" and "SALDO", the closing
// balance of each of those detail accounts in the period's column (zeros
// too), the group's sum, and the "TOTAL". The twin carries the same lines
// under the company, the tax number and the cut-off line.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/IncomeTaxAnnex.h"

namespace zav {

class TrptAnexoRenta : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    // period: 1..12 a month, 13 "Consolidado", 14 "Cierre".
    TrptAnexoRenta(int period, const CodeSpan& accounts, const PostingContext& context);

    bool Load() override;
    const IncomeTaxAnnexFigures& figures() const { return m_figures; }

    // The annex of the session's year into a new preview; answer as for
    // the accounting annex. The caller has looked for an open preview.
    static TfrmPreview* RunIncomeTaxAnnex(int period, const CodeSpan& accounts, int answer);

private:
    int m_period;
    CodeSpan m_accounts;
    PostingContext m_context;
    IncomeTaxAnnexFigures m_figures;
};

} // namespace zav
