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
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/TextReport.h"
#include "sales/rules/InvoicePrintData.h"

namespace zav {

using namespace report;

namespace {

const QStringList kLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("REFEFAC"),
                                 QStringLiteral("CANSFAC"), QStringLiteral("VUNIT"),   QStringLiteral("VTOTAL")};
const QStringList kItemsFooterFields = {QStringLiteral("VtaItems"), QStringLiteral("DctoItems"),
                                        QStringLiteral("Neto")};
const QStringList kConceptFields = {QStringLiteral("Concepto"), QStringLiteral("VALOR")};

constexpr double kLineMm = 4.2;
// The text twin: condensed, 114 characters to the line.
constexpr int kTextWidth = 114;

ReportFont plain(double points = 8)
{
    return ReportFont{QStringLiteral("Arial"), points};
}

ReportFont bold(double points = 8)
{
    return ReportFont{QStringLiteral("Arial"), points, true};
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Lays texts down a band from a running line, growing the band as it goes.
class PaperWriter
{
public:
    explicit PaperWriter(ReportBand* band) : m_band(band) {}

    double y() const { return m_y; }
    void skip(double mm) { m_y += mm; }
    ReportLabel* at(double x, double width, const QString& text, const ReportFont& font = plain(),
                    Qt::Alignment alignment = Qt::AlignLeft)
    {
        ReportLabel* l = m_band->addLabel(QRectF(x, m_y, width, kLineMm), text);
        l->setFont(font);
        l->setAlignment(alignment);
        grow(m_y + kLineMm);
        return l;
    }
    void line(double width)
    {
        m_band->addShape(QRectF(0, m_y + 0.5, width, 0.3), ShapeKind::HorizontalLine);
        m_y += 1.5;
        grow(m_y);
    }
    // Texts one under the other from the running line, the line left after
    // the longest of the columns.
    void columns(const QList<std::tuple<double, double, QStringList>>& cols)
    {
        int rows = 0;
        for (const auto& [x, width, texts] : cols) {
            for (int i = 0; i < texts.size(); ++i) {
                ReportLabel* l = m_band->addLabel(QRectF(x, m_y + i * kLineMm, width, kLineMm), texts[i]);
                l->setFont(plain());
            }
            rows = qMax(rows, int(texts.size()));
        }
        m_y += rows * kLineMm;
        grow(m_y);
    }
    void newLine() { m_y += kLineMm; }
    void grow(double bottom)
    {
        if (bottom > m_band->height())
            m_band->setHeight(bottom);
    }

private:
    ReportBand* m_band;
    double m_y = 0;
};

// The same on the character grid.
class TextWriter
{
public:
    explicit TextWriter(ReportBand* band) : m_band(band) {}

    int line() const { return m_line; }
    void at(int column, int width, const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
    {
        ReportLabel* l = m_band->addLabel(TextReport::cell(m_line, column, width), text.left(width));
        l->setAlignment(alignment);
        grow(m_line + 1);
    }
    void wrapped(int column, int width, const QString& text)
    {
        for (const QString& row : WrapToCharacters(text, width)) {
            at(column, width, row);
            newLine();
        }
    }
    void newLine(int lines = 1)
    {
        m_line += lines;
        grow(m_line);
    }
    void grow(int bottom)
    {
        if (bottom > m_band->height())
            m_band->setHeight(bottom);
    }

private:
    ReportBand* m_band;
    int m_line = 0;
};

} // namespace

TrptFactStd::TrptFactStd(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kLineFields)),
      m_itemsFooter(std::make_unique<MemoryDataSource>(kItemsFooterFields)),
      m_concepts(std::make_unique<MemoryDataSource>(kConceptFields))
{
    setObjectName(QStringLiteral("rptFactStd"));
    PageSetup setup = PageSetup::letter();
    setup.setMarginsMm(QMarginsF(10, 10, 10, 10));
    Reporte().setPageSetup(setup);
    // The invoice carries its own heading: none of the listings' page
    // header, title band or column heading.
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    qrlTitulo->setCaption(Title());
    DetailBand1->setHeight(0);
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    TextPageSetup text;
    text.columns = 132;
    text.condensed = true;
    Rpt_Texto().setPageSetup(text);
}

TrptFactStd::~TrptFactStd() = default;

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
    if (!invoice)
        return false;
    const bool foreign = invoice->isForeign(gParams.SecondaryCurrencyCode);
    // A foreign-currency invoice shows its prices and line totals in that
    // currency, unrounded.
    m_lines->clear();
    for (const InvoicePrint::Line& l : invoice->lines)
        m_lines->addRow({l.item, l.description, l.reference, l.quantity, l.unitPrice,
                         foreign ? l.foreignTotal() : l.gross});
    m_itemsFooter->clear();
    m_itemsFooter->addRow(
        {invoice->linesGross(), invoice->linesDiscount(), invoice->linesGross() - invoice->linesDiscount()});
    m_concepts->clear();
    for (const InvoicePrint::Concept& c : invoice->concepts)
        m_concepts->addRow({c.label, c.value});
    layPaper(*invoice);
    layText(*invoice);
    return true;
}

