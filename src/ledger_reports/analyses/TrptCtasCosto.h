#pragma once
// "Movimiento Por Centro Costo/Cuenta": the lines with a cost centre by
// account and, within it, by centre: each centre's opening balance of the
// first month, its lines, its debits, credits and new balance (a centre with
// nothing prints no total), the account's the same, and the sums of all.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/AccountAnalyses.h"

namespace zav {

class TrptCtasCosto : public GroupedReport
{
    Q_OBJECT
public:
    static QString TitleFor(const QDate& from, const QDate& to);

    explicit TrptCtasCosto(const CostCentreAnalysis& figures);
    bool Load() override;

    // The analysis of the ranges (a range only with both ends; dates not
    // given are the session period's).
    static TfrmPreview* RunAnalysis(const CodeSpan& accounts, const CodeSpan& centres, const QDate& from,
                                    const QDate& to);

private:
    CostCentreAnalysis m_figures;
};

} // namespace zav
