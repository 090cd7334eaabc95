/*
 * Lays out a statement as a table of text columns, then fills it with lines StandardPrintLines has
 * already turned into text. The constructor fixes three or five columns, the title labels and the
 * width of the text page; Load adds the rows afterwards. Both take the number of columns from
 * figureColumns34, so the cells set in a row match the columns declared for it.
 */
#include "ledger_reports/statements/TrptEstadoFinEstandar.h"

#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

namespace zav {

namespace {

// The constructor declares each column under one of these names and Load stores the cell under the
// same one, so the order here is the order across the page.
const QString kStandardFields[5] = {"COL0", "COL1", "COL2", "COL3", "COL4"};
constexpr double kStandardDescriptionMm = 84, kStandardFigureMm = 34;
// Five columns take 44 + 4 × 17 = 112 characters and three take 44 + 2 × 17 = 78, within the text
// pages of 120 and 86 set at the end of the constructor.
constexpr int kStandardDescriptionChars = 44, kStandardFigureChars = 17;

} // namespace

TrptEstadoFinEstandar::TrptEstadoFinEstandar(const QString& title, const StatementRunOptions& options,
                                             const StandardFigures& figures)
    : GroupedReport(title, Style::ledger()), m_options(options), m_figures(figures)
{
    setObjectName("rptEstadoFinEstandar");
    setMargins(QMarginsF(10, 10, 10, 10));
    const PostingContext session = SessionPostingContext();
    // Without a valid cut-off date the end of the session's period is captioned instead.
    setCutOffLine(CutOffCaption(session.cutOffDate.isValid() ? session.cutOffDate : session.periodEnd,
                                session.inClosingPeriod()));
    addTaxNumberLine();

    // The third and fourth figures print only when two periods differ or
    // for an income statement.
    const int figureColumns = figures.figureColumns34 ? 5 : 3;
    QList<Column> columns{Column(figures.headings[0], kStandardFields[0], Kind::Text, kStandardDescriptionMm, kStandardDescriptionChars)};
    for (int c = 1; c < figureColumns; ++c)
        columns << Column(figures.headings[c], kStandardFields[c], Kind::Text, kStandardFigureMm, kStandardFigureChars).aligned(Qt::AlignRight);
    setColumns(columns);

    // Two blanks mean that there is nothing to say: the label is created with them, and the
    // trimmed test further down keeps them off the text page. A consolidated run wins over a cost
    // centre when both are set.
    QString second = QStringLiteral("  ");
    if (options.consolidated)
        second = QStringLiteral("Consolidado");
    else if (options.costCentre)
        second = QStringLiteral("Centro de Costo: ") + options.costCentreName.trimmed();
    TitleBand1->setHeight(16);
    qrlCCosto = TitleBand1->addLabel(QRectF(0, 7, pageWidthMm(), 4), second);
    qrlCCosto->setName(QStringLiteral("qrlCCosto"));
    qrlEmpresa = TitleBand1->addLabel(QRectF(0, 11, pageWidthMm(), 4),
                                      options.consolidated ? figures.companyList.trimmed() : QString());
    qrlEmpresa->setName(QStringLiteral("qrlEmpresa"));
    for (report::ReportLabel* l : {qrlCCosto, qrlEmpresa}) {
        l->setAlignment(Qt::AlignHCenter);
        l->setFont(report::ReportFont{QStringLiteral("Arial"), 9, true});
    }

    const Bands heading{ColumnHeaderBand1, textColumnHeader(1)};
    captions(heading, 0, 0);

    fitPageHeader();
    QList<TextLine> lines{TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlNit), TextLine(qrlTitulo)};
    if (!second.trimmed().isEmpty())
        lines << TextLine(second);
    if (!qrlEmpresa->caption().isEmpty())
        lines << TextLine(qrlEmpresa->caption());
    setTextPage(figureColumns == 5 ? 120 : 86, lines);
}

bool TrptEstadoFinEstandar::Load()
{
    // The figures are worked out here, once: printing again from the
    // preview shows the same decreases and increases.
    const QString mask = gParams.ValueFormat;
    const QString quantity = gParams.QuantityFormat;
    // Both formatters hold the masks by reference, so they must not be kept beyond this call.
    const auto amountText = [&mask](double value) { return report::DisplayFormat::formatFloat(value, mask); };
    const auto percentText = [&quantity](double value) {
        return report::DisplayFormat::formatFloat(value, quantity);
    };
    const int figureColumns = m_figures.figureColumns34 ? 5 : 3;
    for (const StandardPrintLine& line : StandardPrintLines(m_figures, m_options, amountText, percentText)) {
        // Paper aligns the figures by its columns; the twin gets them
        // right-aligned in their characters.
        if (line.paper) {
            // The two flags are independent: a line may go to paper, to the twin, to both or to
            // neither.
            Row paper = addRow(On::Paper);
            for (int c = 0; c < figureColumns; ++c)
                paper.set(kStandardFields[c], line.texts[c]);
        }
        if (line.twin) {
            Row text = addRow(On::Text);
            // The description stays as it is. A figure such as "1,234.00" gets nine blanks in
            // front to fill 17 characters, and a longer one is kept whole, not cut.
            for (int c = 0; c < figureColumns; ++c)
                text.set(kStandardFields[c],
                         c == 0 ? line.texts[c] : line.texts[c].rightJustified(kStandardFigureChars, u' ', false));
        }
    }
    return true;
}

} // namespace zav
