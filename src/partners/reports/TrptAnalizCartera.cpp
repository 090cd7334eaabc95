#include "partners/reports/TrptAnalizCartera.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/ReceivablesPrintKit.h"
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

const QString kCxcAgeingTitle = QStringLiteral("Análisis de Cartera por Edades");

// Per row: the document, its balance and five amounts; the customer's six
// totals.
QStringList cxcAgeingRowFields()
{
    QStringList f = CustomerRowFields();
    f << QStringLiteral("TIDOMFC") << QStringLiteral("NUDOMFC") << QStringLiteral("FCHCMFC")
      << QStringLiteral("VCTOMFC") << QStringLiteral("REFEMFC") << QStringLiteral("VALOMFC");
    for (int i = 0; i < kAgeingColumns; ++i)
        f << QStringLiteral("A%1").arg(i);
    f << QStringLiteral("TotSaldo");
    for (int i = 0; i < kAgeingColumns; ++i)
        f << QStringLiteral("T%1").arg(i);
    f << QStringLiteral("Lineas");
    return f;
}

QString cxcAgeingPercent(double value)
{
    // The value format without its currency sign.
    const QString mask = gParams.ValueFormat.isEmpty() ? QString() : gParams.ValueFormat.mid(1);
    return mask.isEmpty() ? QLocale().toString(value, 'f', 2) : MoneyText(value).remove(gParams.ValueFormat.left(1));
}

} // namespace

