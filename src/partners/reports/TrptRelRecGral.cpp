#include "partners/reports/TrptRelRecGral.h"

#include "frame/core/Parametros.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmAvance.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/ReceivablesPrintKit.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

namespace zav {

using namespace report;

namespace {

QStringList cxcCollectionsRowFields()
{
    return {QStringLiteral("ZONAFAC"),     QStringLiteral("Zona"),         QStringLiteral("CDGORPV"),
            QStringLiteral("Vendedor"),    QStringLiteral("CDGOINT"),      QStringLiteral("Cliente"),
            QStringLiteral("DESCMVK"),     QStringLiteral("Comprobante"),  QStringLiteral("FECHMVK"),
            QStringLiteral("CDGOCTA"),     QStringLiteral("Valor"),        QStringLiteral("ValoIni"),
            QStringLiteral("Vencimiento"), QStringLiteral("Dias"),         QStringLiteral("Desctos"),
            QStringLiteral("VerDesctos"),  QStringLiteral("ClaveCliente"), QStringLiteral("ClaveVendedor"),
            QStringLiteral("TotCliente"),  QStringLiteral("TotVendedor"),  QStringLiteral("TotZona")};
}

// The days print only for a line whose paid document was found.
ReportValueFn cxcCollectionsDaysValue()
{
    return [](const ReportContext& c) {
        return c.value(QStringLiteral("Vencimiento")).toDate().isValid() ? c.value(QStringLiteral("Dias"))
                                                                         : QVariant(QString());
    };
}

ReportValueFn cxcCollectionsConceptsCaption(bool upperCase)
{
    return [upperCase](const ReportContext& c) {
        const QString caption =
            upperCase ? QStringLiteral("VALOR CONCEPTOS ADICIONALES ") : QStringLiteral("Valor Conceptos Adicionales ");
        return QVariant(caption + c.value(QStringLiteral("Comprobante")).toString() + QStringLiteral(" :"));
    };
}

bool cxcCollectionsShowsConcepts(ReportBand&, ReportContext& c)
{
    return c.value(QStringLiteral("VerDesctos")).toBool();
}

} // namespace

TrptRelRecGral::TrptRelRecGral(const QString& title, bool detailed)
    : m_rows(std::make_unique<MemoryDataSource>(cxcCollectionsRowFields()))
{
    setObjectName(QStringLiteral("rptRelRecGral"));
    qrlTitulo->setCaption(title);
    const QString cutOffLine =
        QStringLiteral("Fecha Corte ") + QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat);
    lblFechaCorte->setCaption(cutOffLine);
    FGraphicPrintAllowed = true;
    Report& r = Reporte();
    r.setTag(1);
    r.setDataSource(m_rows.get());
    PageSetup setup = r.pageSetup();
    setup.setMarginsMm(QMarginsF(10, 15, 10, 15));
    r.setPageSetup(setup);
    const double width = setup.printableRectMm().width();

    const struct
    {
        const char* caption;
        double x, w;
        ReportValueFn value;
        bool amount;
    } columns[] = {{"CLIENTE", 0, 18, FieldValue(QStringLiteral("CDGOINT")), false},
                   {"DESCRIPCION", 18, 48, FieldValue(QStringLiteral("DESCMVK")), false},
                   {"COMPTE", 66, 22, FieldValue(QStringLiteral("Comprobante")), false},
                   {"FECHA", 88, 18, DateValue(QStringLiteral("FECHMVK")), false},
                   {"", 106, 16, FieldValue(QStringLiteral("CDGOCTA")), false},
                   {"VALOR", 122, 22, MoneyValue(QStringLiteral("Valor")), true},
                   {"VLR. INI", 144, 22, MoneyValue(QStringLiteral("ValoIni")), true},
                   {"VENCE", 166, 18, DateValue(QStringLiteral("Vencimiento")), false},
                   {"DIAS", 184, width - 184, cxcCollectionsDaysValue(), true}};
    for (const auto& c : columns) {
        auto* caption = ColumnHeaderBand1->addLabel(QRectF(c.x, 0, c.w, 5), QString::fromLatin1(c.caption));
        auto* value = DetailBand1->addExpression(QRectF(c.x, 0, c.w, 5), c.value);
        if (c.amount) {
            caption->setAlignment(Qt::AlignRight);
            value->setAlignment(Qt::AlignRight);
        }
    }
    DetailBand1->setEnabled(detailed);
    ReportBand* concepts = r.addChild(DetailBand1, 5);
    concepts->setBeforePrint(cxcCollectionsShowsConcepts);
    concepts->addExpression(QRectF(18, 0, 100, 5), cxcCollectionsConceptsCaption(false));
    concepts->addExpression(QRectF(122, 0, 22, 5), MoneyValue(QStringLiteral("Desctos")))->setAlignment(Qt::AlignRight);

