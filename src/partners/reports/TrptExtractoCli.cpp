/*
 * Prints account extracts per customer, on paper and as a text twin, from one row source with a
 * row per movement. The constructor lays out both reports; their cells are functions that fetch
 * named fields while printing. Load works out the day's figures and repeats them, with the
 * customer's, on each row, so no band adds anything up. Callers run Load first, which tells
 * whether there is anything to print, and then hand the report to Preview, which does not load by
 * itself.
 */
#include "partners/reports/TrptExtractoCli.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/ReceivablesPrintKit.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace report;

namespace {

const QString kCxcExtractTitle = QStringLiteral("Extracto Movimiento Cuenta");

// Per movement: its fields, the day's sums and the running balance after the
// day (read by the day footer from the day's last row), the customer's
// balances, sums and check mark.
QStringList cxcExtractRowFields()
{
    // CustomerRowFields heads the names as CustomerRowValues heads the values in Load, and the 17
    // names after it match the 17 values there one by one. A name inserted here without its value
    // in the same place would shift the fields behind it.
    return CustomerRowFields() +
           QStringList{QStringLiteral("FECHMVK"),        QStringLiteral("MesDia"),     QStringLiteral("FNTEMVK"),
                       QStringLiteral("CBTEMVK"),        QStringLiteral("DESCMVK"),    QStringLiteral("NITBMVK"),
                       QStringLiteral("VRDBMVK"),        QStringLiteral("VRCRMVK"),    QStringLiteral("DiaDebitos"),
                       QStringLiteral("DiaCreditos"),    QStringLiteral("SaldoDia"),   QStringLiteral("SDANMCL"),
                       QStringLiteral("SDACMCL"),        QStringLiteral("TotDebitos"), QStringLiteral("TotCreditos"),
                       QStringLiteral("SaldoCalculado"), QStringLiteral("Revisar")};
}

} // namespace

