/*
 * Prints overdue documents grouped by customer, on paper and as a text twin that share one row
 * source. The constructor builds both layouts before any data exists; Load computes the figures,
 * keeps them in m_figures and flattens them into m_rows. Customer totals travel on the rows, while
 * the general totals, shares and customer count are read from m_figures when the summary prints.
 * Load has to run before Preview, which only hands the report over.
 */
#include "partners/reports/TrptDiasVencidos.h"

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

// These names pair by position with the list that Load passes to addRow: the customer fields
// first, then seven document fields, three paper totals (Tot...) and three twin totals (Txt...). A
// field added, removed or moved here needs the same change there, or values land under the wrong
// name.
QStringList cxcOverdueRowFields()
{
    return CustomerRowFields() +
           QStringList{QStringLiteral("TIDOMFC"),    QStringLiteral("NUDOMFC"),  QStringLiteral("VCTOMFC"),
                       QStringLiteral("REFEMFC"),    QStringLiteral("VALOMFC"),  QStringLiteral("PorVencer"),
                       QStringLiteral("Vencido_1"),  QStringLiteral("TotSaldo"), QStringLiteral("TotPorVencer"),
                       QStringLiteral("TotVencido"), QStringLiteral("TxtSaldo"), QStringLiteral("TxtPorVencer"),
                       QStringLiteral("TxtVencido")};
}

// The paper shares use this fixed two-decimal mask, whereas the twin formats its shares with
// gParams.ValueFormat.
QString cxcOverduePercent(double value)
{
    return DisplayFormat::formatFloat(value, QStringLiteral("###,###.00"));
}

} // namespace

// Static, so the title can be had without building a report. The day count goes in as plain
// digits, with no thousands separator.
QString TrptDiasVencidos::TitleFor(int days)
{
    return QStringLiteral("Clientes con cuotas con más de  ") + QString::number(days) +
           QStringLiteral(" dias de Vencido");
}

