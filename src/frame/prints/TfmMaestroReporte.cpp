/*
 * Builds the common frame of the printed reports and hands the finished form to a preview window.
 * The constructor lays out the header, title, column and detail bands on a portrait letter page,
 * and a hook set on the report fits the header again to the page actually in use each time a print
 * begins. On the way to the screen the data fields get the zero-hiding hook, then the preview
 * receives the report, its text twin and the title, is shown, and only then makes the pages. The
 * form keeps ownership of both reports; the preview holds plain pointers to them.
 */
#include "frame/prints/TfmMaestroReporte.h"

#include "frame/core/Parametros.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace report;

TfmMaestroReporte::TfmMaestroReporte(QObject* owner)
    : QObject(owner), m_report(std::make_unique<Report>()), m_text(std::make_unique<TextReport>())
{
    setObjectName(QStringLiteral("fmMaestroReporte"));
    PageSetup setup = PageSetup::letter();
    setup.setMarginsMm(QMarginsF(30, 20, 20, 20));
    m_report->setPageSetup(setup);
    m_report->setFirstPageHeader(true);
    m_report->setLastPageFooter(true);
    m_report->setPrintIfEmpty(false);
    // Runs when printing starts, not here, so page settings a descendant changes after
    // construction are seen. The header is fitted first; the virtual call then reaches the
    // descendant with the header already on its final width.
    m_report->setBeforePrint([this](ReportContext& context) {
        fitPageHeader();
        ReporteBeforePrint(context);
    });

    // Letter is 215.9 mm wide, so margins of 30 and 20 leave 165.9 mm. The centred labels take
    // that whole width and the page number starts at 135.9.
    const double width = setup.printableRectMm().width();
    PageHeaderBand = m_report->addBand(BandKind::PageHeader, 16);
    PageHeaderBand->setName(QStringLiteral("PageFooterBand1"));
    auto* printed =
        PageHeaderBand->addSystemData(QRectF(0, 0, 60, 5), SystemDataKind::DateTime, QStringLiteral("Impreso  "));
    printed->setName(QStringLiteral("QRSysData1"));
    printed->setFont(ReportFont{QStringLiteral("Arial"), 8});
    // Must be the same width the labels below are laid on: fitPageHeader() recognises untouched
    // elements by comparing them with it.
    m_builtWidth = width;
    auto* page = PageHeaderBand->addSystemData(QRectF(width - 30, 0, 30, 5), SystemDataKind::PageNumber,
                                               QStringLiteral("Pag  "));
    page->setName(QStringLiteral("QRSysData2"));
    m_pageNumber = page;
    page->setAlignment(Qt::AlignRight);
    page->setFont(ReportFont{QStringLiteral("Arial"), 8});
    qrlEntidad = PageHeaderBand->addLabel(QRectF(0, 5, width, 5), QString());
    qrlEntidad->setName(QStringLiteral("qrlEntidad"));
    qrlEntidad->setAlignment(Qt::AlignHCenter);
    qrlEntidad->setFont(ReportFont{QStringLiteral("Arial"), 10, true, true});
    lblFechaCorte = PageHeaderBand->addLabel(QRectF(0, 10, width, 4), QString());
    lblFechaCorte->setName(QStringLiteral("lblFechaCorte"));
    lblFechaCorte->setAlignment(Qt::AlignHCenter);
    lblFechaCorte->setFont(ReportFont{QStringLiteral("Arial"), 8, true, true});

    TitleBand1 = m_report->addBand(BandKind::Title, 8);
    TitleBand1->setName(QStringLiteral("TitleBand1"));
    qrlTitulo = TitleBand1->addLabel(QRectF(0, 1, width, 6), QString());
    qrlTitulo->setName(QStringLiteral("qrlTitulo"));
    qrlTitulo->setAlignment(Qt::AlignHCenter);
    qrlTitulo->setFont(ReportFont{QStringLiteral("Arial"), 12, true});

    ColumnHeaderBand1 = m_report->addBand(BandKind::ColumnHeader, 6);
    ColumnHeaderBand1->setName(QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setFrame(BandFrame{false, true, false, false});
    DetailBand1 = m_report->addBand(BandKind::Detail, 5);
    DetailBand1->setName(QStringLiteral("DetailBand1"));

    // FormCreate: the session's company and cut-off date.
    qrlEntidad->setCaption(gParams.CompanyName);
    // Read once, at construction: a cut-off date changed later in the session does not reach a
    // form that already exists.
    lblFechaCorte->setCaption(QStringLiteral("Fecha Corte ") +
                              QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat));
    FGraphicPrintAllowed = true;
}

