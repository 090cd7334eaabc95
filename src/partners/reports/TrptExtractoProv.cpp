/*
 * Prints supplier account extracts with opening balance, movements and closing figures, on paper
 * with totals per day and as a text twin without them. The constructor builds both layouts against
 * one shared row source, and each supplier starts a page. Load turns every movement into a row
 * that also carries the figures of its day and its supplier, so the footers only print fields.
 * Preview loads, stops with a message when there are no rows and otherwise passes the report on.
 * Draft mode is applied just before printing.
 */
#include "partners/reports/TrptExtractoProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/PayablesPrintKit.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace PayablesPrint;

namespace {

const QString kPrvExtractTitle = QStringLiteral("Extracto Cuenta Proveedor");
const QString kPrvExtractReview = QStringLiteral("****** Revisar  ******");
// The twin's amounts, whatever the session's currency.
const QString kPrvExtractTextMask = QStringLiteral("$ ###,##0.00");
constexpr int kPrvExtractTextColumns = 132;

// After the supplier's fields come 19 names that Load fills by position. Revisar and TextoRevisar
// carry the review mark in two wordings, the first for paper and the second for the twin; both are
// empty when no review is needed.
QStringList prvExtractRowFields()
{
    return SupplierFields() +
           QStringList{QStringLiteral("SDANMPR"),     QStringLiteral("SDACMPR"),    QStringLiteral("FECHMVK"),
                       QStringLiteral("MesDia"),      QStringLiteral("FNTEMVK"),    QStringLiteral("CBTEMVK"),
                       QStringLiteral("DESCMVK"),     QStringLiteral("CDGOCTA"),    QStringLiteral("NITBMVK"),
                       QStringLiteral("VRDBMVK"),     QStringLiteral("VRCRMVK"),    QStringLiteral("DiaDebitos"),
                       QStringLiteral("DiaCreditos"), QStringLiteral("DiaSaldo"),   QStringLiteral("TotDebitos"),
                       QStringLiteral("TotCreditos"), QStringLiteral("SaldoFinal"), QStringLiteral("Revisar"),
                       QStringLiteral("TextoRevisar")};
}

// The date alone would not do as a key: when the last movement of one supplier and the first of
// the next share a date, the key still has to change. With the code in front, P1 and P2 on the
// same day give two different keys.
QVariant prvExtractDayKey(const report::ReportContext& context)
{
    return QVariant(context.value(QStringLiteral("CDGOPRV")).toString() + QLatin1Char('|') +
                    context.value(QStringLiteral("FECHMVK")).toDate().toString(Qt::ISODate));
}

} // namespace

TrptExtractoProv::TrptExtractoProv(const PartnerFilter& suppliers, const QDate& from, const QDate& to,
                                   const AccountRange& accounts)
    : m_suppliers(suppliers), m_from(from), m_to(to), m_accounts(accounts),
      m_rows(std::make_unique<report::MemoryDataSource>(prvExtractRowFields()))
{
    setObjectName(QStringLiteral("rptExtractoProv"));
    qrlTitulo->setCaption(kPrvExtractTitle);
    // Set before buildText runs, because that reads this caption for the twin's page header.
    lblFechaCorte->setCaption(QStringLiteral("Fecha Corte ") +
                              QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat));
    Reporte().setTag(1);
    buildGraphic();
    buildText();
}

TrptExtractoProv::~TrptExtractoProv() = default;

