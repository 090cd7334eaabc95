/*
 * Prints the ledger and balances book, with the paper and text layouts built side by side in the
 * constructor. Columns, totals and the rows written by Load meet through the field names in
 * kBookAmounts, and the totals read m_figures when printed. The cut-off date has two labels,
 * lblFechaCorte in the page header and qrlFechaCorte in the title band. setCutOffInTitle chooses
 * between them, and ReporteBeforePrint settles the choice again before printing.
 */
#include "ledger_reports/books/TrptLibroMayor.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

namespace zav {

namespace {

// The order is a rule: opening, debit, credit, closing. The columns, the heading over the month's
// movement, the totals loop and Load all pick these names by position.
const QString kBookAmounts[] = {"SalAnt", "Debito", "Credito", "SalAct"};
constexpr double kBookCodeMm = 29, kBookNameMm = 44, kBookAmountMm = 28;

} // namespace

const QString TrptLibroMayor::kTitle = QStringLiteral("Libro Mayor y Balance");

TrptLibroMayor::TrptLibroMayor(int level, const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_level(level), m_context(context)
{
    setObjectName("rptLibroMayor");
    setMargins(QMarginsF(15, 15, 15, 15));
    setCutOffLine(CutOffCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd,
                                context.inClosingPeriod()));
    addTaxNumberLine();

    setColumns({Column("CODIGO DEL MAYOR", "CDGOCTA", Kind::Text, kBookCodeMm, 20),
                Column("NOMBRE DE LA CUENTA", "NOMBCTA", Kind::Text, kBookNameMm, 32),
                Column("SALDO ANTERIOR", kBookAmounts[0], Kind::Amount, kBookAmountMm, 15),
                Column("DEBITOS", kBookAmounts[1], Kind::Amount, kBookAmountMm, 15),
                Column("CREDITOS", kBookAmounts[2], Kind::Amount, kBookAmountMm, 15),
                Column("SALDO ACTUAL", kBookAmounts[3], Kind::Amount, kBookAmountMm, 15)});

    // Makes room for the label below, which starts at 8 mm, is 4 mm high and so ends at 12.
    TitleBand1->setHeight(13);
    qrlFechaCorte = TitleBand1->addLabel(QRectF(0, 8, pageWidthMm(), 4), LedgerBookCutOffLine(context, false));
    qrlFechaCorte->setName(QStringLiteral("qrlFechaCorte"));
    qrlFechaCorte->setAlignment(Qt::AlignHCenter);
    qrlFechaCorte->setFont(report::ReportFont{QStringLiteral("Arial"), 9, true});
    // Starts hidden because the page header's line is the default; setCutOffInTitle turns it on.
    qrlFechaCorte->setEnabled(false);

    ColumnHeaderBand1->setHeight(10);
    const Bands heading{ColumnHeaderBand1, textColumnHeader(2)};
    // Centred over debits and credits: it starts at 29 + 44 + 28 = 101 mm and is 2 * 28 = 56 mm
    // wide.
    label({heading.paper, nullptr}, QRectF(kBookCodeMm + kBookNameMm + kBookAmountMm, 0, 2 * kBookAmountMm, 4), 0, 0,
          "MOVIMIENTO DEL MES", {}, true, Qt::AlignHCenter);
    // The twin places the same words by the debit column instead of by millimetres, so they follow
    // that column if the widths change.
    valueUnder({nullptr, heading.text}, kBookAmounts[1], Under::text(0).aligned(Qt::AlignLeft),
               [] { return QVariant(QStringLiteral("MOVIMIENTO DEL MES")); });
    captions(heading, 5, 1);

    const Bands total = summary(7, 1);
    label(total, QRectF(0, 1, 60, 5), 0, 0, "TOTALES DE PRUEBA", "TOTAL", true);
    const LedgerBookLine& totals = m_figures.totals;
    // Member pointers in the order of kBookAmounts, so one index picks both column and figure: i =
    // 1 puts the sum of debit under "Debito".
    const double LedgerBookLine::*amounts[] = {&LedgerBookLine::opening, &LedgerBookLine::debit,
                                               &LedgerBookLine::credit, &LedgerBookLine::closing};
    // Each lambda copies its member pointer, since the array ends with the constructor, but refers
    // to the totals in m_figures, which Load fills later.
    for (int i = 0; i < 4; ++i)
        valueUnder(total, kBookAmounts[i], Under(1, 0).zeros().bolded(),
                   [&totals, member = amounts[i]] { return totals.*member; });

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlNit),
                      TextLine(qrlTitulo, QStringLiteral("LIBRO MAYOR Y BALANCE")),
                      TextLine(qrlFechaCorte, LedgerBookCutOffLine(context, true))});
}

// Switches both labels together, so that the cut-off date is neither printed twice nor lost.
void TrptLibroMayor::setCutOffInTitle(bool inTitle)
{
    lblFechaCorte->setEnabled(!inTitle);
    qrlFechaCorte->setEnabled(inTitle);
}

void TrptLibroMayor::ReporteBeforePrint(report::ReportContext& context)
{
    // Derived from the page header's label, so exactly one of the two is enabled even if
    // lblFechaCorte was switched elsewhere without setCutOffInTitle.
    qrlFechaCorte->setEnabled(!lblFechaCorte->isEnabled());
    GroupedReport::ReporteBeforePrint(context);
}

bool TrptLibroMayor::Load()
{
    // Replaces the whole figure set, totals included, before the rows are added. A ledger without
    // lines still returns true.
    m_figures = LedgerBook(*dmGlobal->AdsLocal(), m_context, m_level);
    for (const LedgerBookLine& line : m_figures.lines)
        addRow().set("CDGOCTA", line.account, "NOMBCTA", line.name, kBookAmounts[0], line.opening, kBookAmounts[1],
                     line.debit, kBookAmounts[2], line.credit, kBookAmounts[3], line.closing);
    return true;
}

} // namespace zav