// Builds everything but the data. The closures made here capture this and read m_figures later, so
// they must not copy figures now, while these are still empty.
TrptDiasVencidos::TrptDiasVencidos(const CustomerSelection& selection, int days, const QDate& cutOff,
                                   const QDate& periodStart)
    : m_selection(selection), m_days(days), m_cutOff(cutOff), m_periodStart(periodStart),
      m_rows(std::make_unique<MemoryDataSource>(cxcOverdueRowFields()))
{
    setObjectName(QStringLiteral("rptDiasVencidos"));
    const QString title = TitleFor(days);
    const QString cutOffLine = QLocale().toString(cutOff, QLocale::ShortFormat);
    qrlTitulo->setCaption(title);
    lblFechaCorte->setCaption(cutOffLine);
    Report& r = Reporte();
    r.setTag(1);
    // The report gets a raw pointer while m_rows keeps ownership. Load therefore clears and
    // refills this same object; putting a new one in its place would leave both printouts pointing
    // at freed memory.
    r.setDataSource(m_rows.get());
    const double width = r.pageSetup().printableRectMm().width();

    // A customer's rows have to be adjacent for this grouping. Load ensures it by writing all
    // lines of one customer before the next.
    ReportGroup* customer = r.addGroup(DetailBand1, QStringLiteral("CDGOCLI"));
    ReportBand* head = r.addGroupHeader(customer, 22);
    LayCustomerBlock(head, width);
    // One table drives both the heading and the detail cell, so the two stay aligned. Each x is
    // the previous x plus its width (60 + 34 = 94, 94 + 34 = 128), and the last column ends at
    // 160; widening one means moving those after it, as well as the totals placed by number below.
    const struct
    {
        const char* caption;
        double x, w;
        ReportValueFn value;
        bool amount;
    } columns[] = {{"Td", 0, 8, FieldValue(QStringLiteral("TIDOMFC")), false},
                   {"Documento", 8, 18, FieldValue(QStringLiteral("NUDOMFC")), false},
                   {"Fecha", 26, 20, DateValue(QStringLiteral("VCTOMFC")), false},
                   {"Refer", 46, 14, FieldValue(QStringLiteral("REFEMFC")), false},
                   {"Valor Total", 60, 34, MoneyValue(QStringLiteral("VALOMFC")), true},
                   {"Por Vencer", 94, 34, MoneyValue(QStringLiteral("PorVencer")), true},
                   {"Vencido", 128, 32, MoneyValue(QStringLiteral("Vencido_1")), true}};
    for (const auto& c : columns) {
        // Captions sit at 16 with height 5, ending at 21 inside the 22-high header, under the
        // customer block.
        auto* caption = head->addLabel(QRectF(c.x, 16, c.w, 5), QString::fromLatin1(c.caption));
        auto* value = DetailBand1->addExpression(QRectF(c.x, 0, c.w, 5), c.value);
        if (c.amount) {
            caption->setAlignment(Qt::AlignRight);
            value->setAlignment(Qt::AlignRight);
        }
    }
    ReportBand* foot = r.addGroupFooter(customer, 12);
    foot->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("Ultimo Pago"));
    foot->addExpression(QRectF(20, 0, 20, 5), DateValue(QStringLiteral("UPGOMCL")));
    foot->addLabel(QRectF(0, 6, 30, 5), QStringLiteral("TOTAL CLIENTE"));
    foot->addLabel(QRectF(42, 0, 18, 5), QStringLiteral("Vendedor"));
    foot->addExpression(QRectF(60, 0, 10, 5), FieldValue(QStringLiteral("VENDMCL")));
    // The three customer totals start at 60, 94 and 128, the x of the amount columns above. They
    // are the paper figures that Load repeats on each of the customer's rows, so nothing is summed
    // here.
    foot->addExpression(QRectF(60, 6, 34, 5), MoneyValue(QStringLiteral("TotSaldo")))->setAlignment(Qt::AlignRight);
    foot->addExpression(QRectF(94, 6, 34, 5), MoneyValue(QStringLiteral("TotPorVencer")))->setAlignment(Qt::AlignRight);
    foot->addExpression(QRectF(128, 6, 32, 5), MoneyValue(QStringLiteral("TotVencido")))->setAlignment(Qt::AlignRight);
    ReportBand* summary = r.addBand(BandKind::Summary, 18);
    summary->addLabel(QRectF(0, 0, 40, 5), QStringLiteral("TOTAL GENERAL"));
    summary->addLabel(QRectF(0, 6, 40, 5), QStringLiteral("% CARTERA"));
    summary->addLabel(QRectF(0, 12, 40, 5), QStringLiteral("TOTAL CLIENTES"));
    const double xs[] = {60, 94, 128};
    // Column 0 is the balance, 1 the part not yet due and 2 the overdue part. The closures outlive
    // the loop, so i must be captured by value.
    for (int i = 0; i < 3; ++i) {
        summary
            ->addExpression(QRectF(xs[i], 0, 32, 5),
                            [this, i](const ReportContext&) {
                                const OverdueSums& s = m_figures.paper;
                                return QVariant(MoneyText(i == 0 ? s.balance : i == 1 ? s.notDue : s.overdue));
                            })
            ->setAlignment(Qt::AlignRight);
        summary
            ->addExpression(
                QRectF(xs[i], 6, 32, 5),
                [this, i](const ReportContext&) {
                    const OverdueSums& s = m_figures.paper;
                    // Each amount as a share of the paper balance: with a balance of 400 and 100
                    // not yet due, the middle column shows 25.
                    return QVariant(cxcOverduePercent(s.percentOf(i == 0 ? s.balance : i == 1 ? s.notDue : s.overdue)));
                })
            ->setAlignment(Qt::AlignRight);
    }
    // Counts customers in m_figures rather than rows, since a customer takes one row per printed
    // document.
    summary->addExpression(QRectF(60, 12, 32, 5), [this](const ReportContext&) {
        return QVariant(QString::number(m_figures.customers.size()));
    });

    // The text twin: the same lines, its totals over them only.
    TextReport& t = Rpt_Texto();
    SetUpTextPage(t, title, cutOffLine);
    t.setDataSource(m_rows.get());
    // The detail band comes first because addGroup needs the band it groups.
    ReportBand* line = t.addBand(BandKind::Detail, 1);
    ReportGroup* textCustomer = t.addGroup(line, QStringLiteral("CDGOCLI"));
    ReportBand* textHead = t.addGroupHeader(textCustomer, 5);
    LayTextCustomerBlock(textHead, false);
    // Positions are character columns with one blank between neighbours: 33 + 18 = 51, so the next
    // starts at 52. The last ends at 89. The captions go on row 4, the last of the five header
    // rows.
    const struct
    {
        const char* caption;
        int x, w;
        ReportValueFn value;
    } textColumns[] = {{"Td", 0, 3, FieldValue(QStringLiteral("TIDOMFC"))},
                       {"Documento", 4, 10, FieldValue(QStringLiteral("NUDOMFC"))},
                       {"Fecha", 15, 10, DateValue(QStringLiteral("VCTOMFC"))},
                       {"Refer", 26, 6, FieldValue(QStringLiteral("REFEMFC"))},
                       {"Valor Total", 33, 18, MoneyValue(QStringLiteral("VALOMFC"))},
                       {"Por Vencer", 52, 18, MoneyValue(QStringLiteral("PorVencer"))},
                       {"Vencido", 71, 18, MoneyValue(QStringLiteral("Vencido_1"))}};
    for (const auto& c : textColumns) {
        textHead->addLabel(TextReport::cell(4, c.x, c.w), QString::fromLatin1(c.caption));
        line->addExpression(TextReport::cell(0, c.x, c.w), c.value);
    }
    ReportBand* textFoot = t.addGroupFooter(textCustomer, 3);
    textFoot->addLabel(TextReport::cell(0, 0), QStringLiteral("Ultimo Pago"));
    textFoot->addExpression(TextReport::cell(0, 12, 10), DateValue(QStringLiteral("UPGOMCL")));
    textFoot->addLabel(TextReport::cell(1, 0), QStringLiteral("TOTAL CLIENTE"));
    // The Txt fields hold the twin's own customer totals; using the Tot fields here would print
    // the paper's sums instead.
    textFoot->addExpression(TextReport::cell(1, 33, 18), MoneyValue(QStringLiteral("TxtSaldo")));
    textFoot->addExpression(TextReport::cell(1, 52, 18), MoneyValue(QStringLiteral("TxtPorVencer")));
    textFoot->addExpression(TextReport::cell(1, 71, 18), MoneyValue(QStringLiteral("TxtVencido")));
    textFoot->addLabel(TextReport::cell(0, 24), QStringLiteral("Vendedor"));
    textFoot->addExpression(TextReport::cell(0, 34, 2), FieldValue(QStringLiteral("VENDMCL")));
    ReportBand* textSummary = t.addBand(BandKind::Summary, 4);
    textSummary->addLabel(TextReport::cell(0, 0), QStringLiteral("TOTAL GENERAL"));
    textSummary->addLabel(TextReport::cell(1, 0), QStringLiteral("% CARTERA"));
    textSummary->addLabel(TextReport::cell(2, 0), QStringLiteral("TOTAL CLIENTES"));
    const int textXs[] = {33, 52, 71};
    for (int i = 0; i < 3; ++i) {
        // Same column order as on paper, but from m_figures.text, so the two printouts can show
        // different general totals.
        textSummary->addExpression(TextReport::cell(0, textXs[i], 18), [this, i](const ReportContext&) {
            const OverdueSums& s = m_figures.text;
            return QVariant(MoneyText(i == 0 ? s.balance : i == 1 ? s.notDue : s.overdue));
        });
        // 100, not yet due and overdue as shares of the balance, in the
        // value format; zeros when the balance is zero.
        textSummary->addExpression(TextReport::cell(1, textXs[i], 18), [this, i](const ReportContext&) {
            const OverdueSums& s = m_figures.text;
            // The zero test comes first, so an empty balance gives 0 in the first column too, not
            // 100. A balance of 400 with 300 overdue gives 100 and, in the last column, 75.
            const double share = s.balance == 0 ? 0 : i == 0 ? 100 : s.percentOf(i == 1 ? s.notDue : s.overdue);
            return QVariant(DisplayFormat::formatFloat(share, gParams.ValueFormat));
        });
    }
    textSummary->addExpression(TextReport::cell(2, 33, 18), [this](const ReportContext&) {
        return QVariant(QString::number(m_figures.customers.size()));
    });
}

