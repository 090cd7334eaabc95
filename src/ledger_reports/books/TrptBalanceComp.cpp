/*
 * Prints the trial balance from figures the rules have already computed, totals included. The nine
 * amounts are one opening column and four left/right pairs, and trialPairColumn() maps a pair and
 * side to its field for the layout, the rows and the totals alike. The constructor binds the
 * summary to m_figures before it is filled; Load() then assigns the figures and writes one row per
 * account line.
 */
#include "ledger_reports/books/TrptBalanceComp.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// The amount columns: the opening, then the four pairs.
const QString kTrialAmounts[] = {"SalAnt", "Debito", "Credito", "Deudor",  "Acreedor",
                                 "Activo", "Pasivo", "Perdida", "Ganancia"};
// Matched by index to kTrialAmounts. Pair p takes indexes 1 + 2p and 2 + 2p, so pair 2, "BALANCE",
// covers 5 and 6, "ACTIVO" and "PASIVO". A change of order must be made in both arrays and in the
// pair titles.
const char* const kTrialHeadings[] = {"SALDO ANT", "DEBITOS", "CREDITOS", "DEUDOR",   "ACREEDOR",
                                      "ACTIVO",    "PASIVO",  "PERDIDAS", "GANANCIAS"};
const char* const kTrialPairTitles[] = {"SUMAS", "SALDOS", "BALANCE", "RESULTADOS"};
// Two text columns and nine amounts: 28 + 51 + 9 * 20 = 259 mm across.
constexpr double kTrialCodeMm = 28, kTrialNameMm = 51, kTrialAmountMm = 20;

// The left and right column of pair p.
const QString& trialPairColumn(int p, bool right)
{
    return kTrialAmounts[1 + 2 * p + (right ? 1 : 0)];
}

} // namespace

const QString TrptBalanceComp::kTitle = QStringLiteral("Balance de Comprobación");

TrptBalanceComp::TrptBalanceComp(const TrialBalanceOptions& options, const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_options(options), m_context(context)
{
    setObjectName("rptBalanceComp");
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    // Without a valid cut-off date the caption falls back to the end of the period.
    setCutOffLine(CutOffCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd,
                                context.inClosingPeriod()));

    QList<Column> columns{Column("CODIGO DEL MAYOR", "CDGOCTA", Kind::Text, kTrialCodeMm, 20),
                          Column("NOMBRE CUENTA", "NOMBCTA", Kind::Text, kTrialNameMm, 32)};
    for (int i = 0; i < 9; ++i)
        columns << Column(kTrialHeadings[i], kTrialAmounts[i], Kind::Amount, kTrialAmountMm, 10);
    setColumns(columns);

    // The pairs' titles over their two columns, the headings under them.
    ColumnHeaderBand1->setHeight(10);
    const Bands heading{ColumnHeaderBand1, textColumnHeader(2)};
    for (int p = 0; p < 4; ++p) {
        // Skips code, name and opening: pair 0 starts at 99 mm and pair 3 at 219 mm, each title
        // centred over 40 mm.
        const double x = kTrialCodeMm + kTrialNameMm + kTrialAmountMm * (1 + 2 * p);
        // The null text band keeps this label on paper only; the twin gets its title below, placed
        // by the pair's left column.
        label({heading.paper, nullptr}, QRectF(x, 0, 2 * kTrialAmountMm, 4), 0, 0, kTrialPairTitles[p], {}, true,
              Qt::AlignHCenter);
        const QString title = QString::fromLatin1(kTrialPairTitles[p]);
        valueUnder({nullptr, heading.text}, trialPairColumn(p, false), Under::text(0).aligned(Qt::AlignLeft),
                   [title] { return QVariant(title); });
    }
    captions(heading, 5, 1);

    // "SUB TOTAL", the balancing line and "GRAN TOTAL", from the rules'
    // totals; their zeros print.
    const Bands total = summary(17, 3);
    label(total, QRectF(0, 1, 40, 5), 0, 0, "SUB TOTAL", "SUB TOTAL :", true);
    label(total, QRectF(0, 11, 40, 5), 2, 0, "GRAN TOTAL", "GRAN TOTAL :", true);
    // A reference to the member, so the closures read what Load() assigns later. The opening has a
    // value in "SUB TOTAL" only.
    const TrialBalanceTotals& totals = m_figures.totals;
    valueUnder(total, kTrialAmounts[0], Under(1, 0).zeros(), [&totals] { return totals.opening; });
    for (int p = 0; p < 4; ++p)
        for (bool right : {false, true}) {
            // side and p are captured by value because the loop variables are gone when the
            // closures run; only totals is by reference, and it lives as long as the report.
            const auto side = [right](const ColumnPair& pair) { return right ? pair.right : pair.left; };
            const QString& column = trialPairColumn(p, right);
            valueUnder(total, column, Under(1, 0).zeros(), [&totals, p, side] { return side(totals.sums[p]); });
            valueUnder(total, column, Under(6, 1).zeros(), [&totals, p, side] { return side(totals.balancing[p]); });
            valueUnder(total, column, Under(11, 2).zeros().bolded(),
                       [&totals, p, side] { return side(totals.grand[p]); });
        }

    fitPageHeader();
    setTextPage(160, {TextLine(qrlEntidad), TextLine(lblFechaCorte),
                      TextLine(qrlTitulo, QStringLiteral("BALANCE DE COMPROBACION"))});
}

bool TrptBalanceComp::Load()
{
    m_figures = TrialBalance(*dmGlobal->AdsLocal(), m_context, m_options);
    for (const TrialBalanceLine& line : m_figures.lines) {
        Row row = addRow().set("CDGOCTA", line.account, "NOMBCTA", line.name, kTrialAmounts[0], line.opening);
        for (int p = 0; p < 4; ++p)
            row.set(trialPairColumn(p, false), line.pairs[p].left).set(trialPairColumn(p, true), line.pairs[p].right);
    }
    return true;
}

TfrmPreview* TrptBalanceComp::RunTrialBalance(const TrialBalanceOptions& options)
{
    return Run(std::make_unique<TrptBalanceComp>(options, SessionPostingContext()),
               QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