    // Zone, salesman and customer groups; only the zone's header prints.
    ReportGroup* zone = r.addGroup(DetailBand1, QStringLiteral("ZONAFAC"));
    ReportGroup* salesman = r.addGroup(DetailBand1, QStringLiteral("ClaveVendedor"));
    ReportGroup* customer = r.addGroup(DetailBand1, QStringLiteral("ClaveCliente"));
    ReportBand* zoneHead = r.addGroupHeader(zone, 6);
    zoneHead->addLabel(QRectF(0, 0, 14, 5), QStringLiteral("ZONA"));
    zoneHead->addExpression(QRectF(14, 0, 10, 5), FieldValue(QStringLiteral("ZONAFAC")));
    zoneHead->addExpression(QRectF(24, 0, 80, 5), FieldValue(QStringLiteral("Zona")));
    ReportBand* customerFoot = r.addGroupFooter(customer, 6);
    customerFoot->setEnabled(detailed);
    customerFoot->addLabel(QRectF(18, 0, 16, 5), QStringLiteral("TOTAL"));
    customerFoot->addExpression(QRectF(34, 0, 80, 5), FieldValue(QStringLiteral("Cliente")));
    customerFoot->addExpression(QRectF(122, 0, 22, 5), MoneyValue(QStringLiteral("TotCliente")))
        ->setAlignment(Qt::AlignRight);
    ReportBand* salesmanFoot = r.addGroupFooter(salesman, 6);
    salesmanFoot->addLabel(QRectF(18, 0, 34, 5), QStringLiteral("TOTAL VENDEDOR"));
    salesmanFoot->addExpression(QRectF(52, 0, 8, 5), FieldValue(QStringLiteral("CDGORPV")));
    salesmanFoot->addExpression(QRectF(60, 0, 60, 5), FieldValue(QStringLiteral("Vendedor")));
    salesmanFoot->addExpression(QRectF(122, 0, 22, 5), MoneyValue(QStringLiteral("TotVendedor")))
        ->setAlignment(Qt::AlignRight);
    ReportBand* zoneFoot = r.addGroupFooter(zone, 6);
    zoneFoot->addLabel(QRectF(18, 0, 34, 5), QStringLiteral("TOTAL ZONA"));
    zoneFoot->addExpression(QRectF(122, 0, 22, 5), MoneyValue(QStringLiteral("TotZona")))->setAlignment(Qt::AlignRight);
    ReportBand* summary = r.addBand(BandKind::Summary, 6);
    summary->addLabel(QRectF(18, 0, 34, 5), QStringLiteral("TOTAL GENERAL"));
    summary
        ->addExpression(QRectF(122, 0, 22, 5),
                        [this](const ReportContext&) { return QVariant(MoneyText(TotalCollections(m_lines).general)); })
        ->setAlignment(Qt::AlignRight);

