#pragma once
// The print of a user-defined statement: one line per statement line, its
// description and five figure columns as the statement's kind prints them
// (StatementPrintLines), under the headings the run gave; the title, the
// cost centre or "Consolidado", and the consolidated companies in the title
// band. Landscape, with its text twin.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/StatementRun.h"

namespace zav {

class TrptEstadoFinanciero : public GroupedReport
{
    Q_OBJECT
public:
    TrptEstadoFinanciero(const QString& title, const StatementRunOptions& options, const StatementFigures& figures);

    bool Load() override;

    report::ReportLabel* qrlCCosto = nullptr;
    report::ReportLabel* qrlEmpresa = nullptr;

private:
    StatementRunOptions m_options;
    StatementFigures m_figures;
};

} // namespace zav
