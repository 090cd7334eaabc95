/*
 * Lays out a summary grouped by document source and turns the rules' figures into its rows. The
 * constructor sets up columns, source heading, source footer and final summary before there are
 * figures; a derived report then calls write() from its Load(). Source totals travel in each row,
 * while the grand total is read from m_figures.
 */
#include "ledger_reports/books/SourceSummaryReport.h"

#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// Row fields for the source's debit and credit totals, in that order; the footer and write() share
// the indexes.
const QString kSourceSummaryTotals[] = {"TotFteDb", "TotFteCr"};
constexpr double kSourceSummaryCodeMm = 30, kSourceSummaryNameMm = 70, kSourceSummaryAmountMm = 35;

} // namespace

SourceSummaryReport::SourceSummaryReport(const QString& title, const Captions& c)
    : GroupedReport(title, Style::ledger())
{
    setMargins(QMarginsF(15, 15, 15, 15));
    setColumns({Column(c.code, "CDGOCTA", Kind::Text, kSourceSummaryCodeMm, 20),
                Column(c.name, "NOMBCTA", Kind::Text, kSourceSummaryNameMm, 32),
                Column("DEBITOS", "DEBITOS", Kind::Amount, kSourceSummaryAmountMm, 15),
                Column("CREDITOS", "CREDITOS", Kind::Amount, kSourceSummaryAmountMm, 15).twin(c.creditTwin)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    Level& source = addGroup(QStringLiteral("FNTEMVK"));
    const Bands head = source.header(7, 2);
    label(head, QRectF(0, 1, 20, 5), 0, 0, "FUENTE", {}, true);
    paperField(head.paper, QRectF(20, 1, 10, 5), QStringLiteral("FNTEMVK"), Kind::Text, true);
    paperField(head.paper, QRectF(32, 1, 100, 5), QStringLiteral("DESCFTE"), Kind::Text, true);
    textField(head.text, 0, 7, 2, QStringLiteral("FNTEMVK"));
    textField(head.text, 0, 10, 32, QStringLiteral("DESCFTE"));
    const Bands foot = source.footer(7, 2);
    label(foot, QRectF(kSourceSummaryCodeMm, 1, 60, 5), 0, 21, "TOTAL FUENTE", "TOTAL FUENTE :", true);
    fieldUnder(foot, QStringLiteral("DEBITOS"), kSourceSummaryTotals[0], Under(1, 0).zeros().bolded());
    fieldUnder(foot, QStringLiteral("CREDITOS"), kSourceSummaryTotals[1], Under(1, 0).zeros().bolded());

    const Bands total = summary(8, 2);
    label(total, QRectF(kSourceSummaryCodeMm, 2, 60, 5), 1, 21, c.summary, c.summaryTwin, true);
    // Refers to the member, still without figures here. write() assigns into that same object, so
    // the closures see the final sums when called later; a copy taken now would stay empty.
    const DebitCredit& sums = m_figures.total;
    valueUnder(total, QStringLiteral("DEBITOS"), Under(2, 1).zeros().bolded(), [&sums] { return sums.debit; });
    valueUnder(total, QStringLiteral("CREDITOS"), Under(2, 1).zeros().bolded(), [&sums] { return sums.credit; });
}

void SourceSummaryReport::write(const SourceSummary& figures)
{
    // Keeps the figures first, since the summary closures and figures() read this member. The rows
    // repeat their source's totals, so the footer needs no adding up.
    m_figures = figures;
    for (const SummarySource& s : m_figures.sources)
        for (const SummaryLine& l : s.lines)
            addRow()
                .set("FNTEMVK", s.source, "DESCFTE", s.description, "CDGOCTA", l.account, "NOMBCTA", l.name)
                .set("DEBITOS", l.debit, "CREDITOS", l.credit, kSourceSummaryTotals[0], s.total.debit,
                     kSourceSummaryTotals[1], s.total.credit);
}

} // namespace zav
