#include "sales/prints/TrptDevolucion.h"

#include "frame/core/Parametros.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/TextReport.h"
#include "sales/rules/ReturnPrintData.h"

#include <QDir>

namespace zav {

using namespace report;

namespace {

const QStringList kReturnLineFields = {QStringLiteral("CDGOINV"),  QStringLiteral("DESCDEV"),
                                       QStringLiteral("REFERENCIA"), QStringLiteral("CANTIDAD"),
                                       QStringLiteral("VUVTDEV"),  QStringLiteral("VTVTDEV")};
const QStringList kReturnConceptFields = {QStringLiteral("DESCIMP"), QStringLiteral("VALOR")};
constexpr double kReturnLineMm = 4.2;
constexpr int kReturnTextWidth = 114;

ReportFont returnFont(double points = 8, bool isBold = false)
{
    return ReportFont{QStringLiteral("Arial"), points, isBold};
}

QString returnDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TrptDevolucion::TrptDevolucion(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kReturnLineFields)),
      m_concepts(std::make_unique<MemoryDataSource>(kReturnConceptFields))
{
    setObjectName(QStringLiteral("rptDevolucion"));
    PageSetup setup = PageSetup::letter();
    setup.setMarginsMm(QMarginsF(10, 10, 10, 10));
    Reporte().setPageSetup(setup);
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    qrlTitulo->setCaption(Title());
    DetailBand1->setHeight(0);
    // The text twin prints in place of the paper on a character printer.
    Reporte().setTag(1);
    TextPageSetup text;
    text.columns = 132;
    text.condensed = true;
    Rpt_Texto().setPageSetup(text);
}

TrptDevolucion::~TrptDevolucion() = default;

void TrptDevolucion::SetTexts(const QStringList& headerLeft, const QStringList& headerRight)
{
    m_headerLeft = headerLeft;
    m_headerRight = headerRight;
}

bool TrptDevolucion::LoadReturn(const QString& source, const QString& prefix, const QString& number)
{
    const std::optional<ReturnPrint::Return> r = ReturnPrint::Load(*m_companyYear, source, prefix, number);
    if (!r)
        return false;
    m_lines->clear();
    for (const ReturnPrint::Line& l : r->lines)
        m_lines->addRow({l.item, l.description, l.reference, l.quantity, l.unitValue, l.gross});
    m_concepts->clear();
    for (const ReturnPrint::Concept& c : r->concepts)
        m_concepts->addRow({c.name, c.value});
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    m_shown.clear();
    m_shown.insert(QStringLiteral("qrlNumero"), r->key());
    m_shown.insert(QStringLiteral("qrlFactura"), r->invoice);
    m_shown.insert(QStringLiteral("qrlSubTotal"), money(r->linesGross));
    m_shown.insert(QStringLiteral("qrlDescuentos"), money(r->linesDiscount));
    m_shown.insert(QStringLiteral("qrlTotal"), money(r->balance()));
    m_shown.insert(QStringLiteral("qrlSaldo"), money(r->balance()));
    m_shown.insert(QStringLiteral("qrlLetras"), ReturnPrint::TotalInWords(r->balance(), gParams.PrimaryCurrencyName));
    layPaper(*r);
    layText(*r);
    return true;
}

void TrptDevolucion::layPaper(const ReturnPrint::Return& r)
{
    Report& report = Reporte();
    const double width = report.pageSetup().printableRectMm().width();
    const double half = width / 2;
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    ReportBand* band = DetailBand1;
    double y = 0;
    const auto put = [&](double x, double w, const QString& text, const ReportFont& font, const QString& name = {},
                         Qt::Alignment alignment = Qt::AlignLeft) {
        ReportLabel* l = band->addLabel(QRectF(x, y, w, kReturnLineMm), text);
        l->setFont(font);
        l->setAlignment(alignment);
        if (!name.isEmpty())
            l->setName(name);
        if (y + kReturnLineMm > band->height())
            band->setHeight(y + kReturnLineMm);
    };
    const auto next = [&](double lines = 1) { y += lines * kReturnLineMm; };

    // The title is the preview's, not printed on the voucher.
    for (int i = 0; i < qMax(m_headerLeft.size(), m_headerRight.size()); ++i) {
        put(0, half - 2, m_headerLeft.value(i), returnFont(), i == 0 ? QStringLiteral("qrmEncIzdo") : QString());
        put(half, half, m_headerRight.value(i), returnFont(), i == 0 ? QStringLiteral("qrmEncDrcho") : QString());
        next();
    }
    next(0.5);
    put(0, 100, QStringLiteral("ENTRADA POR DEVOLUCION RECIBIDA DE CLIENTES No."), returnFont(10, true));
    put(102, 60, r.key(), returnFont(10, true), QStringLiteral("qrlNumero"));
    next(1.5);
    put(0, width, QStringLiteral(" Datos Cliente "), returnFont(8, true));
    next();
    put(0, half - 2, r.customer + u' ' + r.customerName, returnFont(), QStringLiteral("qrlCliente"));
    next();
    put(0, half - 2, r.customerAddress1, returnFont());
    next();
    put(0, half - 2, r.customerAddress2, returnFont());
    next(1.5);
    const std::tuple<QString, QString, QString> facts[] = {
        {QStringLiteral("Factura No."), r.invoice, QStringLiteral("qrlFactura")},
        {QStringLiteral("Despacho:"), returnDate(r.dispatchDate), QStringLiteral("qrlDespacho")},
        {QStringLiteral("Rep. Vta :"), r.representative, QStringLiteral("qrlRepVta")},
        {QStringLiteral("Zona :"), r.zone, QStringLiteral("qrlZona")},
        {QStringLiteral("Fecha Factura :"), returnDate(r.date), QStringLiteral("qrlFecha")},
        {QStringLiteral("Pedido No."), r.order, QStringLiteral("qrlPedido")}};
    const double factWidth = width / 6;
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth, std::get<0>(facts[i]), returnFont(8, true));
    next();
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth, std::get<1>(facts[i]), returnFont(), std::get<2>(facts[i]));
    next(1.5);
    put(0, width, QStringLiteral("Valor en venta de los siguientes articulos :"), returnFont());
    next(1.5);
    struct Column
    {
        const char* caption;
        double x;
        double w;
        bool right;
    };
    const Column columns[] = {{"Código", 0, 30, false},       {"Descripción del Articulo", 31, 70, false},
                              {"Referencia", 102, 25, false}, {"Cantidad", 128, 18, true},
                              {"Valor Unit.", 147, 24, true}, {"Valor Total", 172, width - 172, true}};
    for (const Column& c : columns)
        put(c.x, c.w, QString::fromUtf8(c.caption), returnFont(8, true), {}, c.right ? Qt::AlignRight : Qt::AlignLeft);
    next();
    band->addShape(QRectF(0, y + 0.5, width, 0.3), ShapeKind::HorizontalLine);
    band->setHeight(y + 1.5);

    ReportBand* items = report.addSubDetail(DetailBand1, m_lines.get(), kReturnLineMm);
    items->setName(QStringLiteral("qrbItems"));
    for (int i = 0; i < kReturnLineFields.size(); ++i) {
        ReportDataText* t =
            items->addDataText(QRectF(columns[i].x, 0, columns[i].w, kReturnLineMm), kReturnLineFields[i]);
        t->setFont(returnFont());
        if (columns[i].right)
            t->setAlignment(Qt::AlignRight);
        if (i == 3)
            t->setDisplayFormat(gParams.QuantityFormat);
        else if (i > 3)
            t->setDisplayFormat(gParams.ValueFormat);
    }
    ReportBand* concepts = report.addSubDetail(DetailBand1, m_concepts.get(), kReturnLineMm);
    concepts->setName(QStringLiteral("qrbConceptos"));
    ReportDataText* name = concepts->addDataText(QRectF(31, 0, 70, kReturnLineMm), kReturnConceptFields[0]);
    name->setFont(returnFont());
    ReportDataText* value = concepts->addDataText(QRectF(172, 0, width - 172, kReturnLineMm), kReturnConceptFields[1]);
    value->setFont(returnFont());
    value->setAlignment(Qt::AlignRight);
    value->setDisplayFormat(gParams.ValueFormat);

    band = report.addBand(BandKind::Summary, 0);
    band->setName(QStringLiteral("qrbTotales"));
    y = 1;
    const std::tuple<QString, double, QString> totals[] = {
        {QStringLiteral("Sub-Total"), r.linesGross, QStringLiteral("qrlSubTotal")},
        {QStringLiteral("Descuentos"), r.linesDiscount, QStringLiteral("qrlDescuentos")},
        {QString(), r.linesGross - r.linesDiscount, QString()},
        {QStringLiteral("Impuesto a las Ventas"), r.vat, QStringLiteral("qrlIva")},
        {QStringLiteral("TOTAL"), r.balance(), QStringLiteral("qrlTotal")},
        {QStringLiteral("SALDO A FAVOR"), r.balance(), QStringLiteral("qrlSaldo")}};
    for (const auto& [caption, v, label] : totals) {
        put(width - 80, 40, caption, returnFont(8, true));
        put(width - 40, 40, money(v), returnFont(8, true), label, Qt::AlignRight);
        next();
    }
    next();
    put(0, width, QStringLiteral("OBSERVACIONES"), returnFont(8, true));
    next();
    for (const QString& note : r.notes.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& row : WrapToWidthMm(returnFont(), note.trimmed(), width)) {
            put(0, width, row, returnFont());
            next();
        }
    next();
    const QStringList words = WrapToWidthMm(returnFont(8, true), m_shown.value(QStringLiteral("qrlLetras")), width);
    for (int i = 0; i < words.size(); ++i) {
        put(0, width, words[i], returnFont(8, true), i == 0 ? QStringLiteral("qrlLetras") : QString());
        next();
    }
    next(3);
    put(0, 70, QStringLiteral("FIRMA ACEPTACION"), returnFont(8, true));
    next();
}

