#include "partners/reports/TrptDiasVencidos.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"

#include <QLocale>

namespace zav {

namespace {

const QString kOverdueAmounts[] = {"VALOMFC", "PorVencer", "Vencido_1"};
const QString kOverdueTotals[] = {"TotSaldo", "TotPorVencer", "TotVencido"};

double overduePart(const OverdueSums& sums, int i)
{
    return i == 0 ? sums.balance : i == 1 ? sums.notDue : sums.overdue;
}

} // namespace

QString TrptDiasVencidos::TitleFor(int days)
{
    return "Clientes con cuotas con más de  " + QString::number(days) + " dias de Vencido";
}

TrptDiasVencidos::TrptDiasVencidos(const CustomerSelection& selection, int days, const QDate& cutOff,
                                   const QDate& periodStart)
    : GroupedReport(TitleFor(days), Style::receivables()), m_selection(selection), m_days(days), m_cutOff(cutOff),
      m_periodStart(periodStart)
{
    setObjectName("rptDiasVencidos");
    setDraftLook(true);
    setCutOffLine(QLocale().toString(cutOff, QLocale::ShortFormat));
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
    label(foot, QRectF(0, 0, 20, 5), 0, 0, "Ultimo Pago");
    paperField(foot.paper, QRectF(20, 0, 20, 5), "UPGOMCL", Kind::Date);
    textField(foot.text, 0, 12, 10, "UPGOMCL", Kind::Date);
    label(foot, QRectF(0, 6, 30, 5), 1, 0, "TOTAL CLIENTE");
    label(foot, QRectF(42, 0, 18, 5), 0, 24, "Vendedor");
    paperField(foot.paper, QRectF(60, 0, 10, 5), "VENDMCL");
    textField(foot.text, 0, 34, 2, "VENDMCL");
    for (int i = 0; i < 3; ++i)
        fieldUnder({foot.paper, nullptr}, kOverdueAmounts[i], kOverdueTotals[i], Under(6));
    sumsUnder({nullptr, foot.text}, {kOverdueAmounts[0], kOverdueAmounts[1], kOverdueAmounts[2]}, Under::text(1));

    const Bands total = summary(18, 4);
    const char* const labels[] = {"TOTAL GENERAL", "% CARTERA", "TOTAL CLIENTES"};
    const OverdueReport& figures = m_figures;
    for (int i = 0; i < 3; ++i) {
        label(total, QRectF(0, 6 * i, 40, 5), i, 0, labels[i]);
        valueUnder({total.paper, nullptr}, kOverdueAmounts[i], Under(0),
                   [&figures, i] { return overduePart(figures.paper, i); });
        valueUnder({total.paper, nullptr}, kOverdueAmounts[i], Under(6).zeros().masked("###,###.00"),
                   [&figures, i] { return figures.paper.percentOf(overduePart(figures.paper, i)); });
        valueUnder({nullptr, total.text}, kOverdueAmounts[i], Under::text(0),
                   [&figures, i] { return overduePart(figures.text, i); });
        // 100, not yet due and overdue as shares of the balance, in the
        // value format; zeros when the balance is zero.
        valueUnder({nullptr, total.text}, kOverdueAmounts[i], Under::text(1).zeros(), [&figures, i] {
            const OverdueSums& s = figures.text;
            return s.balance == 0 ? 0.0 : i == 0 ? 100.0 : s.percentOf(overduePart(s, i));
        });
    }
    valueUnder(total, kOverdueAmounts[0], Under(12, 2).aligned(Qt::AlignLeft),
               [&figures] { return QString::number(figures.customers.size()); });

    setTextPage(132, {gParams.CompanyName, title(), cutOffLine()}, 110);
}

bool TrptDiasVencidos::Load()
{
    m_figures = CustomersOverdue(*dmGlobal->AdsLocal(), m_selection, m_days, m_cutOff, m_periodStart);
    for (const OverdueCustomer& c : m_figures.customers)
        for (const OverdueLine& l : c.lines)
            if (l.prints())
                WriteCustomer(addRow(), c.customer)
                    .set("TIDOMFC", l.type, "NUDOMFC", l.number, "VCTOMFC", l.due, "REFEMFC", l.reference, "VALOMFC",
                         l.balance, "PorVencer", l.notDue, "Vencido_1", l.overdue, "TotSaldo", c.paper.balance,
                         "TotPorVencer", c.paper.notDue, "TotVencido", c.paper.overdue);
    return true;
}

} // namespace zav
