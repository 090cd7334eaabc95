/*
 * Prints the consolidated journal by handing its parts on: the constructor names the headings and
 * the lines of the text page, Load passes the rows of ConsolidatedJournal to the base class, and
 * RunJournal builds the report from the session's context. Level and context are set at
 * construction, so the cut-off line and the rows rest on the same period.
 */
#include "ledger_reports/books/TrptLibroDiarioCons.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"

namespace zav {

const QString TrptLibroDiarioCons::kTitle = QStringLiteral("Libro de Registro Diario Consolidado");

TrptLibroDiarioCons::TrptLibroDiarioCons(int level, const PostingContext& context)
    : SourceSummaryReport(kTitle, {QStringLiteral("CODIGO CTA"), QStringLiteral("NOMBRE CTA"),
                                   QStringLiteral("CREDITOS"), QStringLiteral("TOTAL"), QStringLiteral("TOTAL :")}),
      m_level(level), m_context(context)
{
    setObjectName(QStringLiteral("rptLibroDiarioCons"));
    // Without a valid cut-off date the caption falls back to the end of the period.
    setCutOffLine(CutOffCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd,
                                context.inClosingPeriod()));
    addTaxNumberLine();
    fitPageHeader();
    setTextPage(96, {TextLine(qrlEntidad), TextLine(qrlNit), TextLine(lblFechaCorte),
                     TextLine(qrlTitulo, QStringLiteral("LIBRO DE REGISTRO DIARIO CONSOLIDADO"))});
}

bool TrptLibroDiarioCons::Load()
{
    write(ConsolidatedJournal(*dmGlobal->AdsLocal(), m_context, m_level));
    return true;
}

TfrmPreview* TrptLibroDiarioCons::RunJournal(int level, bool official)
{
    auto report = std::make_unique<TrptLibroDiarioCons>(level, SessionPostingContext());
    // Has to come before Run: the move leaves this pointer empty.
    report->setOfficial(official);
    return Run(std::move(report), QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
