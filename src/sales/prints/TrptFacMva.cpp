/*
 * Prints an invoice on pre-printed forms by placing its values at the coordinates of a Layout. The
 * constructor builds the bands of the paper and of the text twin once, with every header and
 * totals value registered under a name; LoadInvoice later fills those names and the shared line
 * source. The other form models differ only in the Layout and object name they give, so the band
 * structure and the loading are written once. Print picks the model, loads the invoice and hands
 * the report to the preview.
 */
#include "sales/prints/TrptFacMva.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"
#include "sales/prints/TrptFacMva2504.h"
#include "sales/prints/TrptFacMva2512.h"
#include "sales/rules/InvoicePrintData.h"

namespace zav {

using namespace report;

namespace {

// LoadInvoice adds its rows in this order, and the line places of each Layout refer to the same
// names.
const QStringList kMvaLineFields = {QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("CANSFAC"),
                                 QStringLiteral("VUVTFAC"), QStringLiteral("VTVTFAC")};
// Fits the closest rows of the forms: in the half-letter totals, Letras starts at 27 mm and
// Letras2 at 31 mm, so a taller box would overlap the next one.
constexpr double kTextHeightMm = 4;

ReportFont formFont()
{
    return ReportFont{QStringLiteral("Arial"), 8};
}

QString money(double value)
{
    return DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

} // namespace

PageSetup TrptFacMva::modelPage(const PageSetup& paper)
{
    PageSetup setup = paper;
    // The margins run left, top, right, bottom. The change is made on a copy, so the caller's
    // paper setup keeps its own.
    setup.setMarginsMm(QMarginsF(7, 7, 22, 10));
    return setup;
}

// The bare numbers follow the member order of Layout: 33 twin lines, a header of 44 mm or 10
// lines, item rows of 4.5 mm, and totals of 38 mm or 9 lines. On the twin's first page that leaves
// 33 - 10 - 9 = 14 lines for items. A place added to a band must stay inside its height on both:
// Letras2 ends at 31 + 4 = 35 mm, within 38.
TrptFacMva::TrptFacMva(data::Connection* companyYear, QWidget* owner)
    : TrptFacMva(companyYear,
                 Layout{TitleOf(Model::Mva2503),
                        modelPage(PageSetup::halfLetter()),
                        33,
                        44,
                        10,
                        4.5,
                        38,
                        9,
                        {{"Numero", 150, 2, 40, true, 0, 58, 20},
                         {"Dia", 150, 9, 10, false, 1, 58, 2},
                         {"Mes", 162, 9, 10, false, 1, 62, 2},
                         {"Anio", 174, 9, 16, false, 1, 66, 4},
                         {"NOMBCLI", 30, 14, 112, false, 3, 8, 45},
                         {"NUIDMCL", 150, 14, 40, false, 3, 58, 20},
                         {"DIR1MCL", 30, 19, 112, false, 4, 8, 45},
                         {"PHPBCLI", 150, 19, 40, false, 4, 58, 20},
                         {"DIR1DSP", 30, 24, 112, false, 5, 8, 45},
                         {"NORDCLI", 30, 30, 30, false, 6, 8, 10},
                         {"CDGORPV", 70, 30, 10, false, 6, 22, 3},
                         {"NOMBRPV", 82, 30, 60, false, 6, 26, 30},
                         {"FormaPago", 30, 36, 160, false, 8, 0, 78}},
                        {{"CDGOINV", 10, 0, 28, false, 0, 0, 14},
                         {"DESCFAC", 40, 0, 80, false, 0, 15, 26},
                         {"CANSFAC", 122, 0, 18, true, 0, 42, 8},
                         {"VUVTFAC", 142, 0, 24, true, 0, 51, 12},
                         {"VTVTFAC", 168, 0, 25, true, 0, 64, 15}},
                        {{"NOTAS", 10, 1, 110, false, 0, 0, 60},
                         {"SUBTFAC", 168, 1, 25, true, 0, 64, 15},
                         {"VTDSFAC", 168, 6, 25, true, 1, 64, 15},
                         {"RTE_ICA", 168, 11, 25, true, 2, 64, 15},
                         {"VTIVFAC", 168, 16, 25, true, 3, 64, 15},
                         {"Total", 168, 21, 25, true, 4, 64, 15},
                         {"Letras", 10, 27, 183, false, 6, 0, 79},
                         {"Letras2", 10, 31, 183, false, 7, 0, 79}}},
                 owner)
{
}

// The line source is created before lay, which binds bands to it. The layout arrives as data
// because a virtual call made here would not reach a derived class, which is not yet constructed.
TrptFacMva::TrptFacMva(data::Connection* companyYear, const Layout& layout, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_lines(std::make_unique<MemoryDataSource>(kMvaLineFields))
{
    setObjectName(QStringLiteral("rptFacMva"));
    lay(layout);
}

TrptFacMva::~TrptFacMva() = default;

// The title also tells open previews apart in Print, so each model needs its own. A model without
// a case here gets the 25-03 title.
QString TrptFacMva::TitleOf(Model model)
{
    switch (model) {
    case Model::Mva2504:
        return QStringLiteral("FACTURA ZERAVID 25-04");
    case Model::Mva2512:
        return QStringLiteral("FACTURA ZERAVID 25-12");
    default:
        return QStringLiteral("FACTURA ZERAVID 25-03");
    }
}

// Must agree with TitleOf: a new model needs a case in both, or it falls back to the 25-03 form.
std::unique_ptr<TrptFacMva> TrptFacMva::Make(Model model, data::Connection* companyYear)
{
    switch (model) {
    case Model::Mva2504:
        return std::make_unique<TrptFacMva2504>(companyYear);
    case Model::Mva2512:
        return std::make_unique<TrptFacMva2512>(companyYear);
    default:
        return std::make_unique<TrptFacMva>(companyYear);
    }
}

void TrptFacMva::lay(const Layout& layout)
{
    Reporte().setPageSetup(layout.page);
    qrlTitulo->setCaption(layout.title);
    // The title is on the stationery: nothing of the heading prints.
    ColumnHeaderBand1->setEnabled(false);
    // The preview's text print runs the twin below.
    Reporte().setTag(1);

    // The item band hangs under a master band, and that master serves as the invoice header, so it
    // is taken from the new band instead of being added separately.
    ReportBand* lines = addSubDetalle(m_lines.get(), layout.lineHeight);
    ReportBand* header = lines->master();
    header->setName(QStringLiteral("qrbEncabezado"));
    header->setHeight(layout.headerHeight);
    PageFooterBand1->setHeight(layout.totalsHeight);
    PageFooterBand1->setName(QStringLiteral("qrbTotales"));

    TextReport& text = Rpt_Texto();
    TextPageSetup textPage;
    textPage.lines = layout.textLines;
    text.setPageSetup(textPage);
    // The twin repeats the paper's structure by hand: header, items and totals. Its item band
    // reads the same source as the paper, so one load feeds both.
    ReportBand* textHeader = text.addBand(BandKind::Detail, layout.textHeaderLines);
    textHeader->setName(QStringLiteral("txtEncabezado"));
    ReportBand* textLines = text.addSubDetail(textHeader, m_lines.get(), 1);
    ReportBand* textTotals = text.addBand(BandKind::PageFooter, layout.textTotalsLines);

    // Registers each value once for both outputs, so that a later set by name reaches the paper
    // and the twin together.
    auto placeValues = [this](const QList<Place>& places, ReportBand* paper, ReportBand* twin) {
        for (const Place& p : places)
            m_values.place(QString::fromLatin1(p.name), paper, QRectF(p.x, p.y, p.width, kTextHeightMm), formFont(),
                           twin, p.line, p.column, p.textWidth, p.right);
    };
    placeValues(layout.header, header, textHeader);
    placeValues(layout.totals, PageFooterBand1, textTotals);

    // Item columns are bound to fields of the source, not to named values, because they repeat for
    // each row.
    for (const Place& p : layout.lines) {
        const QString field = QString::fromLatin1(p.name);
        ReportDataText* paper = lines->addDataText(QRectF(p.x, p.y, p.width, kTextHeightMm), field);
        paper->setName(QStringLiteral("qrdb") + field);
        paper->setFont(formFont());
        ReportDataText* twin = textLines->addDataText(TextReport::cell(p.line, p.column, p.textWidth), field);
        // The quantity is tested first because it is right-aligned too; testing the alignment
        // first would give it the money format. Thus CANSFAC takes the quantity format, VTVTFAC
        // the value format, and DESCFAC no mask.
        const QString mask = field == QLatin1String("CANSFAC") ? gParams.QuantityFormat
                             : p.right                         ? gParams.ValueFormat
                                                               : QString();
        for (ReportDataText* t : {paper, twin}) {
            t->setDisplayFormat(mask);
            if (p.right)
                t->setAlignment(Qt::AlignRight);
        }
    }
}

QString TrptFacMva::ValueText(const QString& name) const
{
    return m_values.paperText(name);
}

bool TrptFacMva::LoadInvoice(const QString& source, const QString& prefix, const QString& number)
{
    // An invoice that is not found returns before the form is touched, so values of an earlier
    // load remain.
    const std::optional<InvoicePrint::Invoice> found = InvoicePrint::Load(*m_companyYear, source, prefix, number);
    if (!found)
        return false;
    const InvoicePrint::Invoice& inv = *found;
    // Before anything is laid: a total without words stops the print here.
    const QString words = InvoicePrint::PrePrintedTotalInWords(inv.total(), gParams.PrimaryCurrencyName);

    // The names must be spelled as in the Layout places, since the name is the one link between a
    // value and its box.
    m_values.set(QStringLiteral("Numero"), inv.numberText());
    // An invalid date leaves its three boxes blank. 5 March 2024 gives 05, 03 and 2024; the
    // capitals in MM matter, as they mean the month.
    m_values.set(QStringLiteral("Dia"), inv.date.isValid() ? inv.date.toString(QStringLiteral("dd")) : QString());
    m_values.set(QStringLiteral("Mes"), inv.date.isValid() ? inv.date.toString(QStringLiteral("MM")) : QString());
    m_values.set(QStringLiteral("Anio"), inv.date.isValid() ? inv.date.toString(QStringLiteral("yyyy")) : QString());
    m_values.set(QStringLiteral("NOMBCLI"), inv.customerName);
    m_values.set(QStringLiteral("NUIDMCL"), inv.customerTaxId);
    m_values.set(QStringLiteral("DIR1MCL"), inv.customerAddress1);
    m_values.set(QStringLiteral("PHPBCLI"), inv.customerPhone);
    m_values.set(QStringLiteral("DIR1DSP"), inv.shipAddress1);
    m_values.set(QStringLiteral("NORDCLI"), inv.customerOrder);
    m_values.set(QStringLiteral("CDGORPV"), inv.representative);
    m_values.set(QStringLiteral("NOMBRPV"), inv.representativeName);
    m_values.set(QStringLiteral("FormaPago"), InvoicePrint::PrePrintedPaymentForm(inv));
    // The notes have a single line on the form, so line breaks and runs of blanks become one blank
    // each.
    m_values.set(QStringLiteral("NOTAS"), inv.notes.simplified());
    m_values.set(QStringLiteral("SUBTFAC"), money(inv.gross));
    m_values.set(QStringLiteral("VTDSFAC"), money(inv.discounts));
    m_values.set(QStringLiteral("RTE_ICA"), money(inv.icaWithholding));
    m_values.set(QStringLiteral("VTIVFAC"), money(inv.vat));
    m_values.set(QStringLiteral("Total"), money(inv.total()));

    // The words take two lines of the form, broken at a blank.
    m_values.setOverTwo(QStringLiteral("Letras"), QStringLiteral("Letras2"), words);

    // Emptied first, so loading again replaces the items instead of adding to them.
    m_lines->clear();
    for (const InvoicePrint::Line& l : inv.lines)
        m_lines->addRow({l.item, l.description, l.quantity, l.unitPrice, l.gross});
    return true;
}

void TrptFacMva::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    // Applied after the base class has done its own preparation, so the draft mode is set last.
    ApplyDraftPrintMode(Reporte());
}

TfrmPreview* TrptFacMva::Print(Model model, const QString& source, const QString& prefix, const QString& number)
{
    return PreviewCommand(TitleOf(model), QStringLiteral("Error al imprimir la factura"),
                          [&]() -> std::unique_ptr<TrptFacMva> {
                              // Make already lays out the empty form; LoadInvoice then only fills
                              // it, and a missing invoice discards the report with a message.
                              auto report = Make(model, dmGlobal ? dmGlobal->AdsLocal() : nullptr);
                              if (!report->LoadInvoice(source, prefix, number)) {
                                  Dialogs::info(QStringLiteral("No existe la factura ") + source + prefix + number);
                                  return nullptr;
                              }
                              return report;
                          });
}

} // namespace zav
