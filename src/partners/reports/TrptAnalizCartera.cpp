/*
 * Lays out a receivables ageing report, one group per customer, on landscape paper and on a
 * 132-character text twin. The constructor only defines columns, bands and callbacks; it reads no
 * data. Load computes the ageing into m_figures and writes one row per open document, which feeds
 * the details and the customer bands. The grand totals, shares and customer count are read from
 * m_figures through callbacks, so Load has to run before the report is printed.
 */
#include "partners/reports/TrptAnalizCartera.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

#include <QLocale>

namespace zav {

namespace {

// Field names of the ranges, in the order of AgeingLine::amounts: index 0 is not yet due, 1 to 4
// are overdue. The columns, the footer sums, the summary and Load all index by this order, so a
// change here moves them all together.
const QString kCxcAgeingAmounts[] = {"PorVencer", "Vencido_1", "Vencido_2", "Vencido_3", "Vencido_4"};

} // namespace

TrptAnalizCartera::TrptAnalizCartera(const CustomerSelection& selection, const QString& order, const QString& account,
                                     const QDate& analysisDate, const AgeingBuckets& buckets, bool showLines,
                                     const QString& salesmanLine)
    : GroupedReport("Análisis de Cartera por Edades", Style::receivables()), m_selection(selection), m_order(order),
      m_account(account), m_date(analysisDate), m_buckets(buckets)
{
    setObjectName("rptAnalizCartera");
    setDraftLook(true);
    // Five texts and six amounts: on a portrait page the amounts took the
    // texts' room (a reference "F1500" printed "F15") and the bucket
    // headings ran together. The twin is 132 characters wide, as wide paper.
    setLandscape();
    setCutOffLine(QLocale().toString(analysisDate, QLocale::ShortFormat));
    setMargins(QMarginsF(10, 15, 10, 15));
    TitleBand1->setHeight(13);
    TitleBand1->addLabel(QRectF(0, 7, pageWidthMm(), 5), salesmanLine)->setAlignment(Qt::AlignHCenter);

    // Type, number, two dates and the reference, then the balance and the
    // five ranges: 132 characters on the twin.
    const QStringList headings = QStringList{"Por Vencer"} + buckets.headings();
    // The five text columns take 8 + 4 x 18 = 80 mm, and the six amounts share what is left
    // equally; 260 mm of width would give 30 mm each. On the twin the widths add up to 121
    // characters, leaving 11 of the 132 for gaps.
    const double amountW = (pageWidthMm() - 80) / 6;
    QList<Column> columns{Column("Td", "TIDOMFC", Kind::Text, 8, 2).twin("TD"),
                          Column("Documento", "NUDOMFC", Kind::Text, 18, 9).twin("DOCUMENTO"),
                          Column("Fecha", "FCHCMFC", Kind::Date, 18, 9).twin("FECHA"),
                          Column("Vcto", "VCTOMFC", Kind::Date, 18, 9).twin("VCTO"),
                          Column("Refer", "REFEMFC", Kind::Text, 18, 8).twin("REFER"),
                          Column("Valor Total", "VALOMFC", Kind::Amount, amountW, 14).twin("VALOR TOTAL")};
    // "Por Vencer" was put in front of the bucket headings, so the first bucket heading sits at
    // index 1, beside Vencido_1. The headings list must hold an entry for each range.
    for (int i = 0; i < kAgeingColumns; ++i)
        columns << Column(headings[i], kCxcAgeingAmounts[i], Kind::Amount, amountW, 14)
                       .twin(i == 0 ? QString("POR VENCER") : headings[i]);
    setColumns(columns);
    // Hiding the lines switches off only the detail bands. Load still adds a row per document,
    // because the customer header and footer take their values from those rows.
    DetailBand1->setEnabled(showLines);
    textDetail()->setEnabled(showLines);

    // The group follows the party code, so a customer's rows must be adjacent; the nested loops in
    // Load see to that.
    Level& customer = addGroup(kPartyCode);
    const Bands head = customer.header(22, 6);
    partyBlock(head, PartyBlock::customer(true), 0, 0);
    textLabel(head.text, 3, 0, 0, "Zona");
    textField(head.text, 3, 12, 2, "ZONAMCL");
    textLabel(head.text, 3, 16, 0, "Vendedor");
    textField(head.text, 3, 26, 40, "NOMBRPV");
    captions(head, 16, 5);

    const Bands foot = customer.footer(12, 2);
    label(foot, QRectF(0, 0, 20, 5), 0, 0, "Ultimo Pago", "ULTIMO PAGO");
    paperField(foot.paper, QRectF(20, 0, 20, 5), "UPGOMCL", Kind::Date);
    textField(foot.text, 0, 12, 10, "UPGOMCL", Kind::Date);
    paperLabel(foot.paper, QRectF(42, 0, 12, 5), "Zona:");
    paperField(foot.paper, QRectF(54, 0, 8, 5), "ZONAMCL");
    paperLabel(foot.paper, QRectF(64, 0, 24, 5), "Vendedor :");
    paperField(foot.paper, QRectF(88, 0, 8, 5), "VENDMCL");
    paperField(foot.paper, QRectF(96, 0, 60, 5), "NOMBRPV");
    paperLabel(foot.paper, QRectF(156, 0, pageWidthMm() - 156, 5), selection.caption);
    label(foot, QRectF(0, 6, 40, 5), 0, 24, "TOTAL CLIENTE");
    sumsUnder(foot, QStringList{"VALOMFC"} + QStringList(std::begin(kCxcAgeingAmounts), std::end(kCxcAgeingAmounts)),
              Under(6, 0));

    const Bands total = summary(18, 4);
    const char* const labels[] = {"TOTAL GENERAL", "% CARTERA", "TOTAL CLIENTES"};
    for (int i = 0; i < 3; ++i)
        label(total, QRectF(0, 6 * i, 40, 5), i, 0, labels[i]);
    // The shares in the value format without its currency sign.
    const QString percent = gParams.ValueFormat.mid(1);
    // Index -1 stands for the balance column VALOMFC, and 0 upwards for the ranges; percentOf
    // takes the same numbering.
    for (int i = -1; i < kAgeingColumns; ++i) {
        const QString column = i < 0 ? QString("VALOMFC") : kCxcAgeingAmounts[i];
        // The callbacks refer to the totals inside the member m_figures, not to this local name.
        // Load assigns m_figures in place, so they see the loaded values when the summary is
        // printed.
        const AgeingSums& sums = m_figures.totals;
        valueUnder(total, column, Under(0, 0), [&sums, i] { return i < 0 ? sums.balance : sums.amounts[i]; });
        valueUnder(total, column, Under(6, 1).masked(percent), [&sums, i] { return sums.percentOf(i); });
    }
    valueUnder(total, "VALOMFC", Under(12, 2).aligned(Qt::AlignLeft),
               [this] { return QString::number(m_figures.customers.size()); });

    setTextPage(132, {gParams.CompanyName, "ANALISIS DE CARTERA POR EDADES", cutOffLine(), salesmanLine}, 110);
}

// Returns true even when the selection yields no customers, so an empty result shows in figures()
// and not in the return value.
bool TrptAnalizCartera::Load()
{
    m_figures = ReceivablesAgeing(*dmGlobal->AdsLocal(), m_selection, m_order, m_account, m_date, m_buckets);
    for (const AgeingCustomer& c : m_figures.customers)
        for (const AgeingLine& l : c.lines) {
            // The customer's data is repeated on each of its rows, since the group bands read
            // fields of a row.
            Row row = WriteCustomer(addRow(), c.customer)
                          .set("TIDOMFC", l.type, "NUDOMFC", l.number, "FCHCMFC", l.date, "VCTOMFC", l.due, "REFEMFC",
                               l.reference, "VALOMFC", l.balance);
            for (int i = 0; i < kAgeingColumns; ++i)
                row.set(kCxcAgeingAmounts[i], l.amounts[i]);
        }
    return true;
}

} // namespace zav
