/*
 * Prints processed movement line by line, with totals nested by voucher, source and date. Load
 * asks ProcessedMovementLines for the lines and their sums at the three levels, then copies onto
 * each row the totals of the groups it belongs to. The footers print those fields, while the
 * general total comes straight from m_figures. The layout and Load must agree on the group keys
 * and on the order of kProcessedTotals.
 */
#include "ledger_reports/books/TrptMovtoProc.h"

#include "frame/data/TdmGlobal.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// This key and the next name no column. Load sets them on each row so that the date and voucher
// groups can see where they change.
const QString kProcessedDate = QStringLiteral("DIA");
const QString kProcessedVoucher = QStringLiteral("VOUCHER");
// The totals of the line's voucher, source and date, debit and credit.
const QString kProcessedTotals[] = {"TotCbteDb", "TotCbteCr", "TotFteDb", "TotFteCr", "TotFechaDb", "TotFechaCr"};
// The footer captions and "TOTAL GENERAL" share this paper position and the text column below,
// which keeps them in one vertical line.
constexpr double kProcessedLabelMm = 50;
constexpr int kProcessedLabelColumn = 24;

} // namespace

const QString TrptMovtoProc::kTitle = QStringLiteral("Movimiento Procesado");

// The closing flag affects nothing but the date caption and is not kept; which lines are listed
// depends on the rule, which Load passes on.
TrptMovtoProc::TrptMovtoProc(const QDate& first, const QDate& last, ClosingMovements rule, bool closingPeriod,
                             int decimals)
    : GroupedReport(kTitle, Style::ledger()), m_first(first), m_last(last), m_rule(rule), m_decimals(decimals)
{
    setObjectName(QStringLiteral("rptMovtoProc"));
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    setDraftLook(true);
    setCutOffLine(DateRangeCaption(first, last, closingPeriod));

    // The paper widths up to CREDITO add up to 214 mm, so at(218) leaves 4 mm before USUARIO. That
    // column has no text width, and the twin goes from the credit to CORTE.
    setColumns(
        {Column("FT", "FNTEMVK", Kind::Text, 8, 2), Column("COMPROB", "CMPBTE", Kind::Text, 20, 9).twin("COMPROBT"),
         Column("FECHA", "FECHMVK", Kind::Date, 18, 10), Column("CUENTA", "CDGOCTA", Kind::Text, 24, 14),
         Column("DETALLE", "Detail", Kind::Text, 66, 30), Column("TERCERO", "NITBMVK", Kind::Text, 24, 14),
         Column("DEBITO", "VRDBMVK", Kind::Amount, 27, 15), Column("CREDITO", "VRCRMVK", Kind::Amount, 27, 15),
         // Clear of the amounts, which end at their column's edge.
         Column("USUARIO", "USERMVK", Kind::Text, 20, 0).at(218), Column("CORTE", "FCORMVK", Kind::Date, 18, 10)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    // Outermost first: the date, the source, the voucher; their footers
    // print innermost first.
    Level& date = addGroup(kProcessedDate);
    Level& source = addGroup(QStringLiteral("FNTEMVK"));
    Level& voucher = addGroup(kProcessedVoucher);
    // Ties each group to its caption and to the position of its debit total in kProcessedTotals;
    // the credit total is the next one. The source has 2, hence TotFteDb and TotFteCr at 2 and 3.
    const struct
    {
        Level* level;
        const char* caption;
        int first;
    } footers[] = {{&voucher, "TOTAL COMPROBANTE", 0}, {&source, "TOTAL FUENTE", 2}, {&date, "TOTAL FECHA", 4}};
    for (const auto& f : footers) {
        const Bands foot = f.level->footer(6, 1);
        label(foot, QRectF(kProcessedLabelMm, 0.5, 60, 5), 0, kProcessedLabelColumn, f.caption,
              QString::fromLatin1(f.caption) + QStringLiteral(" :"), true);
        // Takes the total from the row, where Load has put the finished sum, so the footer adds
        // nothing up itself.
        fieldUnder(foot, QStringLiteral("VRDBMVK"), kProcessedTotals[f.first], Under(0.5, 0).zeros().bolded());
        fieldUnder(foot, QStringLiteral("VRCRMVK"), kProcessedTotals[f.first + 1], Under(0.5, 0).zeros().bolded());
    }
    const Bands total = summary(8, 2);
    label(total, QRectF(kProcessedLabelMm, 2, 60, 5), 1, kProcessedLabelColumn, "TOTAL GENERAL",
          "TOTAL GENERAL :", true);
    // A reference into m_figures, which is still empty here; the lambdas read it after Load has
    // filled it.
    const DebitCredit& sums = m_figures.total;
    valueUnder(total, QStringLiteral("VRDBMVK"), Under(2, 1).zeros().bolded(), [&sums] { return sums.debit; });
    valueUnder(total, QStringLiteral("VRCRMVK"), Under(2, 1).zeros().bolded(), [&sums] { return sums.credit; });

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(QStringLiteral("MOVIMIENTO PROCESADO")), TextLine(lblFechaCorte)});
}

bool TrptMovtoProc::Load()
{
    m_figures = ProcessedMovementLines(*dmGlobal->AdsLocal(), m_first, m_last, m_rule, m_decimals);
    for (int i = 0; i < m_figures.lines.size(); ++i) {
        const JournalLine& l = m_figures.lines[i];
        // The rule's levels run from the outside in, 0 for the date, 1 for the source and 2 for
        // the voucher. They are reversed here to match kProcessedTotals, which starts with the
        // voucher.
        const DebitCredit runs[] = {m_figures.levels[2].of(i).sums, m_figures.levels[1].of(i).sums,
                                    m_figures.levels[0].of(i).sums};
        Row row = addRow();
        // The date goes in twice, as a date for the FECHA column and as ISO text for the group
        // key, which gives one distinct value per day.
        row.set("FNTEMVK", l.source, "CMPBTE", l.prefix + QLatin1Char(' ') + l.number, "FECHMVK", l.date)
            .set("CDGOCTA", l.account, "Detail", l.detail(), "NITBMVK", l.thirdParty)
            .set("VRDBMVK", l.debit, "VRCRMVK", l.credit, "USERMVK", l.user, "FCORMVK", l.recorded)
            .set(kProcessedDate, l.date.toString(Qt::ISODate), kProcessedVoucher, l.voucher());
        // Run r fills the pair at 2r and 2r + 1: r = 0 the voucher's totals, r = 1 the source's, r
        // = 2 the date's at 4 and 5. A change to the order of either array must be made in both,
        // and in the footers table too.
        for (int r = 0; r < 3; ++r)
            row.set(kProcessedTotals[2 * r], runs[r].debit, kProcessedTotals[2 * r + 1], runs[r].credit);
    }
    return true;
}

// The closing rule is the caller's choice, unlike the closing flag for the caption and the
// decimals, which come from the session.
TfrmPreview* TrptMovtoProc::RunProcessedMovement(const QDate& first, const QDate& last, ClosingMovements rule)
{
    const PostingContext context = SessionPostingContext();
    return Run(std::make_unique<TrptMovtoProc>(first, last, rule, context.inClosingPeriod(), context.valueDecimals),
               QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
