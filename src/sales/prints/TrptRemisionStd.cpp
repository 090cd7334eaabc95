#include "sales/prints/TrptRemisionStd.h"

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
#include "sales/rules/RemissionPrintData.h"

#include <QDir>

namespace zav {

using namespace report;

namespace {

const QStringList kRemissionLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("DESCREM"),
                                          QStringLiteral("REFEREM"), QStringLiteral("CANSREM"),
                                          QStringLiteral("VUVTREM"), QStringLiteral("VTVTREM")};
constexpr double kRemissionLineMm = 4.2;
constexpr int kRemissionTextWidth = 114;

ReportFont remissionFont(double points = 8, bool isBold = false)
{
    return ReportFont{QStringLiteral("Arial"), points, isBold};
}

QString remissionDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TrptRemisionStd::TrptRemisionStd(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kRemissionLineFields))
{
    setObjectName(QStringLiteral("rptRemisionStd"));
    PageSetup setup = PageSetup::letter();
    setup.setMarginsMm(QMarginsF(10, 10, 10, 10));
    Reporte().setPageSetup(setup);
    // The remission carries its own heading.
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    qrlTitulo->setCaption(Title());
    DetailBand1->setHeight(0);
    Reporte().setTag(1);
    TextPageSetup text;
    text.columns = 132;
    text.condensed = true;
    Rpt_Texto().setPageSetup(text);
}

TrptRemisionStd::~TrptRemisionStd() = default;

void TrptRemisionStd::SetTexts(const QStringList& headerLeft, const QStringList& headerRight, const QStringList& footer)
{
    m_headerLeft = headerLeft;
    m_headerRight = headerRight;
    m_footer = footer;
}

bool TrptRemisionStd::LoadRemission(const QString& source, const QString& prefix, const QString& number)
{
    const std::optional<RemissionPrint::Remission> r = RemissionPrint::Load(*m_companyYear, source, prefix, number);
    if (!r)
        return false;
    m_lines->clear();
    for (const RemissionPrint::Line& l : r->lines)
        m_lines->addRow({l.item, l.description, l.reference, l.quantity, l.unitPrice, l.gross});
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    m_shown.clear();
    m_shown.insert(QStringLiteral("qrlNumero"), r->key());
    m_shown.insert(QStringLiteral("qrlLetras"), RemissionPrint::TotalInWords(r->total(), gParams.PrimaryCurrencyName));
    m_shown.insert(QStringLiteral("qrlCondDesp"), RemissionPrint::DispatchConditions(*r));
    // The remission's weight under "Peso Rem:".
    m_shown.insert(QStringLiteral("qrlPeso"), DisplayFormat::formatFloat(r->weight, QStringLiteral("###,##0.00")));
    m_shown.insert(QStringLiteral("qrlObs2"), gParams.CompanyAddress1);
    m_shown.insert(QStringLiteral("qrlObs3"), gParams.CompanyAddress2);
    m_shown.insert(QStringLiteral("qrlTotal"), money(r->total()));
    layPaper(*r);
    layText(*r);
    return true;
}

