/*
 * Fills a customer order into fixed places on a half-letter form and, side by side, on a
 * character-grid twin. The constructor turns an Arrangement, a table of places, into bands and
 * texts once; LoadOrder afterwards only puts data into them: single values by name through
 * m_values, and the order's lines as rows of m_lines, which paper and twin share. A derived layout
 * hands its own Arrangement to the protected constructor and adds its values in LoadMore. Print
 * joins the steps and yields a report only when the order could be loaded.
 */
#include "sales/prints/TrptPedidoMnv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"
#include "sales/rules/OrderPrintData.h"

namespace zav {

using namespace report;

namespace {

// The column order of m_lines. LoadOrder's addRow passes its values by position in this same
// order, so a field added or moved here must be added or moved there too. REFEMIN and PAQUETES
// have no place in Zeravid(); they are filled for layouts that do show them.
const QStringList kOrderFormLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"),
                                          QStringLiteral("CAPDPDC"), QStringLiteral("VUNIPDC"),
                                          QStringLiteral("TOTAL"),   QStringLiteral("REFEMIN"),
                                          QStringLiteral("PAQUETES")};
constexpr double kOrderFormTextMm = 4;

ReportFont orderFormFont()
{
    return ReportFont{QStringLiteral("Arial"), 8};
}

// An invalid date gives an empty text, so its box on the form stays blank.
QString orderDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

TrptPedidoMnv::Arrangement TrptPedidoMnv::Zeravid()
{
    Arrangement a;
    a.header = {
        {"NUMEPDC", 150, 2, 40, 0, 58, 10},  {"FECHPDC", 150, 8, 40, 1, 58, 10}, {"CDGOCLI", 30, 8, 30, 1, 8, 10},
        {"NOMBCLI", 30, 14, 112, 2, 8, 45},  {"FLLEPDC", 150, 14, 40, 2, 58, 10}, {"DIR1MCL", 30, 19, 112, 3, 8, 45},
        {"CDGORPV", 150, 19, 40, 3, 58, 6},  {"PHPBCLI", 30, 24, 60, 4, 8, 16},  {"DIR1DSP", 100, 24, 90, 4, 30, 35},
        {"Credito", 30, 30, 10, 5, 8, 3},    {"Contado", 60, 30, 10, 5, 20, 3},
    };
    // One blank column parts neighbours on the twin: CDGOINV takes columns 0 to 11 and DESCMIN
    // starts at 13. TOTAL starts at 68 with 12 characters and so ends at column 79; widening a
    // column means narrowing another to stay within 80.
    a.lines = {{"CDGOINV", 10, 0, 30, 0, 0, 12},  {"DESCMIN", 42, 0, 80, 0, 13, 30},
               {"CAPDPDC", 124, 0, 20, 0, 44, 10}, {"VUNIPDC", 146, 0, 22, 0, 55, 12},
               {"TOTAL", 170, 0, 25, 0, 68, 12}};
    a.foot = {{"NOTAS", 10, 1, 140, 0, 0, 60}, {"Total", 150, 1, 45, 0, 62, 17}};
    return a;
}

TrptPedidoMnv::TrptPedidoMnv(data::Connection* companyYear, QWidget* owner)
    : TrptPedidoMnv(companyYear, Zeravid(), owner)
{
}

// m_lines is created in the initialiser list because build, called at the end of the body, hands
// its address to the line bands.
TrptPedidoMnv::TrptPedidoMnv(data::Connection* companyYear, const Arrangement& arrangement, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kOrderFormLineFields))
{
    setObjectName(QStringLiteral("rptPedidoMnv"));
    PageSetup page = PageSetup::halfLetter();
    page.setMarginsMm(QMarginsF(7, 7, 15, 10));
    Reporte().setPageSetup(page);
    // The title is on the stationery: it names the preview and prints not.
    qrlTitulo->setCaption(Title());
    ColumnHeaderBand1->setEnabled(false);
    Reporte().setTag(1);
    build(arrangement);
}

