/*
 * Draws each page with PagePainter into a PDF writer on an open file, at the writer's own
 * resolution so that millimetres keep their true size. Failures to open, start or close the file
 * are reported through error.
 */
#include "platform/report/PdfExport.h"
#include "platform/report/PageList.h"
#include "platform/report/PagePainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace zav::report {

bool PdfExport::write(const PageList& pages, const QString& path, QString* error)
{
    QFile file(path);
    // A file already at path is emptied here, before any page is drawn.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("PdfExport: %1: %2").arg(path, file.errorString());
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(pages.title());
    writer.setCreator(QStringLiteral("Zavrino"));
    writer.setResolution(600);
    const QSizeF size = pages.pageSetup().pageSizeMm();
    // The sheet is given as it is printed on, so no orientation is applied.
    writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("PdfExport: %1: the PDF cannot be started").arg(path);
        return false;
    }
    // At 600 dpi this is about 23.6 pixels per mm.
    const double pixelsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < pages.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        PagePainter::paint(painter, pages.page(i), pixelsPerMm);
    }
    // Ending the painter completes the PDF, so it must come before the close. Closing flushes what
    // is still buffered, which is why the error is checked after it.
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("PdfExport: %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace zav::report
