/*
 * Lays out and fills a landscape income statement on two outputs at once, the printed paper and a
 * fixed-width text page. The constructor declares nine columns whose field names, in kPygFields,
 * are also the keys under which Load stores each row. Load takes the computed outline from
 * ProfitAndLossOf, turns its figures into strings and adds one paper row and one text row for each
 * line that prints. The columns hold text, so a line kind leaves a cell blank simply by not
 * filling it.
 */
#include "ledger_reports/statements/TRptPyG.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/BudgetStatements.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// Description, the month's four figures, then the four to date.
const QString kPygFields[9] = {"NOMBRE", "Mes", "PorMes", "Presup", "EjeMes", "Acum", "PorAcum", "PresupAcum", "EjeAcum"};
// The paper columns add up to 62 + 4 * (29 + 16) = 242 mm, and the text columns below to 34 + 4 *
// (17 + 8) = 134 characters. A wider column has to fit the page set up in the constructor.
constexpr double kPygNameMm = 62, kPygAmountMm = 29, kPygPercentMm = 16;
constexpr int kPygNameChars = 34, kPygAmountChars = 17, kPygPercentChars = 8;

} // namespace

TRptPyG::TRptPyG(int month) : GroupedReport(QStringLiteral("Estado de Resultados"), Style::ledger()), m_month(month)
{
    setObjectName("rptPyG");
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(MonthCutOffCaption(gParams.PeriodEnd, false));
    // Months count from 1 and the list from 0: month 13 reads entry 12, and a month outside 1..13
    // is held to the nearer end.
    const QString monthName = MonthNames.value(qBound(1, month, 13) - 1);
    const QString headings[9] = {QString(),  monthName,   QStringLiteral("%"), QStringLiteral("Vlr Presupuesto "),
                                 QStringLiteral("%"), QStringLiteral("Acumulado"), QStringLiteral("%"),
                                 QStringLiteral("Presup. Acumulado"), QStringLiteral("%")};
    QList<Column> columns{Column(headings[0], kPygFields[0], Kind::Text, kPygNameMm, kPygNameChars)};
    for (int c = 1; c < 9; ++c) {
        // After the description, amounts stand at odd positions and percentages at even ones. Load
        // picks its text widths by the same parity, so a column inserted here changes both.
        const bool percent = c % 2 == 0;
        columns << Column(headings[c], kPygFields[c], Kind::Text, percent ? kPygPercentMm : kPygAmountMm,
                          percent ? kPygPercentChars : kPygAmountChars)
                       .aligned(Qt::AlignRight);
    }
    setColumns(columns);

    ColumnHeaderBand1->setHeight(10);
    const Bands heading{ColumnHeaderBand1, textColumnHeader(2)};
    // Each block is two amounts and two percentages, 90 mm: the first starts at 62, after the
    // name, the second at 62 + 90 = 152.
    const double monthX = kPygNameMm, toDateX = kPygNameMm + 2 * (kPygAmountMm + kPygPercentMm);
    label({heading.paper, nullptr}, QRectF(monthX, 0, 2 * (kPygAmountMm + kPygPercentMm), 4), 0, 0, "PERIODO", {}, true,
          Qt::AlignHCenter);
    label({heading.paper, nullptr}, QRectF(toDateX, 0, 2 * (kPygAmountMm + kPygPercentMm), 4), 0, 0, "A C U M U L A D O",
          {}, true, Qt::AlignHCenter);
    // The labels above go to the paper alone and these to the text alone, hung from the first
    // column of each block.
    valueUnder({nullptr, heading.text}, kPygFields[1], Under::text(0).aligned(Qt::AlignLeft),
               [] { return QVariant(QStringLiteral("PERIODO")); });
    valueUnder({nullptr, heading.text}, kPygFields[5], Under::text(0).aligned(Qt::AlignLeft),
               [] { return QVariant(QStringLiteral("A C U M U L A D O")); });
    // Offset 5 clears the 4 mm block headings on paper; 1 is the second of the two text lines.
    captions(heading, 5, 1);

    fitPageHeader();
    setTextPage(160, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo)});
}

bool TRptPyG::Load()
{
    const ProfitAndLossFigures figures = ProfitAndLossOf(*dmGlobal->AdsLocal(), m_month, gParams.ValueDecimals);
    const QString value = gParams.ValueFormat;
    const QString quantity = gParams.QuantityFormat.isEmpty() ? QStringLiteral("##0.00") : gParams.QuantityFormat;
    const auto amount = [&value](double v) { return report::DisplayFormat::formatFloat(v, value); };
    const auto execution = [](double v) { return report::DisplayFormat::formatFloat(v, QStringLiteral("###.##")); };
    // A share of the income is a percentage, not an amount of money.
    const auto share = [&quantity](double v) { return report::DisplayFormat::formatFloat(v, quantity); };
    using K = OutlineLine::Kind;
    for (const OutlineLine& l : figures.lines) {
        if (!l.prints)
            continue;
        QString texts[9];
        switch (l.kind) {
        case K::Class:
        case K::Group:
            texts[0] = l.name;
            break;
        case K::Account:
            texts[0] = l.name;
            texts[1] = amount(l.month);
            texts[2] = share(l.monthShare);
            texts[3] = amount(l.budget);
            texts[4] = execution(l.execution);
            texts[5] = amount(l.toDate);
            texts[6] = share(l.toDateShare);
            texts[7] = amount(l.budgetToDate);
            texts[8] = execution(l.executionToDate);
            break;
        case K::GroupTotal:
            texts[0] = l.name;
            texts[1] = amount(l.month);
            texts[3] = amount(l.budget);
            // A zero budget gives no ratio, so a fixed 00.00 is printed. Totals leave the shares
            // of income, texts 2 and 6, blank.
            texts[4] = l.budget == 0 ? QStringLiteral("00.00") : report::DisplayFormat::formatFloat(l.execution, quantity);
            texts[5] = amount(l.toDate);
            texts[7] = amount(l.budgetToDate);
            texts[8] = l.budgetToDate == 0 ? QStringLiteral("00.00")
                                           : report::DisplayFormat::formatFloat(l.executionToDate, quantity);
            break;
        case K::ClassTotal:
            texts[0] = l.name;
            texts[1] = amount(l.month);
            texts[3] = amount(l.budget);
            texts[5] = amount(l.toDate);
            texts[7] = amount(l.budgetToDate);
            break;
        case K::Summary:
            // A summary has one figure, placed in the to-date column.
            texts[0] = l.name;
            texts[5] = amount(l.toDate);
            break;
        }
        // Paper aligns the figures by its columns; the twin right-justifies
        // them in their characters.
        Row paper = addRow(On::Paper);
        Row text = addRow(On::Text);
        for (int c = 0; c < 9; ++c) {
            paper.set(kPygFields[c], texts[c]);
            const int chars = c == 0 ? kPygNameChars : c % 2 == 0 ? kPygPercentChars : kPygAmountChars;
            // Padding never cuts: an 8-character amount gets 9 leading blanks to fill 17, and one
            // longer than its column stays whole and pushes the rest along.
            text.set(kPygFields[c], c == 0 ? texts[c] : texts[c].rightJustified(chars, u' ', false));
        }
    }
    return true;
}

} // namespace zav
