/*
 * Prints a complete sales invoice on blank paper, with a text twin, either in a preview or
 * straight to a printer. Print sets the texts, print mode and copies, then LoadInvoice fills three
 * in-memory sources and lays out the page from top to bottom. ReportePreview afterwards chooses
 * the output by the print mode. Whether the invoice is in the secondary currency is decided from
 * the same test in loading and layout, and it governs the line totals, the number format and the
 * total in words.
 */
#include "sales/prints/TrptFactStd.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "sales/rules/InvoicePrintData.h"

namespace zav {

using namespace report;

namespace {

// Rows are added by position in LoadInvoice, so a change of order here must be made there too.
const QStringList kLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("REFEFAC"),
                                 QStringLiteral("CANSFAC"), QStringLiteral("VUNIT"),   QStringLiteral("VTOTAL")};
// A source of one row: it lets the sums print as a band under the items, with each sum read by its
// field name.
const QStringList kItemsFooterFields = {QStringLiteral("VtaItems"), QStringLiteral("DctoItems"),
                                        QStringLiteral("Neto")};
const QStringList kConceptFields = {QStringLiteral("Concepto"), QStringLiteral("VALOR")};

} // namespace

TrptFactStd::TrptFactStd(data::Connection* companyYear, QObject* owner)
    : DocumentPrint(QStringLiteral("rptFactStd"), Title(), owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kLineFields)),
      m_itemsFooter(std::make_unique<MemoryDataSource>(kItemsFooterFields)),
      m_concepts(std::make_unique<MemoryDataSource>(kConceptFields))
{
}

TrptFactStd::~TrptFactStd() = default;

// Nothing is drawn here; the layout reads these members, so they must be set before LoadInvoice.
void TrptFactStd::SetTexts(const QStringList& headerLeft, const QStringList& headerRight, const QStringList& footer,
                           const QString& lead)
{
    m_headerLeft = headerLeft;
    m_headerRight = headerRight;
    m_footer = footer;
    m_lead = lead;
}

bool TrptFactStd::LoadInvoice(const QString& source, const QString& prefix, const QString& number)
{
    const std::optional<InvoicePrint::Invoice> invoice = InvoicePrint::Load(*m_companyYear, source, prefix, number);
    // Leaves the sources and the layout untouched when the invoice is not found.
    if (!invoice)
        return false;
    const bool foreign = invoice->isForeign(gParams.SecondaryCurrencyCode);
    // A foreign-currency invoice shows its prices and line totals in that
    // currency, unrounded.
    m_lines->clear();
    for (const InvoicePrint::Line& l : invoice->lines)
        m_lines->addRow({l.item, l.description, l.reference, l.quantity, l.unitPrice,
                         foreign ? l.foreignTotal() : l.gross});
    // The third value is the net of the lines: a gross of 500 less discounts of 50 gives 450. It
    // is worked out here because the band only shows fields.
    m_itemsFooter->clear();
    m_itemsFooter->addRow(
        {invoice->linesGross(), invoice->linesDiscount(), invoice->linesGross() - invoice->linesDiscount()});
    m_concepts->clear();
    for (const InvoicePrint::Concept& c : invoice->concepts)
        m_concepts->addRow({c.label, c.value});
    // Last, once the sources hold the rows of this invoice.
    lay(*invoice);
    return true;
}

