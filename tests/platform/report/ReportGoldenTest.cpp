// Text output checked against references under tests/platform/report/expected. Set
// ZAV_UPDATE_GOLDEN=1 to rewrite the references after a deliberate change,
// then read the diff before committing it.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PrinterControls.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSum.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextExport.h"
#include "platform/report/TextRepagination.h"
#include "platform/report/TextReport.h"
#include "support/SourceTree.h"

#include <QFile>
#include <gtest/gtest.h>

namespace report_golden_test {

using namespace zav::report;

namespace {

// Both layouts print this time in their headers. With the current time the references would differ
// on every run.
const QDateTime kPrintedAt(QDate(2004, 3, 5), QTime(10, 30));

QString goldenPath(const QString& name)
{
    return zav::test::sourcePath(QStringLiteral("tests/platform/report/expected/")) + name;
}

// In update mode the file is overwritten and nothing is compared, so such a run passes whatever
// the text is. Only a run without the variable checks anything.
void expectGolden(const QString& name, const QString& actual)
{
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIsSet("ZAV_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing reference " << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    // Plain strings are compared so that a failure prints as readable text, with the differing
    // lines of a long listing shown.
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << "differs from " << path.toStdString();
}

// Printer bytes made readable: CR LF ends a line, control bytes are named.
QString visible(const QByteArray& bytes)
{
    // Latin-1 maps each byte to exactly one character, so control bytes survive the conversion and
    // can be named below.
    QString text = QString::fromLatin1(bytes);
    // Each CR LF contains one LF, so equal counts mean that no LF stands alone. This has to be
    // checked before the pairs are replaced, since afterwards every line ends in a bare LF.
    EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n"))) << "a line not ended by CR LF";
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The proper pairs are gone by now, so any CR still present did not belong to a line end.
    EXPECT_FALSE(text.contains(QLatin1Char('\r'))) << "a stray CR";
    text.replace(QLatin1Char('\f'), QStringLiteral("<FF>"));
    text.replace(QLatin1Char('\x12'), QStringLiteral("<DC2>"));
    text.replace(QLatin1Char('\x0f'), QStringLiteral("<SI>"));
    return text;
}

QString joined(const QStringList& lines)
{
    // The last line gets an end of its own too, so a reference file finishes with a newline.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Accounts of two classes with balances, some of them zero.
void fillAccounts(MemoryDataSource& rows, int perClass)
{
    // The rows come out class by class. The listings group on CLASE and break when it changes, so
    // mixing the classes would open a new group at every change.
    rows.setFields({"CLASE", "CUENTA", "NOMBRE", "SALDO"});
    rows.clear();
    const char* classes[] = {"ACTIVO", "PASIVO"};
    for (int c = 0; c < 2; ++c) {
        for (int i = 1; i <= perClass; ++i) {
            // Every seventh account has a zero balance, to exercise the blanking of zeros. The
            // others follow the class and the position, with quarters as decimals: the first
            // ACTIVO is 1000.25 and the second PASIVO is 2 x 1000 x 2 + 0.5 = 4000.5.
            const double balance = i % 7 == 0 ? 0.0 : (c + 1) * 1000.0 * i + i / 4.0;
            rows.addRow({QString::fromLatin1(classes[c]),
                         QStringLiteral("%1%2").arg(c + 1).arg(i * 5, 5, 10, QLatin1Char('0')),
                         QStringLiteral("Cuenta número %1 de %2").arg(i).arg(QString::fromLatin1(classes[c]).toLower()),
                         balance});
        }
    }
}

// Works on the text the mask has produced, so it fits only fields with a "$" mask of two decimals.
// Both separators are accepted, so it does not depend on the locale in force.
void blankZero(ReportText* text)
{
    text->setPrintHook([](QString& value) {
        if (value == QLatin1String("$0,00") || value == QLatin1String("$0.00"))
            value.clear();
    });
}

// A listing laid out like every report of the program: Letter, margins 20,
// 20, 30, 20; a page header with the print time, page, company and cut-off.
PageList accountListing(MemoryDataSource& rows)
{
    Report report;
    PageSetup setup = PageSetup::letter();
    // QMarginsF takes left, top, right and bottom, so the wide margin of 30 mm is the left one.
    setup.setMarginsMm(QMarginsF(30, 20, 20, 20));
    report.setPageSetup(setup);
    report.setTitle(QStringLiteral("Saldos de Cuentas"));
    report.setDataSource(&rows);
    report.setPrintedAt(kPrintedAt);
    // Letter is 215.9 mm wide, which leaves 165.9 between the margins. The columns on the right
    // are placed back from this width and end at the margin whatever the setup is.
    const double width = setup.printableRectMm().width();

    ReportFont title;
    title.bold = true;
    title.italic = true;
    ReportBand* header = report.addBand(BandKind::PageHeader, 16);
    header->addSystemData(QRectF(0, 0, 60, 4), SystemDataKind::DateTime, QStringLiteral("Impreso  "))
        ->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    header->addSystemData(QRectF(width - 30, 0, 30, 4), SystemDataKind::PageNumber, QStringLiteral("Pag  "))
        ->setAlignment(Qt::AlignRight);
    ReportLabel* company = header->addLabel(QRectF(0, 5, width, 4), QStringLiteral("COMERCIALIZADORA ANDINA S.A."));
    company->setAlignment(Qt::AlignHCenter);
    company->setFont(title);
    ReportLabel* cutOff = header->addLabel(QRectF(0, 9.5, width, 4), QStringLiteral("Fecha Corte 31/03/2004"));
    cutOff->setAlignment(Qt::AlignHCenter);

    ReportBand* titleBand = report.addBand(BandKind::Title, 8);
    ReportLabel* caption = titleBand->addLabel(QRectF(0, 1, width, 5), QStringLiteral("Saldos de Cuentas"));
    caption->setAlignment(Qt::AlignHCenter);

    ReportBand* columns = report.addBand(BandKind::ColumnHeader, 6);
    columns->addLabel(QRectF(0, 0, 25, 4), QStringLiteral("Cuenta"));
    columns->addLabel(QRectF(28, 0, 80, 4), QStringLiteral("Nombre"));
    columns->addLabel(QRectF(width - 40, 0, 40, 4), QStringLiteral("Saldo"))->setAlignment(Qt::AlignRight);
    columns->addShape(QRectF(0, 5, width, 1), ShapeKind::HorizontalLine);

    // The group belongs to the report's own rows, and its header and footer bands are tied to it
    // through this pointer.
    ReportGroup* group = report.addGroup(nullptr, QStringLiteral("CLASE"));
    ReportBand* groupHeader = report.addGroupHeader(group, 6);
    groupHeader->addLabel(QRectF(0, 1, 20, 4), QStringLiteral("Clase:"));
    groupHeader->addDataText(QRectF(20, 1, 60, 4), QStringLiteral("CLASE"));

    ReportBand* detail = report.addBand(BandKind::Detail, 4.5);
    detail->addDataText(QRectF(0, 0, 25, 4), QStringLiteral("CUENTA"));
    detail->addDataText(QRectF(28, 0, 80, 4), QStringLiteral("NOMBRE"));
    ReportDataText* balance = detail->addDataText(QRectF(width - 40, 0, 40, 4), QStringLiteral("SALDO"));
    balance->setDisplayFormat(QStringLiteral("$###,##0.00"));
    balance->setAlignment(Qt::AlignRight);
    blankZero(balance);

    ReportBand* groupFooter = report.addGroupFooter(group, 8);
    groupFooter->addLabel(QRectF(28, 1, 40, 4), QStringLiteral("Total clase"));
    groupFooter->addDataText(QRectF(60, 1, 40, 4), QStringLiteral("CLASE"));
    // The class total restarts with each class, while the summary has a separate sum that runs
    // over the whole report.
    ReportSum* classTotal = groupFooter->addSum(QRectF(width - 40, 1, 40, 4), QStringLiteral("SALDO"));
    classTotal->setDisplayFormat(QStringLiteral("$###,##0.00"));
    classTotal->setAlignment(Qt::AlignRight);

    ReportBand* summary = report.addBand(BandKind::Summary, 8);
    summary->addLabel(QRectF(28, 2, 40, 4), QStringLiteral("TOTAL GENERAL"));
    ReportSum* total = summary->addSum(QRectF(width - 40, 2, 40, 4), QStringLiteral("SALDO"));
    total->setDisplayFormat(QStringLiteral("$###,##0.00"));
    total->setAlignment(Qt::AlignRight);
    return report.render();
}

// The text twin of the listing on a short sheet so that pages break soon.
TextPages accountTwin(MemoryDataSource& rows)
{
    TextReport report;
    report.setPageSetup(TextPageSetup{80, 24, 1, false, 1});
    report.setDataSource(&rows);
    report.setPrintedAt(kPrintedAt);

    // The same band types are used as in the graphic report, but heights count text lines here:
    // this header is 4 high and fills rows 0 to 3.
    ReportBand* header = report.addBand(BandKind::PageHeader, 4);
    header->addSystemData(TextReport::cell(0, 0), SystemDataKind::DateTime, QStringLiteral("Impreso  "))
        ->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm"));
    header->addLabel(TextReport::cell(0, 25, 30), QStringLiteral("COMERCIALIZADORA ANDINA S.A."))
        ->setAlignment(Qt::AlignHCenter);
    // The right-hand cells end at the same column: 70 + 9, 64 + 15 and 60 + 19 are all 79, the
    // length of the dashed line below. Moving one of them means changing its width to match.
    header->addSystemData(TextReport::cell(0, 70, 9), SystemDataKind::PageNumber, QStringLiteral("Pag  "))
        ->setAlignment(Qt::AlignRight);
    header->addLabel(TextReport::cell(1, 25, 30), QStringLiteral("SALDOS DE CUENTAS"))->setAlignment(Qt::AlignHCenter);
    header->addLabel(TextReport::cell(2, 0), QStringLiteral("CUENTA   NOMBRE"));
    header->addLabel(TextReport::cell(2, 64, 15), QStringLiteral("SALDO"))->setAlignment(Qt::AlignRight);
    header->addLabel(TextReport::cell(3, 0), QString(79, QLatin1Char('-')));

    ReportGroup* group = report.addGroup(nullptr, QStringLiteral("CLASE"));
    report.addGroupHeader(group, 1)->addDataText(TextReport::cell(0, 0), QStringLiteral("CLASE"));
    ReportBand* detail = report.addBand(BandKind::Detail, 1);
    detail->addDataText(TextReport::cell(0, 0, 8), QStringLiteral("CUENTA"));
    detail->addDataText(TextReport::cell(0, 9, 30), QStringLiteral("NOMBRE"));
    ReportDataText* balance = detail->addDataText(TextReport::cell(0, 64, 15), QStringLiteral("SALDO"));
    balance->setDisplayFormat(QStringLiteral("$###,##0.00"));
    balance->setAlignment(Qt::AlignRight);
    blankZero(balance);
    // The footer is two lines high but only row 0 is filled, which leaves an empty line after each
    // class total.
    ReportBand* footer = report.addGroupFooter(group, 2);
    footer->addLabel(TextReport::cell(0, 9), QStringLiteral("TOTAL CLASE"));
    ReportSum* sum = footer->addSum(TextReport::cell(0, 64, 15), QStringLiteral("SALDO"));
    sum->setDisplayFormat(QStringLiteral("$###,##0.00"));
    sum->setAlignment(Qt::AlignRight);
    ReportBand* summary = report.addBand(BandKind::Summary, 1);
    summary->addLabel(TextReport::cell(0, 9), QStringLiteral("TOTAL GENERAL"));
    ReportSum* total = summary->addSum(TextReport::cell(0, 64, 15), QStringLiteral("SALDO"));
    total->setDisplayFormat(QStringLiteral("$###,##0.00"));
    total->setAlignment(Qt::AlignRight);
    // The total number of pages is printed on each page, so the footers can be completed only when
    // the whole report has been laid out.
    report.addBand(BandKind::PageFooter, 1)
        ->addSystemData(TextReport::cell(0, 60, 19), SystemDataKind::PageCount, QStringLiteral("Paginas: "))
        ->setAlignment(Qt::AlignRight);
    return report.render();
}

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("linea %1").arg(i));
    return lines;
}

} // namespace

TEST(ReportGolden, GraphicListingExportsToPlainTextPageByPage)
{
    MemoryDataSource rows;
    fillAccounts(rows, 40);
    const PageList pages = accountListing(rows);
    // The body needs 80 rows x 4.5 + 2 x 6 + 2 x 8 + 8 = 396 mm. Page 1 has 209.4 free below its
    // headers and title and page 2 has 217.4, so two pages are enough and one is not.
    ASSERT_EQ(pages.pageCount(), 2);
    expectGolden(QStringLiteral("report_listing_text.txt"), joined(TextExport::lines(pages)));
}

// The lines already carry the page header of the listing, which the reprint has to find and repeat
// on its own 60-line pages. A last page of 9999 stands for "to the end".
TEST(ReportGolden, PlainTextPrintOfTheListingKeepsItsHeaderOnEverySixtyLinePage)
{
    MemoryDataSource rows;
    fillAccounts(rows, 40);
    TextRepagination::Options options;
    options.title = QStringLiteral("Saldos de Cuentas");
    options.firstPage = 1;
    options.lastPage = 9999;
    const QStringList lines = TextExport::lines(accountListing(rows));
    expectGolden(QStringLiteral("report_listing_print.txt"), visible(TextRepagination::job(lines, options)));
}

TEST(ReportGolden, CharacterGridTwinPrintsBandsGroupsAndSumsOnItsPages)
{
    MemoryDataSource rows;
    fillAccounts(rows, 12);
    const TextPages pages = accountTwin(rows);
    // Each class takes 1 + 12 + 2 = 15 lines, so with the summary there are 31 body lines, enough
    // to force one page break.
    ASSERT_EQ(pages.pageCount(), 2);
    expectGolden(QStringLiteral("report_twin_grid.txt"), visible(pages.toBytes(PrinterControls())));
}

TEST(ReportGolden, PlainTextPrintOfLinesWithoutHeaderNumbersPagesWithTheTitle)
{
    // 130 lines: 1-60, then a form feed, "Pag 2", five blanks and the title,
    // an empty line and line 61, and so on.
    TextRepagination::Options options;
    options.title = QStringLiteral("BALANCE DE PRUEBA");
    options.firstPage = 1;
    options.lastPage = 9999;
    expectGolden(QStringLiteral("repagination_130_lines.txt"),
                 visible(TextRepagination::job(numberedLines(130), options)));
}

TEST(ReportGolden, PlainTextPrintFromTwoToTwoSendsOnlyPageTwo)
{
    TextRepagination::Options options;
    options.title = QStringLiteral("BALANCE DE PRUEBA");
    options.firstPage = 2;
    options.lastPage = 2;
    const QString out = visible(TextRepagination::job(numberedLines(130), options));
    EXPECT_TRUE(out.startsWith(QStringLiteral("<DC2><SI><FF>Pag 2     BALANCE DE PRUEBA\n\nlinea 61\n")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("linea 119\n<FF>")));
    expectGolden(QStringLiteral("repagination_page_2_only.txt"), out);
}

TEST(ReportGolden, PlainTextPrintTakesAHeaderThatFallsOnTheBreakAsTheNewPagesHeader)
{
    // An exported page of 59 lines: the next page's header is line 60 and
    // starts the printed page itself, once, renumbered.
    QStringList lines{QStringLiteral("Impreso  05/03/2004        EMPRESA        Pag  1"), QStringLiteral("  EMPRESA"),
                      QStringLiteral("  Fecha Corte")};
    for (int i = 4; i <= 59; ++i)
        lines.append(QStringLiteral("uno %1").arg(i));
    lines += {QStringLiteral("Impreso  05/03/2004        EMPRESA        Pag  2"), QStringLiteral("  EMPRESA"),
              QStringLiteral("  Fecha Corte"), QStringLiteral("dos 1"), QStringLiteral("dos 2")};
    TextRepagination::Options options;
    options.title = QStringLiteral("T");
    // Only the last page is set. The two headers counted at the end show that page 1 is printed
    // too.
    options.lastPage = 9999;
    const QString out = visible(TextRepagination::pages(lines, options));
    EXPECT_TRUE(out.endsWith(QStringLiteral("uno 59\n<FF>Impreso  05/03/2004        EMPRESA        Pag 2\n  EMPRESA\n"
                                            "  Fecha Corte\ndos 1\ndos 2\n")))
        << out.right(200).toStdString();
    // One header per page: had the break added a header of its own above the one found in the
    // text, there would be three.
    EXPECT_EQ(out.count(QStringLiteral("Impreso")), 2);
}

}  // namespace report_golden_test