void TrptExtractoProv::buildGraphic()
{
    report::Report& r = Reporte();
    r.setDataSource(m_rows.get());
    const QString mask = gParams.ValueFormat;
    // The captions belong to the supplier's header, so the general column header is switched off.
    ColumnHeaderBand1->setEnabled(false);

    report::ReportGroup* supplier = r.addGroup(DetailBand1, QStringLiteral("CDGOPRV"));
    report::ReportBand* head = r.addGroupHeader(supplier, 24);
    head->setName(QStringLiteral("GroupHeaderProveedor"));
    head->setForceNewPage(true);
    SupplierBlock(head, 1);
    Label(head, 130, 1, 30, QStringLiteral("SALDO ANTERIOR"), true);
    Field(head, 160, 1, 35, QStringLiteral("SDANMPR"), mask, true);
    // The captions stand at 18 of the header's 24, under the supplier's block and the opening
    // balance. The columns run without gaps from 0 to 195, which is also where the opening balance
    // and the review mark end.
    const double y = 18;
    Label(head, 0, y, 12, QStringLiteral("FECHA"), true);
    Label(head, 12, y, 8, QStringLiteral("FT"), true);
    Label(head, 20, y, 16, QStringLiteral("CMPBTE"), true);
    Label(head, 36, y, 60, QStringLiteral("DESCRIPCION"), true);
    Label(head, 96, y, 22, QStringLiteral("CUENTA "), true);
    Label(head, 118, y, 25, QStringLiteral("DEBITOS"), true, Qt::AlignRight);
    Label(head, 143, y, 25, QStringLiteral("CREDITOS"), true, Qt::AlignRight);
    Label(head, 168, y, 27, QStringLiteral("SALDO"), true, Qt::AlignRight);

    // The detail line stops at CREDITOS; the SALDO column is filled only by the footers of the day
    // and of the supplier.
    DetailBand1->setHeight(4.5);
    Field(DetailBand1, 0, 0, 12, QStringLiteral("MesDia"));
    Field(DetailBand1, 12, 0, 8, QStringLiteral("FNTEMVK"));
    Field(DetailBand1, 20, 0, 16, QStringLiteral("CBTEMVK"));
    Field(DetailBand1, 36, 0, 60, QStringLiteral("DESCMVK"));
    Field(DetailBand1, 96, 0, 22, QStringLiteral("CDGOCTA"));
    Field(DetailBand1, 118, 0, 25, QStringLiteral("VRDBMVK"), mask);
    Field(DetailBand1, 143, 0, 25, QStringLiteral("VRCRMVK"), mask);

    report::ReportGroup* day = r.addGroup(DetailBand1, prvExtractDayKey);
    report::ReportBand* dayFoot = r.addGroupFooter(day, 5);
    dayFoot->setName(QStringLiteral("GroupFooterDia"));
    Label(dayFoot, 36, 0.5, 60, QString::fromUtf8("Total Día ----------------------->"));
    Field(dayFoot, 118, 0.5, 25, QStringLiteral("DiaDebitos"), mask);
    Field(dayFoot, 143, 0.5, 25, QStringLiteral("DiaCreditos"), mask);
    // The balance after the day's last movement, the same on each row of the day.
    Field(dayFoot, 168, 0.5, 27, QStringLiteral("DiaSaldo"), mask);

    report::ReportBand* foot = r.addGroupFooter(supplier, 12);
    foot->setName(QStringLiteral("GroupFooterProveedor"));
    Label(foot, 36, 1, 60, QStringLiteral("SALDO ACTUAL"), true);
    Field(foot, 118, 1, 25, QStringLiteral("TotDebitos"), mask, true);
    Field(foot, 143, 1, 25, QStringLiteral("TotCreditos"), mask, true);
    // Shows balance() of the extract. The twin's footer prints it too and adds the extract's
    // closing balance in the row below.
    Field(foot, 168, 1, 27, QStringLiteral("SaldoFinal"), mask, true);
    Field(foot, 118, 6, 77, QStringLiteral("Revisar"), {}, true)->setAlignment(Qt::AlignRight);
}

