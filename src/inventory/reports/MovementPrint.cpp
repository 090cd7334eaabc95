/*
 * Builds the page layout shared by the stock movement prints, once for paper and once for the text
 * twin. The constructor fixes orientation and margins. The two helpers then create the header
 * bands and return a label or band for the derived print to work on further.
 */
#include "inventory/reports/MovementPrint.h"

#include "frame/core/Parametros.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace report;

MovementPrint::MovementPrint(const QString& title) : GroupedReport(title, Style::payables())
{
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
}

ReportLabel* MovementPrint::titledPageHeader(const QString& caption)
{
    // The title moves into the page header, so the title band is switched off. The 20 mm header
    // holds the title at 10 to 15 mm and the period line at 15 to 19.
    TitleBand1->setEnabled(false);
    const double width = pageWidthMm();
    PageHeaderBand->setHeight(20);
    lblFechaCorte->setGeometry(QRectF(0, 15, width, 4));
    ReportLabel* title = PageHeaderBand->addLabel(QRectF(0, 10, width, 5), caption);
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(ReportFont{QStringLiteral("Arial"), 9, true});
    return title;
}

ReportBand* MovementPrint::condensedTextPage(int columns, int bandLines, int pageNumberWidth, const QString& heading)
{
    TextReport& text = Rpt_Texto();
    TextPageSetup setup = text.pageSetup();
    setup.columns = columns;
    setup.condensed = true;
    text.setPageSetup(setup);
    text.setTitle(title());
    text.setFirstPageHeader(true);
    ReportBand* page = text.addBand(BandKind::PageHeader, bandLines);
    page->addSystemData(TextReport::cell(0, 0, 30), SystemDataKind::Date, QStringLiteral("Impreso  "));
    // The page number ends at the right edge: with 136 columns and a width of 10 it starts at
    // column 126.
    page->addSystemData(TextReport::cell(0, columns - pageNumberWidth, pageNumberWidth), SystemDataKind::PageNumber,
                        QStringLiteral("Pag  "));
    textLabel(page, 0, 0, columns, gParams.CompanyName, Qt::AlignHCenter);
    textLabel(page, 1, 0, columns, heading, Qt::AlignHCenter);
    return page;
}

} // namespace zav
