#include "partners/reports/TrptDiasVencidos.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"

#include <QLocale>

namespace zav {

namespace {

const QString kOverdueAmounts[] = {QStringLiteral("VALOMFC"), QStringLiteral("PorVencer"),
                                   QStringLiteral("Vencido_1")};
const QString kOverdueTotals[] = {QStringLiteral("TotSaldo"), QStringLiteral("TotPorVencer"),
                                  QStringLiteral("TotVencido")};

} // namespace

QString TrptDiasVencidos::TitleFor(int days)
{
    return QStringLiteral("Clientes con cuotas con más de  ") + QString::number(days) +
           QStringLiteral(" dias de Vencido");
}

TrptDiasVencidos::TrptDiasVencidos(const CustomerSelection& selection, int days, const QDate& cutOff,
                                   const QDate& periodStart)
    : GroupedReport(TitleFor(days), Style::receivables()), m_selection(selection), m_days(days), m_cutOff(cutOff),
      m_periodStart(periodStart)
{
    setObjectName(QStringLiteral("rptDiasVencidos"));
    setDraftLook(true);
    const QString cutOffLine = QLocale().toString(cutOff, QLocale::ShortFormat);
    setCutOffLine(cutOffLine);
    setColumns({Column("Td", "TIDOMFC", Kind::Text, 8, 3), Column("Documento", "NUDOMFC", Kind::Text, 18, 10),
                Column("Fecha", "VCTOMFC", Kind::Date, 20, 10), Column("Refer", "REFEMFC", Kind::Text, 14, 6),
                Column("Valor Total", kOverdueAmounts[0], Kind::Amount, 34, 18),
                Column("Por Vencer", kOverdueAmounts[1], Kind::Amount, 34, 18),
                Column("Vencido", kOverdueAmounts[2], Kind::Amount, 32, 18)});

    Level& customer = addGroup(kPartyCode);
    const Bands head = customer.header(22, 5);
    partyBlock(head, PartyBlock::customer(false), 0, 0);
    captions(head, 16, 4);

    // Paper totals every document of the customer; the twin the lines it
    // printed.
    const Bands foot = customer.footer(12, 3);
    paperLabel(foot.paper, QRectF(0, 0, 20, 5), QStringLiteral("Ultimo Pago"));
    paperField(foot.paper, QRectF(20, 0, 20, 5), QStringLiteral("UPGOMCL"), Kind::Date);
    paperLabel(foot.paper, QRectF(0, 6, 30, 5), QStringLiteral("TOTAL CLIENTE"));
    paperLabel(foot.paper, QRectF(42, 0, 18, 5), QStringLiteral("Vendedor"));
    paperField(foot.paper, QRectF(60, 0, 10, 5), QStringLiteral("VENDMCL"));
    textLabel(foot.text, 0, 0, 0, QStringLiteral("Ultimo Pago"));
    textField(foot.text, 0, 12, 10, QStringLiteral("UPGOMCL"), Kind::Date);
    textLabel(foot.text, 1, 0, 0, QStringLiteral("TOTAL CLIENTE"));
    textLabel(foot.text, 0, 24, 0, QStringLiteral("Vendedor"));
    textField(foot.text, 0, 34, 2, QStringLiteral("VENDMCL"));
    for (int i = 0; i < 3; ++i)
        fieldUnder({foot.paper, nullptr}, kOverdueAmounts[i], kOverdueTotals[i], Under(6));
    sumsUnder({nullptr, foot.text}, {kOverdueAmounts[0], kOverdueAmounts[1], kOverdueAmounts[2]}, Under::text(1));

    const Bands total = summary(18, 4);
    const char* const labels[] = {"TOTAL GENERAL", "% CARTERA", "TOTAL CLIENTES"};
    for (int i = 0; i < 3; ++i) {
        paperLabel(total.paper, QRectF(0, 6 * i, 40, 5), QString::fromUtf8(labels[i]));
        textLabel(total.text, i, 0, 0, QString::fromUtf8(labels[i]));
    }
    const auto part = [](const OverdueSums& s, int i) { return i == 0 ? s.balance : i == 1 ? s.notDue : s.overdue; };
    for (int i = 0; i < 3; ++i) {
        valueUnder({total.paper, nullptr}, kOverdueAmounts[i], [=, this] { return QVariant(part(m_figures.paper, i)); },
                   Under(0));
        valueUnder({total.paper, nullptr}, kOverdueAmounts[i],
                   [=, this] { return QVariant(m_figures.paper.percentOf(part(m_figures.paper, i))); },
                   Under(6).zeros().masked(QStringLiteral("###,###.00")));
        valueUnder({nullptr, total.text}, kOverdueAmounts[i], [=, this] { return QVariant(part(m_figures.text, i)); },
                   Under::text(0));
        // 100, not yet due and overdue as shares of the balance, in the
        // value format; zeros when the balance is zero.
        valueUnder({nullptr, total.text}, kOverdueAmounts[i],
                   [=, this] {
                       const OverdueSums& s = m_figures.text;
                       return QVariant(s.balance == 0 ? 0 : i == 0 ? 100 : s.percentOf(part(s, i)));
                   },
                   Under::text(1).zeros());
    }
    valueUnder(total, kOverdueAmounts[0], [this] { return QVariant(QString::number(m_figures.customers.size())); },
               Under(12, 2).aligned(Qt::AlignLeft));

    setTextPage(132, {gParams.CompanyName, title(), cutOffLine}, 110);
}

bool TrptDiasVencidos::Load()
{
    m_figures = CustomersOverdue(*dmGlobal->AdsLocal(), m_selection, m_days, m_cutOff, m_periodStart);
    for (const OverdueCustomer& c : m_figures.customers)
        for (const OverdueLine& l : c.lines) {
            if (!l.prints())
                continue;
            Row row = addRow();
            WriteCustomer(row, c.customer);
            row.set(QStringLiteral("TIDOMFC"), l.type)
                .set(QStringLiteral("NUDOMFC"), l.number)
                .set(QStringLiteral("VCTOMFC"), l.due)
                .set(QStringLiteral("REFEMFC"), l.reference)
                .set(kOverdueAmounts[0], l.balance)
                .set(kOverdueAmounts[1], l.notDue)
                .set(kOverdueAmounts[2], l.overdue)
                .set(kOverdueTotals[0], c.paper.balance)
                .set(kOverdueTotals[1], c.paper.notDue)
                .set(kOverdueTotals[2], c.paper.overdue);
        }
    return true;
}

} // namespace zav
