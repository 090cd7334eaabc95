#pragma once
// "TRANSACCIONES POR CUENTA Y TERCERO": the lines of a date range by
// account and, within it, by third party, with the third party's opening
// and closing balance for the account, totals per third party, per account
// and in general.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/AccountAnalyses.h"

namespace zav {

class TRptctasterc : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TRptctasterc(const QDate& from, const QDate& to);
    void setFigures(const AccountPartyFigures& figures) { m_figures = figures; }
    bool Load() override;

    // The report of the ranges (an empty initial code takes all); nothing
    // in them says "No hay datos para generar el Reporte". nullptr when
    // nothing was previewed.
    static TfrmPreview* RunTransactions(const CodeSpan& accounts, const CodeSpan& parties, const QDate& from,
                                        const QDate& to);

protected:
    // The layout under another title and period line, with the caption of
    // the closing balance.
    TRptctasterc(const QString& title, const QString& periodLine, const QString& closingCaption);

    AccountPartyFigures m_figures;
};

} // namespace zav