    // The text twin.
    TextReport& t = Rpt_Texto();
    SetUpTextPage(t, title, cutOffLine);
    t.setDataSource(m_rows.get());
    const struct
    {
        const char* caption;
        int x, w;
        ReportValueFn value;
    } textColumns[] = {{"CLIENTE", 0, 10, FieldValue(QStringLiteral("CDGOINT"))},
                       {"DESCRIPCION", 11, 36, FieldValue(QStringLiteral("DESCMVK"))},
                       {"COMPTE", 48, 12, FieldValue(QStringLiteral("Comprobante"))},
                       {"FECHA", 61, 10, DateValue(QStringLiteral("FECHMVK"))},
                       {"VALOR", 72, 16, MoneyValue(QStringLiteral("Valor"))},
                       {"VLR.INI", 89, 16, MoneyValue(QStringLiteral("ValoIni"))},
                       {"VENCE", 106, 10, DateValue(QStringLiteral("Vencimiento"))},
                       {"DIAS", 117, 5, cxcCollectionsDaysValue()}};
    ReportBand* textColumnsBand = t.addBand(BandKind::ColumnHeader, 2);
    ReportBand* line = t.addBand(BandKind::Detail, 1);
    line->setEnabled(detailed);
    for (const auto& c : textColumns) {
        textColumnsBand->addLabel(TextReport::cell(0, c.x, c.w), QString::fromLatin1(c.caption));
        line->addExpression(TextReport::cell(0, c.x, c.w), c.value);
    }
    ReportBand* textConcepts = t.addChild(line, 1);
    textConcepts->setBeforePrint(cxcCollectionsShowsConcepts);
    textConcepts->addExpression(TextReport::cell(0, 11, 60), cxcCollectionsConceptsCaption(true));
    textConcepts->addExpression(TextReport::cell(0, 72, 16), MoneyValue(QStringLiteral("Desctos")));
    ReportGroup* textZone = t.addGroup(line, QStringLiteral("ZONAFAC"));
    ReportGroup* textSalesman = t.addGroup(line, QStringLiteral("ClaveVendedor"));
    ReportGroup* textCustomer = t.addGroup(line, QStringLiteral("ClaveCliente"));
    ReportBand* textZoneHead = t.addGroupHeader(textZone, 1);
    textZoneHead->addLabel(TextReport::cell(0, 0), QStringLiteral("ZONA"));
    textZoneHead->addExpression(TextReport::cell(0, 9, 2), FieldValue(QStringLiteral("ZONAFAC")));
    textZoneHead->addExpression(TextReport::cell(0, 12, 40), FieldValue(QStringLiteral("Zona")));
    ReportBand* textSalesmanHead = t.addGroupHeader(textSalesman, 1);
    textSalesmanHead->addLabel(TextReport::cell(0, 0), QStringLiteral("VENDEDOR"));
    textSalesmanHead->addExpression(TextReport::cell(0, 9, 2), FieldValue(QStringLiteral("CDGORPV")));
    textSalesmanHead->addExpression(TextReport::cell(0, 12, 40), FieldValue(QStringLiteral("Vendedor")));
    ReportBand* textCustomerFoot = t.addGroupFooter(textCustomer, 1);
    textCustomerFoot->setEnabled(detailed);
    textCustomerFoot->addExpression(TextReport::cell(0, 11, 60), [](const ReportContext& c) {
        return QVariant(QStringLiteral("TOTAL ") + c.value(QStringLiteral("CDGOINT")).toString() + QLatin1Char(' ') +
                        c.value(QStringLiteral("Cliente")).toString());
    });
    textCustomerFoot->addExpression(TextReport::cell(0, 72, 16), MoneyValue(QStringLiteral("TotCliente")));
    ReportBand* textSalesmanFoot = t.addGroupFooter(textSalesman, 1);
    textSalesmanFoot->addLabel(TextReport::cell(0, 11), QStringLiteral("TOTAL VENDEDOR"));
    textSalesmanFoot->addExpression(TextReport::cell(0, 72, 16), MoneyValue(QStringLiteral("TotVendedor")));
    ReportBand* textZoneFoot = t.addGroupFooter(textZone, 1);
    textZoneFoot->addLabel(TextReport::cell(0, 11), QStringLiteral("TOTAL ZONA"));
    textZoneFoot->addExpression(TextReport::cell(0, 72, 16), MoneyValue(QStringLiteral("TotZona")));
    ReportBand* textSummary = t.addBand(BandKind::Summary, 1);
    textSummary->addLabel(TextReport::cell(0, 11), QStringLiteral("TOTAL GENERAL"));
    textSummary->addExpression(TextReport::cell(0, 72, 16), [this](const ReportContext&) {
        return QVariant(MoneyText(TotalCollections(m_lines).general));
    });
}