void TrptRemisionStd::layPaper(const RemissionPrint::Remission& r)
{
    Report& report = Reporte();
    const double width = report.pageSetup().printableRectMm().width();
    const double half = width / 2;
    const auto money = [](double v) { return DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    ReportBand* band = DetailBand1;
    double y = 0;
    const auto put = [&](double x, double w, const QString& text, const ReportFont& font, const QString& name = {},
                         Qt::Alignment alignment = Qt::AlignLeft) {
        ReportLabel* l = band->addLabel(QRectF(x, y, w, kRemissionLineMm), text);
        l->setFont(font);
        l->setAlignment(alignment);
        if (!name.isEmpty())
            l->setName(name);
        if (y + kRemissionLineMm > band->height())
            band->setHeight(y + kRemissionLineMm);
    };
    const auto next = [&](double lines = 1) { y += lines * kRemissionLineMm; };

    put(0, width, Title(), remissionFont(12, true), QStringLiteral("qrlTituloRemision"), Qt::AlignHCenter);
    next(1.5);
    for (int i = 0; i < qMax(m_headerLeft.size(), m_headerRight.size()); ++i) {
        put(0, half - 2, m_headerLeft.value(i), remissionFont());
        put(half, half, m_headerRight.value(i), remissionFont());
        next();
    }
    put(0, half - 2, gParams.CompanyAddress1, remissionFont(), QStringLiteral("qrlObs2"));
    put(half, half, gParams.CompanyAddress2, remissionFont(), QStringLiteral("qrlObs3"));
    next(1.5);
    put(0, 70, QString::fromUtf8("Remisión de Productos a Clientes No."), remissionFont(10, true));
    put(72, 50, r.key(), remissionFont(10, true), QStringLiteral("qrlNumero"));
    next(1.5);
    put(0, half - 2, QStringLiteral(" El Cliente"), remissionFont(8, true));
    put(half, half, QStringLiteral("  Despachar a:"), remissionFont(8, true));
    next();
    const QStringList buyer = {r.customer + u' ' + r.customerName, r.customerAddress1, r.customerAddress2};
    const QStringList shipTo = {r.shipName, r.shipAddress1, r.shipAddress2};
    for (int i = 0; i < 3; ++i) {
        put(0, half - 2, buyer[i], remissionFont());
        put(half, half, shipTo[i], remissionFont());
        next();
    }
    next(0.5);
    const std::tuple<QString, QString, QString> facts[] = {
        {QStringLiteral("Despacho:"), remissionDate(r.dispatchDate), QStringLiteral("qrlDespacho")},
        {QStringLiteral("Orden # :"), r.customerOrder, QStringLiteral("qrlOrden")},
        {QStringLiteral("Peso Rem:"), m_shown.value(QStringLiteral("qrlPeso")), QStringLiteral("qrlPeso")},
        {QStringLiteral("Rep. Vta :"), r.representative, QStringLiteral("qrlRepVta")},
        {QStringLiteral("Zona :"), r.zone, QStringLiteral("qrlZona")},
        {QString::fromUtf8("Fecha Remisión :"), remissionDate(r.date), QStringLiteral("qrlFecha")}};
    const double factWidth = width / 6;
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth, std::get<0>(facts[i]), remissionFont(8, true));
    next();
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth, std::get<1>(facts[i]), remissionFont(), std::get<2>(facts[i]));
    next(1.5);
    put(0, width, QString::fromUtf8("Remisión de los siguientes productos :"), remissionFont());
    next(1.5);
    struct Column
    {
        const char* caption;
        double x;
        double w;
        bool right;
    };
    const Column columns[] = {{"Código", 0, 30, false},       {"Descripción", 31, 70, false},
                              {"Referencia", 102, 25, false}, {"Cantidad", 128, 18, true},
                              {"Valor Unit.", 147, 24, true}, {"Valor Total", 172, width - 172, true}};
    for (const Column& c : columns)
        put(c.x, c.w, QString::fromUtf8(c.caption), remissionFont(8, true), {},
            c.right ? Qt::AlignRight : Qt::AlignLeft);
    next();
    band->addShape(QRectF(0, y + 0.5, width, 0.3), ShapeKind::HorizontalLine);
    band->setHeight(y + 1.5);

    ReportBand* lines = report.addSubDetail(DetailBand1, m_lines.get(), kRemissionLineMm);
    lines->setName(QStringLiteral("qrbItems"));
    for (int i = 0; i < kRemissionLineFields.size(); ++i) {
        ReportDataText* t =
            lines->addDataText(QRectF(columns[i].x, 0, columns[i].w, kRemissionLineMm), kRemissionLineFields[i]);
        t->setFont(remissionFont());
        if (columns[i].right)
            t->setAlignment(Qt::AlignRight);
        if (i == 3)
            t->setDisplayFormat(gParams.QuantityFormat);
        else if (i > 3)
            t->setDisplayFormat(gParams.ValueFormat);
    }

    band = report.addBand(BandKind::Summary, 0);
    band->setName(QStringLiteral("qrbTotales"));
    y = 1;
    const std::pair<QString, double> totals[] = {{QStringLiteral("Sub-Total"), r.subtotal},
                                                 {QStringLiteral("Descuentos"), r.discount},
                                                 {QString(), r.subtotal - r.discount},
                                                 {QStringLiteral("Impuesto de Ventas"), r.vat},
                                                 {QStringLiteral("T O T A L"), r.total()}};
    for (const auto& [caption, v] : totals) {
        put(width - 75, 35, caption, remissionFont(8, true));
        put(width - 40, 40, money(v), remissionFont(8, true), {}, Qt::AlignRight);
        next();
    }
    next();
    const QStringList words = WrapToWidthMm(remissionFont(8, true), m_shown.value(QStringLiteral("qrlLetras")), width);
    for (int i = 0; i < words.size(); ++i) {
        put(0, width, words[i], remissionFont(8, true), i == 0 ? QStringLiteral("qrlLetras") : QString());
        next();
    }
    next();
    put(0, width, QStringLiteral("CONDICIONES DE DESPACHO:"), remissionFont(8, true));
    next();
    put(0, width, m_shown.value(QStringLiteral("qrlCondDesp")), remissionFont(), QStringLiteral("qrlCondDesp"));
    next(1.5);
    put(0, width, QStringLiteral("OBSERVACIONES"), remissionFont(8, true));
    next();
    for (const QString& note : r.notes.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& row : WrapToWidthMm(remissionFont(), note.trimmed(), width)) {
            put(0, width, row, remissionFont());
            next();
        }
    next();
    for (const QString& row : m_footer) {
        put(0, width, row, remissionFont(), {}, Qt::AlignHCenter);
        next();
    }
}

