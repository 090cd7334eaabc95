/*
 * Lays out the collections listing on paper and in its text twin, then fills the rows both print.
 * The constructor builds the columns, three nested groups and their footers out of field names.
 * Load then takes hold of the work table, rebuilds it for the period, reads the lines back and
 * adds a row per line with the values behind those names. Group totals are computed beforehand and
 * repeated on each row, so a footer merely prints a field. A field name changed in the constructor
 * must be changed in Load as well.
 */
#include "partners/reports/TrptRelRecGral.h"

#include "frame/core/Parametros.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmAvance.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/TextReport.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>

namespace zav {

// Period, zone and salesman are just stored here; nothing is read until Load runs.
TrptRelRecGral::TrptRelRecGral(const QString& title, bool detailed, const QDate& from, const QDate& to,
                               const QString& zone, const QString& salesman)
    : GroupedReport(title, Style::receivables()), m_from(from), m_to(to), m_zone(zone), m_salesman(salesman)
{
    setObjectName("rptRelRecGral");
    setDraftLook(true);
    setCutOffLine("Fecha Corte " + QLocale().toString(gParams.PeriodEnd, QLocale::ShortFormat));
    // The DIAS column below takes what pageWidthMm() leaves after the eight columns before it: 18
    // + 48 + 22 + 18 + 16 + 22 + 22 + 18 = 184. Changing one of those widths means changing the
    // 184 too.
    setMargins(QMarginsF(10, 15, 10, 15));
    // The account prints on paper without a heading; the days only for a
    // line whose paid document was found.
    setColumns({Column("CLIENTE", "CDGOINT", Kind::Text, 18, 10), Column("DESCRIPCION", "DESCMVK", Kind::Text, 48, 36),
                Column("COMPTE", "Comprobante", Kind::Text, 22, 12), Column("FECHA", "FECHMVK", Kind::Date, 18, 10),
                Column("", "CDGOCTA", Kind::Text, 16, 0), Column("VALOR", "Valor", Kind::Amount, 22, 16),
                Column("VLR. INI", "ValoIni", Kind::Amount, 22, 16).twin("VLR.INI"),
                Column("VENCE", "Vencimiento", Kind::Date, 18, 10),
                Column("DIAS", "Dias", Kind::Text, pageWidthMm() - 184, 5).aligned(Qt::AlignRight)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    // Load adds the rows whether or not the lines print, because the group bands take their
    // captions and totals from them.
    DetailBand1->setEnabled(detailed);
    textDetail()->setEnabled(detailed);
    // The discounts of a voucher of several lines, once, on its last line.
    const Bands concepts{Reporte().addChild(DetailBand1, 5), Rpt_Texto().addChild(textDetail(), 1)};
    // The test runs for each row at print time, on the flag Load copies from showsDiscounts. Paper
    // and text share it, so both twins show the concepts under the same lines.
    for (report::ReportBand* band : {concepts.paper, concepts.text})
        band->setBeforePrint(
            [](report::ReportBand&, report::ReportContext& c) { return c.value("VerDesctos").toBool(); });
    paperField(concepts.paper, QRectF(18, 0, 100, 5), "Conceptos");
    textField(concepts.text, 0, 11, 60, "TextoConceptos");
    fieldUnder(concepts, "Valor", "Desctos", Under(0, 0));

    // Zone, salesman and customer; only the zone's header prints on paper.
    Level& zoneLevel = addGroup("ZONAFAC");
    // This level and the next break on composite keys instead of the bare codes. A salesman who
    // sold in two zones thus gets a group, and a total, in each.
    Level& salesmanLevel = addGroup("ClaveVendedor");
    Level& customerLevel = addGroup("ClaveCliente");
    const Bands zoneHead = zoneLevel.header(6, 1);
    label(zoneHead, QRectF(0, 0, 14, 5), 0, 0, "ZONA");
    paperField(zoneHead.paper, QRectF(14, 0, 10, 5), "ZONAFAC");
    paperField(zoneHead.paper, QRectF(24, 0, 80, 5), "Zona");
    textField(zoneHead.text, 0, 9, 2, "ZONAFAC");
    textField(zoneHead.text, 0, 12, 40, "Zona");
    const Bands salesmanHead = salesmanLevel.header(0, 1);
    textLabel(salesmanHead.text, 0, 0, 0, "VENDEDOR");
    textField(salesmanHead.text, 0, 9, 2, "CDGORPV");
    textField(salesmanHead.text, 0, 12, 40, "Vendedor");

    // The totals count each voucher's discounts once: the rules make them.
    const Bands customerFoot = customerLevel.footer(6, 1);
    // The customer total belongs to the detailed listing, so it goes off together with the lines.
    customerFoot.paper->setEnabled(detailed);
    customerFoot.text->setEnabled(detailed);
    paperLabel(customerFoot.paper, QRectF(18, 0, 16, 5), "TOTAL");
    paperField(customerFoot.paper, QRectF(34, 0, 80, 5), "Cliente");
    // The text twin prints one ready-made caption with code and name, while paper places a label
    // and the name separately.
    textField(customerFoot.text, 0, 11, 60, "TotalCliente");
    fieldUnder(customerFoot, "Valor", "TotCliente", Under(0, 0));
    const Bands salesmanFoot = salesmanLevel.footer(6, 1);
    label(salesmanFoot, QRectF(18, 0, 34, 5), 0, 11, "TOTAL VENDEDOR");
    paperField(salesmanFoot.paper, QRectF(52, 0, 8, 5), "CDGORPV");
    paperField(salesmanFoot.paper, QRectF(60, 0, 60, 5), "Vendedor");
    fieldUnder(salesmanFoot, "Valor", "TotVendedor", Under(0, 0));
    const Bands zoneFoot = zoneLevel.footer(6, 1);
    label(zoneFoot, QRectF(18, 0, 34, 5), 0, 11, "TOTAL ZONA");
    fieldUnder(zoneFoot, "Valor", "TotZona", Under(0, 0));
    const Bands total = summary(6, 1);
    label(total, QRectF(18, 0, 34, 5), 0, 11, "TOTAL GENERAL");
    // The value is fetched through a callback because m_general has no total yet while the
    // constructor runs; Load assigns it later.
    valueUnder(total, "Valor", Under(0, 0), [this] { return m_general; });

    setTextPage(132, {gParams.CompanyName, title, cutOffLine()}, 110);
}

// Returns false after telling the user, either when the work table is refused or when the period
// has no lines.
bool TrptRelRecGral::Load()
{
    data::Connection& connection = *dmGlobal->AdsLocal();
    QString refusal;
    // The hold comes before the rebuild, which overwrites the table's contents. It is kept in a
    // member so that it outlasts this call.
    m_use = CollectionsWorkTableUse::take(connection, &refusal);
    if (!m_use) {
        Dialogs::warning(refusal);
        return false;
    }
    ParametrosFact invoicing;
    ReadInvoicingParameters(invoicing, connection.path());
    CollectionsSources sources;
    sources.cashSales = invoicing.CashSales;
    sources.cashAccount = invoicing.CashAccount;

    TfmAvance progress;
    progress.setWindowTitle(QStringLiteral("Obteniendo datos..."));
    progress.centreOnScreen();
    progress.show();
    // The callback refers to the local progress window, so it is valid just while this function
    // runs.
    BuildCollectionsWorkTable(connection, m_from, m_to, sources, [&progress](const QString& caption, int percent) {
        progress.lblDetalle->setText(caption);
        progress.Gauge1->setValue(percent);
    });
    progress.hide();

    // Zone and salesman restrict the reading, not the filling: the build above gets the period and
    // the sources alone.
    const QList<CollectionLine> lines = CollectionLines(connection, m_zone, m_salesman);
    if (lines.isEmpty()) {
        Dialogs::info(QStringLiteral("No hay recaudos en el período"));
        return false;
    }
    const CollectionTotals totals = TotalCollections(lines);
    m_general = totals.general;
    for (const CollectionLine& l : lines) {
        // Zone 01, salesman 05 and customer 900 give "01|05" and "01|05|900". The same strings
        // look up bySalesman and byCustomer below, so the separator and the order must match the
        // keys TotalCollections makes, or no total is found.
        const QString salesmanKey = l.zone + QLatin1Char('|') + l.salesman;
        const QString customerKey = salesmanKey + QLatin1Char('|') + l.customer;
        // The days print only for a line whose paid document was found.
        addRow().set("ZONAFAC", l.zone, "Zona", l.zoneName, "CDGORPV", l.salesman, "Vendedor", l.salesmanName,
                     "CDGOINT", l.customer, "Cliente", l.customerName, "DESCMVK", l.description, "Comprobante",
                     l.voucherText(), "FECHMVK", l.date, "CDGOCTA", l.account, "Valor", l.value, "ValoIni",
                     l.hasDocument ? QVariant(l.initialValue) : QVariant(), "Vencimiento",
                     l.hasDocument ? l.due : QDate(), "Dias",
                     l.hasDocument && l.due.isValid() ? QVariant(l.days) : QVariant(), "Desctos", l.discounts,
                     "VerDesctos", l.showsDiscounts, "Conceptos",
                     QString("Valor Conceptos Adicionales " + l.voucherText() + " :"), "TextoConceptos",
                     QString("VALOR CONCEPTOS ADICIONALES " + l.voucherText() + " :"), "ClaveCliente", customerKey,
                     "ClaveVendedor", salesmanKey, "TotalCliente",
                     QString("TOTAL " + l.customer + QLatin1Char(' ') + l.customerName), "TotCliente",
                     totals.byCustomer.value(customerKey), "TotVendedor", totals.bySalesman.value(salesmanKey),
                     "TotZona", totals.byZone.value(l.zone));
    }
    return true;
}

TfrmPreview* TrptRelRecGral::RunCollectionsReport(const QString& title, bool detailed, const QDate& from,
                                                  const QDate& to)
{
    // Empty zone and salesman mean no restriction.
    return RunCollectionsByZone(title, detailed, {}, {}, from, to);
}

TfrmPreview* TrptRelRecGral::RunCollectionsByZone(const QString& title, bool detailed, const QString& zone,
                                                  const QString& salesman, const QDate& from, const QDate& to)
{
    // The constructor takes the dates before zone and salesman, the reverse of this function's own
    // order.
    return Run(std::make_unique<TrptRelRecGral>(title, detailed, from, to, zone, salesman),
               QStringLiteral("Error al generar la Relación de Recaudos"));
}

} // namespace zav