TrptDiasVencidos::~TrptDiasVencidos() = default;

// Runs the query and rebuilds the rows from scratch, so a second call replaces the first one's
// data instead of adding to it. The result tells the caller whether there is a line to print.
bool TrptDiasVencidos::Load()
{
    m_figures = CustomersOverdue(*dmGlobal->AdsLocal(), m_selection, m_days, m_cutOff, m_periodStart);
    m_rows->clear();
    for (const OverdueCustomer& c : m_figures.customers)
        for (const OverdueLine& l : c.lines) {
            // Lines that do not print get no row, so a customer with none that print has no group
            // at all.
            if (!l.prints())
                continue;
            // Values follow the order of cxcOverdueRowFields. Both sets of customer totals are
            // repeated on every row, because a group footer can only read fields of a row.
            m_rows->addRow(CustomerRowValues(c.customer) + QVariantList{l.type, l.number, l.due, l.reference, l.balance,
                                                                        l.notDue, l.overdue, c.paper.balance,
                                                                        c.paper.notDue, c.paper.overdue, c.text.balance,
                                                                        c.text.notDue, c.text.overdue});
        }
    return m_rows->rowCount() > 0;
}

void TrptDiasVencidos::ReporteBeforePrint(ReportContext& context)
{
    // The base class prepares the report first; the draft mode is then applied on top of that
    // state.
    TfmMaestroReporte::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

// Takes ownership and passes it on, so the caller's pointer is empty afterwards. It neither loads
// nor checks for rows; the caller does that with Load and its result.
TfrmPreview* TrptDiasVencidos::Preview(std::unique_ptr<TrptDiasVencidos> report)
{
    return PreviewAndKeep(std::move(report));
}

} // namespace zav
