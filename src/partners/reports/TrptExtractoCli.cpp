#include "partners/reports/TrptExtractoCli.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"

#include <QLocale>

namespace zav {

TrptExtractoCli::TrptExtractoCli(const CustomerSelection& selection, const QDate& from, const QDate& to,
                                 const QString& account)
    : GroupedReport(QStringLiteral("Extracto Movimiento Cuenta"), Style::receivables()), m_selection(selection),
      m_from(from), m_to(to), m_account(account)
{
    setObjectName(QStringLiteral("rptExtractoCli"));
    setDraftLook(true);
    const QString cutOffLine = QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat);
    setCutOffLine(cutOffLine);
    report::PageSetup setup = Reporte().pageSetup();
    setup.setMarginsMm(QMarginsF(10, 15, 10, 15));
    Reporte().setPageSetup(setup);
    // The twin lists the amounts before the voucher; the balance prints on
    // the day's total.
    setColumns({Column("FECHA", "MesDia", Kind::Text, 12, 5), Column("FT", "FNTEMVK", Kind::Text, 8, 2),
                Column("CMPBTE", "CBTEMVK", Kind::Text, 16, 6).at(-1, 43),
                Column("DESCRIPCION", "DESCMVK", Kind::Text, 62, 36),
                Column("TERCERO", "NITBMVK", Kind::Text, 24, 20),
                Column("DEBITOS", "VRDBMVK", Kind::Amount, 25, 16).at(-1, 9),
                Column("CREDITOS", "VRCRMVK", Kind::Amount, 25, 16).twin("CREDITO").at(-1, 26),
                Column("SALDO", "Saldo", Kind::Amount, pageWidthMm() - 172, 18).at(-1, 108)});

    Level& customer = addGroup(kPartyCode);
    const Bands head = customer.header(28, 6);
    customer.startPage();
    partyBlock(head, PartyBlock::customer(false), 0, 0);
    paperLabel(head.paper, QRectF(0, 16, 40, 5), QStringLiteral("SALDO ANTERIOR"));
    paperValue(head.paper, QRectF(40, 16, 40, 5), [](const report::ReportContext& c) {
        return QVariant(report::DisplayFormat::formatFloat(c.value(QStringLiteral("SDANMCL")).toDouble(),
                                                           QStringLiteral("$###,###.##")));
    });
    textLabel(head.text, 3, 0, 0, QStringLiteral("SALDO ANTERIOR"));
    textField(head.text, 3, 15, 18, QStringLiteral("SDANMCL"), Kind::Amount);
    captions(head, 22, 5);

    // The day's debits and credits and the balance after the day.
    Level& day = addGroup(QStringLiteral("FECHMVK"));
    const Bands dayFoot = day.footer(6, 1);
    paperLabel(dayFoot.paper, QRectF(36, 0, 62, 5), QStringLiteral("Total Dia ----------------------->"));
    textLabel(dayFoot.text, 0, 50, 0, QStringLiteral("Total Dia ----------------------->"));
    sumsUnder(dayFoot, {QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK")}, Under(0, 0));
    fieldUnder(dayFoot, QStringLiteral("Saldo"), QStringLiteral("SaldoDia"), Under(0, 0));

    const Bands foot = customer.footer(6, 2);
    paperLabel(foot.paper, QRectF(36, 0, 40, 5), QStringLiteral("SALDO ACTUAL"));
    paperField(foot.paper, QRectF(76, 0, 46, 5), QStringLiteral("SDACMCL"), Kind::Amount);
    textLabel(foot.text, 0, 50, 0, QStringLiteral("SALDO ACTUAL"));
    sumsUnder(foot, {QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK")}, Under(0, 0));
    fieldUnder({nullptr, foot.text}, QStringLiteral("Saldo"), QStringLiteral("SaldoCalculado"), Under::text(0));
    textValue(foot.text, 1, 50, 24, [](const report::ReportContext& c) {
        return QVariant(c.value(QStringLiteral("Revisar")).toBool() ? QStringLiteral("****** To Check ******")
                                                                    : QString());
    });

    setTextPage(132, {gParams.CompanyName, QStringLiteral("EXTRACTO MOVIMIENTO CUENTA"), cutOffLine}, 110, 2);
}

bool TrptExtractoCli::Load()
{
    for (const ExtractCustomer& c :
         CustomerExtract(*dmGlobal->AdsLocal(), m_selection, m_from, m_to, m_account)) {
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
                Row row = addRow();
                WriteCustomer(row, c.customer);
                row.set(QStringLiteral("FECHMVK"), m.date)
                    .set(QStringLiteral("MesDia"), MonthDay(m.date))
                    .set(QStringLiteral("FNTEMVK"), m.source)
                    .set(QStringLiteral("CBTEMVK"), m.voucher)
                    .set(QStringLiteral("DESCMVK"), m.description)
                    .set(QStringLiteral("NITBMVK"), m.thirdParty)
                    .set(QStringLiteral("VRDBMVK"), m.debit)
                    .set(QStringLiteral("VRCRMVK"), m.credit)
                    .set(QStringLiteral("SaldoDia"), running)
                    .set(QStringLiteral("SDANMCL"), c.opening)
                    .set(QStringLiteral("SDACMCL"), c.closing)
                    .set(QStringLiteral("SaldoCalculado"), c.computedClosing())
                    .set(QStringLiteral("Revisar"), c.toCheck());
            }
        }
    }
    return true;
}

} // namespace zav
