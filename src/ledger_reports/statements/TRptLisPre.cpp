/*
 * Lists the budget in landscape, one row per account with twelve month amounts. The constructor
 * fixes the columns and page, Load() adds the rows, and the two meet only in the column names,
 * which must match exactly.
 */
#include "ledger_reports/statements/TRptLisPre.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/Budgets.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"

namespace zav {

TRptLisPre::TRptLisPre() : GroupedReport(QStringLiteral("LISTADO PRESUPUESTAL"), Style::ledger())
{
    setObjectName("rptLisPre");
    setLandscape();
    setMargins(QMarginsF(8, 10, 8, 10));
    setCutOffLine(MonthCutOffCaption(gParams.PeriodEnd, true));
    // These captions are the report's own, with September shortened; their order must follow the
    // months, since position m is paired with month column m + 1.
    const char* const months[] = {"Enero", "Febrero", "Marzo", "Abril",  "Mayo",      "Junio",
                                  "Julio", "Agosto",  "Sept",  "Octubre", "Noviembre", "Diciembre"};
    QList<Column> columns{Column("CUENTA", "CUENTA", Kind::Text, 18, 12),
                          Column("DESCRIPCION", "NOMBCTA", Kind::Text, 40, 24)};
    for (int m = 0; m < 12; ++m)
        columns << Column(months[m], BudgetMonthColumn(m + 1), Kind::Amount, 18, 12);
    setColumns(columns);
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 0, 0);
    fitPageHeader();
    setTextPage(200, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo)});
}

bool TRptLisPre::Load()
{
    for (const BudgetRow& b : ReadBudgetRows(*dmGlobal->AdsLocal())) {
        Row row = addRow().set("CUENTA", b.account, "NOMBCTA", b.name);
        // value(m) gives 0 when a row carries fewer than twelve months, so each month column
        // receives an amount.
        for (int m = 0; m < 12; ++m)
            row.set(BudgetMonthColumn(m + 1), b.months.value(m));
    }
    // An empty budget also returns true; this method never reports failure.
    return true;
}

} // namespace zav
