#include "partners/reports/TrptExtractoCli.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/DisplayFormat.h"

#include <QLocale>

namespace zav {

TrptExtractoCli::TrptExtractoCli(const CustomerSelection& selection, const QDate& from, const QDate& to,
                                 const QString& account)
    : GroupedReport("Extracto Movimiento Cuenta", Style::receivables()), m_selection(selection), m_from(from), m_to(to),
      m_account(account)
{
    setObjectName("rptExtractoCli");
    setDraftLook(true);
    setCutOffLine(QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat));
    setMargins(QMarginsF(10, 15, 10, 15));
    // The twin lists the amounts before the voucher; the balance prints on
    // the day's total.
    setColumns({Column("FECHA", "MesDia", Kind::Text, 12, 5), Column("FT", "FNTEMVK", Kind::Text, 8, 2),
                Column("CMPBTE", "CBTEMVK", Kind::Text, 16, 6).at(-1, 43),
                Column("DESCRIPCION", "DESCMVK", Kind::Text, 62, 36), Column("TERCERO", "NITBMVK", Kind::Text, 24, 20),
                Column("DEBITOS", "VRDBMVK", Kind::Amount, 25, 16).at(-1, 9),
                Column("CREDITOS", "VRCRMVK", Kind::Amount, 25, 16).twin("CREDITO").at(-1, 26),
                Column("SALDO", "Saldo", Kind::Amount, pageWidthMm() - 172, 18).at(-1, 108)});

    Level& customer = addGroup(kPartyCode);
    const Bands head = customer.header(28, 6);
    customer.startPage();
    partyBlock(head, PartyBlock::customer(false), 0, 0);
    label(head, QRectF(0, 16, 40, 5), 3, 0, "SALDO ANTERIOR");
    paperValue(head.paper, QRectF(40, 16, 40, 5), [](const report::ReportContext& c) {
        return report::DisplayFormat::formatFloat(c.value("SDANMCL").toDouble(), "$###,###.##");
    });
    textField(head.text, 3, 15, 18, "SDANMCL", Kind::Amount);
    captions(head, 22, 5);

    // The day's debits and credits and the balance after the day.
    const Bands dayFoot = addGroup("FECHMVK").footer(6, 1);
    label(dayFoot, QRectF(36, 0, 62, 5), 0, 50, "Total Dia ----------------------->");
    sumsUnder(dayFoot, {"VRDBMVK", "VRCRMVK"}, Under(0, 0));
    fieldUnder(dayFoot, "Saldo", "SaldoDia", Under(0, 0));

    const Bands foot = customer.footer(6, 2);
    label(foot, QRectF(36, 0, 40, 5), 0, 50, "SALDO ACTUAL");
    paperField(foot.paper, QRectF(76, 0, 46, 5), "SDACMCL", Kind::Amount);
    sumsUnder(foot, {"VRDBMVK", "VRCRMVK"}, Under(0, 0));
    fieldUnder({nullptr, foot.text}, "Saldo", "SaldoCalculado", Under::text(0));
    textField(foot.text, 1, 50, 24, "Revisar");

    setTextPage(132, {gParams.CompanyName, "EXTRACTO MOVIMIENTO CUENTA", cutOffLine()}, 110, 2);
}

bool TrptExtractoCli::Load()
{
    for (const ExtractCustomer& c : CustomerExtract(*dmGlobal->AdsLocal(), m_selection, m_from, m_to, m_account)) {
        double running = c.opening;
        for (qsizetype i = 0; i < c.movements.size();) {
            // The balance after the day rides on each of its movements.
            qsizetype end = i;
            double dayDebits = 0, dayCredits = 0;
            for (; end < c.movements.size() && c.movements[end].date == c.movements[i].date; ++end) {
                dayDebits += c.movements[end].debit;
                dayCredits += c.movements[end].credit;
            }
            running += dayDebits - dayCredits;
            for (; i < end; ++i) {
                const ExtractMovement& m = c.movements[i];
                WriteCustomer(addRow(), c.customer)
                    .set("FECHMVK", m.date, "MesDia", MonthDay(m.date), "FNTEMVK", m.source, "CBTEMVK", m.voucher,
                         "DESCMVK", m.description, "NITBMVK", m.thirdParty, "VRDBMVK", m.debit, "VRCRMVK", m.credit,
                         "SaldoDia", running, "SDANMCL", c.opening, "SDACMCL", c.closing, "SaldoCalculado",
                         c.computedClosing(), "Revisar", c.toCheck() ? "****** To Check ******" : "");
            }
        }
    }
    return true;
}

} // namespace zav