void TrptRemisionStd::layText(const RemissionPrint::Remission& r)
{
    TextReport& t = Rpt_Texto();
    const int half = kRemissionTextWidth / 2;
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

    put(0, kRemissionTextWidth, Title(), Qt::AlignHCenter);
    next(2);
    for (int i = 0; i < qMax(m_headerLeft.size(), m_headerRight.size()); ++i) {
        put(0, half - 1, m_headerLeft.value(i));
        put(half, half, m_headerRight.value(i));
        next();
    }
    put(0, half - 1, gParams.CompanyAddress1);
    put(half, half, gParams.CompanyAddress2);
    next(2);
    put(0, 37, QString::fromUtf8("REMISION DE PRODUCTOS A CLIENTES No."));
    put(38, 20, r.key());
    next(2);
    put(0, half - 1, QStringLiteral("EL CLIENTE:"));
    put(half, half, QStringLiteral("DESPACHAR A:"));
    next();
    const QStringList buyer = {r.customer + u' ' + r.customerName, r.customerAddress1, r.customerAddress2};
    const QStringList shipTo = {r.shipName, r.shipAddress1, r.shipAddress2};
    for (int i = 0; i < 3; ++i) {
        put(0, half - 1, buyer[i]);
        put(half, half, shipTo[i]);
        next();
    }
    next();
    const std::pair<QString, QString> facts[] = {
        {QStringLiteral("DESPACHO:"), remissionDate(r.dispatchDate)},
        {QStringLiteral("ORDEN # :"), r.customerOrder},
        {QStringLiteral("PESO REM:"), m_shown.value(QStringLiteral("qrlPeso"))},
        {QStringLiteral("REP. VTA:"), r.representative},
        {QStringLiteral("ZONA:"), r.zone},
        {QString::fromUtf8("FECHA REMISION:"), remissionDate(r.date)}};
    const int factWidth = kRemissionTextWidth / 6;
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth - 1, facts[i].first);
    next();
    for (int i = 0; i < 6; ++i)
        put(i * factWidth, factWidth - 1, facts[i].second);
    next(2);
    struct Column
    {
        const char* caption;
        int x;
        int w;
        bool right;
    };
    const Column columns[] = {{"CODIGO", 0, 20, false},      {"DESCRIPCION", 21, 35, false},
                              {"REFERENCIA", 57, 12, false}, {"CANTIDAD", 70, 12, true},
                              {"VALOR UNIT.", 83, 15, true}, {"VALOR TOTAL", 99, 15, true}};
    for (const Column& c : columns)
        put(c.x, c.w, QString::fromLatin1(c.caption), c.right ? Qt::AlignRight : Qt::AlignLeft);
    next();
    put(0, kRemissionTextWidth, QString(kRemissionTextWidth, u'-'));

    ReportBand* lines = t.addSubDetail(band, m_lines.get(), 1);
    for (int i = 0; i < kRemissionLineFields.size(); ++i) {
        ReportDataText* d =
            lines->addDataText(TextReport::cell(0, columns[i].x, columns[i].w), kRemissionLineFields[i]);
        if (columns[i].right)
            d->setAlignment(Qt::AlignRight);
        if (i == 3)
            d->setDisplayFormat(gParams.QuantityFormat);
        else if (i > 3)
            d->setDisplayFormat(gParams.ValueFormat);
    }

    band = t.addBand(BandKind::Summary, 0);
    line = 0;
    const std::pair<QString, double> totals[] = {{QStringLiteral("SUB-TOTAL:"), r.subtotal},
                                                 {QStringLiteral("DESCUENTOS:"), r.discount},
                                                 {QString(), r.subtotal - r.discount},
                                                 {QStringLiteral("IMPUESTO DE VENTAS:"), r.vat},
                                                 {QStringLiteral("T O T A L:"), r.total()}};
    for (const auto& [caption, v] : totals) {
        put(72, 22, caption);
        put(96, 18, money(v), Qt::AlignRight);
        next();
    }
    next();
    for (const QString& row : WrapToCharacters(m_shown.value(QStringLiteral("qrlLetras")), kRemissionTextWidth)) {
        put(0, kRemissionTextWidth, row);
        next();
    }
    next();
    put(0, kRemissionTextWidth, QStringLiteral("CONDICIONES DE DESPACHO:"));
    next();
    for (const QString& row : WrapToCharacters(m_shown.value(QStringLiteral("qrlCondDesp")), kRemissionTextWidth)) {
        put(0, kRemissionTextWidth, row);
        next();
    }
    next();
    put(0, kRemissionTextWidth, QStringLiteral("OBSERVACIONES:"));
    next();
    for (const QString& note : r.notes.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& row : WrapToCharacters(note.trimmed(), kRemissionTextWidth)) {
            put(0, kRemissionTextWidth, row);
            next();
        }
    next();
    for (const QString& row : m_footer) {
        put(0, kRemissionTextWidth, row, Qt::AlignHCenter);
        next();
    }
}

TfrmPreview* TrptRemisionStd::Print(const QString& source, const QString& prefix, const QString& number)
{
    return PreviewCommand(
        Title(), QStringLiteral("Error al imprimir la remisión"), [&]() -> std::unique_ptr<TrptRemisionStd> {
            auto report = std::make_unique<TrptRemisionStd>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
            // The user's heading and footer lines, in file order.
            ParametrosFact texts;
            if (dmGlobal)
                texts = ReadInvoicingParameters(
                    os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
            report->SetTexts(texts.HeaderLeft, texts.HeaderRight, texts.Footer);
            if (!report->LoadRemission(source, prefix, number)) {
                Dialogs::info(QString::fromUtf8("No existe la remisión ") + source + prefix + number);
                return nullptr;
            }
            return report;
        });
}

} // namespace zav
