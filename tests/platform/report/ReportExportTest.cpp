// What leaves a rendered page list: PDF, printer, and the page file.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageListFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PagePrinter.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report_export_test {

using namespace zav::report;

namespace {

// Three pages of a small listing, with accents, bold and a rule.
PageList sampleListing()
{
    // The source is static and shared by all calls, so it is emptied before being filled. Without
    // the clear a second call would render 90 rows and the page counts would be off.
    static MemoryDataSource rows({"CODIGO", "NOMBRE"});
    rows.clear();
    // Of the 139.7 mm sheet, 119.7 remain inside the margins and 103.7 below the two headers. That
    // holds twenty 5 mm rows, so 45 rows split as 20, 20 and 5.
    for (int i = 1; i <= 45; ++i)
        rows.addRow(
            {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Compañía Número %1").arg(i)});
    Report report;
    report.setTitle(QStringLiteral("Listado de Clientes"));
    PageSetup setup = PageSetup::halfLetter();
    setup.setMarginsMm(QMarginsF(20, 10, 20, 10));
    report.setPageSetup(setup);
    report.setDataSource(&rows);
    // The date is printed in the header, so it is pinned to keep the text the same on any day.
    report.setPrintedAt(QDateTime(QDate(2004, 3, 5), QTime(8, 15)));
    ReportBand* header = report.addBand(BandKind::PageHeader, 10);
    header->addSystemData(QRectF(0, 0, 60, 5), SystemDataKind::Date, QStringLiteral("Impreso  "));
    // The width inside the margins is 215.9 - 40 = 175.9 mm, and 120 + 55.9 ends exactly there,
    // which puts the page number against the right margin.
    ReportSystemData* page = header->addSystemData(QRectF(120, 0, 55.9, 5), SystemDataKind::PageNumber, "Pag  ");
    page->setAlignment(Qt::AlignRight);
    ReportLabel* title = header->addLabel(QRectF(0, 5, 175.9, 5), QStringLiteral("LISTADO DE CLIENTES"));
    title->setAlignment(Qt::AlignHCenter);
    ReportFont bold;
    bold.bold = true;
    title->setFont(bold);
    ReportBand* columns = report.addBand(BandKind::ColumnHeader, 6);
    columns->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("Código"));
    columns->addLabel(QRectF(25, 0, 80, 5), QStringLiteral("Nombre"));
    columns->addShape(QRectF(0, 5, 175.9, 1), ShapeKind::HorizontalLine);
    ReportBand* detail = report.addBand(BandKind::Detail, 5);
    detail->addDataText(QRectF(0, 0, 20, 5), "CODIGO");
    detail->addDataText(QRectF(25, 0, 80, 5), "NOMBRE");
    return report.render();
}

// PDF text extraction keeps words and their order, not the exact number of
// blanks between them: blanks are compared as one.
QString squeezed(const QString& text)
{
    // Only blanks and tabs are joined. Line ends and form feeds stay, because the callers split
    // the text into pages at the form feeds.
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return out;
}

// Needs the pdftotext tool on the path; the final "-" sends the text to standard output. An empty
// string stands for every failure: the tool is not found, takes over 30 seconds or exits with an
// error.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return squeezed(QString::fromUtf8(p.readAllStandardOutput()));
}

void expectPagesHold(const QString& text, const PageList& pages)
{
    // pdftotext ends each page with a form feed.
    const QStringList pdfPages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // The loop indexes the PDF pages by the rendered page number, so the counts have to agree
    // first. An ASSERT here leaves only this helper; the calling test goes on, already marked as
    // failed.
    ASSERT_EQ(pdfPages.size(), pages.pageCount());
    for (int i = 0; i < pages.pageCount(); ++i) {
        for (const PagePrimitive& run : pages.page(i).items) {
            // Lines and other shapes leave no words in the extracted text, so only text runs can
            // be looked up.
            if (run.kind != PagePrimitive::Kind::Text || run.text.isEmpty())
                continue;
            // The run is squeezed as well, or "Pag  1" with its two blanks would never match the
            // extracted "Pag 1".
            EXPECT_TRUE(pdfPages[i].contains(squeezed(run.text))) << "page " << i + 1 << ": " << run.text.toStdString();
        }
    }
}

} // namespace

TEST(ReportExport, PdfHoldsEveryTextOfEveryPage)
{
    const PageList pages = sampleListing();
    // The count is pinned first, because the check for "Pag 3" further down relies on the third
    // page.
    ASSERT_EQ(pages.pageCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listado.pdf"));
    QString error;
    ASSERT_TRUE(PdfExport::write(pages, path, &error)) << error.toStdString();
    const QString text = pdfText(path);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    expectPagesHold(text, pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Compañía Número 45")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pag 3")));

    // Half letter, 215.9 x 139.7 mm, is 612 x 396 points.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    // In points, 215.9 / 25.4 x 72 = 612 and 139.7 / 25.4 x 72 = 396, so this shows that the PDF
    // took the paper size of the report and not a default one.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("612 x 396 pts")));
}

