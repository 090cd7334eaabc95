/*
 * Builds the printed statement of one customer or supplier, with balances in a group header above
 * the holder's documents. The constructor fixes the layout: the kind chooses one of two column
 * sets, and the header is then placed against those columns. Load() computes the figures and turns
 * each document into a row whose field names are the ones the layout asked for. The two halves
 * meet through these names alone, so a field renamed on one side has to be renamed on the other.
 */
#include "ledger/opening/PartyStatementReport.h"

#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// Used both by the header fields in the constructor and by the rows in Load(), so that the two
// always agree on the names.
const QString kPartyBalances[] = {"SaldoAnterior", "SaldoActual"};

} // namespace

PartyStatementReport::PartyStatementReport(OpeningPartyKind kind, const QString& holder, const QString& account,
                                           const QueryPeriodColumns& columns, const PostingContext& context)
    : GroupedReport(kind == OpeningPartyKind::Customer ? QStringLiteral("Estado de Cuenta Cliente")
                                                       : QStringLiteral("Estado de Cuenta Proveedor"),
                    Style::ledger()),
      m_kind(kind), m_holder(holder), m_account(account), m_columns(columns), m_context(context)
{
    const bool customer = kind == OpeningPartyKind::Customer;
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    // The first numbers of the customer columns add up to 257 and the second to 116; for the
    // supplier they are 239 and 99. The second sums have to stay below the 132 given to
    // setTextPage(), with room for gaps between columns.
    if (customer)
        setColumns({Column("TD", "TIDO", Kind::Text, 9, 2), Column("Documento", "NUDO", Kind::Text, 20, 9),
                    Column("Vcto.", "VCTO", Kind::Date, 20, 10), Column("Ref.", "REFE", Kind::Text, 14, 6),
                    Column("Debitos", "MMDB", Kind::Amount, 26, 13), Column("Creditos", "MMCR", Kind::Amount, 26, 13),
                    Column("Saldo", "SALDO", Kind::Amount, 26, 13), Column("Dias", "DIAS", Kind::Text, 10, 5),
                    Column("FT", "ORFT", Kind::Text, 8, 2), Column("D. Orig", "ORDC", Kind::Text, 16, 7),
                    Column("Fecha Orig.", "VEND", Kind::Text, 18, 11), Column("Ab", "ABOG", Kind::Text, 8, 2),
                    Column("Descripción", "DESC", Kind::Text, 38, 13), Column("Account", "CODK", Kind::Text, 18, 10)});
    else
        setColumns({Column("FT", "ORFT", Kind::Text, 9, 2), Column("Documento", "ORDC", Kind::Text, 22, 8),
                    Column("Fecha", "ORFC", Kind::Date, 22, 10), Column("Tipo", "TIDO", Kind::Text, 12, 4),
                    Column("Nota", "NUDO", Kind::Text, 20, 8), Column("Vcto.", "VCTO", Kind::Date, 22, 10),
                    Column("Referencia", "REFE", Kind::Text, 24, 10),
                    Column("Saldo Actual", "SALDO", Kind::Amount, 32, 14), Column("Dias", "DIAS", Kind::Text, 12, 5),
                    Column("Débitos", "MMDB", Kind::Amount, 32, 14), Column("Créditos", "MMCR", Kind::Amount, 32, 14)});

    Level& holderGroup = addGroup(kPartyCode);
    const Bands head = holderGroup.header(24, 4);
    label(head, QRectF(0, 1, 30, 5), 0, 0, customer ? "CLIENTE" : "PROVEEDOR", {}, true);
    paperField(head.paper, QRectF(32, 1, 30, 5), kPartyCode, Kind::Text, true);
    paperField(head.paper, QRectF(64, 1, 120, 5), QStringLiteral("PartyName"), Kind::Text, true);
    textField(head.text, 0, 11, 10, kPartyCode);
    textField(head.text, 0, 22, 40, QStringLiteral("PartyName"));
    label(head, QRectF(0, 7, 40, 5), 1, 0, "SALDO ANTERIOR", {}, true);
    label(head, QRectF(0, 12, 40, 5), 2, 0, "SALDO ACTUAL", {}, true);
    // Both balances line up with the SALDO column, so that column has to exist in either layout.
    // The offsets 7 and 12 and the text rows 1 and 2 repeat those of the two labels above; move a
    // label and its field together.
    fieldUnder(head, QStringLiteral("SALDO"), kPartyBalances[0], Under(7, 1).zeros().bolded());
    fieldUnder(head, QStringLiteral("SALDO"), kPartyBalances[1], Under(12, 2).zeros().bolded());
    captions(head, 18, 3);

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo, title().toUpper())});
}

bool PartyStatementReport::Load()
{
    // The figures are read here, not in the constructor, and stay in m_figures for figures().
    m_figures = PartyStatementOf(*dmGlobal->AdsLocal(), m_kind, m_holder, m_account, m_columns, m_context.periodEnd,
                                 m_context.valueDecimals);
    const bool customer = m_kind == OpeningPartyKind::Customer;
    ReportParty party;
    party.code = m_figures.code;
    party.name = m_figures.name;
    // The customer's balances are the documents listed; the supplier's its
    // history rows.
    const double opening = customer ? m_figures.opening : m_figures.historyOpening;
    const double closing = customer ? m_figures.closing : m_figures.historyClosing;
    // The holder and its two balances repeat on each row because the group header takes its fields
    // from the rows. A holder without documents adds no row, and Load() still returns true.
    for (const PartyStatementDocument& d : m_figures.documents) {
        Row row = addRow().party(party);
        row.set("TIDO", d.type, "NUDO", d.number, "VCTO", d.due, "REFE", d.reference, "MMDB", d.movedDebit)
            .set("MMCR", d.movedCredit, "SALDO", d.closing, "DIAS", d.days, "ORFT", d.originSource)
            .set("ORDC", d.originDocument, kPartyBalances[0], opening, kPartyBalances[1], closing);
        if (customer)
            row.set("VEND", d.salesman, "ABOG", d.lawyer, "DESC", d.description, "CODK", d.account);
        else
            row.set("ORFC", d.originDate);
    }
    return true;
}

} // namespace zav
