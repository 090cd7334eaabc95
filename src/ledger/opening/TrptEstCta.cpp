/*
 * Lays out and fills the statement of one account: a group heading with the account, two ancestors
 * and two balances, then one row per sub-account. The constructor fixes the columns, the heading
 * and the text page; Load computes the figures afterwards and copies them into rows. The two
 * halves meet only through field names, so a name must change on both sides together. Heading
 * values are stored in every row beside the sub-account's own figures.
 */
#include "ledger/opening/TrptEstCta.h"

#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// The heading's lines: the grandparent, the parent, the account.
const QString kAccountHeadCodes[] = {"HeadCode1", "HeadCode2", "HeadCode3"};
const QString kAccountHeadNames[] = {"HeadName1", "HeadName2", "HeadName3"};
const QString kAccountBalances[] = {"SaldoAntCta", "SaldoActCta"};

} // namespace

const QString TrptEstCta::kTitle = QStringLiteral("Estado de Cuenta");

TrptEstCta::TrptEstCta(const QString& account, const QueryPeriodColumns& columns, const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_account(account), m_columns(columns), m_context(context)
{
    setObjectName(QStringLiteral("rptEstCta"));
    setMargins(QMarginsF(15, 15, 15, 15));
    setColumns({Column("Código", "CDGOCTA", Kind::Text, 30, 20), Column("Nombre Cuenta", "NOMBCTA", Kind::Text, 62, 32),
                Column("Saldo Anterior", "SaldoAnt", Kind::Amount, 30, 15),
                Column("Saldo Actual", "SaldoAct", Kind::Amount, 30, 15),
                Column("Movimiento Mes", "MovtoMes", Kind::Amount, 30, 15)});

    const Bands head = addGroup(QStringLiteral("CUENTA")).header(36, 7);
    label(head, QRectF(0, 0, 80, 5), 0, 0, "Código y Nombre de la Cuenta", {}, true);
    for (int i = 0; i < 3; ++i) {
        paperField(head.paper, QRectF(0, 5 + 5 * i, 30, 5), kAccountHeadCodes[i], Kind::Text, i == 2);
        paperField(head.paper, QRectF(32, 5 + 5 * i, 100, 5), kAccountHeadNames[i], Kind::Text, i == 2);
        textField(head.text, 1 + i, 0, 20, kAccountHeadCodes[i]);
        textField(head.text, 1 + i, 21, 40, kAccountHeadNames[i]);
    }
    label(head, QRectF(0, 21, 40, 5), 4, 0, "SALDO ANTERIOR", {}, true);
    fieldUnder(head, QStringLiteral("SaldoAnt"), kAccountBalances[0], Under(21, 4).zeros().bolded());
    label(head, QRectF(0, 26, 40, 5), 5, 0, "SALDO ACTUAL", {}, true);
    fieldUnder(head, QStringLiteral("SaldoAct"), kAccountBalances[1], Under(26, 5).zeros().bolded());
    captions(head, 31, 6);

    fitPageHeader();
    setTextPage(
        120, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo, QStringLiteral("ESTADO DE CUENTA"))});
}

bool TrptEstCta::Load()
{
    m_figures = GeneralAccountStatement(*dmGlobal->AdsLocal(), m_account, m_columns, m_context.valueDecimals);
    // The grandparent, the parent and the account, from the top.
    QList<AccountAncestor> heading;
    // The nearest ancestor is at index 0, so the walk runs backwards: parents 1105, 11, 1 give 11,
    // then 1105. With no ancestors it starts at -1 and adds nothing.
    for (int i = std::min<int>(2, int(m_figures.ancestors.size())) - 1; i >= 0; --i)
        heading << m_figures.ancestors[i];
    // Blanks go in front so that the account always lands at index 2, which the layout and the
    // loop over three lines below rely on.
    while (heading.size() < 2)
        heading.prepend(AccountAncestor{});
    heading << AccountAncestor{m_figures.account, m_figures.name};
    for (const StatementAccountRow& r : m_figures.rows) {
        Row row = addRow();
        row.set("CUENTA", m_figures.account, "CDGOCTA", r.account, "NOMBCTA", r.name, "SaldoAnt", r.opening)
            .set("SaldoAct", r.closing, "MovtoMes", r.movement(), kAccountBalances[0], m_figures.opening,
                 kAccountBalances[1], m_figures.closing);
        for (int i = 0; i < 3; ++i)
            row.set(kAccountHeadCodes[i], heading[i].code, kAccountHeadNames[i], heading[i].name);
    }
    return true;
}

} // namespace zav
