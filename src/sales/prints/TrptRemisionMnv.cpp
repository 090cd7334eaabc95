/*
 * Fills a stored remission into fixed places on a half-letter form and on a character-grid twin of
 * it. The constant tables below say where each value stands on both, and the constructor builds
 * the bands and texts from them once. LoadRemission then sets the header and foot values by name
 * in m_values and the items as rows of m_lines, the one data source behind the line bands of both
 * outputs. Print creates the report, loads it and passes it on for preview only if the remission
 * exists.
 */
#include "sales/prints/TrptRemisionMnv.h"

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
#include "sales/rules/RemissionPrintData.h"

namespace zav {

using namespace report;

namespace {

// The column order of m_lines, which addRow in LoadRemission follows by position: item, quantity,
// description. Changing one without the other would print values under the wrong field.
const QStringList kRemissionFormLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("CANSREM"),
                                              QStringLiteral("DESCREM")};
constexpr double kRemissionFormTextMm = 4;

// Where one value goes: on the sheet (millimetres from its band's corner)
// and on the twin's character grid.
struct RemissionPlace
{
    const char* name;
    double x, y, width;
    int line, column, textWidth;
};

const RemissionPlace kRemissionHeader[] = {
    {"Remision", 150, 2, 40, 0, 58, 20}, {"NOMBCLI", 30, 14, 112, 3, 8, 45}, {"FECHA", 150, 14, 40, 3, 58, 10},
    {"DIR1MCL", 30, 19, 112, 4, 8, 45},  {"PEDIPDC", 150, 19, 40, 4, 58, 6}, {"CTY1DSP", 30, 24, 60, 5, 8, 15},
    {"NOMBTRA", 100, 24, 90, 5, 30, 40},
};
// On the twin the three columns take 0 to 19, 21 to 30 and 32 to 77, with one blank between them.
const RemissionPlace kRemissionLines[] = {
    {"CDGOINV", 10, 0, 35, 0, 0, 20}, {"CANSREM", 47, 0, 20, 0, 21, 10}, {"DESCREM", 70, 0, 120, 0, 32, 46}};
const RemissionPlace kRemissionFoot[] = {{"NOTAS", 10, 1, 140, 0, 0, 60}, {"Peso", 150, 1, 43, 0, 62, 17}};

ReportFont remissionFormFont()
{
    return ReportFont{QStringLiteral("Arial"), 8};
}

} // namespace

// Builds the whole layout without data; the values come later from LoadRemission. m_lines is made
// in the initialiser list because the line bands below take its address.
TrptRemisionMnv::TrptRemisionMnv(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kRemissionFormLineFields))
{
    setObjectName(QStringLiteral("rptRemisionMnv"));
    PageSetup page = PageSetup::halfLetter();
    page.setMarginsMm(QMarginsF(7, 7, 22, 10));
    Reporte().setPageSetup(page);
    // The title is on the stationery: it names the preview and prints not.
    qrlTitulo->setCaption(Title());
    ColumnHeaderBand1->setEnabled(false);
    Reporte().setTag(1);

    // Rows are 4.5 mm high around texts of 4 mm. The band's master serves as the header, so the
    // items print beneath the remission they belong to.
    ReportBand* lines = addSubDetalle(m_lines.get(), 4.5);
    ReportBand* header = lines->master();
    header->setName(QStringLiteral("qrbEncabezado"));
    // The lowest header places start at 24 mm and are 4 mm high, so they end at 28 mm and leave 4
    // mm before the first item.
    header->setHeight(32);
    PageFooterBand1->setHeight(10);
    PageFooterBand1->setName(QStringLiteral("qrbPie"));

    TextReport& text = Rpt_Texto();
    TextPageSetup textPage;
    textPage.lines = 33;
    text.setPageSetup(textPage);
    ReportBand* textHeader = text.addBand(BandKind::Detail, 7);
    ReportBand* textLines = text.addSubDetail(textHeader, m_lines.get(), 1);
    ReportBand* textFoot = text.addBand(BandKind::PageFooter, 2);

    // Registers a value once for paper and twin, so LoadRemission sets it a single time for both.
    const auto place = [this](const RemissionPlace& p, ReportBand* paper, ReportBand* twin) {
        m_values.place(QString::fromLatin1(p.name), paper, QRectF(p.x, p.y, p.width, kRemissionFormTextMm),
                       remissionFormFont(), twin, p.line, p.column, p.textWidth);
    };
    for (const RemissionPlace& p : kRemissionHeader)
        place(p, header, textHeader);
    for (const RemissionPlace& p : kRemissionFoot)
        place(p, PageFooterBand1, textFoot);
    // Items are bound to fields of m_lines because they repeat per row; header and foot values
    // occur once and go through m_values.
    for (const RemissionPlace& p : kRemissionLines) {
        const QString field = QString::fromLatin1(p.name);
        ReportDataText* paper = lines->addDataText(QRectF(p.x, p.y, p.width, kRemissionFormTextMm), field);
        paper->setFont(remissionFormFont());
        ReportDataText* twin = textLines->addDataText(TextReport::cell(p.line, p.column, p.textWidth), field);
        // The quantity is the only numeric column, so only it gets a number format and right
        // alignment, on paper and twin alike.
        if (field == QLatin1String("CANSREM"))
            for (ReportDataText* t : {paper, twin}) {
                t->setDisplayFormat(gParams.QuantityFormat);
                t->setAlignment(Qt::AlignRight);
            }
    }
}