void TrptDevolucion::layText(const ReturnPrint::Return& r)
{
    TextReport& t = Rpt_Texto();
    const int half = kReturnTextWidth / 2;
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    ReportBand* band = t.addBand(BandKind::Detail, 0);
    int line = 0;
    const auto put = [&](int column, int w, const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
        ReportLabel* l = band->addLabel(TextReport::cell(line, column, w), text.left(w));
        l->setAlignment(alignment);
        if (line + 1 > band->height())
            band->setHeight(line + 1);
    };
    const auto next = [&](int lines = 1) { line += lines; };

    for (int i = 0; i < qMax(m_headerLeft.size(), m_headerRight.size()); ++i) {
        put(0, half - 1, m_headerLeft.value(i));
        put(half, half, m_headerRight.value(i));
        next();
    }
    next();
    put(0, 48, QStringLiteral("ENTRADA POR DEVOLUCION RECIBIDA DE CLIENTES No."));
    put(49, 20, r.key());
    next(2);
    put(0, kReturnTextWidth, QStringLiteral("DATOS"));
    next();
    put(0, half - 1, r.customer + u' ' + r.customerName);
    next();
    put(0, half - 1, r.customerAddress1);
    next();
    put(0, half - 1, r.customerAddress2);
    next(2);
    const std::pair<QString, QString> facts[] = {
        {QString::fromUtf8("FACTURA Nº:"), r.invoice},  {QStringLiteral("DESPACHO:"), returnDate(r.dispatchDate)},
        {QStringLiteral("REP. VTA:"), r.representative}, {QStringLiteral("ZONA:"), r.zone},
        {QStringLiteral("FECHA FACTURA:"), returnDate(r.date)}, {QString::fromUtf8("PEDIDO Nº:"), r.order}};
    const int factWidth = kReturnTextWidth / 6;
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth - 1, facts[i].first);
    next();
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth - 1, facts[i].second);
    next(2);
    put(0, kReturnTextWidth, QStringLiteral("VALOR EN VENTA DE LOS SIGUIENTES ARTICULOS:"));
    next(2);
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
        put(c.x, c.w, QString::fromLatin1(c.caption), c.right ? Qt::AlignRight : Qt::AlignLeft);
    next();
    put(0, kReturnTextWidth, QString(kReturnTextWidth, u'-'));

    ReportBand* items = t.addSubDetail(band, m_lines.get(), 1);
    for (int i = 0; i < kReturnLineFields.size(); ++i) {
        ReportDataText* d = items->addDataText(TextReport::cell(0, columns[i].x, columns[i].w), kReturnLineFields[i]);
        if (columns[i].right)
            d->setAlignment(Qt::AlignRight);
        if (i == 3)
            d->setDisplayFormat(gParams.QuantityFormat);
        else if (i > 3)
            d->setDisplayFormat(gParams.ValueFormat);
    }
    ReportBand* concepts = t.addSubDetail(band, m_concepts.get(), 1);
    concepts->addDataText(TextReport::cell(0, 21, 35), kReturnConceptFields[0]);
    ReportDataText* value = concepts->addDataText(TextReport::cell(0, 99, 15), kReturnConceptFields[1]);
    value->setAlignment(Qt::AlignRight);
    value->setDisplayFormat(gParams.ValueFormat);

    band = t.addBand(BandKind::Summary, 0);
    line = 0;
    const std::pair<QString, double> totals[] = {{QStringLiteral("SUB-TOTAL:"), r.linesGross},
                                                 {QStringLiteral("DESCUENTOS:"), r.linesDiscount},
                                                 {QString(), r.linesGross - r.linesDiscount},
                                                 {QStringLiteral("IMPUESTO A LAS VENTAS:"), r.vat},
                                                 {QStringLiteral("TOTAL:"), r.balance()},
                                                 {QStringLiteral("SALDO A FAVOR:"), r.balance()}};
    next();
    for (const auto& [caption, v] : totals) {
        put(72, 22, caption);
        put(96, 18, money(v), Qt::AlignRight);
        next();
    }
    next();
    put(0, kReturnTextWidth, QStringLiteral("CONDICIONES DE PAGO:"));
    next();
    put(0, kReturnTextWidth, QStringLiteral("OBSERVACIONES:"));
    next();
    for (const QString& note : r.notes.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& row : WrapToCharacters(note.trimmed(), kReturnTextWidth)) {
            put(0, kReturnTextWidth, row);
            next();
        }
    next();
    for (const QString& row : WrapToCharacters(m_shown.value(QStringLiteral("qrlLetras")), kReturnTextWidth)) {
        put(0, kReturnTextWidth, row);
        next();
    }
    next(3);
    put(0, 30, QStringLiteral("FIRMA ACEPTACION"));
    next();
}

TfrmPreview* TrptDevolucion::Print(const QString& source, const QString& prefix, const QString& number)
{
    return PreviewCommand(
        Title(), QStringLiteral("Error al imprimir la devolución"), [&]() -> std::unique_ptr<TrptDevolucion> {
            auto report = std::make_unique<TrptDevolucion>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
            ParametrosFact texts;
            if (dmGlobal)
                texts = ReadInvoicingParameters(
                    os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
            report->SetTexts(texts.HeaderLeft, texts.HeaderRight);
            if (!report->LoadReturn(source, prefix, number)) {
                Dialogs::info(QString::fromUtf8("No existe la devolución ") + source + prefix + number);
                return nullptr;
            }
            return report;
        });
}

} // namespace zav
