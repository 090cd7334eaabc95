/*
 * Prints, for one month, each account's budget beside its executed value and the ratio of the two.
 * The constructor keeps the month, and Load() passes it to the rule that works out the lines.
 */
#include "ledger_reports/statements/TRptPresup.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/Budgets.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"

namespace zav {

// The month only selects the figures; the cut-off line is taken from the session's period end.
TRptPresup::TRptPresup(int month)
    : GroupedReport(QStringLiteral("BALANCE PRESUPUESTAL"), Style::ledger()), m_month(month)
{
    setObjectName("rptPresup");
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(MonthCutOffCaption(gParams.PeriodEnd, true));
    // "Porcentaje" is a text column because Load() formats the ratio itself, hence the explicit
    // right alignment to line it up like a number.
    setColumns({Column("CUENTA", "CUENTA", Kind::Text, 22, 14), Column("DESCRIPCION", "NOMBCTA", Kind::Text, 60, 30),
                Column("VLR PRESUPUESTADO", "Presupuesto", Kind::Amount, 34, 18),
                Column("VLR EJECUTADO", "Cumplido", Kind::Amount, 34, 18),
                Column("% EJECUTADO", "Porcentaje", Kind::Text, 24, 12).aligned(Qt::AlignRight)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 0, 0);
    fitPageHeader();
    setTextPage(100, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo)});
}

bool TRptPresup::Load()
{
    for (const BudgetAgainstActual& line : BudgetAgainstActualRows(*dmGlobal->AdsLocal(), m_month)) {
        // The ratio itself, not a percentage; an account without history
        // leaves its executed value empty.
        Row row = addRow().set("CUENTA", line.account, "NOMBCTA", line.name, "Presupuesto", line.budget, "Porcentaje",
                               report::DisplayFormat::formatFloat(line.ratio, QStringLiteral("#,##0.00")));
        // executed is optional and may be read only when set; an executed value of zero is set and
        // does get printed.
        if (line.executed)
            row.set("Cumplido", *line.executed);
    }
    return true;
}

} // namespace zav
