/*
 * Prints a balance sheet as a three-level outline with one amount per line, on paper and on a
 * fixed-width text page. The constructor sets the columns and captions; Load gets the computed
 * lines from BudgetedBalanceOf and adds a paper row and a text row for each line that prints,
 * under the same field names.
 */
#include "ledger_reports/statements/TRptbalance.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/BudgetStatements.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

constexpr int kBalanceNameChars = 46, kBalanceAmountChars = 18;

} // namespace

TRptbalance::TRptbalance(int month)
    : GroupedReport(QStringLiteral("BALANCE GENERAL PRESUPUESTADO"), Style::ledger()), m_month(month)
{
    // The month name below is looked up with the month held to 1..13, which gives entries 0..12 of
    // the list.
    setObjectName("rptbalance");
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(MonthCutOffCaption(gParams.PeriodEnd, false));
    // The share and the budget are headed but receive no figures.
    setColumns({Column(QString(), "NOMBRE", Kind::Text, 86, kBalanceNameChars),
                Column(MonthNames.value(qBound(1, month, 13) - 1), "Saldo", Kind::Text, 36, kBalanceAmountChars)
                    .aligned(Qt::AlignRight),
                Column("%", "Por", Kind::Text, 16, 6), Column("VLR PRESUPUESTADO", "Presup", Kind::Text, 36, 18)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 0, 0);
    fitPageHeader();
    setTextPage(100, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo)});
}

bool TRptbalance::Load()
{
    const BudgetedBalanceFigures figures = BudgetedBalanceOf(*dmGlobal->AdsLocal(), m_month, gParams.ValueDecimals);
    using K = OutlineLine::Kind;
    for (const OutlineLine& l : figures.lines) {
        if (!l.prints)
            continue;
        // Class and group lines are headings and stay without an amount; accounts, totals and
        // summaries show one.
        const bool figure = l.kind != K::Class && l.kind != K::Group;
        const QString amount = figure ? report::DisplayFormat::formatFloat(l.month, gParams.ValueFormat) : QString();
        addRow(On::Paper).set("NOMBRE", l.name, "Saldo", amount);
        // A heading's empty amount becomes 18 blanks here, so the text column keeps its width.
        addRow(On::Text).set("NOMBRE", l.name, "Saldo", amount.rightJustified(kBalanceAmountChars, u' ', false));
    }
    return true;
}

} // namespace zav