TrptAnalizCartera::TrptAnalizCartera(const CustomerSelection& selection, const QString& order, const QString& account,
                                     const QDate& analysisDate, const AgeingBuckets& buckets, bool showLines,
                                     const QString& salesmanLine)
    : m_selection(selection), m_order(order), m_account(account), m_date(analysisDate), m_buckets(buckets),
      m_rows(std::make_unique<MemoryDataSource>(cxcAgeingRowFields()))
{
    setObjectName(QStringLiteral("rptAnalizCartera"));
    const QString cutOffLine = QLocale().toString(analysisDate, QLocale::ShortFormat);
    qrlTitulo->setCaption(kCxcAgeingTitle);
    lblFechaCorte->setCaption(cutOffLine);
    const QStringList headings = buckets.headings();
    Report& r = Reporte();
    r.setTag(1);
    r.setDataSource(m_rows.get());
    PageSetup setup = r.pageSetup();
    setup.setMarginsMm(QMarginsF(10, 15, 10, 15));
    r.setPageSetup(setup);
    const double width = setup.printableRectMm().width();
    TitleBand1->setHeight(13);
    auto* salesman = TitleBand1->addLabel(QRectF(0, 7, width, 5), salesmanLine);
    salesman->setName(QStringLiteral("QRLRPV"));
    salesman->setAlignment(Qt::AlignHCenter);

    const QStringList captions = QStringList{QStringLiteral("Por Vencer")} + headings;
    // Columns: Td, Documento, Fecha, Vcto, Refer, Valor Total, five amounts.
    const double amountX = 80, amountW = (width - amountX) / 6;
    ReportGroup* customer = r.addGroup(DetailBand1, QStringLiteral("CDGOCLI"));
    ReportBand* head = r.addGroupHeader(customer, 22);
    LayCustomerBlock(head, width);
    const QStringList fixed{QStringLiteral("Td"), QStringLiteral("Documento"), QStringLiteral("Fecha"),
                            QStringLiteral("Vcto"), QStringLiteral("Refer")};
    const double fixedX[] = {0, 8, 26, 44, 62};
    for (int i = 0; i < fixed.size(); ++i)
        head->addLabel(QRectF(fixedX[i], 16, 18, 5), fixed[i]);
    head->addLabel(QRectF(amountX, 16, amountW, 5), QStringLiteral("Valor Total"));
    for (int i = 0; i < kAgeingColumns; ++i)
        head->addLabel(QRectF(amountX + (i + 1) * amountW, 16, amountW, 5), captions[i]);
    DetailBand1->setEnabled(showLines);
    DetailBand1->addExpression(QRectF(0, 0, 8, 5), FieldValue(QStringLiteral("TIDOMFC")));
    DetailBand1->addExpression(QRectF(8, 0, 18, 5), FieldValue(QStringLiteral("NUDOMFC")));
    DetailBand1->addExpression(QRectF(26, 0, 18, 5), DateValue(QStringLiteral("FCHCMFC")));
    DetailBand1->addExpression(QRectF(44, 0, 18, 5), DateValue(QStringLiteral("VCTOMFC")));
    DetailBand1->addExpression(QRectF(62, 0, 18, 5), FieldValue(QStringLiteral("REFEMFC")));
    for (int i = 0; i < kAgeingColumns; ++i)
        DetailBand1
            ->addExpression(QRectF(amountX + (i + 1) * amountW, 0, amountW, 5),
                            MoneyValue(QStringLiteral("A%1").arg(i)))
            ->setAlignment(Qt::AlignRight);
    ReportBand* foot = r.addGroupFooter(customer, 12);
    foot->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("Ultimo Pago"));
    foot->addExpression(QRectF(20, 0, 20, 5), DateValue(QStringLiteral("UPGOMCL")));
    foot->addLabel(QRectF(42, 0, 12, 5), QStringLiteral("Zona:"));
    foot->addExpression(QRectF(54, 0, 8, 5), FieldValue(QStringLiteral("ZONAMCL")));
    foot->addLabel(QRectF(64, 0, 18, 5), QStringLiteral("Vendedor :"));
    foot->addExpression(QRectF(82, 0, 8, 5), FieldValue(QStringLiteral("VENDMCL")));
    foot->addExpression(QRectF(90, 0, 50, 5), FieldValue(QStringLiteral("NOMBRPV")));
    foot->addLabel(QRectF(140, 0, width - 140, 5), selection.caption);
    foot->addLabel(QRectF(0, 6, 40, 5), QStringLiteral("TOTAL CLIENTE"));
    foot->addExpression(QRectF(amountX, 6, amountW, 5), MoneyValue(QStringLiteral("TotSaldo")))
        ->setAlignment(Qt::AlignRight);
    for (int i = 0; i < kAgeingColumns; ++i)
        foot->addExpression(QRectF(amountX + (i + 1) * amountW, 6, amountW, 5),
                            MoneyValue(QStringLiteral("T%1").arg(i)))
            ->setAlignment(Qt::AlignRight);
    ReportBand* summary = r.addBand(BandKind::Summary, 18);
    summary->addLabel(QRectF(0, 0, 40, 5), QStringLiteral("TOTAL GENERAL"));
    summary->addLabel(QRectF(0, 6, 40, 5), QStringLiteral("% CARTERA"));
    summary->addLabel(QRectF(0, 12, 40, 5), QStringLiteral("TOTAL CLIENTES"));
    for (int i = -1; i < kAgeingColumns; ++i) {
        const double x = amountX + (i + 1) * amountW;
        summary
            ->addExpression(QRectF(x, 0, amountW, 5),
                            [this, i](const ReportContext&) {
                                const AgeingSums& t = m_figures.totals;
                                return QVariant(MoneyText(i < 0 ? t.balance : t.amounts[i]));
                            })
            ->setAlignment(Qt::AlignRight);
        summary
            ->addExpression(
                QRectF(x, 6, amountW, 5),
                [this, i](const ReportContext&) { return QVariant(cxcAgeingPercent(m_figures.totals.percentOf(i))); })
            ->setAlignment(Qt::AlignRight);
    }
    summary->addExpression(QRectF(amountX, 12, amountW, 5), [this](const ReportContext&) {
        return QVariant(QString::number(m_figures.customers.size()));
    });

    // The text twin.
    TextReport& t = Rpt_Texto();
    SetUpTextPage(t, QStringLiteral("ANALISIS DE CARTERA POR EDADES"), cutOffLine);
    if (!salesmanLine.isEmpty())
        t.band(BandKind::PageHeader)->addLabel(TextReport::cell(4, 0), salesmanLine);
    t.setDataSource(m_rows.get());
    ReportBand* line = t.addBand(BandKind::Detail, 1);
    line->setEnabled(showLines);
    ReportGroup* textCustomer = t.addGroup(line, QStringLiteral("CDGOCLI"));
    ReportBand* textHead = t.addGroupHeader(textCustomer, 6);
    LayTextCustomerBlock(textHead, true);
    textHead->addLabel(TextReport::cell(3, 0), QStringLiteral("Zona"));
    textHead->addExpression(TextReport::cell(3, 12, 2), FieldValue(QStringLiteral("ZONAMCL")));
    textHead->addLabel(TextReport::cell(3, 16), QStringLiteral("Vendedor"));
    textHead->addExpression(TextReport::cell(3, 26, 40), FieldValue(QStringLiteral("NOMBRPV")));
    // Type, number, two dates and the reference, then six amounts of 14
    // characters: 132 in all.
    const int textAmountX = 42, textAmountW = 14;
    const QStringList textFixed{QStringLiteral("TD"), QStringLiteral("DOCUMENTO"), QStringLiteral("FECHA"),
                                QStringLiteral("VCTO"), QStringLiteral("REFER")};
    const int textFixedX[] = {0, 3, 13, 23, 33};
    const int textFixedW[] = {2, 9, 9, 9, 8};
    const char* fixedFields[] = {"TIDOMFC", "NUDOMFC", "FCHCMFC", "VCTOMFC", "REFEMFC"};
    for (int i = 0; i < textFixed.size(); ++i) {
        textHead->addLabel(TextReport::cell(5, textFixedX[i]), textFixed[i]);
        const QString f = QLatin1String(fixedFields[i]);
        line->addExpression(TextReport::cell(0, textFixedX[i], textFixedW[i]),
                            i == 2 || i == 3 ? DateValue(f) : FieldValue(f));
    }
    const QStringList textCaptions =
        QStringList{QStringLiteral("VALOR TOTAL"), QStringLiteral("POR VENCER")} + headings;
    for (int i = 0; i < textCaptions.size(); ++i) {
        const int x = textAmountX + i * (textAmountW + 1);
        textHead->addLabel(TextReport::cell(5, x, textAmountW), textCaptions[i]);
        line->addExpression(TextReport::cell(0, x, textAmountW),
                            MoneyValue(i == 0 ? QStringLiteral("VALOMFC") : QStringLiteral("A%1").arg(i - 1)));
    }
    ReportBand* textFoot = t.addGroupFooter(textCustomer, 2);
    textFoot->addLabel(TextReport::cell(0, 0), QStringLiteral("ULTIMO PAGO"));
    textFoot->addExpression(TextReport::cell(0, 12, 10), DateValue(QStringLiteral("UPGOMCL")));
    textFoot->addLabel(TextReport::cell(0, 24), QStringLiteral("TOTAL CLIENTE"));
    for (int i = 0; i < textCaptions.size(); ++i)
        textFoot->addExpression(TextReport::cell(0, textAmountX + i * (textAmountW + 1), textAmountW),
                                MoneyValue(i == 0 ? QStringLiteral("TotSaldo") : QStringLiteral("T%1").arg(i - 1)));
    ReportBand* textSummary = t.addBand(BandKind::Summary, 4);
    textSummary->addLabel(TextReport::cell(0, 0), QStringLiteral("TOTAL GENERAL"));
    textSummary->addLabel(TextReport::cell(1, 0), QStringLiteral("% CARTERA"));
    textSummary->addLabel(TextReport::cell(2, 0), QStringLiteral("TOTAL CLIENTES"));
    for (int i = -1; i < kAgeingColumns; ++i) {
        const int x = textAmountX + (i + 1) * (textAmountW + 1);
        textSummary->addExpression(TextReport::cell(0, x, textAmountW), [this, i](const ReportContext&) {
            const AgeingSums& s = m_figures.totals;
            return QVariant(MoneyText(i < 0 ? s.balance : s.amounts[i]));
        });
        textSummary->addExpression(TextReport::cell(1, x, textAmountW), [this, i](const ReportContext&) {
            return QVariant(cxcAgeingPercent(m_figures.totals.percentOf(i)));
        });
    }
    textSummary->addExpression(TextReport::cell(2, textAmountX, textAmountW), [this](const ReportContext&) {
        return QVariant(QString::number(m_figures.customers.size()));
    });
}

TrptAnalizCartera::~TrptAnalizCartera() = default;

bool TrptAnalizCartera::Load()
{
    m_figures = ReceivablesAgeing(*dmGlobal->AdsLocal(), m_selection, m_order, m_account, m_date, m_buckets);
    m_rows->clear();
    for (const AgeingCustomer& c : m_figures.customers)
        for (const AgeingLine& l : c.lines) {
            QVariantList row = CustomerRowValues(c.customer);
            row << l.type << l.number << l.date << l.due << l.reference << l.balance;
            for (double a : l.amounts)
                row << a;
            row << c.totals.balance;
            for (double a : c.totals.amounts)
                row << a;
            row << int(c.lines.size());
            m_rows->addRow(row);
        }
    return m_rows->rowCount() > 0;
}

void TrptAnalizCartera::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

TfrmPreview* TrptAnalizCartera::Preview(std::unique_ptr<TrptAnalizCartera> report)
{
    return PreviewAndKeep(std::move(report));
}

} // namespace zav