void TrptExtractoProv::buildText()
{
    // Amounts are written "$ 0,00" on this twin: zero ones print blank too.
    const auto blankZero = [](QString& value) {
        // The hook sees the formatted text, not the number, and clears only an exact match, so "$
        // 10.00" stays. Both decimal signs are covered. The strings follow kPrvExtractTextMask: a
        // new mask there needs new strings here, or zeros would print again.
        if (value == QLatin1String("$ 0,00") || value == QLatin1String("$ 0.00"))
            value.clear();
    };
    report::TextReport& t = Rpt_Texto();
    t.setDataSource(m_rows.get());
    TextPageHeader(t, kPrvExtractTextColumns, QStringLiteral("EXTRACTO CUENTA PROVEEDOR"), gParams.CompanyName,
                   lblFechaCorte->caption());
    report::ReportBand* detail = t.addBand(report::BandKind::Detail, 1);
    // No day group here: the twin lists the movements straight through and closes only per
    // supplier.
    report::ReportGroup* supplier = t.addGroup(detail, QStringLiteral("CDGOPRV"));
    report::ReportBand* head = t.addGroupHeader(supplier, 7);
    TextLabel(head, 1, 0, 10, QStringLiteral("PROVEEDOR"));
    TextField(head, 1, 11, 10, QStringLiteral("CDGOPRV"));
    TextField(head, 1, 22, 35, QStringLiteral("NOMBPRV"));
    TextLabel(head, 1, 80, 15, QStringLiteral("SALDO ANTERIOR"));
    TextField(head, 1, 96, 20, QStringLiteral("SDANMPR"), kPrvExtractTextMask)->setPrintHook(blankZero);
    TextLabel(head, 2, 0, 10, QStringLiteral("DIRECCION"));
    TextField(head, 2, 11, 35, QStringLiteral("DIR1MPR"));
    TextField(head, 2, 47, 35, QStringLiteral("DIR2MPR"));
    TextField(head, 2, 83, 35, QStringLiteral("DIR3MPR"));
    TextLabel(head, 3, 0, 10, QStringLiteral("TELEFONOS"));
    TextField(head, 3, 11, 33, QStringLiteral("Telefonos"));
    TextField(head, 3, 47, 2, QStringLiteral("TIIDMPR"));
    TextField(head, 3, 50, 20, QStringLiteral("NUIDMPR"));
    // Row 5 of 7, which leaves a blank row above the captions and another before the first
    // movement.
    TextLabel(head, 5, 0, 10, QStringLiteral("FECHA"));
    TextLabel(head, 5, 11, 2, QStringLiteral("FT"));
    TextLabel(head, 5, 14, 6, QStringLiteral("CMPTE"));
    TextLabel(head, 5, 21, 36, QStringLiteral("DESCRIPCION"));
    TextLabel(head, 5, 58, 20, QStringLiteral("TERCERO"));
    TextLabel(head, 5, 79, 16, QStringLiteral("DEBITOS"))->setAlignment(Qt::AlignRight);
    TextLabel(head, 5, 96, 16, QStringLiteral("CREDITOS"))->setAlignment(Qt::AlignRight);
    TextLabel(head, 5, 113, 18, QStringLiteral("SALDO"))->setAlignment(Qt::AlignRight);

    // The full date under DateMask, where the paper prints only month and day.
    TextField(detail, 0, 0, 10, QStringLiteral("FECHMVK"), DateMask());
    TextField(detail, 0, 11, 2, QStringLiteral("FNTEMVK"));
    TextField(detail, 0, 14, 6, QStringLiteral("CBTEMVK"));
    TextField(detail, 0, 21, 36, QStringLiteral("DESCMVK"));
    // The twin shows the third party in this column, the paper the account.
    TextField(detail, 0, 58, 20, QStringLiteral("NITBMVK"));
    TextField(detail, 0, 79, 16, QStringLiteral("VRDBMVK"), kPrvExtractTextMask)->setPrintHook(blankZero);
    TextField(detail, 0, 96, 16, QStringLiteral("VRCRMVK"), kPrvExtractTextMask)->setPrintHook(blankZero);

    // The footer closes a supplier whose lines moved anything, then the
    // next supplier starts a page.
    report::ReportBand* foot = t.addGroupFooter(supplier, 4);
    // TotDebitos and TotCreditos hold the sums of the whole supplier. Row 1 adds the closing
    // balance from the extract and row 2 the review mark, blank when there is none.
    TextLabel(foot, 0, 21, 45, QStringLiteral("TOTAL DIA -------------------------------->"));
    TextField(foot, 0, 79, 16, QStringLiteral("TotDebitos"), kPrvExtractTextMask)->setPrintHook(blankZero);
    TextField(foot, 0, 96, 16, QStringLiteral("TotCreditos"), kPrvExtractTextMask)->setPrintHook(blankZero);
    TextField(foot, 0, 113, 18, QStringLiteral("SaldoFinal"), kPrvExtractTextMask)->setPrintHook(blankZero);
    TextLabel(foot, 1, 21, 45, QStringLiteral("SALDO ACTUAL"));
    TextField(foot, 1, 113, 18, QStringLiteral("SDACMPR"), kPrvExtractTextMask)->setPrintHook(blankZero);
    TextField(foot, 2, 21, 45, QStringLiteral("TextoRevisar"));
    // Debits and credits are tested separately and not by their difference: 50 against 50 leaves
    // the balance unchanged but still prints the footer. With both at zero the answer is false and
    // the footer is left out.
    foot->setBeforePrint([](report::ReportBand&, report::ReportContext& context) {
        return context.value(QStringLiteral("TotDebitos")).toDouble() != 0 ||
               context.value(QStringLiteral("TotCreditos")).toDouble() != 0;
    });
    head->setForceNewPage(true);
}

