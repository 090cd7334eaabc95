#include "partners/reports/TrptAnalizCartera.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

#include <QLocale>

namespace zav {

namespace {

const QString kCxcAgeingAmounts[] = {QStringLiteral("PorVencer"), QStringLiteral("Vencido_1"),
                                     QStringLiteral("Vencido_2"), QStringLiteral("Vencido_3"),
                                     QStringLiteral("Vencido_4")};

} // namespace

TrptAnalizCartera::TrptAnalizCartera(const CustomerSelection& selection, const QString& order, const QString& account,
                                     const QDate& analysisDate, const AgeingBuckets& buckets, bool showLines,
                                     const QString& salesmanLine)
    : GroupedReport(QStringLiteral("Análisis de Cartera por Edades"), Style::receivables()), m_selection(selection),
      m_order(order), m_account(account), m_date(analysisDate), m_buckets(buckets)
{
    setObjectName(QStringLiteral("rptAnalizCartera"));
    setDraftLook(true);
    const QString cutOffLine = QLocale().toString(analysisDate, QLocale::ShortFormat);
    setCutOffLine(cutOffLine);
    report::PageSetup setup = Reporte().pageSetup();
    setup.setMarginsMm(QMarginsF(10, 15, 10, 15));
    Reporte().setPageSetup(setup);
    const double width = pageWidthMm();
    TitleBand1->setHeight(13);
    TitleBand1->addLabel(QRectF(0, 7, width, 5), salesmanLine)->setAlignment(Qt::AlignHCenter);

    // Type, number, two dates and the reference, then the balance and the
    // five ranges: 132 characters on the twin.
    const QStringList headings = buckets.headings();
    const double amountW = (width - 80) / 6;
    QList<Column> columns{Column("Td", "TIDOMFC", Kind::Text, 8, 2).twin("TD"),
                          Column("Documento", "NUDOMFC", Kind::Text, 18, 9).twin("DOCUMENTO"),
                          Column("Fecha", "FCHCMFC", Kind::Date, 18, 9).twin("FECHA"),
                          Column("Vcto", "VCTOMFC", Kind::Date, 18, 9).twin("VCTO"),
                          Column("Refer", "REFEMFC", Kind::Text, 18, 8).twin("REFER"),
                          Column("Valor Total", "VALOMFC", Kind::Amount, amountW, 14).twin("VALOR TOTAL")};
    for (int i = 0; i < 5; ++i)
        columns.append(Column(i == 0 ? QStringLiteral("Por Vencer") : headings[i - 1], kCxcAgeingAmounts[i],
                              Kind::Amount, amountW, 14)
                           .twin(i == 0 ? QStringLiteral("POR VENCER") : headings[i - 1]));
    setColumns(columns);
    DetailBand1->setEnabled(showLines);
    textDetail()->setEnabled(showLines);

    Level& customer = addGroup(kPartyCode);
    const Bands head = customer.header(22, 6);
    partyBlock(head, PartyBlock::customer(true), 0, 0);
    textLabel(head.text, 3, 0, 0, QStringLiteral("Zona"));
    textField(head.text, 3, 12, 2, QStringLiteral("ZONAMCL"));
    textLabel(head.text, 3, 16, 0, QStringLiteral("Vendedor"));
    textField(head.text, 3, 26, 40, QStringLiteral("NOMBRPV"));
    captions(head, 16, 5);

    const Bands foot = customer.footer(12, 2);
    paperLabel(foot.paper, QRectF(0, 0, 20, 5), QStringLiteral("Ultimo Pago"));
    paperField(foot.paper, QRectF(20, 0, 20, 5), QStringLiteral("UPGOMCL"), Kind::Date);
    paperLabel(foot.paper, QRectF(42, 0, 12, 5), QStringLiteral("Zona:"));
    paperField(foot.paper, QRectF(54, 0, 8, 5), QStringLiteral("ZONAMCL"));
    paperLabel(foot.paper, QRectF(64, 0, 18, 5), QStringLiteral("Vendedor :"));
    paperField(foot.paper, QRectF(82, 0, 8, 5), QStringLiteral("VENDMCL"));
    paperField(foot.paper, QRectF(90, 0, 50, 5), QStringLiteral("NOMBRPV"));
    paperLabel(foot.paper, QRectF(140, 0, width - 140, 5), selection.caption);
    paperLabel(foot.paper, QRectF(0, 6, 40, 5), QStringLiteral("TOTAL CLIENTE"));
    textLabel(foot.text, 0, 0, 0, QStringLiteral("ULTIMO PAGO"));
    textField(foot.text, 0, 12, 10, QStringLiteral("UPGOMCL"), Kind::Date);
    textLabel(foot.text, 0, 24, 0, QStringLiteral("TOTAL CLIENTE"));
    sumsUnder(foot, {QStringLiteral("VALOMFC"), kCxcAgeingAmounts[0], kCxcAgeingAmounts[1], kCxcAgeingAmounts[2],
                     kCxcAgeingAmounts[3], kCxcAgeingAmounts[4]},
              Under(6, 0));

    const Bands total = summary(18, 4);
    const char* const labels[] = {"TOTAL GENERAL", "% CARTERA", "TOTAL CLIENTES"};
    for (int i = 0; i < 3; ++i) {
        paperLabel(total.paper, QRectF(0, 6 * i, 40, 5), QString::fromUtf8(labels[i]));
        textLabel(total.text, i, 0, 0, QString::fromUtf8(labels[i]));
    }
    // The shares in the value format without its currency sign.
    const QString percent = gParams.ValueFormat.mid(1);
    for (int i = -1; i < kAgeingColumns; ++i) {
        const QString column = i < 0 ? QStringLiteral("VALOMFC") : kCxcAgeingAmounts[i];
        valueUnder(total, column,
                   [this, i] { return QVariant(i < 0 ? m_figures.totals.balance : m_figures.totals.amounts[i]); },
                   Under(0, 0));
        valueUnder(total, column, [this, i] { return QVariant(m_figures.totals.percentOf(i)); },
                   Under(6, 1).masked(percent));
    }
    valueUnder(total, QStringLiteral("VALOMFC"), [this] { return QVariant(QString::number(m_figures.customers.size())); },
               Under(12, 2).aligned(Qt::AlignLeft));

    setTextPage(132, {gParams.CompanyName, QStringLiteral("ANALISIS DE CARTERA POR EDADES"), cutOffLine, salesmanLine},
                110);
}

bool TrptAnalizCartera::Load()
{
    m_figures = ReceivablesAgeing(*dmGlobal->AdsLocal(), m_selection, m_order, m_account, m_date, m_buckets);
    for (const AgeingCustomer& c : m_figures.customers)
        for (const AgeingLine& l : c.lines) {
            Row row = addRow();
            WriteCustomer(row, c.customer);
            row.set(QStringLiteral("TIDOMFC"), l.type)
                .set(QStringLiteral("NUDOMFC"), l.number)
                .set(QStringLiteral("FCHCMFC"), l.date)
                .set(QStringLiteral("VCTOMFC"), l.due)
                .set(QStringLiteral("REFEMFC"), l.reference)
                .set(QStringLiteral("VALOMFC"), l.balance);
            for (int i = 0; i < kAgeingColumns; ++i)
                row.set(kCxcAgeingAmounts[i], l.amounts[i]);
        }
    return true;
}

} // namespace zav
