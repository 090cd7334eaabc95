/*
 * Prints the journal line by line with totals per voucher, per source and overall. The rules
 * deliver the lines and the sums of each level; Load() copies the sums of a line's voucher and
 * source into its row, where the group footers find them. The overall total is not in the rows:
 * the summary reads it from m_figures through closures set up in the constructor.
 */
#include "ledger_reports/books/TrptLibroDiario.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// The row's fields besides the columns: the voucher's key and the totals of
// its voucher and its source, as the rules computed them.
const QString kJournalVoucher = QStringLiteral("VOUCHER");
// In debit and credit pairs: 0 and 1 for the voucher, 2 and 3 for the source. The footers and
// Load() both count on this order.
const QString kJournalTotals[] = {"TotCbteDb", "TotCbteCr", "TotFteDb", "TotFteCr"};
// Total labels start under the account column: 8 + 20 + 18 = 46 mm on paper. On the twin, widths 2
// + 9 + 10 and a space after each make 24.
constexpr double kJournalLabelMm = 46;
constexpr int kJournalLabelColumn = 24;

} // namespace

const QString TrptLibroDiario::kTitle = QStringLiteral("Libro Diario");

TrptLibroDiario::TrptLibroDiario(const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_context(context)
{
    setObjectName(QStringLiteral("rptLibroDiario"));
    setMargins(QMarginsF(10, 15, 10, 15));
    setCutOffLine(CutOffCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd,
                                context.inClosingPeriod()));
    addTaxNumberLine();

    setColumns({Column("FT", "FNTEMVK", Kind::Text, 8, 2), Column("CMPBTE", "CMPBTE", Kind::Text, 20, 9),
                Column("FECHA", "FECHMVK", Kind::Date, 18, 10), Column("CUENTA", "CDGOCTA", Kind::Text, 22, 14),
                Column("DETALLE", "DESCMVK", Kind::Text, 50, 30), Column("TERCERO", "NITBMVK", Kind::Text, 22, 14),
                Column("DEBITO", "VRDBMVK", Kind::Amount, 27, 15).twin("DEBITOS"),
                Column("CREDITO", "VRCRMVK", Kind::Amount, 27, 15).twin("CREDITOS")});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    // The source is added first and is the outer group, with vouchers inside it. The figures'
    // levels follow the same order, 0 for source and 1 for voucher.
    Level& source = addGroup(QStringLiteral("FNTEMVK"));
    Level& voucher = addGroup(kJournalVoucher);
    // Both footers differ only in group, caption and the index of their first total, so one loop
    // builds them.
    const struct
    {
        Level* level;
        const char* caption;
        int first;
    } footers[] = {{&voucher, "TOTAL COMPROBANTE", 0}, {&source, "TOTAL FUENTE", 2}};
    for (const auto& f : footers) {
        const Bands foot = f.level->footer(7, 2);
        label(foot, QRectF(kJournalLabelMm, 1, 60, 5), 0, kJournalLabelColumn, f.caption,
              QString::fromLatin1(f.caption) + QStringLiteral(" :"), true);
        fieldUnder(foot, QStringLiteral("VRDBMVK"), kJournalTotals[f.first], Under(1, 0).zeros().bolded());
        fieldUnder(foot, QStringLiteral("VRCRMVK"), kJournalTotals[f.first + 1], Under(1, 0).zeros().bolded());
    }
    const Bands total = summary(8, 2);
    label(total, QRectF(kJournalLabelMm, 2, 60, 5), 1, kJournalLabelColumn, "TOTAL GENERAL", "TOTAL GENERAL :", true);
    // Bound to the member before Load() fills it; the closures read the sums only when called.
    const DebitCredit& sums = m_figures.total;
    valueUnder(total, QStringLiteral("VRDBMVK"), Under(2, 1).zeros().bolded(), [&sums] { return sums.debit; });
    valueUnder(total, QStringLiteral("VRCRMVK"), Under(2, 1).zeros().bolded(), [&sums] { return sums.credit; });

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(qrlNit), TextLine(lblFechaCorte),
                      TextLine(qrlTitulo, QStringLiteral("LIBRO DIARIO"))});
}

bool TrptLibroDiario::Load()
{
    m_figures = JournalBookLines(*dmGlobal->AdsLocal(), m_context);
    for (int i = 0; i < m_figures.lines.size(); ++i) {
        const JournalLine& l = m_figures.lines[i];
        // of(i) gives the group of that level to which line i belongs, so i must be the line's
        // index in m_figures.lines. Every line of a voucher thus carries the same totals.
        const DebitCredit& voucher = m_figures.levels[1].of(i).sums;
        const DebitCredit& source = m_figures.levels[0].of(i).sums;
        // The voucher column joins prefix and number with a space, while grouping uses the
        // separate key from voucher().
        addRow()
            .set("FNTEMVK", l.source, "CMPBTE", l.prefix + QLatin1Char(' ') + l.number, "FECHMVK", l.date)
            .set("CDGOCTA", l.account, "DESCMVK", l.description, "NITBMVK", l.thirdParty)
            .set("VRDBMVK", l.debit, "VRCRMVK", l.credit, kJournalVoucher, l.voucher())
            .set(kJournalTotals[0], voucher.debit, kJournalTotals[1], voucher.credit, kJournalTotals[2], source.debit,
                 kJournalTotals[3], source.credit);
    }
    return true;
}

TfrmPreview* TrptLibroDiario::RunJournal(bool official)
{
    auto report = std::make_unique<TrptLibroDiario>(SessionPostingContext());
    // Must come before Run(), which takes ownership: after the move this pointer is empty.
    report->setOfficial(official);
    return Run(std::move(report), QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
