/*
 * Prints name and address labels two abreast, on paper and as a text twin, from a table described
 * by a PartyLabelLayout. The constructor only describes both reports; the rows are read when one
 * of them starts to print. loadLabels then pairs the table's records into rows of m_labels, the
 * source that both reports share. PreviewLabels is the way in that opens the table first and hands
 * the object on to the preview.
 */
#include "partners/PartyLabels.h"

#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/suppliers/TrptDirProv.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/TextReport.h"

namespace zav {

namespace {

// A label on paper: an inch high, half the sheet wide; the name and the
// rows of address under it, each a 10-point line.
constexpr double kPartyLabelHeightMm = 25.4;
constexpr double kPartyLabelInsetMm = 3.0;
// The name takes 3 to 8 mm and address rows follow every 5 mm, so three rows end at 3 + 4 × 5 = 23
// mm. A fourth would end at 28, beyond the 25.4 of the label.
constexpr double kPartyLabelLineMm = 5.0;

// The fields of a row of labels: the left label's and the right one's.
QString partyLabelNameField(int label)
{
    // 0 is the left label and any other number the right one. The data source and both reports
    // build their field names here, so they cannot drift apart.
    return label == 0 ? QStringLiteral("Nombre") : QStringLiteral("Nombre2");
}
QString partyLabelAddressField(int label)
{
    return label == 0 ? QStringLiteral("Direccion") : QStringLiteral("Direccion2");
}

} // namespace

// Sets the table up but does not open it, and gives it no connection when there is no global data
// module. Both reports hold a plain pointer to m_labels and callbacks on this object, so they must
// not run once it is gone.
PartyLabels::PartyLabels(const PartyLabelLayout& layout, const QString& filter, const QVariantMap& params,
                         QObject* owner)
    : QObject(owner), m_layout(layout),
      m_table(std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr)),
      m_labels(std::make_unique<report::MemoryDataSource>(QStringList{
          partyLabelNameField(0), partyLabelAddressField(0), partyLabelNameField(1), partyLabelAddressField(1)})),
      m_report(std::make_unique<report::Report>()), m_text(std::make_unique<report::TextReport>())
{
    setObjectName(layout.objectName);
    m_table->setTableName(layout.table);
    m_table->setIndexName(layout.index);
    // A blank filter leaves the whole table to be printed.
    if (!filter.trimmed().isEmpty()) {
        m_table->setFilter(filter, params);
        m_table->setFiltered(true);
    }

    // Letter, portrait, two columns of labels.
    report::PageSetup setup = report::PageSetup::letter();
    // Top and bottom margins leave 279.4 - 25.4 = 254 mm, exactly ten labels of 25.4 mm.
    setup.setMarginsMm(QMarginsF(4, 12.7, 4, 12.7));
    m_report->setPageSetup(setup);
    m_report->setTitle(layout.title);
    m_report->setPrintIfEmpty(false);
    m_report->setDataSource(m_labels.get());
    m_report->setBeforePrint([this](report::ReportContext& context) { ReporteBeforePrint(context); });
    // The preview's text print runs the twin.
    m_report->setTag(1);
    // About 208 mm remain between the side margins, so a label is some 104 mm wide and its text 98
    // after the inset on both sides.
    const double labelWidth = setup.printableRectMm().width() / 2;
    report::ReportBand* detail = m_report->addBand(report::BandKind::Detail, kPartyLabelHeightMm);
    detail->setName(QStringLiteral("DetailBand1"));
    for (int label = 0; label < 2; ++label) {
        const double x = label * labelWidth + kPartyLabelInsetMm;
        const double width = labelWidth - 2 * kPartyLabelInsetMm;
        report::ReportDataText* name =
            detail->addDataText(QRectF(x, kPartyLabelInsetMm, width, kPartyLabelLineMm), partyLabelNameField(label));
        name->setFont(report::ReportFont{QStringLiteral("Arial"), 10});
        for (int row = 0; row < layout.paperAddressRows; ++row) {
            // Wrapped in the font the label prints in now (the draft look
            // changes it); rows past the last are left out rather than
            // printed over the next label.
            report::ReportExpression* address = detail->addExpression(
                QRectF(x, kPartyLabelInsetMm + (row + 1) * kPartyLabelLineMm, width, kPartyLabelLineMm),
                [label, row, width, name](const report::ReportContext& context) {
                    // Each row wraps the whole address again and takes its own line of the result;
                    // past the last line, value(row) gives an empty text.
                    return QVariant(
                        WrapToWidthMm(name->font(), context.value(partyLabelAddressField(label)).toString(), width)
                            .value(row));
                });
            address->setFont(report::ReportFont{QStringLiteral("Arial"), 10});
        }
    }

    // The twin: condensed, a blank of margin, two labels abreast, the second
    // two blanks after the first.
    report::TextPageSetup textSetup;
    textSetup.columns = 132;
    textSetup.condensed = true;
    textSetup.leftMargin = 1;
    textSetup.lines = 66;
    m_text->setPageSetup(textSetup);
    m_text->setTitle(layout.title);
    m_text->setDataSource(m_labels.get());
    // The twin can be run without the paper report, so it opens the table and loads the labels for
    // itself.
    m_text->setBeforePrint([this](report::ReportContext&) {
        if (!m_table->active())
            OpenTableOrAbort(*m_table);
        loadLabels();
    });
    report::ReportBand* line = m_text->addBand(report::BandKind::Detail, layout.textLines);
    const int width = layout.textWidth;
    for (int label = 0; label < 2; ++label) {
        // With a width of 60 the second label starts at column 62 and the pair takes 122
        // characters.
        const int column = label * (width + 2);
        line->addDataText(report::TextReport::cell(layout.textNameLine, column, width), partyLabelNameField(label));
        for (int row = 0; row < layout.textAddressRows; ++row)
            line->addExpression(
                report::TextReport::cell(layout.textNameLine + row + 1, column, width),
                [label, row, width](const report::ReportContext& context) {
                    return QVariant(
                        WrapToCharacters(context.value(partyLabelAddressField(label)).toString(), width).value(row));
                });
    }
}

