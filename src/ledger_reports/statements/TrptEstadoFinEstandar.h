#pragma once
// The print of a standard statement: one line per statement line, the
// first period's figure, then the second period's with the decrease and
// increase by nature, or the shares and the accumulated figures of an
// income statement (StandardPrintLines); columns and headings declared
// once for paper and its text twin. Third-level accounts without figures
// are left off as the statement's kind says.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/StandardStatement.h"

namespace zav {

class TrptEstadoFinEstandar : public GroupedReport
{
    Q_OBJECT
public:
    TrptEstadoFinEstandar(const QString& title, const StatementRunOptions& options, const StandardFigures& figures);

    bool Load() override;

    report::ReportLabel* qrlCCosto = nullptr;
    report::ReportLabel* qrlEmpresa = nullptr;

private:
    StatementRunOptions m_options;
    StandardFigures m_figures;
};

} // namespace zav