void TrptPedidoMnv::build(const Arrangement& arrangement)
{
    // A row is 4.5 mm high for texts of 4 mm, which leaves half a millimetre between lines. The
    // header is the master of this sub-detail, so the order's lines follow it.
    ReportBand* lines = addSubDetalle(m_lines.get(), 4.5);
    ReportBand* header = lines->master();
    header->setName(QStringLiteral("qrbEncabezado"));
    header->setHeight(arrangement.headerMm);
    PageFooterBand1->setHeight(10);
    PageFooterBand1->setName(QStringLiteral("qrbPie"));

    TextReport& text = Rpt_Texto();
    TextPageSetup textPage;
    textPage.lines = 33;
    text.setPageSetup(textPage);
    ReportBand* textHeader = text.addBand(BandKind::Detail, arrangement.headerLines);
    ReportBand* textLines = text.addSubDetail(textHeader, m_lines.get(), 1);
    // Both header bands are kept so that a derived constructor can add its own texts to them once
    // build has run.
    qrbEncabezado = header;
    txtEncabezado = textHeader;
    ReportBand* textFoot = text.addBand(BandKind::PageFooter, 2);

    // Places one named value on paper and twin together, so that a single m_values.set later fills
    // both.
    const auto place = [this](const Place& p, ReportBand* paper, ReportBand* twin) {
        m_values.place(QString::fromLatin1(p.name), paper, QRectF(p.x, p.y, p.width, kOrderFormTextMm),
                       orderFormFont(), twin, p.line, p.column, p.textWidth);
    };
    for (const Place& p : arrangement.header)
        place(p, header, textHeader);
    for (const Place& p : arrangement.foot)
        place(p, PageFooterBand1, textFoot);
    // Line columns are bound to a field of m_lines instead of being placed in m_values, since
    // their text changes with each row.
    for (const Place& p : arrangement.lines) {
        const QString field = QString::fromLatin1(p.name);
        ReportDataText* paper = lines->addDataText(QRectF(p.x, p.y, p.width, kOrderFormTextMm), field);
        paper->setFont(orderFormFont());
        ReportDataText* twin = textLines->addDataText(TextReport::cell(p.line, p.column, p.textWidth), field);
        const bool quantity = field == QLatin1String("CAPDPDC") || field == QLatin1String("PAQUETES");
        const bool money = field == QLatin1String("VUNIPDC") || field == QLatin1String("TOTAL");
        // Quantities and amounts get their format and right alignment on both outputs; codes,
        // descriptions and references keep the defaults. A new numeric field has to be named in
        // one of the two tests above to be formatted.
        if (quantity || money)
            for (ReportDataText* t : {paper, twin}) {
                t->setDisplayFormat(quantity ? gParams.QuantityFormat : gParams.ValueFormat);
                t->setAlignment(Qt::AlignRight);
            }
    }
}

TrptPedidoMnv::~TrptPedidoMnv() = default;

QString TrptPedidoMnv::ValueText(const QString& name) const
{
    return m_values.paperText(name);
}

QString TrptPedidoMnv::TwinText(const QString& name) const
{
    return m_values.twinText(name);
}

// Returns before touching any value when the order is not found, so a failed load leaves the
// report as it was. Without a connection the order counts as not found.
bool TrptPedidoMnv::LoadOrder(const QString& number)
{
    if (!m_companyYear)
        return false;
    const std::optional<OrderPrint::Order> o = OrderPrint::Load(*m_companyYear, number);
    if (!o)
        return false;
    m_values.set(QStringLiteral("NUMEPDC"), o->number);
    m_values.set(QStringLiteral("FECHPDC"), orderDate(o->date));
    m_values.set(QStringLiteral("CDGOCLI"), o->customer);
    m_values.set(QStringLiteral("NOMBCLI"), o->customerName);
    m_values.set(QStringLiteral("DIR1MCL"), o->customerAddress1);
    m_values.set(QStringLiteral("PHPBCLI"), o->customerPhone);
    m_values.set(QStringLiteral("DIR1DSP"), o->shipAddress1);
    m_values.set(QStringLiteral("FLLEPDC"), orderDate(o->dispatchDate));
    m_values.set(QStringLiteral("CDGORPV"), o->representative);
    // Exactly one of the two boxes gets the X: Credito when firstKind() is true, Contado
    // otherwise.
    m_values.set(QStringLiteral("Credito"), o->firstKind() ? QStringLiteral("X") : QString());
    m_values.set(QStringLiteral("Contado"), o->firstKind() ? QString() : QStringLiteral("X"));
    // The observations have a single row of 60 characters on the twin, so line breaks and repeated
    // blanks are folded into single spaces.
    m_values.set(QStringLiteral("NOTAS"), o->notes.simplified());
    m_values.set(QStringLiteral("Total"), DisplayFormat::formatFloat(o->total(), gParams.ValueFormat));
    // The bands hold the address of this data source, so it is emptied and refilled, not replaced.
    m_lines->clear();
    for (const OrderPrint::Line& l : o->lines)
        m_lines->addRow({l.item, l.description, l.quantity, l.unitPrice, l.total, l.reference, l.packages});
    // Called last, so an override finds the common values already set and can add to them or hide
    // them. It runs here and not in the constructor, where a virtual call would not reach the
    // derived class.
    LoadMore(*o);
    return true;
}

void TrptPedidoMnv::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

// PreviewCommand receives the title, the error text and a function that makes the report. That
// function returns nullptr for an unknown order, after telling the user, and captures number by
// reference, so it must not outlive this call.
TfrmPreview* TrptPedidoMnv::Print(const QString& number)
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir el pedido"),
                          [&]() -> std::unique_ptr<TrptPedidoMnv> {
                              auto report =
                                  std::make_unique<TrptPedidoMnv>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
                              if (!report->LoadOrder(number)) {
                                  Dialogs::info(QStringLiteral("No existe el pedido ") + number);
                                  return nullptr;
                              }
                              return report;
                          });
}

} // namespace zav
