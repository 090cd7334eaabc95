/*
 * Prepares a half-letter report whose items are laid out in sheet coordinates and shifts them into
 * the printable area before the first run. A descendant adds its items after this constructor;
 * ReportePreview then hands the report to a new preview and generates it, and the before-print
 * callback places the items and calls the virtual ReporteBeforePrint.
 */
#include "frame/prints/TfmMaestroFZeravid.h"

#include "frame/prints/TfrmPreview.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportElement.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace report;

TfmMaestroFZeravid::TfmMaestroFZeravid(QWidget* owner)
    : TfmOLM(owner), m_report(std::make_unique<Report>()), m_text(std::make_unique<TextReport>())
{
    setObjectName(QStringLiteral("fmMaestroFZeravid"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    PageSetup setup = PageSetup::halfLetter();
    // The top margin is 0, so only horizontal positions need converting later.
    setup.setMarginsMm(QMarginsF(kPrinterBorderMm, 0, kPrinterBorderMm, kPrinterBorderMm));
    m_report->setPageSetup(setup);
    m_report->setPrintIfEmpty(true);
    m_report->setBeforePrint([this](ReportContext& context) {
        // Placement comes first, so ReporteBeforePrint sees the final geometry. Whatever it adds
        // or moves is not adjusted afterwards.
        placeInsidePrintableArea();
        ReporteBeforePrint(context);
    });
    const double width = sheetWidthMm();
    ColumnHeaderBand1 = m_report->addBand(BandKind::ColumnHeader, 8);
    ColumnHeaderBand1->setName(QStringLiteral("ColumnHeaderBand1"));
    qrlTitulo = ColumnHeaderBand1->addLabel(QRectF(0, 0, width, 6), QString());
    qrlTitulo->setName(QStringLiteral("qrlTitulo"));
    // Not printed, but its caption still serves as the preview's title.
    qrlTitulo->setEnabled(false);
    PageFooterBand1 = m_report->addBand(BandKind::PageFooter, 10);
    PageFooterBand1->setName(QStringLiteral("PageFooterBand1"));
    FGraphicPrintAllowed = true;
}

TfmMaestroFZeravid::~TfmMaestroFZeravid() = default;

double TfmMaestroFZeravid::sheetWidthMm() const
{
    return m_report->pageSetup().pageSizeMm().width();
}

void TfmMaestroFZeravid::placeInsidePrintableArea()
{
    // Once: the items stay where this puts them for every later run.
    if (m_placed)
        return;
    // A second pass would take the left margin off again and push each item 6.35 mm further left.
    m_placed = true;
    // Items are placed from the left margin; the layout gave them from the
    // sheet's edge.
    const QRectF area = m_report->pageSetup().printableRectMm();
    for (ReportElement* element : m_report->elements()) {
        const QRectF onSheet = element->geometry();
        double left = onSheet.left() - area.left();
        double right = onSheet.right() - area.left();
        if (right <= 0 || left >= area.width()) {
            // Nothing of it on the printable area: it comes in whole.
            const double width = qMin(onSheet.width(), area.width());
            // An item from 0 to 5 mm on the sheet becomes -6.35 to -1.35 and is moved to 0 to 5;
            // one beyond the right side ends flush with that edge.
            left = left < 0 ? 0 : area.width() - width;
            right = left + width;
        } else {
            // An item from 2 to 30 mm becomes -4.35 to 23.65 and is cut to 0 to 23.65.
            left = qMax(0.0, left);
            right = qMin(area.width(), right);
        }
        element->setGeometry(QRectF(left, onSheet.top(), right - left, onSheet.height()));
    }
}

ReportBand* TfmMaestroFZeravid::addSubDetalle(ReportDataSource* rows, double height)
{
    // Later calls return the first band and ignore their rows and height.
    if (!qrbSubDetalle) {
        // The master band has no height: it takes no paper and only carries the sub-detail.
        ReportBand* master = m_report->addBand(BandKind::Detail, 0);
        qrbSubDetalle = m_report->addSubDetail(master, rows, height);
        qrbSubDetalle->setName(QStringLiteral("qrbSubDetalle"));
    }
    return qrbSubDetalle;
}

void TfmMaestroFZeravid::ReporteBeforePrint(ReportContext&) {}

TfrmPreview* TfmMaestroFZeravid::ReportePreview()
{
    auto* preview = new TfrmPreview(nullptr);
    preview->FReportTitle = qrlTitulo->caption();
    if (m_report->title().isEmpty())
        m_report->setTitle(preview->FReportTitle);
    // The preview gets a plain pointer; the report still belongs to this object.
    preview->FQuickReport = m_report.get();
    // The text report is offered only if a descendant gave it bands.
    preview->SetTextReport(m_text->bands().isEmpty() ? nullptr : m_text.get());
    preview->setReportOwner(this);
    preview->FTextMode = false;
    preview->FGraphicPrintAllowed = FGraphicPrintAllowed;
    preview->showPreview();
    preview->generate();
    return preview;
}

} // namespace zav
