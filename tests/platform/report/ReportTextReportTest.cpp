// The character-grid engine of the text twins.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageList.h"
#include "platform/report/PrinterControls.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSum.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace report_text_report_test {

using namespace zav::report;

namespace {

// The cases below cut on purpose: the program-wide check of twins that
// do not fit is off meanwhile.
struct CutsOnPurpose
{
    // The initializer reads the current observer before the body clears it; the other way round, a
    // null would be saved and the program-wide check lost to later tests. The destructor puts it
    // back even when a failed ASSERT leaves a test early.
    CutsOnPurpose() : previous(TextReport::retireObserver()) { TextReport::setRetireObserver(nullptr); }
    ~CutsOnPurpose() { TextReport::setRetireObserver(previous); }
    TextReport::RetireObserver previous;
};

} // namespace

TEST(ReportTextReport, FieldsLandAtTheirColumnCutToWidthAndAligned)
{
    CutsOnPurpose cuts;
    struct Case
    {
        int column;
        int width;
        Qt::Alignment alignment;
        const char* value;
        const char* line;
    };
    // For three characters in a cell of six at column 2, right alignment leaves 2 + 3 = 5 blanks
    // in front and centring 2 + 1 = 3, the odd blank falling to the right. A text too long for its
    // cell keeps its first characters, right-aligned or not. Blanks after the text are not part of
    // the line.
    const Case cases[] = {
        {2, 6, Qt::AlignLeft, "ABC", "  ABC"},
        {2, 6, Qt::AlignRight, "ABC", "     ABC"},
        {2, 6, Qt::AlignHCenter, "ABC", "   ABC"},
        {2, 3, Qt::AlignLeft, "ABCDEF", "  ABC"},
        {2, 3, Qt::AlignRight, "ABCDEF", "  ABC"},
        {2, 0, Qt::AlignRight, "ABCDEF", "  ABCDEF"},  // no width: as long as the text
        {8, 5, Qt::AlignLeft, "ABCDEF", "        AB"}, // the paper ends at column 10
    };
    for (const Case& c : cases) {
        TextReport report;
        // Ten columns by five lines, no left margin. The expected page still has a single line:
        // nothing pads it down to the fifth.
        report.setPageSetup(TextPageSetup{10, 5, 0, true, 1});
        ReportLabel* label = report.addBand(BandKind::Detail, 1)
                                 ->addLabel(TextReport::cell(0, c.column, c.width), QString::fromUtf8(c.value));
        label->setAlignment(c.alignment);
        const TextPages pages = report.render();
        ASSERT_EQ(pages.pageCount(), 1);
        EXPECT_EQ(pages.page(0), QStringList{QString::fromUtf8(c.line)}) << c.value << " at " << c.column;
    }
}

TEST(ReportTextReport, AlignmentBlanksNeverWipeOutANeighbour)
{
    TextReport report;
    ReportBand* detail = report.addBand(BandKind::Detail, 1);
    // The two cells overlap: this one takes columns 0 to 9, the next 4 to 13. The "12" ends at
    // column 13, and the blanks that push it there must leave the "GO" at columns 4 and 5 alone.
    detail->addLabel(TextReport::cell(0, 0, 10), "CODIGO");
    ReportLabel* value = detail->addLabel(TextReport::cell(0, 4, 10), "12");
    value->setAlignment(Qt::AlignRight);
    EXPECT_EQ(report.render().page(0), QStringList{"CODIGO      12"});
}

TEST(ReportTextReport, PagesBreakOnTheLineCountWithHeaderFooterAndLeftMargin)
{
    TextReport report;
    // 40 columns, 8 lines and a left margin of 2, which is added to the column of the cells: a
    // digit right-aligned in four characters at column 3 lands at 2 + 3 + 3 = 8, hence the eight
    // blanks before it.
    report.setPageSetup(TextPageSetup{40, 8, 2, false, 1});
    MemoryDataSource rows({"N"});
    for (int i = 1; i <= 5; ++i)
        rows.addRow({i});
    report.setDataSource(&rows);
    // The second header line has nothing on it but still takes its place, as the empty string in
    // the expected pages.
    ReportBand* header = report.addBand(BandKind::PageHeader, 2);
    header->addSystemData(TextReport::cell(0, 0), SystemDataKind::PageNumber, "Pag ");
    header->addSystemData(TextReport::cell(0, 10), SystemDataKind::PageCount, "de ");
    report.addBand(BandKind::Detail, 1)->addDataText(TextReport::cell(0, 3, 4), "N")->setAlignment(Qt::AlignRight);
    report.addBand(BandKind::PageFooter, 1)->addLabel(TextReport::cell(0, 0), "----");

    // 8 lines: 2 of header, 1 of footer, 5 left for rows, minus nothing.
    const TextPages pages = report.render();
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(pages.page(0), QStringList({"  Pag 1     de 1", "", "        1", "        2", "        3", "        4",
                                          "        5", "  ----"}));

    rows.addRow({6});
    const TextPages two = report.render();
    ASSERT_EQ(two.pageCount(), 2);
    EXPECT_EQ(two.page(1), QStringList({"  Pag 2     de 2", "", "        6", "", "", "", "", "  ----"}));
}

