/*
 * Builds and fills the payments report for both arrangements: one constructor branches on
 * byAccount, and one Load() asks the rules for the matching figures. The constructor lays out
 * bands and fields once, with room for the deepest heading the chart allows. Load() then trims
 * that heading to the depth the figures need and writes one row per payment line. The block's
 * code, total and heading texts are repeated in its rows, because the block's bands take their
 * values from row fields. The two small classes at the end fix the arrangement and the object
 * name, and run the report with the session's context.
 */
#include "ledger_reports/books/PaymentsReport.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportText.h"

#include <algorithm>

namespace zav {

namespace {

// Row fields outside the columns: the key that groups the rows into blocks, and the block's total
// for its footer.
const QString kPaymentsBlock = QStringLiteral("BLOQUE");
const QString kPaymentsTotal = QStringLiteral("TotBloque");
// The block's heading: one line by third party; by account the ancestors,
// the most distant first, then the account.
constexpr int kPaymentsHeadLines = ChartAncestry::kMaxAncestors + 1;
constexpr double kPaymentsLineMm = 4.5;

QString paymentsHeadCode(int line)
{
    return QStringLiteral("HeadCode%1").arg(line + 1);
}

QString paymentsHeadName(int line)
{
    return QStringLiteral("HeadName%1").arg(line + 1);
}

} // namespace

const QString PaymentsReport::kTitle = QStringLiteral("Pagos a Terceros");

PaymentsReport::PaymentsReport(bool byAccount, const CodeSpan& range, const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_byAccount(byAccount), m_range(range), m_context(context)
{
    setMargins(QMarginsF(15, 15, 15, 15));
    setCutOffLine(CutOffCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd,
                                context.inClosingPeriod()));
    // Both arrangements keep the field names CODIGO, NOMBRE and VALOR and differ only in captions,
    // so Load() can fill rows without asking which one it is.
    if (byAccount)
        setColumns({Column("TERCERO", "CODIGO", Kind::Text, 35, 20).twin("CUENTA"),
                    Column("BENEFICIARIO", "NOMBRE", Kind::Text, 90, 32),
                    Column("VALOR PAGADO", "VALOR", Kind::Amount, 40, 15)});
    else
        setColumns({Column("CUENTA", "CODIGO", Kind::Text, 35, 20), Column("NOMBRE", "NOMBRE", Kind::Text, 90, 32),
                    Column("VALOR PAGADO", "VALOR", Kind::Amount, 40, 15)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    Level& block = addGroup(kPaymentsBlock);
    const int lines = byAccount ? kPaymentsHeadLines : 1;
    m_head = block.header(lines * kPaymentsLineMm + 2, lines + 1);
    for (int i = 0; i < lines; ++i)
        m_headLines << QList<report::ReportText*>{
            paperField(m_head.paper, QRectF(0, 1 + i * kPaymentsLineMm, 35, kPaymentsLineMm), paymentsHeadCode(i)),
            paperField(m_head.paper, QRectF(35, 1 + i * kPaymentsLineMm, 120, kPaymentsLineMm), paymentsHeadName(i)),
            textField(m_head.text, i, 0, 20, paymentsHeadCode(i)),
            textField(m_head.text, i, 21, 40, paymentsHeadName(i))};
    const Bands foot = block.footer(7, 2);
    label(foot, QRectF(35, 1, 40, 5), 0, 21, "TOTAL", "TOTAL :", true);
    // The total comes from the row as the rules computed it and is not summed here. A zero total
    // still prints.
    fieldUnder(foot, QStringLiteral("VALOR"), kPaymentsTotal, Under(1, 0).zeros().bolded());

    fitPageHeader();
    setTextPage(
        80, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo, QStringLiteral("PAGOS A TERCEROS"))});
}

bool PaymentsReport::Load()
{
    data::Connection& year = *dmGlobal->AdsLocal();
    m_figures = m_byAccount ? AccountPayments(year, m_context, m_range) : ThirdPartyPayments(year, m_context, m_range);
    // The heading is as deep as the deepest block's: lines below print
    // nothing and take no room.
    int deepest = 1;
    for (const PaymentBlock& b : std::as_const(m_figures.blocks))
        deepest = std::max(deepest, int(b.ancestors.size()) + 1);
    for (int i = 0; i < m_headLines.size(); ++i)
        for (report::ReportText* text : std::as_const(m_headLines[i])) {
            text->setEnabled(i < deepest);
            // The block's own line, the last, in bold.
            report::ReportFont font = text->font();
            font.bold = i == deepest - 1;
            text->setFont(font);
        }
    // The same formulas as in the constructor, now with the real depth: 3 lines give 15.5 mm on
    // paper and 4 lines on the twin.
    m_head.paper->setHeight(deepest * kPaymentsLineMm + 2);
    m_head.text->setHeight(deepest + 1);
    for (const PaymentBlock& b : m_figures.blocks) {
        // The heading's lines down to the block's own, the last: a block
        // with fewer ancestors leaves the first lines blank.
        QList<AccountAncestor> heading(deepest - 1 - b.ancestors.size());
        // The ancestors are stored nearest first, so they are walked backwards. With deepest 3 and
        // one ancestor the heading is a blank, the ancestor, then the account; its size always
        // equals deepest.
        for (auto a = b.ancestors.crbegin(); a != b.ancestors.crend(); ++a)
            heading << *a;
        heading << AccountAncestor{b.code, b.name};
        // A block reaches the page only through its rows, so one without lines would print neither
        // heading nor total.
        for (const PaymentLine& l : b.lines) {
            Row row = addRow();
            row.set(kPaymentsBlock, b.code, kPaymentsTotal, b.total, "CODIGO", l.code, "NOMBRE", l.name)
                .set("VALOR", l.value);
            for (int i = 0; i < heading.size(); ++i)
                row.set(paymentsHeadCode(i), heading[i].code, paymentsHeadName(i), heading[i].name);
        }
    }
    return true;
}

TrptPgoTer::TrptPgoTer(const CodeSpan& parties, const PostingContext& context) : PaymentsReport(false, parties, context)
{
    setObjectName(QStringLiteral("rptPgoTer"));
}

TfrmPreview* TrptPgoTer::RunThirdPartyPayments(const QString& first, const QString& last)
{
    return Run(std::make_unique<TrptPgoTer>(CodeSpan{first, last}, SessionPostingContext()),
               QStringLiteral("Error al imprimir el reporte"));
}

TrptPgoTerCta::TrptPgoTerCta(const CodeSpan& accounts, const PostingContext& context)
    : PaymentsReport(true, accounts, context)
{
    setObjectName(QStringLiteral("rptPgoTerCta"));
}

TfrmPreview* TrptPgoTerCta::RunAccountPayments(const QString& first, const QString& last)
{
    return Run(std::make_unique<TrptPgoTerCta>(CodeSpan{first, last}, SessionPostingContext()),
               QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