TrptExtractoCli::TrptExtractoCli(const CustomerSelection& selection, const QDate& from, const QDate& to,
                                 const QString& account)
    : m_selection(selection), m_from(from), m_to(to), m_account(account),
      m_rows(std::make_unique<MemoryDataSource>(cxcExtractRowFields()))
{
    setObjectName(QStringLiteral("rptExtractoCli"));
    // Both headings show the session's period end, not the end date passed to the constructor.
    const QString cutOffLine = QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat);
    qrlTitulo->setCaption(kCxcExtractTitle);
    lblFechaCorte->setCaption(cutOffLine);
    Report& r = Reporte();
    r.setTag(1);
    r.setDataSource(m_rows.get());
    PageSetup setup = r.pageSetup();
    setup.setMarginsMm(QMarginsF(10, 15, 10, 15));
    r.setPageSetup(setup);
    // Taken after the margins are set, because the SALDO column stretches to the right edge of
    // this printable area.
    const double width = setup.printableRectMm().width();

    // One table drives both the captions in the customer's header and the cells of the detail
    // line. Each column starts where the one before it ends: DEBITOS ends at 122 + 25 = 147, where
    // CREDITOS begins. SALDO has no value function, since a balance is printed per day and not per
    // movement.
    const struct
    {
        const char* caption;
        double x, w;
        ReportValueFn value;
        bool amount;
    } columns[] = {{"FECHA", 0, 12, FieldValue(QStringLiteral("MesDia")), false},
                   {"FT", 12, 8, FieldValue(QStringLiteral("FNTEMVK")), false},
                   {"CMPBTE", 20, 16, FieldValue(QStringLiteral("CBTEMVK")), false},
                   {"DESCRIPCION", 36, 62, FieldValue(QStringLiteral("DESCMVK")), false},
                   {"TERCERO", 98, 24, FieldValue(QStringLiteral("NITBMVK")), false},
                   {"DEBITOS", 122, 25, MoneyValue(QStringLiteral("VRDBMVK")), true},
                   {"CREDITOS", 147, 25, MoneyValue(QStringLiteral("VRCRMVK")), true},
                   {"SALDO", 172, width - 172, {}, true}};
    ReportGroup* customer = r.addGroup(DetailBand1, QStringLiteral("CDGOCLI"));
    ReportBand* head = r.addGroupHeader(customer, 28);
    // Each customer on a page of its own.
    head->setForceNewPage(true);
    LayCustomerBlock(head, width);
    head->addLabel(QRectF(0, 16, 40, 5), QStringLiteral("SALDO ANTERIOR"));
    head->addExpression(QRectF(40, 16, 40, 5), [](const ReportContext& c) {
        return QVariant(
            DisplayFormat::formatFloat(c.value(QStringLiteral("SDANMCL")).toDouble(), QStringLiteral("$###,###.##")));
    });
    for (const auto& c : columns) {
        auto* caption = head->addLabel(QRectF(c.x, 22, c.w, 5), QString::fromLatin1(c.caption));
        if (c.amount)
            caption->setAlignment(Qt::AlignRight);
        if (!c.value)
            continue;
        auto* value = DetailBand1->addExpression(QRectF(c.x, 0, c.w, 5), c.value);
        if (c.amount)
            value->setAlignment(Qt::AlignRight);
    }
    ReportGroup* day = r.addGroup(DetailBand1, QStringLiteral("FECHMVK"));
    // The three figures come ready from the row. They use the same x and width as the columns of
    // the detail line, so the day's totals line up under its movements.
    ReportBand* dayFoot = r.addGroupFooter(day, 6);
    dayFoot->addLabel(QRectF(36, 0, 62, 5), QStringLiteral("Total Dia ----------------------->"));
    dayFoot->addExpression(QRectF(122, 0, 25, 5), MoneyValue(QStringLiteral("DiaDebitos")))
        ->setAlignment(Qt::AlignRight);
    dayFoot->addExpression(QRectF(147, 0, 25, 5), MoneyValue(QStringLiteral("DiaCreditos")))
        ->setAlignment(Qt::AlignRight);
    dayFoot->addExpression(QRectF(172, 0, width - 172, 5), MoneyValue(QStringLiteral("SaldoDia")))
        ->setAlignment(Qt::AlignRight);
    ReportBand* foot = r.addGroupFooter(customer, 6);
    foot->addLabel(QRectF(36, 0, 40, 5), QStringLiteral("SALDO ACTUAL"));
    // The closing balance as the extract delivers it, not the one computed from the movements; the
    // twin's footer prints the computed one.
    foot->addExpression(QRectF(76, 0, 46, 5), MoneyValue(QStringLiteral("SDACMCL")))->setAlignment(Qt::AlignRight);
    foot->addExpression(QRectF(122, 0, 25, 5), MoneyValue(QStringLiteral("TotDebitos")))->setAlignment(Qt::AlignRight);
    foot->addExpression(QRectF(147, 0, 25, 5), MoneyValue(QStringLiteral("TotCreditos")))->setAlignment(Qt::AlignRight);

    // The text twin: two copies, condensed, a customer to a page.
    TextReport& t = Rpt_Texto();
    SetUpTextPage(t, kCxcExtractTitle.toUpper(), cutOffLine);
    // Read back after SetUpTextPage, so that only the number of copies changes and the rest of
    // that setup stays.
    TextPageSetup textSetup = t.pageSetup();
    textSetup.copies = 2;
    t.setPageSetup(textSetup);
    t.setDataSource(m_rows.get());
    ReportBand* line = t.addBand(BandKind::Detail, 1);
    ReportGroup* textCustomer = t.addGroup(line, QStringLiteral("CDGOCLI"));
    // Row 3 of these six holds the opening balance and row 5 the captions, right above the first
    // movement.
    ReportBand* textHead = t.addGroupHeader(textCustomer, 6);
    textHead->setForceNewPage(true);
    LayTextCustomerBlock(textHead, false);
    textHead->addLabel(TextReport::cell(3, 0), QStringLiteral("SALDO ANTERIOR"));
    textHead->addExpression(TextReport::cell(3, 15, 18), MoneyValue(QStringLiteral("SDANMCL")));
    // The twin has its own column order, with the amounts before the voucher and the description.
    // Positions are character cells with one blank between columns: FECHA takes 0 to 4 and FT
    // starts at 6.
    const struct
    {
        const char* caption;
        int x, w;
        ReportValueFn value;
    } textColumns[] = {{"FECHA", 0, 5, FieldValue(QStringLiteral("MesDia"))},
                       {"FT", 6, 2, FieldValue(QStringLiteral("FNTEMVK"))},
                       {"DEBITOS", 9, 16, MoneyValue(QStringLiteral("VRDBMVK"))},
                       {"CREDITO", 26, 16, MoneyValue(QStringLiteral("VRCRMVK"))},
                       {"CMPBTE", 43, 6, FieldValue(QStringLiteral("CBTEMVK"))},
                       {"DESCRIPCION", 50, 36, FieldValue(QStringLiteral("DESCMVK"))},
                       {"TERCERO", 87, 20, FieldValue(QStringLiteral("NITBMVK"))},
                       {"SALDO", 108, 18, {}}};
    for (const auto& c : textColumns) {
        textHead->addLabel(TextReport::cell(5, c.x, c.w), QString::fromLatin1(c.caption));
        if (c.value)
            line->addExpression(TextReport::cell(0, c.x, c.w), c.value);
    }
    ReportGroup* textDay = t.addGroup(line, QStringLiteral("FECHMVK"));
    ReportBand* textDayFoot = t.addGroupFooter(textDay, 1);
    textDayFoot->addLabel(TextReport::cell(0, 50), QStringLiteral("Total Dia ----------------------->"));
    textDayFoot->addExpression(TextReport::cell(0, 9, 16), MoneyValue(QStringLiteral("DiaDebitos")));
    textDayFoot->addExpression(TextReport::cell(0, 26, 16), MoneyValue(QStringLiteral("DiaCreditos")));
    textDayFoot->addExpression(TextReport::cell(0, 108, 18), MoneyValue(QStringLiteral("SaldoDia")));
    ReportBand* textFoot = t.addGroupFooter(textCustomer, 2);
    textFoot->addLabel(TextReport::cell(0, 50), QStringLiteral("SALDO ACTUAL"));
    textFoot->addExpression(TextReport::cell(0, 9, 16), MoneyValue(QStringLiteral("TotDebitos")));
    textFoot->addExpression(TextReport::cell(0, 26, 16), MoneyValue(QStringLiteral("TotCreditos")));
    textFoot->addExpression(TextReport::cell(0, 108, 18), MoneyValue(QStringLiteral("SaldoCalculado")));
    textFoot->addExpression(TextReport::cell(1, 50, 24), [](const ReportContext& c) {
        return QVariant(c.value(QStringLiteral("Revisar")).toBool() ? QStringLiteral("****** To Check ******")
                                                                    : QString());
    });
}