TfmMaestroReporte::~TfmMaestroReporte() = default;

// Compares the whole text, not the number: with the symbol "$", "$0,00" and "$0.00" are emptied
// while "$10,00", "-$0.00" and "$ 0.00" print as they are.
void TfmMaestroReporte::DbTextoPrint(QString& value)
{
    const QString symbol = gParams.PrimaryCurrencySymbol;
    if (value == symbol + QStringLiteral("0,00") || value == symbol + QStringLiteral("0.00"))
        value.clear();
}

void TfmMaestroReporte::ReporteBeforePrint(ReportContext&) {}

void TfmMaestroReporte::fitPageHeader()
{
    // Laid on the portrait page the form starts with: a report turned to
    // landscape (or given other margins) takes its page number to the new
    // right edge and centres the company, the cut-off line and the title
    // on the new width. What a report placed itself stays where it put it.
    const double width = m_report->pageSetup().printableRectMm().width();
    // The usual case, and what makes repeated runs harmless: once fitted, the same page changes
    // nothing.
    if (qFuzzyCompare(width, m_builtWidth))
        return;
    // An element still starting at 0 and as wide as the old page is taken as never moved by a
    // report. A label narrowed to 100 mm fails the test and is left alone.
    const auto stretched = [this](ReportElement* e) {
        const QRectF g = e->geometry();
        return qFuzzyIsNull(g.x()) && qFuzzyCompare(g.width(), m_builtWidth);
    };
    for (ReportElement* e : std::initializer_list<ReportElement*>{qrlEntidad, lblFechaCorte, qrlTitulo})
        if (stretched(e)) {
            QRectF g = e->geometry();
            g.setWidth(width);
            e->setGeometry(g);
        }
    // The page number is only 30 mm wide, so its right edge is tested instead of its width. On
    // landscape letter with the same margins the width goes from 165.9 to 229.4, and the number
    // moves from 135.9 to 199.4.
    QRectF g = m_pageNumber->geometry();
    if (qFuzzyCompare(g.right(), m_builtWidth)) {
        g.moveRight(width);
        m_pageNumber->setGeometry(g);
    }
    // Set last, because the tests above need the old width; the next run then compares with the
    // page just fitted.
    m_builtWidth = width;
}

// Called when a preview is built, not in the constructor, so fields added by descendants are
// covered. Running it again is harmless, since a field that already has a hook is skipped.
void TfmMaestroReporte::hookDataTexts()
{
    for (ReportLayout* layout : std::initializer_list<ReportLayout*>{m_report.get(), m_text.get()}) {
        for (ReportElement* element : layout->elements()) {
            // The cast below is only valid for this kind of element.
            if (element->kind() != ReportElement::Kind::DataText)
                continue;
            auto* text = static_cast<ReportDataText*>(element);
            if (!text->printHook())
                text->setPrintHook(&TfmMaestroReporte::DbTextoPrint);
        }
    }
}

TfrmPreview* TfmMaestroReporte::buildPreview(bool textMode, bool graphicPrintAllowed)
{
    hookDataTexts();
    // Made without a parent. Inside the main window's area its frame deletes it on closing.
    auto* preview = new TfrmPreview(nullptr);
    preview->FReportTitle = qrlTitulo ? qrlTitulo->caption() : QString();
    if (m_report->title().isEmpty())
        m_report->setTitle(preview->FReportTitle);
    preview->FQuickReport = m_report.get();
    // A twin without bands counts as no twin: the preview's text button then prints the text of
    // the graphic pages instead.
    preview->SetTextReport(m_text->bands().isEmpty() ? nullptr : m_text.get());
    preview->setReportOwner(this);
    preview->FTextMode = textMode;
    preview->FGraphicPrintAllowed = graphicPrintAllowed;
    // Shown before the pages are made, so the user can watch them arrive. The flags above have to
    // be set by now, because the first showing reads FGraphicPrintAllowed to hide the graphic
    // print controls.
    preview->showPreview();
    preview->generate();
    return preview;
}

TfrmPreview* TfmMaestroReporte::ReportePreview()
{
    return buildPreview(true, FGraphicPrintAllowed);
}

} // namespace zav