void TrptFactStd::layPaper(const InvoicePrint::Invoice& inv)
{
    Report& r = Reporte();
    const double width = r.pageSetup().printableRectMm().width();
    const bool foreign = inv.isForeign(gParams.SecondaryCurrencyCode);
    const QString money = foreign ? gParams.ForeignFormat : gParams.ValueFormat;
    const auto amount = [&money](double v) { return DisplayFormat::formatFloat(v, money); };
    const double half = width / 2;

    PaperWriter h(DetailBand1);
    h.at(0, width, Title(), bold(12), Qt::AlignHCenter)->setName(QStringLiteral("qrlTituloFactura"));
    h.skip(6);
    h.columns({{0, half - 2, m_headerLeft}, {half, half, m_headerRight}});
    h.skip(2);
    h.at(0, half - 2, QStringLiteral("El Comprador"), bold());
    h.at(half, half, QStringLiteral("Despachar a:"), bold());
    h.newLine();
    h.columns({{0, half - 2,
                {inv.customer + u' ' + inv.customerName, inv.customerAddress1, inv.customerAddress2, inv.customerCity,
                 QStringLiteral("NIT: ") + inv.customerTaxId}},
               {half, half, {inv.shipName, inv.shipAddress1, inv.shipAddress2, inv.shipAddress3}}});
    h.skip(2);
    const std::pair<QString, QString> facts[] = {{QStringLiteral("Fecha :"), dateText(inv.customerOrderDate)},
                                                 {QStringLiteral("Pedido No"), inv.order},
                                                 {QStringLiteral("Despacho:"), dateText(inv.dispatchDate)},
                                                 {QStringLiteral("Rep. Vta :"), inv.representative},
                                                 {QStringLiteral("Zona :"), inv.zone},
                                                 {QStringLiteral("Fecha Factura :"), dateText(inv.date)}};
    const double factWidth = width / 6;
    for (int i = 0; i < 6; ++i)
        h.at(i * factWidth, factWidth, facts[i].first, bold());
    h.newLine();
    for (int i = 0; i < 6; ++i)
        h.at(i * factWidth, factWidth, facts[i].second);
    h.newLine();
    h.skip(2);
    h.at(0, 48, QStringLiteral("FACTURA DE VENTA No."), bold(10));
    h.at(50, 40, inv.numberText(), bold(10))->setName(QStringLiteral("qrlNumero"));
    h.at(half, 25, QString::fromUtf8("Remisión No."), bold());
    h.at(half + 25, 25, inv.remission);
    h.at(width - 50, 20, QStringLiteral("Orden No"), bold());
    h.at(width - 30, 30, inv.remissionOrder);
    h.newLine();
    if (!m_lead.isEmpty()) {
        h.skip(1);
        h.at(0, width, m_lead);
        h.newLine();
    }
    h.skip(2);
    struct Column
    {
        const char* caption;
        double x;
        double w;
        bool right;
    };
    const Column columns[] = {{"Código", 0, 30, false},        {"Descripción del Articulo", 31, 70, false},
                              {"Referencia", 102, 25, false},  {"Cantidad", 128, 18, true},
                              {"Valor Unit.", 147, 24, true},  {"Valor Total", 172, width - 172, true}};
    for (const Column& c : columns)
        h.at(c.x, c.w, QString::fromUtf8(c.caption), bold(), c.right ? Qt::AlignRight : Qt::AlignLeft);
    h.newLine();
    h.line(width);

    ReportBand* lines = r.addSubDetail(DetailBand1, m_lines.get(), kLineMm);
    lines->setName(QStringLiteral("qrbItems"));
    const QString quantityMask = gParams.QuantityFormat;
    for (int i = 0; i < kLineFields.size(); ++i) {
        ReportDataText* t =
            lines->addDataText(QRectF(columns[i].x, 0, columns[i].w, kLineMm), kLineFields[i]);
        t->setFont(plain());
        if (columns[i].right)
            t->setAlignment(Qt::AlignRight);
        if (i == 3)
            t->setDisplayFormat(quantityMask);
        else if (i > 3)
            t->setDisplayFormat(money);
    }

    // Under the lines: their sums.
    ReportBand* sums = r.addSubDetail(DetailBand1, m_itemsFooter.get(), 3 * kLineMm + 2);
    sums->setName(QStringLiteral("qrbTotalItems"));
    sums->addShape(QRectF(0, 0.5, width, 0.3), ShapeKind::HorizontalLine);
    const std::pair<const char*, const char*> sumRows[] = {
        {"Sub-Total", "VtaItems"}, {"Descuentos", "DctoItems"}, {"", "Neto"}};
    for (int i = 0; i < 3; ++i) {
        ReportLabel* l = sums->addLabel(QRectF(width - 75, 1.5 + i * kLineMm, 35, kLineMm),
                                        QString::fromLatin1(sumRows[i].first));
        l->setFont(bold());
        ReportDataText* t =
            sums->addDataText(QRectF(width - 40, 1.5 + i * kLineMm, 40, kLineMm), QString::fromLatin1(sumRows[i].second));
        t->setFont(plain());
        t->setAlignment(Qt::AlignRight);
        t->setDisplayFormat(money);
    }

    ReportBand* concepts = r.addSubDetail(DetailBand1, m_concepts.get(), kLineMm);
    concepts->setName(QStringLiteral("qrbConceptos"));
    ReportDataText* label = concepts->addDataText(QRectF(width - 115, 0, 75, kLineMm), QStringLiteral("Concepto"));
    label->setFont(plain());
    ReportDataText* value = concepts->addDataText(QRectF(width - 40, 0, 40, kLineMm), QStringLiteral("VALOR"));
    value->setFont(plain());
    value->setAlignment(Qt::AlignRight);
    value->setDisplayFormat(money);

    ReportBand* summary = r.addBand(BandKind::Summary, 0);
    summary->setName(QStringLiteral("qrbTotales"));
    PaperWriter f(summary);
    f.skip(1);
    const std::pair<QString, double> totals[] = {{QStringLiteral("Impuesto a las Ventas"), inv.vat},
                                                 {QStringLiteral("TOTAL"), inv.total()},
                                                 {QStringLiteral("SALDO A CARGO"), inv.total()}};
    for (const auto& [caption, v] : totals) {
        f.at(width - 75, 35, caption, bold());
        f.at(width - 40, 40, amount(v), bold(), Qt::AlignRight);
        f.newLine();
    }
    f.skip(2);
    const double textWidth = width;
    auto block = [&](const QString& caption, const QString& text) {
        f.at(0, textWidth, caption, bold());
        f.newLine();
        for (const QString& row : WrapToWidthMm(plain(), text, textWidth)) {
            f.at(0, textWidth, row);
            f.newLine();
        }
        f.skip(1);
    };
    const QString datePattern = os::SystemLocale::shortDatePattern();
    block(QStringLiteral("CONDICIONES DE PAGO:"), InvoicePrint::StandardPaymentConditions(inv, amount, datePattern));
    block(QStringLiteral("CONDICIONES DE DESPACHO:"), InvoicePrint::DispatchConditions(inv));
    f.at(0, textWidth, QStringLiteral("OBSERVACIONES"), bold());
    f.newLine();
    for (const QString& note : inv.notes.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& row : WrapToWidthMm(plain(), note.trimmed(), textWidth)) {
            f.at(0, textWidth, row);
            f.newLine();
        }
    f.skip(2);
    const QString words = InvoicePrint::StandardTotalInWords(inv.total(), foreign ? gParams.ForeignDecimals
                                                                                  : gParams.ValueDecimals,
                                                             foreign, gParams.SecondaryCurrencyName);
    const QStringList wordRows = WrapToWidthMm(bold(), words, textWidth);
    for (int i = 0; i < wordRows.size(); ++i) {
        f.at(0, textWidth, wordRows[i], bold())->setName(i == 0 ? QStringLiteral("qrlLetras") : QString());
        f.newLine();
    }
    f.skip(8);
    f.line(70);
    f.at(0, 70, QStringLiteral("FIRMA COMPRADOR ACEPTANTE"), bold());
    f.newLine();
    f.skip(2);
    for (const QString& row : m_footer) {
        f.at(0, textWidth, row, plain(), Qt::AlignHCenter);
        f.newLine();
    }
}