void TrptExtractoProv::Load(data::Connection& connection)
{
    // Suppliers without lines stay in m_extracts but add no rows, so neither report shows them.
    m_extracts = SupplierExtracts(connection, m_suppliers, m_from, m_to, m_accounts);
    m_rows->clear();
    for (const SupplierExtract& e : m_extracts) {
        const QVariantList supplier = SupplierValues(e.supplier);
        const QString review = e.needsReview() ? kPrvExtractReview : QString();
        double running = e.opening;
        double dayDebits = 0;
        double dayCredits = 0;
        for (qsizetype i = 0; i < e.lines.size(); ++i) {
            const ExtractLine& l = e.lines[i];
            // The day's figures ride on each of its lines; the day's footer
            // reads them from its last line.
            if (i == 0 || e.lines[i - 1].date != l.date)
                dayDebits = dayCredits = 0;
            // Sums of the day up to and including this line; debits raise the running balance and
            // credits lower it.
            dayDebits += l.debit;
            dayCredits += l.credit;
            running += l.debit - l.credit;
            double dayDebitsTotal = dayDebits;
            double dayCreditsTotal = dayCredits;
            double dayBalance = running;
            // Looks ahead to the end of the day, so that each row gets the full day's figures.
            // Example: opening 100, a debit of 50 and a credit of 30 on one date. The first row
            // has running 150 and adds the 30 ahead, giving 50, 30 and 120; the second has reached
            // 50, 30 and 120 by itself and finds nothing ahead. Lines must come ordered by date,
            // or a day would split in two.
            for (qsizetype j = i + 1; j < e.lines.size() && e.lines[j].date == l.date; ++j) {
                dayDebitsTotal += e.lines[j].debit;
                dayCreditsTotal += e.lines[j].credit;
                dayBalance += e.lines[j].debit - e.lines[j].credit;
            }
            m_rows->addRow(supplier +
                           QVariantList{e.opening, e.closing, l.date, l.date.toString(QStringLiteral("MM-dd")),
                                        l.source, l.voucher, l.description, l.account, l.thirdParty, l.debit, l.credit,
                                        dayDebitsTotal, dayCreditsTotal, dayBalance, e.debits, e.credits, e.balance(),
                                        review, e.needsReview() ? QStringLiteral("****** Revisar ******") : QString()});
        }
    }
}

TfrmPreview* TrptExtractoProv::Preview(std::unique_ptr<TrptExtractoProv> report)
{
    return RunPreviewCommand(kPrvExtractTitle, QStringLiteral("Error al imprimir el extracto\n"),
                             [&]() -> TfrmPreview* {
                                 report->Load(*dmGlobal->AdsLocal());
                                 // An empty preview would look like a failed print.
                                 if (report->m_rows->rowCount() == 0) {
                                     Dialogs::info(QStringLiteral("No hay información para imprimir"));
                                     return nullptr;
                                 }
                                 // Last use of the report here, since the move hands it over. The
                                 // early return above leaves it to be destroyed with this call.
                                 return PreviewAndKeep(std::move(report));
                             });
}

void TrptExtractoProv::ReporteBeforePrint(report::ReportContext& context)
{
    // The base class prepares the report first; draft mode is then applied to the paper report,
    // not to the twin.
    TfmMaestroReporte::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

} // namespace zav