// Failing is not enough: the message has to name the path, so that a user can tell which file
// could not be written.
TEST(ReportExport, PdfToAFolderThatDoesNotExistFailsWithTheReason)
{
    QString error;
    EXPECT_FALSE(PdfExport::write(sampleListing(), QStringLiteral("/nonexistent-folder/x.pdf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent-folder/x.pdf")));
}

// Printing to a PDF lets the output be read back without a real printer. The range counts from 1
// and includes both ends, so 2 to 3 gives two sheets.
TEST(ReportExport, PrinterPrintsTheAskedPagesOfTheRenderedList)
{
    const PageList pages = sampleListing();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impreso.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(PagePrinter::print(pages, printer, 2, 3));
    const QString text = pdfText(path);
    const QStringList printed = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Pag 2")));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("Pag 3")));
    // The page numbers belong to the rendered list and are not counted again from the first
    // printed sheet, so "Pag 1" must not appear anywhere.
    EXPECT_FALSE(text.contains(QStringLiteral("Pag 1")));
}

TEST(ReportExport, PageFileRoundTripGivesBackTheSamePages)
{
    const PageList pages = sampleListing();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reporte.qrp"));
    QString error;
    ASSERT_TRUE(PageListFile::save(pages, path, &error)) << error.toStdString();
    PageList loaded;
    ASSERT_TRUE(PageListFile::load(path, loaded, &error)) << error.toStdString();
    // Comparing the whole lists covers the pages. The title and the paper are then checked against
    // their literal values, which would still fail if both lists had lost them alike.
    EXPECT_EQ(loaded, pages);
    EXPECT_EQ(loaded.title(), QStringLiteral("Listado de Clientes"));
    EXPECT_EQ(loaded.pageSetup().paper(), PageSetup::Paper::HalfLetter);
}

// The four inputs fail at different depths: nothing to read, a wrong mark, a right mark with a
// version too high, and a right start whose body ends early.
TEST(ReportExport, PageFileLoadRefusesForeignNewerAndCutFiles)
{
    QBuffer good;
    good.open(QIODevice::WriteOnly);
    ASSERT_TRUE(PageListFile::write(sampleListing(), good));
    const QByteArray bytes = good.data();

    QByteArray newer = bytes;
    // The mark takes bytes 0 to 7, so index 8 is the first byte of the version. A value of 0x7f
    // there makes the version huge while leaving the sign bit clear, so it counts as newer even
    // when read as a signed number.
    newer[8] = char(0x7f); // high byte of the version that follows the 8-byte mark

    struct Case
    {
        const char* what;
        QByteArray data;
    };
    for (const Case& c : {Case{"empty", QByteArray()}, Case{"other file", QByteArray("%PDF-1.4 something else")},
                          Case{"newer version", newer}, Case{"cut short", bytes.left(bytes.size() / 2)}}) {
        QBuffer in;
        // QBuffer takes new data only while it is closed, so this comes before open().
        in.setData(c.data);
        in.open(QIODevice::ReadOnly);
        PageList pages;
        // The title serves as a witness: after a failed read the caller's list has to be as it
        // was, not half replaced.
        pages.setTitle(QStringLiteral("sin tocar"));
        QString error;
        EXPECT_FALSE(PageListFile::read(in, pages, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(pages.title(), QStringLiteral("sin tocar")) << c.what;
    }
}

TEST(ReportExport, MissingPageFileFailsToLoadNamingIt)
{
    PageList pages;
    QString error;
    EXPECT_FALSE(PageListFile::load(QStringLiteral("/tmp/no-such-report.qrp"), pages, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/tmp/no-such-report.qrp")));
}

TEST(ReportExport, PagePainterDrawsAtTheZoomItIsGiven)
{
    // The same page at two zooms: the ink lands at twice the distance.
    ReportPage page;
    PagePrimitive rule;
    rule.kind = PagePrimitive::Kind::Line;
    // Two corners with the same y give a rectangle of no height, that is, a level line from x = 10
    // to x = 30 mm at y = 20 mm.
    rule.rect = QRectF(QPointF(10, 20), QPointF(30, 20));
    rule.penWidthMm = 0.5;
    page.items.append(rule);
    // Collects the dark rows of the pixel column at x = 20 mm, the middle of the rule, so the ends
    // of the line do not matter. The image is large enough for both zooms.
    auto inkRows = [&](double pixelsPerMm) {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PagePainter::paint(painter, page, pixelsPerMm);
        // Painting is finished before the pixels are read.
        painter.end();
        QList<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(int(20 * pixelsPerMm), y)) < 128)
                rows.append(y);
        return rows;
    };
    const QList<int> one = inkRows(2.0);
    const QList<int> two = inkRows(4.0);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    // The middle of the dark rows is compared, so the thickness of the pen drops out: 20 mm x 2 =
    // 40 and 20 mm x 4 = 80. The margin of 1.5 pixels allows for rounding.
    EXPECT_NEAR((one.first() + one.last()) / 2.0, 40, 1.5);
    EXPECT_NEAR((two.first() + two.last()) / 2.0, 80, 1.5);
}

}  // namespace report_export_test
