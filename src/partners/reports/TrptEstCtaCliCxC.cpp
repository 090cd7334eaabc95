#include "partners/reports/TrptEstCtaCliCxC.h"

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

const QString kCxcStatementTitle = QStringLiteral("Estado de Cuenta Cliente");

QStringList cxcStatementRowFields()
{
    return CustomerRowFields() +
           QStringList{QStringLiteral("TIDOMFC"),      QStringLiteral("NUDOMFC"),      QStringLiteral("VCTOMFC"),
                       QStringLiteral("REFEMFC"),      QStringLiteral("VALOMFC"),      QStringLiteral("ValorCorriente"),
                       QStringLiteral("ValorVencido"), QStringLiteral("DiasVencido"),  QStringLiteral("Intereses"),
                       QStringLiteral("TotSaldo"),     QStringLiteral("TotCorriente"), QStringLiteral("TotVencido"),
                       QStringLiteral("TotIntereses"), QStringLiteral("PromDias")};
}

QVariantList cxcStatementRowOf(const StatementCustomer& c, const StatementLine& l, const StatementTotals& t)
{
    return CustomerRowValues(c.customer) + QVariantList{l.type,    l.number,  l.due,      l.reference,  l.balance,
                                                        l.current, l.overdue, l.days,     l.interest,   t.balance,
                                                        t.current, t.overdue, t.interest, t.averageDays};
}

ReportValueFn cxcStatementAverageDays()
{
    return [](const ReportContext& c) {
        return QVariant(QLocale().toString(c.value(QStringLiteral("PromDias")).toDouble(), 'f', 2));
    };
}

} // namespace