TEST(ReportTextReport, BytesCarryThePrintLayersControlsAroundTheAskedPages)
{
    TextReport report;
    TextPageSetup setup;
    setup.condensed = true;
    setup.copies = 2;
    report.setPageSetup(setup);
    ReportBand* header = report.addBand(BandKind::PageHeader, 1);
    header->addSystemData(TextReport::cell(0, 0), SystemDataKind::PageNumber, "Página ");
    // The header's callback makes the pages: its first two runs ask for a new page and the third
    // does not, which ends the report. The counter is not reset, so a second render would ask for
    // none.
    int page = 0;
    header->setAfterPrint([&](ReportBand&, ReportContext& c) {
        if (++page < 3)
            c.newPage();
    });
    const TextPages pages = report.render();
    ASSERT_EQ(pages.pageCount(), 3);

    PrinterControls controls;
    controls.documentStart = "<R>";
    controls.condensed = "<C>";
    controls.documentEnd = "<E>";
    // Of the pages 2 to 100 asked for, 2 and 3 exist, and they keep their own numbers. Each of the
    // two copies is a whole run from document start to document end. The á goes out as the single
    // byte E1; the escape stops before the g, which is no hexadecimal digit.
    EXPECT_EQ(pages.toBytes(controls, 2, 100), QByteArray("<R><C>P\xe1gina 2\r\n\f"
                                                          "P\xe1gina 3\r\n\f<E>"
                                                          "<R><C>P\xe1gina 2\r\n\f"
                                                          "P\xe1gina 3\r\n\f<E>"));
}

TEST(ReportTextReport, TwinPreviewShowsEveryLineInAFixedPitchFont)
{
    TextReport report;
    report.addBand(BandKind::Detail, 3)->addLabel(TextReport::cell(2, 0), "TOTAL");
    const PageList pages = report.render().toPageList("CUENTAS");
    ASSERT_EQ(pages.pageCount(), 1);
    ASSERT_EQ(pages.page(0).items.size(), 1);
    const PagePrimitive& run = pages.page(0).items.first();
    EXPECT_EQ(run.text, QStringLiteral("TOTAL"));
    EXPECT_TRUE(run.font.fixedPitch);
    // Six lines to the inch, in millimetres: two lines down is about 8.47. The blank lines above
    // the text give no item of their own.
    EXPECT_NEAR(run.rect.top(), 2 * 25.4 / 6, 1e-9);
    EXPECT_EQ(pages.title(), QStringLiteral("CUENTAS"));
}

// A twin laid out wider than 80 columns goes to the printer condensed on
// the 136 columns of the same paper, whole; what no paper holds, and a
// label longer than its cell, is told.
TEST(ReportTextReport, AWideTwinPrintsCondensedAndWhatCannotFitIsTold)
{
    CutsOnPurpose cuts;
    TextReport report;
    ReportBand* band = report.addBand(BandKind::Detail, 1);
    band->addLabel(TextReport::cell(0, 0, 10), QStringLiteral("CODIGO"));
    // This cell ends at column 84 + 16 = 100, past 80 but within 136, so render switches to
    // condensed although the setup did not ask for it.
    band->addLabel(TextReport::cell(0, 84, 16), QStringLiteral("CREDITOS"))->setAlignment(Qt::AlignRight);
    EXPECT_TRUE(report.layoutFaults().isEmpty()) << report.layoutFaults().join(u'|').toStdString();
    const TextPages pages = report.render();
    EXPECT_TRUE(pages.setup().condensed);
    EXPECT_EQ(pages.setup().columns, TextReport::kCondensedColumns);
    EXPECT_TRUE(pages.page(0).value(0).endsWith(QStringLiteral("CREDITOS"))) << pages.page(0).value(0).toStdString();
    PrinterControls controls;
    controls.condensed = QByteArray("\x0f", 1);
    EXPECT_TRUE(pages.toBytes(controls).startsWith(controls.condensed));

    TextReport narrow; // fits: stays at 10 characters per inch
    // The cell ends at 70 + 10 = 80, exactly the last width that needs no condensing.
    narrow.addBand(BandKind::Detail, 1)->addLabel(TextReport::cell(0, 70, 10), QStringLiteral("APROBO"));
    EXPECT_FALSE(narrow.render().setup().condensed);

    band->addLabel(TextReport::cell(0, 130, 10), QStringLiteral("FIRMA"));
    band->addLabel(TextReport::cell(0, 20, 4), QStringLiteral("DETALLE"));
    band->addLabel(TextReport::cell(0, 30, 4), QStringLiteral("--------"));
    // The first fault goes by the end of the cell, 130 + 10, although the five letters would end
    // at 135. The dashes are cut from eight to four and still give no fault, unlike the word cut
    // beside them.
    EXPECT_EQ(report.layoutFaults(), (QStringList{QStringLiteral("\"FIRMA\" reaches column 140 of 136"),
                                                  QStringLiteral("\"DETALLE\" is cut to 4 characters")}));
}

// The print time is one text of plain characters: the locale's "a. m."
// keeps no no-break space for a printer's code page to garble.
TEST(ReportTextReport, ThePrintTimeIsPlainText)
{
    TextReport report;
    // A fixed moment keeps the text independent of the clock. Three minutes past midnight reads
    // 12:03, and the 29 characters fit the cell of 30.
    report.setPrintedAt(QDateTime(QDate(2026, 12, 15), QTime(0, 3)));
    report.addBand(BandKind::Detail, 1)
        ->addSystemData(TextReport::cell(0, 0, 30), SystemDataKind::DateTime, QStringLiteral("Impreso  "));
    const QString line = report.render().page(0).value(0);
    EXPECT_EQ(line, QStringLiteral("Impreso  15/12/26 12:03 A. M.")) << line.toStdString();
}

}  // namespace report_text_report_test
