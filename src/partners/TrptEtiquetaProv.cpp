#include "partners/TrptEtiquetaProv.h"

#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/TrptDirProv.h"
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

const QString kLabelsTitle = QStringLiteral("Etiquetas de Proveedores");

// A label on paper: an inch high, half the sheet wide; the name and up to
// three rows of address, each a 10-point line.
constexpr double kLabelHeightMm = 25.4;
constexpr double kLabelInsetMm = 3.0;
constexpr double kLabelLineMm = 5.0;
constexpr int kLabelAddressRows = 3;

// A label on the character printer: six lines (an inch at six lines to the
// inch, so a page of 66 lines holds eleven rows of labels and the stock runs
// on without gaps), 64 characters wide, the second label two blanks after
// the first.
constexpr int kTextLabelLines = 6;
constexpr int kTextLabelWidth = 64;
constexpr int kTextSecondLabel = kTextLabelWidth + 2;
constexpr int kTextAddressRows = 3;

// The fields of a row of labels: the left label's and the right one's.
QString labelNameField(int label)
{
    return label == 0 ? QStringLiteral("NOMBPRV") : QStringLiteral("NOMBPRV2");
}
QString labelAddressField(int label)
{
    return label == 0 ? QStringLiteral("Direccion") : QStringLiteral("Direccion2");
}

} // namespace

TrptEtiquetaProv::TrptEtiquetaProv(const QString& filter, const QVariantMap& params, QObject* owner)
    : QObject(owner), m_table(std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr)),
      m_labels(std::make_unique<report::MemoryDataSource>(
          QStringList{labelNameField(0), labelAddressField(0), labelNameField(1), labelAddressField(1)})),
      m_report(std::make_unique<report::Report>()), m_text(std::make_unique<report::TextReport>())
{
    setObjectName(QStringLiteral("rptEtiquetaProv"));
    m_table->setTableName(QStringLiteral("TBLPRVCB"));
    m_table->setIndexName(QStringLiteral("CDGOPRV"));
    if (!filter.trimmed().isEmpty()) {
        m_table->setFilter(filter, params);
        m_table->setFiltered(true);
    }

    // Letter, portrait, two columns of labels.
    report::PageSetup setup = report::PageSetup::letter();
    setup.setMarginsMm(QMarginsF(4, 12.7, 4, 12.7));
    m_report->setPageSetup(setup);
    m_report->setTitle(kLabelsTitle);
    m_report->setPrintIfEmpty(false);
    m_report->setDataSource(m_labels.get());
    m_report->setBeforePrint([this](report::ReportContext& context) { ReporteBeforePrint(context); });
    // The preview's text print runs the twin.
    m_report->setTag(1);
    const double labelWidth = setup.printableRectMm().width() / 2;
    report::ReportBand* detail = m_report->addBand(report::BandKind::Detail, kLabelHeightMm);
    detail->setName(QStringLiteral("DetailBand1"));
    for (int label = 0; label < 2; ++label) {
        const double x = label * labelWidth + kLabelInsetMm;
        const double width = labelWidth - 2 * kLabelInsetMm;
        report::ReportDataText* name =
            detail->addDataText(QRectF(x, kLabelInsetMm, width, kLabelLineMm), labelNameField(label));
        name->setFont(report::ReportFont{QStringLiteral("Arial"), 10});
        for (int row = 0; row < kLabelAddressRows; ++row) {
            // Wrapped in the font the label prints in now (the draft look
            // changes it); rows past the last are left out rather than
            // printed over the next label.
            report::ReportExpression* address = detail->addExpression(
                QRectF(x, kLabelInsetMm + (row + 1) * kLabelLineMm, width, kLabelLineMm),
                [label, row, width, name](const report::ReportContext& context) {
                    return QVariant(
                        WrapToWidthMm(name->font(), context.value(labelAddressField(label)).toString(), width)
                            .value(row));
                });
            address->setFont(report::ReportFont{QStringLiteral("Arial"), 10});
        }
    }

    // The twin: condensed, a blank of margin, two labels abreast.
    report::TextPageSetup textSetup;
    textSetup.columns = 132;
    textSetup.condensed = true;
    textSetup.leftMargin = 1;
    textSetup.lines = 66;
    m_text->setPageSetup(textSetup);
    m_text->setTitle(kLabelsTitle);
    m_text->setDataSource(m_labels.get());
    m_text->setBeforePrint([this](report::ReportContext&) {
        if (!m_table->active())
            OpenTableOrAbort(*m_table);
        loadLabels();
    });
    report::ReportBand* line = m_text->addBand(report::BandKind::Detail, kTextLabelLines);
    for (int label = 0; label < 2; ++label) {
        const int column = label * kTextSecondLabel;
        line->addDataText(report::TextReport::cell(0, column, kTextLabelWidth), labelNameField(label));
        for (int row = 0; row < kTextAddressRows; ++row)
            line->addExpression(report::TextReport::cell(row + 1, column, kTextLabelWidth),
                                [label, row](const report::ReportContext& context) {
                                    return QVariant(WrapToCharacters(context.value(labelAddressField(label)).toString(),
                                                                     kTextLabelWidth)
                                                        .value(row));
                                });
    }
}

TrptEtiquetaProv::~TrptEtiquetaProv() = default;

void TrptEtiquetaProv::loadLabels()
{
    m_labels->clear();
    QVariantList row;
    for (m_table->first(); !m_table->eof(); m_table->next()) {
        row << m_table->fieldByName(QStringLiteral("NOMBPRV"))->asString()
            << TrptDirProv::AddressOf(m_table->fieldByName(QStringLiteral("DIR1MPR"))->asString(),
                                      m_table->fieldByName(QStringLiteral("DIR2MPR"))->asString(),
                                      m_table->fieldByName(QStringLiteral("DIR3MPR"))->asString());
        if (row.size() == 4) {
            m_labels->addRow(row);
            row.clear();
        }
    }
    if (!row.isEmpty())
        m_labels->addRow(row);
}

void TrptEtiquetaProv::ReporteBeforePrint(report::ReportContext&)
{
    if (!m_table->active())
        OpenTableOrAbort(*m_table);
    loadLabels();
    ApplyDraftPrintMode(*m_report);
}

TfrmPreview* TrptEtiquetaProv::ReportePreview()
{
    // Built as the report base builds its previews: the text-mode switch on,
    // so the labels come out in the look the preview's choices give.
    auto* preview = new TfrmPreview(nullptr);
    preview->FReportTitle = kLabelsTitle;
    preview->FQuickReport = m_report.get();
    preview->SetTextReport(m_text.get());
    preview->setReportOwner(this);
    preview->FTextMode = true;
    preview->FGraphicPrintAllowed = true;
    preview->showPreview();
    preview->generate();
    return preview;
}

TfrmPreview* TrptEtiquetaProv::Preview(std::unique_ptr<TrptEtiquetaProv> form)
{
    try {
        OpenTableOrAbort(form->table());
    } catch (const SilentAbort&) {
        return nullptr;
    }
    return PreviewAndKeep(std::move(form));
}

} // namespace zav