TrptEstCtaCliCxC::TrptEstCtaCliCxC(const CustomerSelection& selection, double rate, const QDate& cutOff)
    : m_selection(selection), m_rate(rate), m_cutOff(cutOff),
      m_paperRows(std::make_unique<MemoryDataSource>(cxcStatementRowFields())),
      m_textRows(std::make_unique<MemoryDataSource>(cxcStatementRowFields()))
{
    setObjectName(QStringLiteral("rptEstCtaCliCxC"));
    const bool interest = rate != 0;
    const QString cutOffLine = QStringLiteral("Fecha Corte ") + QLocale().toString(cutOff, QLocale::ShortFormat);
    qrlTitulo->setCaption(kCxcStatementTitle);
    lblFechaCorte->setCaption(cutOffLine);
    Report& r = Reporte();
    r.setTag(1);
    r.setDataSource(m_paperRows.get());
    const double width = r.pageSetup().printableRectMm().width();

    // Paper: customer block, the documents, the customer's totals.
    const struct
    {
        const char* caption;
        double x, w;
        bool shown;
    } columns[] = {{"Td", 0, 8, true},
                   {"Documento", 8, 18, true},
                   {"Vencimiento", 26, 20, true},
                   {"Giro", 46, 14, true},
                   {"Valor Total", 60, 1, false},
                   {"Valor por Vencer", 60, 26, true},
                   {"Valor Vencido", 86, 26, true},
                   {"Dias", 112, 12, interest},
                   {"Interes", 124, 26, interest}};
    ReportGroup* customer = r.addGroup(DetailBand1, QStringLiteral("CDGOCLI"));
    ReportBand* head = r.addGroupHeader(customer, 22);
    head->setName(QStringLiteral("qrbCliente"));
    LayCustomerBlock(head, width);
    for (const auto& c : columns)
        if (c.shown && c.w > 1)
            head->addLabel(QRectF(c.x, 16, c.w, 5), QString::fromUtf8(c.caption));
    DetailBand1->addExpression(QRectF(0, 0, 8, 5), FieldValue(QStringLiteral("TIDOMFC")));
    DetailBand1->addExpression(QRectF(8, 0, 18, 5), FieldValue(QStringLiteral("NUDOMFC")));
    DetailBand1->addExpression(QRectF(26, 0, 20, 5), DateValue(QStringLiteral("VCTOMFC")));
    DetailBand1->addExpression(QRectF(46, 0, 14, 5), FieldValue(QStringLiteral("REFEMFC")));
    DetailBand1->addExpression(QRectF(60, 0, 26, 5), MoneyValue(QStringLiteral("ValorCorriente")))
        ->setAlignment(Qt::AlignRight);
    DetailBand1->addExpression(QRectF(86, 0, 26, 5), MoneyValue(QStringLiteral("ValorVencido")))
        ->setAlignment(Qt::AlignRight);
    ReportBand* foot = r.addGroupFooter(customer, 6);
    foot->setName(QStringLiteral("qrbTotalCliente"));
    foot->addLabel(QRectF(0, 0, 30, 5), QStringLiteral("SALDO TOTAL"));
    foot->addExpression(QRectF(30, 0, 30, 5), MoneyValue(QStringLiteral("TotSaldo")))->setAlignment(Qt::AlignRight);
    foot->addExpression(QRectF(60, 0, 26, 5), MoneyValue(QStringLiteral("TotCorriente")))->setAlignment(Qt::AlignRight);
    foot->addExpression(QRectF(86, 0, 26, 5), MoneyValue(QStringLiteral("TotVencido")))->setAlignment(Qt::AlignRight);
    if (interest) {
        DetailBand1->addExpression(QRectF(112, 0, 12, 5), FieldValue(QStringLiteral("DiasVencido")))
            ->setAlignment(Qt::AlignRight);
        DetailBand1->addExpression(QRectF(124, 0, 26, 5), MoneyValue(QStringLiteral("Intereses")))
            ->setAlignment(Qt::AlignRight);
        foot->addExpression(QRectF(112, 0, 12, 5), cxcStatementAverageDays())->setAlignment(Qt::AlignRight);
        foot->addExpression(QRectF(124, 0, 26, 5), MoneyValue(QStringLiteral("TotIntereses")))
            ->setAlignment(Qt::AlignRight);
    }

    // The text twin: every document, the same blocks in capitals.
    TextReport& t = Rpt_Texto();
    SetUpTextPage(t, QStringLiteral("ESTADO DE CUENTA CLIENTE"), cutOffLine);
    t.setDataSource(m_textRows.get());
    ReportBand* line = t.addBand(BandKind::Detail, 1);
    ReportGroup* textCustomer = t.addGroup(line, QStringLiteral("CDGOCLI"));
    ReportBand* textHead = t.addGroupHeader(textCustomer, 6);
    LayTextCustomerBlock(textHead, true);
    const struct
    {
        const char* caption;
        int x, w;
        bool shown;
        ReportValueFn value;
    } textColumns[] = {
        {"TD", 0, 3, true, FieldValue(QStringLiteral("TIDOMFC"))},
        {"DOCUMENTO", 4, 10, true, FieldValue(QStringLiteral("NUDOMFC"))},
        {"VENCIMIENTO", 15, 11, true, DateValue(QStringLiteral("VCTOMFC"))},
        {"GIRO", 27, 6, true, FieldValue(QStringLiteral("REFEMFC"))},
        {"VALOR TOTAL", 34, 18, true, MoneyValue(QStringLiteral("VALOMFC"))},
        {"VALOR POR VENCER", 53, 18, true, MoneyValue(QStringLiteral("ValorCorriente"))},
        {"VALOR VENCIDO", 72, 18, true, MoneyValue(QStringLiteral("ValorVencido"))},
        {"DIAS", 91, 6, interest, FieldValue(QStringLiteral("DiasVencido"))},
        {"INTERESES", 98, 18, interest, MoneyValue(QStringLiteral("Intereses"))},
    };
    for (const auto& c : textColumns) {
        if (!c.shown)
            continue;
        textHead->addLabel(TextReport::cell(4, c.x, c.w), QString::fromLatin1(c.caption));
        line->addExpression(TextReport::cell(0, c.x, c.w), c.value);
    }
    ReportBand* textFoot = t.addGroupFooter(textCustomer, 2);
    textFoot->addLabel(TextReport::cell(0, 15), QStringLiteral("SALDO TOTAL :"));
    textFoot->addExpression(TextReport::cell(0, 34, 18), MoneyValue(QStringLiteral("TotSaldo")));
    textFoot->addExpression(TextReport::cell(0, 53, 18), MoneyValue(QStringLiteral("TotCorriente")));
    textFoot->addExpression(TextReport::cell(0, 72, 18), MoneyValue(QStringLiteral("TotVencido")));
    if (interest) {
        textFoot->addExpression(TextReport::cell(0, 91, 6), cxcStatementAverageDays());
        textFoot->addExpression(TextReport::cell(0, 98, 18), MoneyValue(QStringLiteral("TotIntereses")));
    }
}

TrptEstCtaCliCxC::~TrptEstCtaCliCxC() = default;

bool TrptEstCtaCliCxC::Load()
{
    m_customers = CustomerStatement(*dmGlobal->AdsLocal(), m_selection, m_rate, m_cutOff);
    m_paperRows->clear();
    m_textRows->clear();
    for (const StatementCustomer& c : m_customers)
        for (const StatementLine& l : c.lines) {
            if (l.onPaper)
                m_paperRows->addRow(cxcStatementRowOf(c, l, c.paper));
            m_textRows->addRow(cxcStatementRowOf(c, l, c.text));
        }
    return m_textRows->rowCount() > 0;
}

void TrptEstCtaCliCxC::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

TfrmPreview* TrptEstCtaCliCxC::Preview(std::unique_ptr<TrptEstCtaCliCxC> report)
{
    return PreviewAndKeep(std::move(report));
}

} // namespace zav