TrptRemisionMnv::~TrptRemisionMnv() = default;

QString TrptRemisionMnv::ValueText(const QString& name) const
{
    return m_values.paperText(name);
}

// Nothing is changed when the remission is not found: the values and rows of an earlier load
// remain until the new one has been read.
bool TrptRemisionMnv::LoadRemission(const QString& source, const QString& prefix, const QString& number)
{
    const std::optional<RemissionPrint::Remission> r = RemissionPrint::Load(*m_companyYear, source, prefix, number);
    if (!r)
        return false;
    m_values.set(QStringLiteral("Remision"), r->key());
    m_values.set(QStringLiteral("NOMBCLI"), r->customerName);
    m_values.set(QStringLiteral("DIR1MCL"), r->customerAddress1);
    m_values.set(QStringLiteral("FECHA"), r->date.isValid() ? r->date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    m_values.set(QStringLiteral("PEDIPDC"), r->order);
    m_values.set(QStringLiteral("CTY1DSP"), r->shipCity);
    m_values.set(QStringLiteral("NOMBTRA"), r->carrierName);
    // Folds line breaks and runs of blanks into single spaces, since the place for the
    // observations is one line high.
    m_values.set(QStringLiteral("NOTAS"), r->notes.simplified());
    // The caption with its two blanks takes 7 of the twin's 17 characters, which leaves 10 for the
    // weight.
    m_values.set(QStringLiteral("Peso"),
                 QStringLiteral("peso:  ") + DisplayFormat::formatFloat(r->weight, QStringLiteral("###,##0.00")));
    // The rows are exchanged inside the same data source, because the paper and twin bands point
    // to it.
    m_lines->clear();
    for (const RemissionPrint::Line& l : r->lines)
        m_lines->addRow({l.item, l.quantity, l.description});
    return true;
}

void TrptRemisionMnv::ReporteBeforePrint(ReportContext& context)
{
    // The base class prepares the report first; the draft mode is then applied to the paper
    // report, at print time and not when the layout is built.
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

// The function given to PreviewCommand makes and loads the report, and returns nullptr after
// telling the user that the remission does not exist. It captures the key parts by reference, so
// it is good only while this call runs.
TfrmPreview* TrptRemisionMnv::Print(const QString& source, const QString& prefix, const QString& number)
{
    return PreviewCommand(
        Title(), QStringLiteral("Error al imprimir la remisión"), [&]() -> std::unique_ptr<TrptRemisionMnv> {
            auto report = std::make_unique<TrptRemisionMnv>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
            if (!report->LoadRemission(source, prefix, number)) {
                Dialogs::info(QString::fromUtf8("No existe la remisión ") + source + prefix + number);
                return nullptr;
            }
            return report;
        });
}

} // namespace zav