TrptRelRecGral::~TrptRelRecGral() = default;

bool TrptRelRecGral::Load(const QDate& from, const QDate& to, const QString& zone, const QString& salesman)
{
    data::Connection& connection = *dmGlobal->AdsLocal();
    QString refusal;
    m_use = CollectionsWorkTableUse::take(connection, &refusal);
    if (!m_use) {
        Dialogs::warning(refusal);
        return false;
    }
    ParametrosFact invoicing;
    ReadInvoicingParameters(invoicing, connection.connectPath());
    CollectionsSources sources;
    sources.cashSales = invoicing.CashSales;
    sources.cashAccount = invoicing.CashAccount;

    TfmAvance progress;
    progress.setWindowTitle(QStringLiteral("Obteniendo datos..."));
    progress.centreOnScreen();
    progress.show();
    BuildCollectionsWorkTable(connection, from, to, sources, [&progress](const QString& caption, int percent) {
        progress.lblDetalle->setText(caption);
        progress.Gauge1->setValue(percent);
    });
    progress.hide();

    m_lines = CollectionLines(connection, zone, salesman);
    if (m_lines.isEmpty()) {
        Dialogs::info(QStringLiteral("No hay recaudos en el período"));
        return false;
    }
    const CollectionTotals totals = TotalCollections(m_lines);
    m_rows->clear();
    for (const CollectionLine& l : m_lines) {
        const QString salesmanKey = l.zone + QLatin1Char('|') + l.salesman;
        const QString customerKey = salesmanKey + QLatin1Char('|') + l.customer;
        m_rows->addRow({l.zone,
                        l.zoneName,
                        l.salesman,
                        l.salesmanName,
                        l.customer,
                        l.customerName,
                        l.description,
                        l.voucherText(),
                        l.date,
                        l.account,
                        l.value,
                        l.hasDocument ? QVariant(l.initialValue) : QVariant(),
                        l.hasDocument ? QVariant(l.due) : QVariant(),
                        l.days,
                        l.discounts,
                        l.showsDiscounts,
                        customerKey,
                        salesmanKey,
                        totals.byCustomer.value(customerKey),
                        totals.bySalesman.value(salesmanKey),
                        totals.byZone.value(l.zone)});
    }
    return true;
}

void TrptRelRecGral::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

TfrmPreview* TrptRelRecGral::RunCollectionsReport(const QString& title, bool detailed, const QDate& from,
                                                  const QDate& to)
{
    return RunCollectionsByZone(title, detailed, {}, {}, from, to);
}

TfrmPreview* TrptRelRecGral::RunCollectionsByZone(const QString& title, bool detailed, const QString& zone,
                                                  const QString& salesman, const QDate& from, const QDate& to)
{
    return RunPreviewCommand(title, QStringLiteral("Error al generar la Relación de Recaudos"), [&]() -> TfrmPreview* {
        auto report = std::make_unique<TrptRelRecGral>(title, detailed);
        if (!report->Load(from, to, zone, salesman))
            return nullptr;
        return PreviewAndKeep(std::move(report));
    });
}

} // namespace zav
