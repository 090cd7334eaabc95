/*
 * Lists voucher headers in landscape, one row per header, grouped by source. Load writes the sums
 * of the header's source into each row, and the group footer prints them from there; the grand
 * total is read from m_figures instead. RunDocumentList takes the closing rule and the decimals
 * from the session and the sources and dates from its caller.
 */
#include "ledger_reports/books/TrptListDoc.h"

#include "frame/data/TdmGlobal.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// Fields without a column of their own: Load fills them on each row, and the source footer prints
// them under the debit and credit columns.
const QString kDocumentTotals[] = {"TotFteDb", "TotFteCr"};
// The totals' mask on paper; the lines take the session's value format.
const QString kDocumentTotalMask = QStringLiteral("###,###.#0");

} // namespace

const QString TrptListDoc::kTitle = QStringLiteral("Listado de Documentos");

TrptListDoc::TrptListDoc(const CodeSpan& sources, const QDate& first, const QDate& last, ClosingMovements rule,
                         int decimals)
    : GroupedReport(kTitle, Style::ledger()), m_sources(sources), m_first(first), m_last(last), m_rule(rule),
      m_decimals(decimals)
{
    setObjectName(QStringLiteral("rptListDoc"));
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(DateRangeCaption(first, last, false));

    // The first eight paper widths add up to 168 mm, where the credit column ends, so at(171)
    // leaves 3 mm before No.TR. The text widths add up to 120 characters, leaving 12 of the 132
    // for the gaps between the 13 columns; widening one means narrowing another.
    setColumns({Column("FT", "FNTEDCT", Kind::Text, 8, 2), Column("COMPBTE", "CMPBTE", Kind::Text, 20, 9),
                Column("FECHA", "FECHDCT", Kind::Date, 18, 10), Column("DESCRIPCION", "DESCDCT", Kind::Text, 46, 21),
                Column("ST", "STATDCT", Kind::Text, 6, 2), Column("USUARIO", "USERDCT", Kind::Text, 18, 8),
                Column("DEBITO", "SUDBDCT", Kind::Amount, 26, 13), Column("CREDITO", "SUCRDCT", Kind::Amount, 26, 13),
                // Clear of the amounts, which end at their column's edge.
                Column("No.TR", "NUMADCT", Kind::Text, 10, 4).twin("#TR").at(171),
                Column("TERCERO", "BENEDCT", Kind::Text, 22, 12), Column("CUENTA", "CUENDCT", Kind::Text, 22, 12),
                Column("BANCO", "BANCDCT", Kind::Text, 14, 6), Column("CHEQ No.", "CHEQDCT", Kind::Text, 18, 8)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    // The source's sums on paper; the twin prints no totals.
    Level& source = addGroup(QStringLiteral("FNTEDCT"));
    // Zero text lines keep this footer off the twin, and the summary below does the same.
    const Bands foot = source.footer(6, 0);
    // Prints a field of the row, not a running sum of the group, so its value is right only if the
    // row carries the finished total.
    fieldUnder(foot, QStringLiteral("SUDBDCT"), kDocumentTotals[0],
               Under(0.5).zeros().bolded().masked(kDocumentTotalMask));
    fieldUnder(foot, QStringLiteral("SUCRDCT"), kDocumentTotals[1],
               Under(0.5).zeros().bolded().masked(kDocumentTotalMask));
    const Bands total = summary(8, 0);
    // Refers to the member, so the lambdas see the total that Load stores after this constructor
    // has run.
    const DebitCredit& sums = m_figures.total;
    valueUnder(total, QStringLiteral("SUDBDCT"), Under(2).zeros().bolded().masked(kDocumentTotalMask),
               [&sums] { return sums.debit; });
    valueUnder(total, QStringLiteral("SUCRDCT"), Under(2).zeros().bolded().masked(kDocumentTotalMask),
               [&sums] { return sums.credit; });

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(qrlTitulo), TextLine(lblFechaCorte)});
}

bool TrptListDoc::Load()
{
    // The headers and the sums per source come from the same call, and the loop index addresses
    // both, so neither may be sorted or filtered on its own before the rows are written.
    m_figures = DocumentList(*dmGlobal->AdsLocal(), m_sources, m_first, m_last, m_rule, m_decimals);
    for (int i = 0; i < m_figures.headers.size(); ++i) {
        const DocumentHeader& h = m_figures.headers[i];
        // The sums of the whole source to which header i belongs. If a source has two vouchers
        // with debits of 100 and 50, both rows carry 150, and the footer finds the same value
        // whichever row it reads.
        const DebitCredit& source = m_figures.sources.of(i).sums;
        // The number of lines is formatted with no decimals, so 12 prints as "12". Prefix and
        // number share one field with a space between them, "A" and "12" giving "A 12".
        addRow()
            .set("FNTEDCT", h.source, "CMPBTE", h.prefix + QLatin1Char(' ') + h.number, "FECHDCT", h.date)
            .set("DESCDCT", h.description, "STATDCT", h.status, "USERDCT", h.user, "SUDBDCT", h.debit)
            .set("SUCRDCT", h.credit, "NUMADCT", QString::number(h.lines, 'f', 0), "BENEDCT", h.thirdParty)
            .set("CUENDCT", h.account, "BANCDCT", h.bank, "CHEQDCT", h.cheque)
            .set(kDocumentTotals[0], source.debit, kDocumentTotals[1], source.credit);
    }
    // An empty list also counts as loaded, with no message to the user.
    return true;
}

TfrmPreview* TrptListDoc::RunDocumentList(const QString& startSource, const QString& endSource, const QDate& first,
                                          const QDate& last)
{
    // Read once, so that the closing rule and the decimals come from the same state of the
    // session.
    const PostingContext context = SessionPostingContext();
    return Run(std::make_unique<TrptListDoc>(CodeSpan{startSource, endSource}, first, last, ClosingMovementsOf(context),
                                             context.valueDecimals),
               QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
