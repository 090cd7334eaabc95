/*
 * Sends a range of pages to a printer through PagePainter, after setting the sheet to the report's
 * size. It also answers which printers exist, from a pinned list if there is one and otherwise
 * from the system.
 */
#include "platform/report/PagePrinter.h"
#include "platform/report/PageList.h"
#include "platform/report/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace zav::report {

namespace {

// Shared by the whole process: a pinned list stays in force until another call replaces or clears
// it.
std::optional<InstalledPrinters>& pinned()
{
    static std::optional<InstalledPrinters> printers;
    return printers;
}

} // namespace

InstalledPrinters PagePrinter::installedPrinters()
{
    if (pinned())
        return *pinned();
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

void PagePrinter::pinInstalledPrinters(std::optional<InstalledPrinters> printers)
{
    pinned() = std::move(printers);
}

QString PagePrinter::noPrinterMessage(const QString& saveCaption)
{
    return QStringLiteral("No hay ninguna impresora instalada en este equipo.\n"
                          "Para guardar el reporte como PDF use \"%1\" en la vista previa.")
        .arg(saveCaption);
}

bool PagePrinter::print(const PageList& pages, QPrinter& printer, int firstPage, int lastPage)
{
    // Out-of-range limits are clamped: with 5 pages, 0 to 9 prints 1 to 5, and 4 to 0 prints 4 to
    // 5. An empty range returns true before the printer is touched.
    const int first = qMax(1, firstPage);
    const int last = lastPage <= 0 ? pages.pageCount() : qMin(lastPage, pages.pageCount());
    if (first > last)
        return true;
    // The page's own margins are in the primitives' positions already: the
    // printer draws from the corner of the sheet.
    printer.setFullPage(true);
    // pageSizeMm() has already swapped the sides for landscape, so the layout stays portrait to
    // avoid turning the sheet again. It is set before begin so that the first sheet has it.
    printer.setPageLayout(
        QPageLayout(QPageSize(pages.pageSetup().pageSizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    if (printer.docName().isEmpty())
        printer.setDocName(pages.title());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int p = first; p <= last; ++p) {
        // begin opens the first sheet, so a new one is asked for only between pages.
        if (p > first)
            printer.newPage();
        PagePainter::paint(painter, pages.page(p - 1), pixelsPerMm);
    }
    return painter.end();
}

} // namespace zav::report
