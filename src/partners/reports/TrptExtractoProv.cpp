#include "partners/reports/TrptExtractoProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportText.h"

#include <QLocale>

namespace zav {

namespace {

// The twin's amounts, whatever the session's currency.
const QString kPrvExtractTextMask = "$ ###,##0.00";

} // namespace

TrptExtractoProv::TrptExtractoProv(const PartnerFilter& suppliers, const QDate& from, const QDate& to,
                                   const AccountRange& accounts)
    : GroupedReport("Extracto Cuenta Proveedor", Style::payables()), m_suppliers(suppliers), m_from(from), m_to(to),
      m_accounts(accounts)
{
    setObjectName("rptExtractoProv");
    setDraftLook(true);
    setCutOffLine("Fecha Corte " + QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat));
    ColumnHeaderBand1->setEnabled(false);
    // Paper shows the month and day and the account; the twin the whole
    // date and the third party.
    setColumns({Column("FECHA", "MesDia", Kind::Text, 12, 0), Column("FECHA", "FECHMVK", Kind::Date, 0, 10),
                Column("FT", "FNTEMVK", Kind::Text, 8, 2), Column("CMPBTE", "CBTEMVK", Kind::Text, 16, 6).twin("CMPTE"),
                Column("DESCRIPCION", "DESCMVK", Kind::Text, 60, 36), Column("TERCERO", "NITBMVK", Kind::Text, 0, 20),
                Column("CUENTA ", "CDGOCTA", Kind::Text, 22, 0),
                Column("DEBITOS", "VRDBMVK", Kind::Amount, 25, 16).twinMasked(kPrvExtractTextMask),
                Column("CREDITOS", "VRCRMVK", Kind::Amount, 25, 16).twinMasked(kPrvExtractTextMask),
                Column("SALDO", "Saldo", Kind::Amount, 27, 18).twinMasked(kPrvExtractTextMask)});

    Level& supplier = addGroup(kPartyCode);
    const Bands head = supplier.header(24, 7);
    supplier.startPage();
    partyBlock({head.paper, nullptr}, PartyBlock::supplier({}, {}, {}), 1, 0);
    partyBlock({nullptr, head.text}, PartyBlock::supplier("PROVEEDOR", "DIRECCION", "TELEFONOS"), 0, 1);
    paperLabel(head.paper, QRectF(130, 1, 30, 4), "SALDO ANTERIOR", true);
    paperField(head.paper, QRectF(160, 1, 35, 4), "SDANMPR", Kind::Amount, true);
    textLabel(head.text, 1, 80, 15, "SALDO ANTERIOR");
    textField(head.text, 1, 96, 20, "SDANMPR", Kind::Amount, kPrvExtractTextMask);
    captions(head, 18, 5);

    // The day's totals print on paper only.
    const Bands dayFoot = addGroup("Dia").footer(5, 0);
    paperLabel(dayFoot.paper, QRectF(36, 0.5, 60, 4), "Total Día ----------------------->");
    sumsUnder(dayFoot, {"VRDBMVK", "VRCRMVK"}, Under(0.5));
    fieldUnder(dayFoot, "Saldo", "DiaSaldo", Under(0.5));

    // The twin closes a supplier whose lines moved anything, then the next
    // supplier starts a page.
    const Bands foot = supplier.footer(12, 4);
    paperLabel(foot.paper, QRectF(36, 1, 60, 4), "SALDO ACTUAL", true);
    sumsUnder({foot.paper, nullptr}, {"VRDBMVK", "VRCRMVK"}, Under(1).bolded());
    fieldUnder({foot.paper, nullptr}, "Saldo", "SaldoFinal", Under(1).bolded());
    paperField(foot.paper, QRectF(118, 6, 77, 4), "Revisar", Kind::Text, true)->setAlignment(Qt::AlignRight);
    textLabel(foot.text, 0, 21, 45, "TOTAL DIA -------------------------------->");
    sumsUnder({nullptr, foot.text}, {"VRDBMVK", "VRCRMVK"}, Under::text(0));
    fieldUnder({nullptr, foot.text}, "Saldo", "SaldoFinal", Under::text(0));
    textLabel(foot.text, 1, 21, 45, "SALDO ACTUAL");
    fieldUnder({nullptr, foot.text}, "Saldo", "SDACMPR", Under::text(1));
    textField(foot.text, 2, 21, 45, "TextoRevisar");
    foot.text->setBeforePrint([](report::ReportBand&, report::ReportContext& context) {
        return context.value("TotDebitos").toDouble() != 0 || context.value("TotCreditos").toDouble() != 0;
    });

    setTextPage(132, {gParams.CompanyName, cutOffLine(), "EXTRACTO CUENTA PROVEEDOR"});
}

bool TrptExtractoProv::Load()
{
    for (const SupplierExtract& e : SupplierExtracts(*dmGlobal->AdsLocal(), m_suppliers, m_from, m_to, m_accounts)) {
        double running = e.opening;
        for (qsizetype i = 0; i < e.lines.size(); ++i) {
            const ExtractLine& l = e.lines[i];
            running += l.debit - l.credit;
            // The balance after the day rides on each of its lines.
            double dayBalance = running;
            for (qsizetype j = i + 1; j < e.lines.size() && e.lines[j].date == l.date; ++j)
                dayBalance += e.lines[j].debit - e.lines[j].credit;
            WriteSupplier(addRow(), e.supplier)
                .set("Dia", QString(e.supplier.code + QLatin1Char('|') + l.date.toString(Qt::ISODate)), "FECHMVK",
                     l.date, "MesDia", l.date.toString("MM-dd"), "FNTEMVK", l.source, "CBTEMVK", l.voucher, "DESCMVK",
                     l.description, "CDGOCTA", l.account, "NITBMVK", l.thirdParty, "VRDBMVK", l.debit, "VRCRMVK",
                     l.credit, "DiaSaldo", dayBalance, "SDANMPR", e.opening, "SDACMPR", e.closing, "TotDebitos",
                     e.debits, "TotCreditos", e.credits, "SaldoFinal", e.balance(), "Revisar",
                     e.needsReview() ? "****** Revisar  ******" : "", "TextoRevisar",
                     e.needsReview() ? "****** Revisar ******" : "");
        }
    }
    return true;
}

} // namespace zav