void TrptFactStd::lay(const InvoicePrint::Invoice& inv)
{
    const double width = paperWidth();
    const double half = width / 2;
    const bool foreign = inv.isForeign(gParams.SecondaryCurrencyCode);
    const QString money = foreign ? gParams.ForeignFormat : gParams.ValueFormat;
    // Holds the format by reference, so it is usable only while lay runs.
    const auto amount = [&money](double v) { return DisplayFormat::formatFloat(v, money); };

    Writer h = heading();
    h.put(fullWidth(), Title(), bold(12), Qt::AlignHCenter, QStringLiteral("qrlTituloFactura"));
    h.next(6, 2);
    h.pairs(m_headerLeft, m_headerRight);
    h.next(2, 1);
    h.put(leftHalf(), {"El Comprador", "EL COMPRADOR:"}, bold());
    h.put(rightHalf(), {"Despachar a:", "DESPACHAR A:"}, bold());
    h.newLine();
    // The buyer has five rows and the ship-to address four, so the two columns end at different
    // heights.
    h.pairs({QString(inv.customer + u' ' + inv.customerName), inv.customerAddress1, inv.customerAddress2, inv.customerCity,
             QStringLiteral("NIT: ") + inv.customerTaxId},
            {inv.shipName, inv.shipAddress1, inv.shipAddress2, inv.shipAddress3});
    h.next(2, 1);
    h.facts({{{"Fecha :", "FECHA:"}, dateText(inv.customerOrderDate), {}},
             {{"Pedido No", "PEDIDO No:"}, inv.order, {}},
             {{"Despacho:", "DESPACHO:"}, dateText(inv.dispatchDate), {}},
             {{"Rep. Vta :", "REP. VTA:"}, inv.representative, {}},
             {{"Zona :", "ZONA:"}, inv.zone, {}},
             {{"Fecha Factura :", "FECHA FACTURA:"}, dateText(inv.date), {}}});
    h.next(kLineMm + 2, 2);
    h.put({0, 48, 0, 21}, "FACTURA DE VENTA No.", bold(10));
    h.put({50, 40, 21, 14}, inv.numberText(), bold(10), Qt::AlignLeft, QStringLiteral("qrlNumero"));
    // The row shares the twin's columns without overlap: the invoice number ends before 35, the
    // remission runs from 40 to 64 and the order from 70 to 89. On paper the remission starts at
    // the middle of the page and the order is measured from the right edge.
    h.put({half, 25, 40, 13}, {"Remisión No.", "REMISION No:"}, bold());
    h.put({half + 25, 25, 53, 12}, inv.remission, plain());
    h.put({width - 50, 20, 70, 10}, {"Orden No", "ORDEN No:"}, bold());
    h.put({width - 30, 30, 80, 10}, inv.remissionOrder, plain());
    h.newLine();
    if (!m_lead.isEmpty()) {
        h.next(1, 0);
        // The paper receives the lead as one text, while the twin receives it already cut into
        // rows of at most kTextChars characters. Without a lead, no space is taken.
        h.rows(fullWidth(), {m_lead}, WrapToCharacters(m_lead, kTextChars), plain());
    }
    h.next(2, 1);
    itemColumns(h, m_lines.get(), kLineFields, {"Descripción del Articulo", "DESCRIPCION DEL ARTICULO"}, money);

    // Under the lines: their sums.
    Writer sums = underHeading(m_itemsFooter.get(), 3 * kLineMm + 2, 4, QStringLiteral("qrbTotalItems"));
    // The rule and the three sums account for the four twin lines this band was given; another row
    // needs a taller band.
    sums.rule(width, kTextChars);
    const std::tuple<const char*, const char*, const char*> sumRows[] = {
        {"Sub-Total", "SUB-TOTAL:", "VtaItems"}, {"Descuentos", "DESCUENTOS:", "DctoItems"}, {"", "", "Neto"}};
    for (const auto& [caption, twin, field] : sumRows) {
        sums.put({width - 75, 35, 80, 14}, {caption, twin}, bold());
        // The amount comes from the source by field name, so the mask is given to the field
        // instead of formatting the number here.
        sums.field({width - 40, 40, 96, 18}, QString::fromLatin1(field), plain(), Qt::AlignRight, money);
        sums.newLine();
    }
    Writer concepts = underHeading(m_concepts.get(), kLineMm, 1, QStringLiteral("qrbConceptos"));
    // The concept ends at width - 40, exactly where its value begins. On the twin it ends at 50 +
    // 44 = 94, two columns before the value.
    concepts.field({width - 115, 75, 50, 44}, QStringLiteral("Concepto"), plain());
    concepts.field({width - 40, 40, 96, 18}, QStringLiteral("VALOR"), plain(), Qt::AlignRight, money);

    Writer f = summary();
    f.next(1, 0);
    // TOTAL and SALDO A CARGO show the same figure, the full invoice total.
    const std::tuple<const char*, const char*, double> totals[] = {
        {"Impuesto a las Ventas", "IMPUESTO A LAS VENTAS:", inv.vat},
        {"TOTAL", "TOTAL:", inv.total()},
        {"SALDO A CARGO", "SALDO A CARGO:", inv.total()}};
    for (const auto& [caption, twin, v] : totals) {
        f.put({width - 75, 35, 72, 22}, {caption, twin}, bold());
        f.put({width - 40, 40, 96, 18}, amount(v), bold(), Qt::AlignRight);
        f.newLine();
    }
    f.next(2, 1);
    // Dates inside the payment conditions follow the short date form set in the system.
    const QString datePattern = os::SystemLocale::shortDatePattern();
    // The amount formatter is passed along, so money named in the payment conditions looks like
    // the money in the totals.
    const std::pair<const char*, QString> blocks[] = {
        {"CONDICIONES DE PAGO:", InvoicePrint::StandardPaymentConditions(inv, amount, datePattern)},
        {"CONDICIONES DE DESPACHO:", InvoicePrint::DispatchConditions(inv)}};
    for (const auto& [caption, text] : blocks) {
        f.put(fullWidth(), caption, bold());
        f.newLine();
        f.wrapped(fullWidth(), text, plain());
        f.next(1, 0);
    }
    f.put(fullWidth(), {"OBSERVACIONES", "OBSERVACIONES:"}, bold());
    f.newLine();
    // Empty note lines are dropped and the others wrapped one by one, trimmed of blanks and
    // carriage returns at their ends.
    for (const QString& note : inv.notes.split(u'\n', Qt::SkipEmptyParts))
        f.wrapped(fullWidth(), note.trimmed(), plain());
    f.next(2, 1);
    f.wrapped(fullWidth(),
              InvoicePrint::StandardTotalInWords(inv.total(), foreign ? gParams.ForeignDecimals : gParams.ValueDecimals,
                                                 foreign, gParams.SecondaryCurrencyName),
              bold(), QStringLiteral("qrlLetras"));
    f.next(8, 2);
    // The signature line is as wide as the caption under it, 70 mm on paper and 30 characters on
    // the twin.
    f.rule(70, 30, u'_');
    f.put({0, 70, 0, 30}, "FIRMA COMPRADOR ACEPTANTE", bold());
    f.newLine();
    f.next(2, 1);
    for (const QString& row : m_footer) {
        f.put(fullWidth(), row, plain(), Qt::AlignHCenter);
        f.newLine();
    }
}