void TrptFactStd::layText(const InvoicePrint::Invoice& inv)
{
    TextReport& t = Rpt_Texto();
    const bool foreign = inv.isForeign(gParams.SecondaryCurrencyCode);
    const QString money = foreign ? gParams.ForeignFormat : gParams.ValueFormat;
    const auto amount = [&money](double v) { return DisplayFormat::formatFloat(v, money); };
    const int half = kTextWidth / 2;

    ReportBand* header = t.addBand(BandKind::Detail, 0);
    TextWriter h(header);
    h.at(0, kTextWidth, Title(), Qt::AlignHCenter);
    h.newLine(2);
    for (int i = 0; i < qMax(m_headerLeft.size(), m_headerRight.size()); ++i) {
        h.at(0, half - 1, m_headerLeft.value(i));
        h.at(half, half, m_headerRight.value(i));
        h.newLine();
    }
    h.newLine();
    h.at(0, half - 1, QStringLiteral("EL COMPRADOR:"));
    h.at(half, half, QStringLiteral("DESPACHAR A:"));
    h.newLine();
    const QStringList buyer = {inv.customer + u' ' + inv.customerName, inv.customerAddress1, inv.customerAddress2,
                               inv.customerCity, QStringLiteral("NIT: ") + inv.customerTaxId};
    const QStringList shipTo = {inv.shipName, inv.shipAddress1, inv.shipAddress2, inv.shipAddress3};
    for (int i = 0; i < buyer.size(); ++i) {
        h.at(0, half - 1, buyer[i]);
        h.at(half, half, shipTo.value(i));
        h.newLine();
    }
    h.newLine();
    const std::pair<QString, QString> facts[] = {{QStringLiteral("FECHA:"), dateText(inv.customerOrderDate)},
                                                 {QStringLiteral("PEDIDO No:"), inv.order},
                                                 {QStringLiteral("DESPACHO:"), dateText(inv.dispatchDate)},
                                                 {QStringLiteral("REP. VTA:"), inv.representative},
                                                 {QStringLiteral("ZONA:"), inv.zone},
                                                 {QStringLiteral("FECHA FACTURA:"), dateText(inv.date)}};
    const int factWidth = kTextWidth / 6;
    for (int i = 0; i < 6; ++i) {
        h.at(i * factWidth, factWidth - 1, facts[i].first);
    }
    h.newLine();
    for (int i = 0; i < 6; ++i)
        h.at(i * factWidth, factWidth - 1, facts[i].second);
    h.newLine(2);
    h.at(0, 21, QStringLiteral("FACTURA DE VENTA No."));
    h.at(21, 14, inv.numberText());
    h.at(40, 13, QStringLiteral("REMISION No:"));
    h.at(53, 12, inv.remission);
    h.at(70, 10, QStringLiteral("ORDEN No:"));
    h.at(80, 10, inv.remissionOrder);
    h.newLine();
    if (!m_lead.isEmpty()) {
        h.wrapped(0, kTextWidth, m_lead);
    }
    h.newLine();
    struct Column
    {
        const char* caption;
        int x;
        int w;
        bool right;
    };
    const Column columns[] = {{"CODIGO", 0, 20, false},      {"DESCRIPCION DEL ARTICULO", 21, 35, false},
                              {"REFERENCIA", 57, 12, false}, {"CANTIDAD", 70, 12, true},
                              {"VALOR UNIT.", 83, 15, true}, {"VALOR TOTAL", 99, 15, true}};
    for (const Column& c : columns)
        h.at(c.x, c.w, QString::fromLatin1(c.caption), c.right ? Qt::AlignRight : Qt::AlignLeft);
    h.newLine();
    h.at(0, kTextWidth, QString(kTextWidth, u'-'));
    h.newLine();

    ReportBand* lines = t.addSubDetail(header, m_lines.get(), 1);
    for (int i = 0; i < kLineFields.size(); ++i) {
        ReportDataText* d = lines->addDataText(TextReport::cell(0, columns[i].x, columns[i].w), kLineFields[i]);
        if (columns[i].right)
            d->setAlignment(Qt::AlignRight);
        if (i == 3)
            d->setDisplayFormat(gParams.QuantityFormat);
        else if (i > 3)
            d->setDisplayFormat(money);
    }

    ReportBand* sums = t.addSubDetail(header, m_itemsFooter.get(), 4);
    sums->addLabel(TextReport::cell(0, 0, kTextWidth), QString(kTextWidth, u'-'));
    const std::pair<const char*, const char*> sumRows[] = {
        {"SUB-TOTAL:", "VtaItems"}, {"DESCUENTOS:", "DctoItems"}, {"", "Neto"}};
    for (int i = 0; i < 3; ++i) {
        sums->addLabel(TextReport::cell(1 + i, 80, 14), QString::fromLatin1(sumRows[i].first));
        ReportDataText* d = sums->addDataText(TextReport::cell(1 + i, 96, 18), QString::fromLatin1(sumRows[i].second));
        d->setAlignment(Qt::AlignRight);
        d->setDisplayFormat(money);
    }

    ReportBand* concepts = t.addSubDetail(header, m_concepts.get(), 1);
    concepts->addDataText(TextReport::cell(0, 50, 44), QStringLiteral("Concepto"));
    ReportDataText* value = concepts->addDataText(TextReport::cell(0, 96, 18), QStringLiteral("VALOR"));
    value->setAlignment(Qt::AlignRight);
    value->setDisplayFormat(money);

    ReportBand* summary = t.addBand(BandKind::Summary, 0);
    TextWriter f(summary);
    const std::pair<QString, double> totals[] = {{QStringLiteral("IMPUESTO A LAS VENTAS:"), inv.vat},
                                                 {QStringLiteral("TOTAL:"), inv.total()},
                                                 {QStringLiteral("SALDO A CARGO:"), inv.total()}};
    for (const auto& [caption, v] : totals) {
        f.at(72, 22, caption);
        f.at(96, 18, amount(v), Qt::AlignRight);
        f.newLine();
    }
    f.newLine();
    const QString datePattern = os::SystemLocale::shortDatePattern();
    f.at(0, kTextWidth, QStringLiteral("CONDICIONES DE PAGO:"));
    f.newLine();
    f.wrapped(0, kTextWidth, InvoicePrint::StandardPaymentConditions(inv, amount, datePattern));
    f.at(0, kTextWidth, QStringLiteral("CONDICIONES DE DESPACHO:"));
    f.newLine();
    f.wrapped(0, kTextWidth, InvoicePrint::DispatchConditions(inv));
    f.at(0, kTextWidth, QStringLiteral("OBSERVACIONES:"));
    f.newLine();
    for (const QString& note : inv.notes.split(u'\n', Qt::SkipEmptyParts))
        f.wrapped(0, kTextWidth, note.trimmed());
    f.newLine();
    f.wrapped(0, kTextWidth,
              InvoicePrint::StandardTotalInWords(inv.total(), foreign ? gParams.ForeignDecimals : gParams.ValueDecimals,
                                                 foreign, gParams.SecondaryCurrencyName));
    f.newLine(2);
    f.at(0, 30, QString(30, u'_'));
    f.newLine();
    f.at(0, 30, QStringLiteral("FIRMA COMPRADOR ACEPTANTE"));
    f.newLine(2);
    for (const QString& row : m_footer) {
        f.at(0, kTextWidth, row, Qt::AlignHCenter);
        f.newLine();
    }
}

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
        report->Copies = qMax(1, copies);
        if (!report->LoadInvoice(source, prefix, number)) {
            Dialogs::info(QStringLiteral("No existe la factura ") + source + prefix + number);
            return nullptr;
        }
        if (printMode == 1 || printMode == 3) {
            report->ReportePreview();
            return nullptr;
        }
        return PreviewAndKeep(std::move(report));
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error al imprimir la factura\n") + QString::fromUtf8(e.what()));
    }
    return nullptr;
}

} // namespace zav