PartyLabels::~PartyLabels() = default;

void PartyLabels::loadLabels()
{
    // Cleared first, because each print loads again and would otherwise repeat the labels. The
    // values follow the order of the source's fields: left name and address, then right name and
    // address.
    m_labels->clear();
    QVariantList row;
    for (m_table->first(); !m_table->eof(); m_table->next()) {
        row << m_table->fieldByName(m_layout.nameField)->asString()
            << TrptDirProv::AddressOf(m_table->fieldByName(m_layout.addressFields.value(0))->asString(),
                                      m_table->fieldByName(m_layout.addressFields.value(1))->asString(),
                                      m_table->fieldByName(m_layout.addressFields.value(2))->asString());
        // Four values make a full row of two labels. Five records give three rows, the last one
        // added below with just the left label's two values.
        if (row.size() == 4) {
            m_labels->addRow(row);
            row.clear();
        }
    }
    if (!row.isEmpty())
        m_labels->addRow(row);
}

// A table already open is not opened again, but its records are read anew. The draft look is
// applied before the labels are laid out, as the address wrapping measures with the font then in
// force.
void PartyLabels::ReporteBeforePrint(report::ReportContext&)
{
    if (!m_table->active())
        OpenTableOrAbort(*m_table);
    loadLabels();
    ApplyDraftPrintMode(*m_report);
}

TfrmPreview* PartyLabels::ReportePreview()
{
    // Built as the report base builds its previews: the text-mode switch on,
    // so the labels come out in the look the preview's choices give.
    auto* preview = new TfrmPreview(nullptr);
    preview->FReportTitle = m_layout.previewTitle;
    // The preview is lent plain pointers to both reports, which this object keeps owning and so
    // must outlive it. They are set before the preview is shown and generated.
    preview->FQuickReport = m_report.get();
    preview->SetTextReport(m_text.get());
    preview->setReportOwner(this);
    preview->FTextMode = true;
    preview->FGraphicPrintAllowed = true;
    preview->showPreview();
    preview->generate();
    return preview;
}

TfrmPreview* PartyLabels::PreviewLabels(std::unique_ptr<PartyLabels> form)
{
    try {
        // Opening here, before any window exists, lets a silent abort end in a null result, with
        // the form freed on return. Other exceptions go on to the caller.
        OpenTableOrAbort(form->table());
    } catch (const SilentAbort&) {
        return nullptr;
    }
    return PreviewAndKeep(std::move(form));
}

} // namespace zav