// The preview lives on the stack and is gone when the method ends, hence the null result: no
// caller may hold it. The titles, both reports and the copies are handed over before the pages are
// generated, and printing comes last.
TfrmPreview* TrptFactStd::printAtOnce(bool text)
{
    // The preview's own printing, with no window shown: the graphic printer
    // or the text printer chosen in its dialog.
    TfrmPreview preview(nullptr);
    preview.FReportTitle = qrlTitulo->caption();
    Reporte().setTitle(preview.FReportTitle);
    preview.FQuickReport = &Reporte();
    preview.SetTextReport(&Rpt_Texto());
    preview.setReportOwner(this);
    preview.setCopies(Copies);
    preview.generate();
    if (text)
        preview.Sbt_PrintTextClick();
    else
        preview.PrintClick();
    return nullptr;
}

// Mode 1 goes to the graphic printer and mode 3 to the text printer; other values open the normal
// preview.
TfrmPreview* TrptFactStd::ReportePreview()
{
    switch (PrintMode) {
    case 1:
        return printAtOnce(false);
    case 3:
        return printAtOnce(true);
    default:
        return TfmMaestroReporte::ReportePreview();
    }
}

report::PageList TrptFactStd::RenderPages()
{
    // Hooks the data texts before rendering, since this path goes straight to the report without a
    // preview.
    hookDataTexts();
    return Reporte().render();
}

TfrmPreview* TrptFactStd::Print(const QString& source, const QString& prefix, const QString& number,
                                const ParametrosFact& texts, const QString& lead, int printMode, int copies)
{
    // Each print shows the invoice asked for: an open preview of another
    // invoice is not brought forward in its place.
    try {
        auto report = std::make_unique<TrptFactStd>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
        report->SetTexts(texts.HeaderLeft, texts.HeaderRight, texts.Footer, lead);
        report->PrintMode = printMode;
        // At least one copy is printed: a request for 0 or a negative number becomes 1.
        report->Copies = qMax(1, copies);
        if (!report->LoadInvoice(source, prefix, number)) {
            Dialogs::info(QStringLiteral("No existe la factura ") + source + prefix + number);
            return nullptr;
        }
        // Direct printing finishes inside ReportePreview, so the report can be destroyed on return
        // and there is no window to give back.
        if (printMode == 1 || printMode == 3) {
            report->ReportePreview();
            return nullptr;
        }
        // Ownership moves on here, because the report has to outlive this call while its preview
        // is open.
        return PreviewAndKeep(std::move(report));
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        // A SilentAbort has been caught just before and ends without a message; other standard
        // exceptions are told here, and both then return null.
        Dialogs::error(QStringLiteral("Error al imprimir la factura\n") + QString::fromUtf8(e.what()));
    }
    return nullptr;
}

} // namespace zav
