#include "platform/report/PagePrinter.h"
#include "platform/report/PageList.h"
#include "platform/report/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace zav::report {

bool PagePrinter::print(const PageList& pages, QPrinter& printer, int firstPage, int lastPage)
{
    const int first = qMax(1, firstPage);
    const int last = lastPage <= 0 ? pages.pageCount() : qMin(lastPage, pages.pageCount());
    if (first > last)
        return true;
    // The page's own margins are in the primitives' positions already: the
    // printer draws from the corner of the sheet.
    printer.setFullPage(true);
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
        if (p > first)
            printer.newPage();
        PagePainter::paint(painter, pages.page(p - 1), pixelsPerMm);
    }
    return painter.end();
}

} // namespace zav::report
