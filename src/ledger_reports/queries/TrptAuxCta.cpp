/*
 * Builds the auxiliary book of a single account as a grouped report. The constructor settles
 * layout alone: columns, the heading of group CUENTA, and the paper and text page sizes. Load then
 * fetches the figures through AuxiliaryBookOf, keeps them in m_figures for figures(), and turns
 * them into rows. Layout and rows meet through field names, so a name changed in a column or
 * heading must change in Load as well.
 */
#include "ledger_reports/queries/TrptAuxCta.h"

#include "frame/data/TdmGlobal.h"
#include "ledger/rules/AccountAncestors.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// The heading's lines: the grandparent, the parent, the account.
const QString kAccountBookCodes[] = {"HeadCode1", "HeadCode2", "HeadCode3"};
const QString kAccountBookNames[] = {"HeadName1", "HeadName2", "HeadName3"};
// Index 0 is the opening balance and index 1 the closing one; the constructor and Load both pick
// them by index, so the order matters.
const QString kAccountBookBalances[] = {"SaldoAnterior", "SaldoActual"};

} // namespace

const QString TrptAuxCta::kTitle = QStringLiteral("Libros Auxiliares por Cuenta");

TrptAuxCta::TrptAuxCta(const QString& account, int period, const QDate& from, const QDate& to,
                       const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_account(account.trimmed()), m_period(period), m_from(from), m_to(to),
      m_context(context)
{
    setObjectName(QStringLiteral("rptAuxCta"));
    setMargins(QMarginsF(10, 10, 10, 10));
    setColumns({Column("FECHA", "FECHMVK", Kind::Date, 18, 10), Column("DOCUMENTO", "Document", Kind::Text, 28, 15),
                Column("DESCRIPCION", "DESCMVK", Kind::Text, 60, 30), Column("VALOR", "Value", Kind::Amount, 30, 16),
                Column("TERCERO", "NITBMVK", Kind::Text, 22, 12),
                Column("BENEFICIARIO", "BENEMVK", Kind::Text, 32, 20)});

    const Bands head = addGroup(QStringLiteral("CUENTA")).header(36, 7);
    label(head, QRectF(0, 0, 80, 5), 0, 0, "Código y Nombre de la Cuenta", {}, true);
    for (int i = 0; i < 3; ++i) {
        paperField(head.paper, QRectF(0, 5 + 5 * i, 30, 5), kAccountBookCodes[i], Kind::Text, i == 2);
        paperField(head.paper, QRectF(32, 5 + 5 * i, 100, 5), kAccountBookNames[i], Kind::Text, i == 2);
        textField(head.text, 1 + i, 0, 20, kAccountBookCodes[i]);
        textField(head.text, 1 + i, 21, 40, kAccountBookNames[i]);
    }
    label(head, QRectF(0, 21, 40, 5), 4, 0, "SALDO ANTERIOR", {}, true);
    fieldUnder(head, QStringLiteral("Value"), kAccountBookBalances[0], Under(21, 4).zeros().bolded());
    label(head, QRectF(0, 26, 40, 5), 5, 0, "SALDO ACTUAL", {}, true);
    fieldUnder(head, QStringLiteral("Value"), kAccountBookBalances[1], Under(26, 5).zeros().bolded());
    captions(head, 31, 6);

    fitPageHeader();
    setTextPage(120, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo, kTitle.toUpper())});
}

bool TrptAuxCta::Load()
{
    data::Connection& year = *dmGlobal->AdsLocal();
    // Assigned before the test for an empty book, so figures() answers for this load even when no
    // row is added.
    m_figures = AuxiliaryBookOf(year, AuxiliaryKind::Account, StockKind::Physical, m_account, m_period, m_from, m_to,
                                m_context.firstMonth, m_context.valueDecimals);
    const AuxiliaryBook& book = m_figures;
    // Nothing moved and nothing held: nothing to print.
    if (book.lines.isEmpty() && book.balances.opening == 0 && book.balances.closing == 0)
        return true;
    // The grandparent, the parent and the account, from the top.
    const QList<AccountAncestor> up = ChartAncestry(year).FillAncestorNames(book.code);
    // FillAncestorNames gives the nearest ancestor first, so value(0) is the parent and value(1)
    // the grandparent. QList::value returns a default entry past the end, so an account near the
    // top of the chart needs no length check.
    const AccountAncestor heading[] = {up.value(1), up.value(0), AccountAncestor{book.code, book.name}};
    const auto head = [&](Row row) {
        // The heading's fields travel on the rows, all with the same CUENTA key, which keeps the
        // book under one heading.
        row.set("CUENTA", book.code, kAccountBookBalances[0], book.balances.opening, kAccountBookBalances[1], book.balances.closing);
        for (int i = 0; i < 3; ++i)
            row.set(kAccountBookCodes[i], heading[i].code, kAccountBookNames[i], heading[i].name);
        return row;
    };
    // An account that held a balance without moving prints its heading.
    if (book.lines.isEmpty())
        head(addRow());
    for (const AuxiliaryLine& l : book.lines)
        head(addRow())
            .set("FECHMVK", l.date, "Document", l.document(), "DESCMVK", l.description, "Value", l.value)
            .set("NITBMVK", l.nit, "BENEMVK", l.beneficiary);
    return true;
}

} // namespace zav
