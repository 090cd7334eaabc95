#pragma once
// "Balance de Comprobación": the trial balance of one chart level, for the
// working month or accumulated to the cut-off, from the rules' figures:
// each account's opening, debits and credits and its balance as debtor or
// creditor and in the balance sheet or the results, then "SUB TOTAL", the
// balancing line and "GRAN TOTAL". Landscape, with its text twin.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/TrialBalance.h"

namespace zav {

class TrptBalanceComp : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TrptBalanceComp(const TrialBalanceOptions& options, const PostingContext& context);

    bool Load() override;
    const TrialBalanceFigures& figures() const { return m_figures; }

    // Runs the trial balance of the session's period into its preview (an
    // open one comes forward instead).
    static TfrmPreview* RunTrialBalance(const TrialBalanceOptions& options);

private:
    TrialBalanceOptions m_options;
    PostingContext m_context;
    TrialBalanceFigures m_figures;
};

} // namespace zav
