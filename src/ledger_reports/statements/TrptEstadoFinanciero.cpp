/*
 * Prints a statement of six columns, a description and five figures, on a landscape page and in a
 * text version of the same lines. The constructor declares the columns and title labels from the
 * run's options and figures and keeps copies of both. Load then has StatementPrintLines turn those
 * copies into text and adds each line twice, once for each output.
 */
#include "ledger_reports/statements/TrptEstadoFinanciero.h"

#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

namespace zav {

namespace {

const QString kFields[6] = {"COL0", "COL1", "COL2", "COL3", "COL4", "COL5"};
// The columns take 84 + 5 × 34 = 254 mm, more than the width of an upright letter page.
constexpr double kDescriptionMm = 84, kFigureMm = 34;
// In characters that is 44 + 5 × 17 = 129, within the text page of 136 set below.
constexpr int kDescriptionChars = 44, kFigureChars = 17;

} // namespace

TrptEstadoFinanciero::TrptEstadoFinanciero(const QString& title, const StatementRunOptions& options,
                                           const StatementFigures& figures)
    : GroupedReport(title, Style::ledger()), m_options(options), m_figures(figures)
{
    setObjectName("rptEstadoFinanciero");
    // Turned before pageWidthMm() is asked for, since the title labels are centred over that
    // width.
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    const PostingContext session = SessionPostingContext();
    setCutOffLine(CutOffCaption(session.cutOffDate.isValid() ? session.cutOffDate : session.periodEnd,
                                session.inClosingPeriod()));
    addTaxNumberLine();

    QList<Column> columns{Column(figures.headings[0], kFields[0], Kind::Text, kDescriptionMm, kDescriptionChars)};
    for (int c = 1; c < 6; ++c)
        columns << Column(figures.headings[c], kFields[c], Kind::Text, kFigureMm, kFigureChars).aligned(Qt::AlignRight);
    setColumns(columns);

    // Under the title: the cost centre or "Consolidado", then the companies.
    QString second;
    // Consolidated wins over a cost centre; with neither, the text stays empty and adds no line to
    // the text page.
    if (options.consolidated)
        second = QStringLiteral("Consolidado");
    else if (options.costCentre)
        second = options.costCentreName.trimmed();
    TitleBand1->setHeight(16);
    qrlCCosto = TitleBand1->addLabel(QRectF(0, 7, pageWidthMm(), 4), second);
    qrlCCosto->setName(QStringLiteral("qrlCCosto"));
    // The companies are shown whenever the list has text, whatever the options say.
    qrlEmpresa = TitleBand1->addLabel(QRectF(0, 11, pageWidthMm(), 4), figures.companyList.trimmed());
    qrlEmpresa->setName(QStringLiteral("qrlEmpresa"));
    for (report::ReportLabel* l : {qrlCCosto, qrlEmpresa}) {
        l->setAlignment(Qt::AlignHCenter);
        l->setFont(report::ReportFont{QStringLiteral("Arial"), 9, true});
    }

    const Bands heading{ColumnHeaderBand1, textColumnHeader(1)};
    captions(heading, 0, 0);

    fitPageHeader();
    QList<TextLine> lines{TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlNit), TextLine(qrlTitulo)};
    if (!second.isEmpty())
        lines << TextLine(second);
    if (!qrlEmpresa->caption().isEmpty())
        lines << TextLine(qrlEmpresa->caption());
    setTextPage(136, lines);
}

bool TrptEstadoFinanciero::Load()
{
    const QString mask = gParams.ValueFormat;
    const auto amountText = [&mask](double value) { return report::DisplayFormat::formatFloat(value, mask); };
    for (const StatementPrintLine& line : StatementPrintLines(m_figures, m_options, amountText)) {
        // Paper aligns the figures by its columns; the twin gets them
        // right-aligned in their characters.
        Row paper = addRow(On::Paper);
        // A row of its own, because the twin's cells carry padding that the paper cells must not
        // have.
        Row text = addRow(On::Text);
        for (int c = 0; c < 6; ++c) {
            paper.set(kFields[c], line.texts[c]);
            // Padding goes in front up to 17 characters; a longer figure is left whole and runs
            // past its width.
            text.set(kFields[c], c == 0 ? line.texts[c] : line.texts[c].rightJustified(kFigureChars, u' ', false));
        }
    }
    return true;
}

} // namespace zav
