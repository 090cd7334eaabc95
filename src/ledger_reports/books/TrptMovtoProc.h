#pragma once
// "Movimiento Procesado": every voucher line posted between two dates, in
// document order, with the user and date of its recording, totalled by
// voucher, by source and by date ("TOTAL COMPROBANTE", "TOTAL FUENTE",
// "TOTAL FECHA") and in all ("TOTAL GENERAL"). The groups follow the lines'
// order, so a date's total prints wherever two lines in a row differ in
// date. Launched from the options dialog it applies the closing-movement
// rule; from the accounting reports window it lists every line.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/JournalListings.h"

namespace zav {

class TfrmPreview;

class TrptMovtoProc : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    // closingPeriod: the session works in the closing period (the caption
    // says so).
    TrptMovtoProc(const QDate& first, const QDate& last, ClosingMovements rule, bool closingPeriod, int decimals);

    bool Load() override;
    const GroupedJournalLines& figures() const { return m_figures; }

    // The lines of the dates in the session, under the rule.
    static TfrmPreview* RunProcessedMovement(const QDate& first, const QDate& last, ClosingMovements rule);

private:
    QDate m_first, m_last;
    ClosingMovements m_rule;
    int m_decimals;
    GroupedJournalLines m_figures;
};

} // namespace zav
