#include "partners/reports/TrptRelRecGral.h"

#include "frame/core/Parametros.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmAvance.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/TextReport.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>

namespace zav {

namespace {

bool cxcCollectionsShowsConcepts(report::ReportBand&, report::ReportContext& c)
{
    return c.value(QStringLiteral("VerDesctos")).toBool();
}

report::ReportValueFn cxcCollectionsConceptsCaption(bool upperCase)
{
    return [upperCase](const report::ReportContext& c) {
        const QString caption =
            upperCase ? QStringLiteral("VALOR CONCEPTOS ADICIONALES ") : QStringLiteral("Valor Conceptos Adicionales ");
        return QVariant(caption + c.value(QStringLiteral("Comprobante")).toString() + QStringLiteral(" :"));
    };
}

} // namespace

TrptRelRecGral::TrptRelRecGral(const QString& title, bool detailed, const QDate& from, const QDate& to,
                               const QString& zone, const QString& salesman)
    : GroupedReport(title, Style::receivables()), m_from(from), m_to(to), m_zone(zone), m_salesman(salesman)
{
    setObjectName(QStringLiteral("rptRelRecGral"));
    setDraftLook(true);
    const QString cutOffLine =
        QStringLiteral("Fecha Corte ") + QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat);
    setCutOffLine(cutOffLine);
    report::PageSetup setup = Reporte().pageSetup();
    setup.setMarginsMm(QMarginsF(10, 15, 10, 15));
    Reporte().setPageSetup(setup);
    // The account prints on paper without a heading; the days only for a
    // line whose paid document was found.
    setColumns({Column("CLIENTE", "CDGOINT", Kind::Text, 18, 10), Column("DESCRIPCION", "DESCMVK", Kind::Text, 48, 36),
                Column("COMPTE", "Comprobante", Kind::Text, 22, 12), Column("FECHA", "FECHMVK", Kind::Date, 18, 10),
                Column("", "CDGOCTA", Kind::Text, 16, 0), Column("VALOR", "Valor", Kind::Amount, 22, 16),
                Column("VLR. INI", "ValoIni", Kind::Amount, 22, 16).twin("VLR.INI"),
                Column("VENCE", "Vencimiento", Kind::Date, 18, 10),
                Column("DIAS", "Dias", Kind::Text, pageWidthMm() - 184, 5).aligned(Qt::AlignRight)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    DetailBand1->setEnabled(detailed);
    textDetail()->setEnabled(detailed);
    // The discounts of a voucher of several lines, once, on its last line.
    const Bands concepts{Reporte().addChild(DetailBand1, 5), Rpt_Texto().addChild(textDetail(), 1)};
    concepts.paper->setBeforePrint(cxcCollectionsShowsConcepts);
    concepts.text->setBeforePrint(cxcCollectionsShowsConcepts);
    paperValue(concepts.paper, QRectF(18, 0, 100, 5), cxcCollectionsConceptsCaption(false));
    textValue(concepts.text, 0, 11, 60, cxcCollectionsConceptsCaption(true));
    fieldUnder(concepts, QStringLiteral("Valor"), QStringLiteral("Desctos"), Under(0, 0));

    // Zone, salesman and customer; only the zone's header prints on paper.
    Level& zoneLevel = addGroup(QStringLiteral("ZONAFAC"));
    Level& salesmanLevel = addGroup(QStringLiteral("ClaveVendedor"));
    Level& customerLevel = addGroup(QStringLiteral("ClaveCliente"));
    const Bands zoneHead = zoneLevel.header(6, 1);
    paperLabel(zoneHead.paper, QRectF(0, 0, 14, 5), QStringLiteral("ZONA"));
    paperField(zoneHead.paper, QRectF(14, 0, 10, 5), QStringLiteral("ZONAFAC"));
    paperField(zoneHead.paper, QRectF(24, 0, 80, 5), QStringLiteral("Zona"));
    textLabel(zoneHead.text, 0, 0, 0, QStringLiteral("ZONA"));
    textField(zoneHead.text, 0, 9, 2, QStringLiteral("ZONAFAC"));
    textField(zoneHead.text, 0, 12, 40, QStringLiteral("Zona"));
    const Bands salesmanHead = salesmanLevel.header(0, 1);
    textLabel(salesmanHead.text, 0, 0, 0, QStringLiteral("VENDEDOR"));
    textField(salesmanHead.text, 0, 9, 2, QStringLiteral("CDGORPV"));
    textField(salesmanHead.text, 0, 12, 40, QStringLiteral("Vendedor"));

    const Bands customerFoot = customerLevel.footer(6, 1);
    customerFoot.paper->setEnabled(detailed);
    customerFoot.text->setEnabled(detailed);
    paperLabel(customerFoot.paper, QRectF(18, 0, 16, 5), QStringLiteral("TOTAL"));
    paperField(customerFoot.paper, QRectF(34, 0, 80, 5), QStringLiteral("Cliente"));
    textValue(customerFoot.text, 0, 11, 60, [](const report::ReportContext& c) {
        return QVariant(QStringLiteral("TOTAL ") + c.value(QStringLiteral("CDGOINT")).toString() + QLatin1Char(' ') +
                        c.value(QStringLiteral("Cliente")).toString());
    });
    fieldUnder(customerFoot, QStringLiteral("Valor"), QStringLiteral("TotCliente"), Under(0, 0));
    const Bands salesmanFoot = salesmanLevel.footer(6, 1);
    paperLabel(salesmanFoot.paper, QRectF(18, 0, 34, 5), QStringLiteral("TOTAL VENDEDOR"));
    paperField(salesmanFoot.paper, QRectF(52, 0, 8, 5), QStringLiteral("CDGORPV"));
    paperField(salesmanFoot.paper, QRectF(60, 0, 60, 5), QStringLiteral("Vendedor"));
    textLabel(salesmanFoot.text, 0, 11, 0, QStringLiteral("TOTAL VENDEDOR"));
    fieldUnder(salesmanFoot, QStringLiteral("Valor"), QStringLiteral("TotVendedor"), Under(0, 0));
    const Bands zoneFoot = zoneLevel.footer(6, 1);
    paperLabel(zoneFoot.paper, QRectF(18, 0, 34, 5), QStringLiteral("TOTAL ZONA"));
    textLabel(zoneFoot.text, 0, 11, 0, QStringLiteral("TOTAL ZONA"));
    fieldUnder(zoneFoot, QStringLiteral("Valor"), QStringLiteral("TotZona"), Under(0, 0));
    const Bands total = summary(6, 1);
    paperLabel(total.paper, QRectF(18, 0, 34, 5), QStringLiteral("TOTAL GENERAL"));
    textLabel(total.text, 0, 11, 0, QStringLiteral("TOTAL GENERAL"));
    valueUnder(total, QStringLiteral("Valor"), [this] { return QVariant(m_general); }, Under(0, 0));

    setTextPage(132, {gParams.CompanyName, title, cutOffLine}, 110);
}

bool TrptRelRecGral::Load()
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
    BuildCollectionsWorkTable(connection, m_from, m_to, sources, [&progress](const QString& caption, int percent) {
        progress.lblDetalle->setText(caption);
        progress.Gauge1->setValue(percent);
    });
    progress.hide();

    const QList<CollectionLine> lines = CollectionLines(connection, m_zone, m_salesman);
    if (lines.isEmpty()) {
        Dialogs::info(QStringLiteral("No hay recaudos en el período"));
        return false;
    }
    // The totals count each voucher's discounts once: the rules make them.
    const CollectionTotals totals = TotalCollections(lines);
    m_general = totals.general;
    for (const CollectionLine& l : lines) {
        const QString salesmanKey = l.zone + QLatin1Char('|') + l.salesman;
        const QString customerKey = salesmanKey + QLatin1Char('|') + l.customer;
        addRow()
            .set(QStringLiteral("ZONAFAC"), l.zone)
            .set(QStringLiteral("Zona"), l.zoneName)
            .set(QStringLiteral("CDGORPV"), l.salesman)
            .set(QStringLiteral("Vendedor"), l.salesmanName)
            .set(QStringLiteral("CDGOINT"), l.customer)
            .set(QStringLiteral("Cliente"), l.customerName)
            .set(QStringLiteral("DESCMVK"), l.description)
            .set(QStringLiteral("Comprobante"), l.voucherText())
            .set(QStringLiteral("FECHMVK"), l.date)
            .set(QStringLiteral("CDGOCTA"), l.account)
            .set(QStringLiteral("Valor"), l.value)
            .set(QStringLiteral("ValoIni"), l.hasDocument ? QVariant(l.initialValue) : QVariant())
            .set(QStringLiteral("Vencimiento"), l.hasDocument ? l.due : QDate())
            // The days print only for a line whose paid document was found.
            .set(QStringLiteral("Dias"), l.hasDocument && l.due.isValid() ? QVariant(l.days) : QVariant())
            .set(QStringLiteral("Desctos"), l.discounts)
            .set(QStringLiteral("VerDesctos"), l.showsDiscounts)
            .set(QStringLiteral("ClaveCliente"), customerKey)
            .set(QStringLiteral("ClaveVendedor"), salesmanKey)
            .set(QStringLiteral("TotCliente"), totals.byCustomer.value(customerKey))
            .set(QStringLiteral("TotVendedor"), totals.bySalesman.value(salesmanKey))
            .set(QStringLiteral("TotZona"), totals.byZone.value(l.zone));
    }
    return true;
}

TfrmPreview* TrptRelRecGral::RunCollectionsReport(const QString& title, bool detailed, const QDate& from,
                                                  const QDate& to)
{
    return RunCollectionsByZone(title, detailed, {}, {}, from, to);
}

TfrmPreview* TrptRelRecGral::RunCollectionsByZone(const QString& title, bool detailed, const QString& zone,
                                                  const QString& salesman, const QDate& from, const QDate& to)
{
    return Run(std::make_unique<TrptRelRecGral>(title, detailed, from, to, zone, salesman),
               QStringLiteral("Error al generar la Relación de Recaudos"));
}

} // namespace zav
