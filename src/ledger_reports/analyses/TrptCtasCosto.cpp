/*
 * Prints the movements of each account split by cost centre, with opening balance, debits, credits
 * and new balance for both levels. RunAnalysis settles the dates and computes the figures, the
 * constructor lays out the bands, and Load writes rows that repeat the finished figures of their
 * account and centre beside each line. Headings and footers show those repeated values, while the
 * final summary adds up the lines. Two flags on the rows decide, during printing, whether a detail
 * line or a centre's total appears.
 */
#include "ledger_reports/analyses/TrptCtasCosto.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

namespace zav {

namespace {

const QString kCentreAccount = QStringLiteral("CDGOCTA");
const QString kCentreCode = QStringLiteral("CDGOCCTO");
// A centre without lines is a row that prints only its heading and total.
const QString kCentreNoLine = QStringLiteral("SINLINEA");
// Holds the centre's printsFooter() answer, the same on all its rows, so the footer can decide
// from whichever of them is current.
const QString kCentreFooter = QStringLiteral("PIECENTRO");

} // namespace

QString TrptCtasCosto::TitleFor(const QDate& from, const QDate& to)
{
    return QStringLiteral("Movimiento Por Centro Costo/Cuenta entre ") + ShortDateCaption(from) +
           QStringLiteral(" y ") + ShortDateCaption(to);
}

// The title takes its dates from the figures, so a caller has to compute them before creating the
// report.
TrptCtasCosto::TrptCtasCosto(const CostCentreAnalysis& figures)
    : GroupedReport(TitleFor(figures.from, figures.to), Style::ledger()), m_figures(figures)
{
    setObjectName(QStringLiteral("rptCtasCosto"));
    setMargins(QMarginsF(10, 15, 10, 15));
    setColumns({Column("Fecha", "FECHMVK", Kind::Date, 18, 10),
                Column(QString::fromUtf8("Descripción"), "DESCMVK", Kind::Text, 48, 24),
                Column("Comprobante", "Comprobante", Kind::Text, 26, 14),
                Column("Saldo Anterior", "SALDOANT", Kind::Amount, 26, 14).twin("Saldo Inicial"),
                Column(QString::fromUtf8("Mov. Débito"), "VRDBMVK", Kind::Amount, 26, 14).twin("Debito"),
                Column(QString::fromUtf8("Mov. Crédito"), "VRCRMVK", Kind::Amount, 26, 14).twin("Credito"),
                Column("Saldo ", "NVOSALDO", Kind::Amount, 26, 14).twin("Nvosaldo")});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    // Account is the outer group and centre the inner one, although the title names the centre
    // first.
    Level& account = addGroup(kCentreAccount);
    const Bands accountHead = account.header(12, 2);
    label(accountHead, QRectF(0, 1, 20, 5), 0, 0, QStringLiteral("Cuenta"), {}, true);
    paperField(accountHead.paper, QRectF(20, 1, 30, 5), kCentreAccount, Kind::Text, true);
    paperField(accountHead.paper, QRectF(50, 1, 100, 5), QStringLiteral("NOMBCTA"), Kind::Text, true);
    textField(accountHead.text, 0, 8, 20, kCentreAccount);
    textField(accountHead.text, 0, 29, 40, QStringLiteral("NOMBCTA"));
    // Belongs to the account's heading, so it stands once above that account's centres and is not
    // repeated with each.
    label(accountHead, QRectF(5, 6, 30, 5), 1, 2, QStringLiteral("Centro Costo :"));

    Level& centre = addGroup(kCentreCode);
    const Bands centreHead = centre.header(6, 1);
    paperField(centreHead.paper, QRectF(5, 1, 12, 5), kCentreCode);
    paperField(centreHead.paper, QRectF(18, 1, 60, 5), QStringLiteral("NOMBCCTO"));
    textField(centreHead.text, 0, 2, 4, kCentreCode);
    textField(centreHead.text, 0, 7, 30, QStringLiteral("NOMBCCTO"));
    // SALDOANT only gives the column here; the value is SaldoMes. Load sets neither SALDOANT nor
    // NVOSALDO on the rows, so balances appear in headings and totals and not on the detail lines.
    fieldUnder(centreHead, QStringLiteral("SALDOANT"), QStringLiteral("SaldoMes"), Under(1, 0).zeros());

    const Bands centreFoot = centre.footer(7, 1);
    const report::ReportValueFn total = [](const report::ReportContext& c) {
        return QVariant(QStringLiteral("Total ") + c.value(QStringLiteral("NOMBCCTO")).toString());
    };
    paperValue(centreFoot.paper, QRectF(5, 1, 80, 5), total, true);
    textValue(centreFoot.text, 0, 2, 40, [](const report::ReportContext& c) {
        return QVariant(QStringLiteral("Total Centro Costo ") + c.value(QStringLiteral("NOMBCCTO")).toString());
    });
    // Each pair is the column to stand under and the field to print, so CtoDebitos goes under
    // VRDBMVK. The values are already totals and must not be summed over the rows: a centre with
    // three lines and debits of 500 carries 500 on each, and a sum would give 1500.
    const char* const centreSums[][2] = {{"SALDOANT", "SaldoMes"},
                                         {"VRDBMVK", "CtoDebitos"},
                                         {"VRCRMVK", "CtoCreditos"},
                                         {"NVOSALDO", "CtoNuevo"}};
    for (const auto& s : centreSums)
        fieldUnder(centreFoot, QString::fromLatin1(s[0]), QString::fromLatin1(s[1]), Under(1, 0).zeros().bolded());

    const Bands accountFoot = account.footer(8, 2);
    label(accountFoot, QRectF(0, 1, 25, 5), 0, 0, QStringLiteral("Total Cuenta"), {}, true);
    paperField(accountFoot.paper, QRectF(25, 1, 60, 5), QStringLiteral("NOMBCTA"), Kind::Text, true);
    // Same pairing for the account, whose fields Load repeats on the rows of all its centres.
    const char* const accountSums[][2] = {{"SALDOANT", "CtaSaldo"},
                                          {"VRDBMVK", "CtaDebitos"},
                                          {"VRCRMVK", "CtaCreditos"},
                                          {"NVOSALDO", "CtaNuevo"}};
    for (const auto& s : accountSums)
        fieldUnder(accountFoot, QString::fromLatin1(s[0]), QString::fromLatin1(s[1]), Under(1, 0).zeros().bolded());

    const Bands total2 = summary(8, 2);
    // Only debits and credits are summed, straight from the lines. The row of a centre without
    // lines sets neither field, so it adds nothing.
    sumsUnder(total2, {QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK")}, Under(1, 1).zeros().bolded());

    // A centre's row without a line prints no detail; a centre with nothing
    // at all prints no total.
    const auto line = [](report::ReportBand&, report::ReportContext& c) {
        // Load sets this flag only on the row of a centre without lines; on the others the unset
        // value reads as false and the line prints.
        return !c.value(kCentreNoLine).toBool();
    };
    DetailBand1->setBeforePrint(line);
    textDetail()->setBeforePrint(line);
    const auto footer = [](report::ReportBand&, report::ReportContext& c) {
        return c.value(kCentreFooter).toBool();
    };
    // Paper and text get the same test, so both versions leave out the same totals.
    centreFoot.paper->setBeforePrint(footer);
    centreFoot.text->setBeforePrint(footer);

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(qrlTitulo)});
}

bool TrptCtasCosto::Load()
{
    for (const AccountCentreLines& a : std::as_const(m_figures.accounts))
        for (const CentreLines& c : a.centres) {
            // Fills in what the rows of a centre have in common, so that headings and footers find
            // their values on any of them. It returns the row, which lets each call below go on
            // with the fields of its own line.
            const auto write = [&](Row row) {
                row.set(kCentreAccount, a.account, "NOMBCTA", a.name, "CtaSaldo", a.opening, "CtaDebitos", a.debits)
                    .set("CtaCreditos", a.credits, "CtaNuevo", a.newBalance(), kCentreCode, c.centre, "NOMBCCTO",
                         c.name)
                    .set("SaldoMes", c.opening, "CtoDebitos", c.debits, "CtoCreditos", c.credits, "CtoNuevo",
                         c.newBalance())
                    .set(kCentreFooter, c.printsFooter());
                return row;
            };
            // Without a row the centre would form no group, and its heading and opening balance
            // would be lost. A centre with an opening of 1000 and no lines gets this single
            // flagged row, while one with three lines gets three rows and no flag.
            if (c.lines.isEmpty())
                write(addRow()).set(kCentreNoLine, true);
            for (const AnalysisLine& l : c.lines)
                write(addRow()).set("FECHMVK", l.date, "DESCMVK", l.description, "Comprobante", l.voucher())
                    .set("VRDBMVK", l.debit, "VRCRMVK", l.credit);
        }
    return true;
}

TfrmPreview* TrptCtasCosto::RunAnalysis(const CodeSpan& accounts, const CodeSpan& centres, const QDate& from,
                                        const QDate& to)
{
    // Dates not given: the session's period.
    const bool given = from.isValid() && to.isValid();
    // The dates stand or fall together: if only one is valid it is dropped as well, and both ends
    // come from the session's period.
    const QDate first = given ? from : gParams.PeriodStart;
    const QDate last = given ? to : gParams.PeriodEnd;
    CostCentreAnalysis figures;
    {
        // Covers only the calculation; the pointer is back to normal when the preview starts.
        HourglassCursor hourglass;
        figures = AccountCostCentreAnalysis(*dmGlobal->AdsLocal(), accounts, centres, first, last,
                                            gParams.ValueDecimals);
    }
    return Run(std::make_unique<TrptCtasCosto>(figures), QStringLiteral("Error al generar el reporte"), false);
}

} // namespace zav