TrptExtractoCli::~TrptExtractoCli() = default;

// Returns false when no row came out. A customer without movements gets no row and hence no page,
// though it stays in m_customers with its balances.
bool TrptExtractoCli::Load()
{
    m_customers = CustomerExtract(*dmGlobal->AdsLocal(), m_selection, m_from, m_to, m_account);
    m_rows->clear();
    for (const ExtractCustomer& c : m_customers) {
        double running = c.opening;
        // No increment here: the inner loop moves i to the end of the day. Example: opening 100,
        // then debits of 50 and 20 and a credit of 30 on one date. The first pass finds end = 3,
        // sums 70 and 30 and sets running to 140; the second pass writes these three figures on
        // all three rows.
        for (int i = 0; i < c.movements.size();) {
            // The day's movements, their sums and the balance after them.
            int end = i;
            double dayDebits = 0, dayCredits = 0;
            // Only neighbours with equal dates are joined, so the movements must come ordered by
            // date; a date that came back later would count as a second day. The first comparison
            // is of a movement with itself, so end always gets past i and the outer loop ends.
            while (end < c.movements.size() && c.movements[end].date == c.movements[i].date) {
                dayDebits += c.movements[end].debit;
                dayCredits += c.movements[end].credit;
                ++end;
            }
            running += dayDebits - dayCredits;
            for (; i < end; ++i) {
                const ExtractMovement& m = c.movements[i];
                m_rows->addRow(CustomerRowValues(c.customer) +
                               QVariantList{m.date, MonthDay(m.date), m.source, m.voucher, m.description, m.thirdParty,
                                            m.debit, m.credit, dayDebits, dayCredits, running, c.opening, c.closing,
                                            c.debits, c.credits, c.computedClosing(), c.toCheck()});
            }
        }
    }
    return m_rows->rowCount() > 0;
}

void TrptExtractoCli::ReporteBeforePrint(ReportContext& context)
{
    // The base class goes first, so that draft mode is applied to a report it has already
    // prepared.
    TfmMaestroReporte::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

// Takes over the report. Without a Load before it the row source is still empty.
TfrmPreview* TrptExtractoCli::Preview(std::unique_ptr<TrptExtractoCli> report)
{
    return PreviewAndKeep(std::move(report));
}

} // namespace zav
