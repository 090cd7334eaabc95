// The banded engine: which bands print, in what order, on which page.
// Pages are read back as the texts they carry, top to bottom, left to right.
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSum.h"
#include "platform/report/ReportSystemData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace report_engine_test {

using namespace zav::report;

namespace {

// Only text primitives with something in them are kept, so a blanked text is missing from the list
// instead of appearing as an empty string. The expectations in these tests rely on that.
QStringList texts(const ReportPage& page)
{
    QList<PagePrimitive> runs;
    for (const PagePrimitive& p : page.items)
        if (p.kind == PagePrimitive::Kind::Text && !p.text.isEmpty())
            runs.append(p);
    // Tops and lefts are compared exactly, so two texts read as one line only when their tops are
    // the same double. That is why elements meant to share a line are given the same y inside
    // their band. The stable sort leaves texts at one same position in the order the page holds
    // them.
    std::stable_sort(runs.begin(), runs.end(), [](const PagePrimitive& a, const PagePrimitive& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    QStringList out;
    for (const PagePrimitive& p : runs)
        out.append(p.text);
    return out;
}

// Both ends are included: numbered("R", 7, 12) gives the six texts R7 to R12. With from greater
// than to the list is empty.
QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(prefix + QString::number(i));
    return out;
}

// A 100 x 60 mm sheet with 5 mm margins: 50 mm of body. The page header takes
// 8, the column header 5 and the footer 5, which leaves room for six 5 mm
// detail rows per page.
struct Listing
{
    Report report;
    // The report is handed the address of this member and reads it at render time. Tests can
    // therefore add rows after construction, but the Listing has to stay where it was built.
    MemoryDataSource rows{{QStringLiteral("CODIGO")}};
    // These point at bands handed out by the report. Nothing here deletes them, and they serve
    // only to let a test adjust the layout before it renders.
    ReportBand* header = nullptr;
    ReportBand* columns = nullptr;
    ReportBand* detail = nullptr;
    ReportBand* footer = nullptr;

    // A rowCount of 0 leaves the source empty, so that a test can add rows of its own, or replace
    // the fields first and keep the rest of the layout.
    explicit Listing(int rowCount)
    {
        PageSetup setup = PageSetup::custom(100, 60);
        setup.setMarginsMm(QMarginsF(5, 5, 5, 5));
        report.setPageSetup(setup);
        report.setDataSource(&rows);
        // A fixed print time keeps the rendered pages independent of the clock.
        report.setPrintedAt(QDateTime(QDate(2004, 3, 5), QTime(10, 30)));
        for (int i = 1; i <= rowCount; ++i)
            rows.addRow({QStringLiteral("R%1").arg(i)});
        header = report.addBand(BandKind::PageHeader, 8);
        header->addLabel(QRectF(0, 0, 40, 4), QStringLiteral("CABECERA"));
        // The prefix carries its own two blanks and the engine appends the number, hence "Pag  1"
        // in the expectations.
        header->addSystemData(QRectF(60, 0, 30, 4), SystemDataKind::PageNumber, QStringLiteral("Pag  "));
        columns = report.addBand(BandKind::ColumnHeader, 5);
        columns->addLabel(QRectF(0, 0, 30, 4), QStringLiteral("COLUMNAS"));
        detail = report.addBand(BandKind::Detail, 5);
        // The field is asked for in lower case while the source declares CODIGO. The rows print
        // only because the lookup ignores case, so every test on this fixture also covers that.
        detail->addDataText(QRectF(0, 0, 30, 4), QStringLiteral("codigo"));
        footer = report.addBand(BandKind::PageFooter, 5);
        footer->addLabel(QRectF(0, 0, 30, 4), QStringLiteral("PIE"));
    }
};

} // namespace

// The body leaves 50 - 8 - 5 - 5 = 32 mm for detail. Six rows use 30 and a seventh does not fit in
// the remaining 2, so 14 rows split as 6, 6 and 2.
TEST(ReportEngine, DetailRowsOverflowingRepeatPageHeaderAndColumnHeaderOnTheNewPage)
{
    Listing l(14);
    const PageList pages = l.report.render();
    ASSERT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(texts(pages.page(0)),
              QStringList({"CABECERA", "Pag  1", "COLUMNAS"}) + numbered("R", 1, 6) + QStringList{"PIE"});
    EXPECT_EQ(texts(pages.page(1)),
              QStringList({"CABECERA", "Pag  2", "COLUMNAS"}) + numbered("R", 7, 12) + QStringList{"PIE"});
    EXPECT_EQ(texts(pages.page(2)),
              QStringList({"CABECERA", "Pag  3", "COLUMNAS"}) + numbered("R", 13, 14) + QStringList{"PIE"});
}

// With two rows the content ends at 5 + 8 + 5 + 10 = 28 mm. A footer that merely followed the last
// row would be found there and not at 50.
TEST(ReportEngine, PageFooterSitsAtTheFootOfEveryPageWhateverTheBodyLeftFree)
{
    Listing l(2);
    const PageList pages = l.report.render();
    ASSERT_EQ(pages.pageCount(), 1);
    const auto foot = std::find_if(pages.page(0).items.begin(), pages.page(0).items.end(),
                                   [](const PagePrimitive& p) { return p.text == QLatin1String("PIE"); });
    // The iterator is dereferenced below, so the test has to stop here when the footer text was
    // not found.
    ASSERT_NE(foot, pages.page(0).items.end());
    EXPECT_DOUBLE_EQ(foot->rect.top(), 50.0); // 60 - 5 margin - 5 footer
}

TEST(ReportEngine, FirstPageHeaderAndLastPageFooterOptions)
{
    struct Case
    {
        // The first two fields are the options set on the report, the last two what has to be
        // seen. The footer of the first page and the header of the last page are expected in all
        // four cases, because neither option is about them.
        bool firstPageHeader;
        bool lastPageFooter;
        bool headerOnFirst;
        bool footerOnLast;
    };
    for (const Case& c : {Case{true, true, true, true}, Case{false, true, false, true}, Case{true, false, true, false},
                          Case{false, false, false, false}}) {
        // Ten rows need two pages in every case. With the header they split 6 and 4; even if
        // dropping it gave its 8 mm to the detail, 40 mm would hold eight rows and leave two for
        // the second page.
        Listing l(10);
        l.report.setFirstPageHeader(c.firstPageHeader);
        l.report.setLastPageFooter(c.lastPageFooter);
        const PageList pages = l.report.render();
        ASSERT_EQ(pages.pageCount(), 2);
        const QStringList first = texts(pages.page(0));
        const QStringList last = texts(pages.page(1));
        // The trace names the failing combination, since the four cases share the same
        // expectations. The flags show as 1 or 0.
        SCOPED_TRACE(QStringLiteral("first header %1, last footer %2")
                         .arg(c.firstPageHeader)
                         .arg(c.lastPageFooter)
                         .toStdString());
        EXPECT_EQ(first.contains("CABECERA"), c.headerOnFirst);
        EXPECT_TRUE(first.contains("PIE"));
        EXPECT_TRUE(last.contains("CABECERA"));
        EXPECT_EQ(last.contains("PIE"), c.footerOnLast);
    }
}

// An empty report with the option on still gives one complete page, with every band but the
// detail. With the option off there are no pages at all, so page(0) must not be touched.
TEST(ReportEngine, ReportWithoutRowsPrintsOnlyWhenPrintIfEmpty)
{
    for (const bool printIfEmpty : {true, false}) {
        Listing l(0);
        // Title and summary are added after the footer, yet the title is expected between page
        // header and column header and the summary before the footer. The place of a band comes
        // from its kind, not from the order of the addBand calls.
        l.report.addBand(BandKind::Title, 6)->addLabel(QRectF(0, 0, 40, 4), QStringLiteral("TITULO"));
        l.report.addBand(BandKind::Summary, 6)->addLabel(QRectF(0, 0, 40, 4), QStringLiteral("RESUMEN"));
        l.report.setPrintIfEmpty(printIfEmpty);
        const PageList pages = l.report.render();
        if (!printIfEmpty) {
            EXPECT_EQ(pages.pageCount(), 0);
            continue;
        }
        ASSERT_EQ(pages.pageCount(), 1);
        EXPECT_EQ(texts(pages.page(0)), QStringList({"CABECERA", "Pag  1", "TITULO", "COLUMNAS", "RESUMEN", "PIE"}));
    }
}

// The group breaks when CLIENTE changes, which is only known once the row of the next customer is
// reached. The footer must nevertheless show F2, the last row of C1, and not F3, which opens C2.
TEST(ReportEngine, GroupFootersTotalTheirGroupAndShowItsLastRow)
{
    Report report;
    report.setPageSetup(PageSetup::letter());
    MemoryDataSource rows({"CLIENTE", "DOCUMENTO", "VALOR"});
    rows.addRow({"C1", "F1", 10.0});
    rows.addRow({"C1", "F2", 5.5});
    rows.addRow({"C2", "F3", 7.0});
    report.setDataSource(&rows);
    // A null band ties the group to the report's own rows. The sub-detail test passes a band
    // instead, to group the rows of that band.
    ReportGroup* group = report.addGroup(nullptr, QStringLiteral("CLIENTE"));
    report.addGroupHeader(group, 5)->addDataText(QRectF(0, 0, 20, 4), "CLIENTE");
    ReportBand* detail = report.addBand(BandKind::Detail, 5);
    detail->addDataText(QRectF(0, 0, 20, 4), "DOCUMENTO");
    ReportBand* groupFooter = report.addGroupFooter(group, 5);
    groupFooter->addDataText(QRectF(0, 0, 20, 4), "DOCUMENTO");
    // One sum serves all the groups, so it has to start over after each footer: C1 gives 10 + 5.5
    // = 15,50 and C2 gives 7,00. Without the restart the second footer would print 22,50, which is
    // what the summary's separate sum shows.
    groupFooter->addSum(QRectF(30, 0, 20, 4), "VALOR")->setDisplayFormat("###,##0.00");
    ReportBand* summary = report.addBand(BandKind::Summary, 5);
    summary->addSum(QRectF(0, 0, 20, 4), "VALOR")->setDisplayFormat("###,##0.00");
    // Average and count run over all three rows: 22.5 / 3 = 7,50 and 3. The count has no mask and
    // prints as a plain whole number.
    ReportSum* average = summary->addSum(QRectF(30, 0, 20, 4), "VALOR");
    average->setAggregate(AggregateKind::Average);
    average->setDisplayFormat("#0.00");
    ReportSum* count = summary->addSum(QRectF(60, 0, 20, 4), "VALOR");
    count->setAggregate(AggregateKind::Count);

    const PageList pages = report.render();
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(texts(pages.page(0)),
              QStringList({"C1", "F1", "F2", "F2", "15,50", "C2", "F3", "F3", "7,00", "22,50", "7,50", "3"}));
}

// Rows 2 and 3 both have DIA 02 but belong to different accounts. A change in the outer group has
// to close and reopen the inner one even though the inner value did not change, so 02 is printed a
// second time under 1110.
TEST(ReportEngine, NestedGroupsCloseInnerFootersFirstAndReopenInnerHeaders)
{
    Report report;
    MemoryDataSource rows({"CUENTA", "DIA"});
    rows.addRow({"1105", "01"});
    rows.addRow({"1105", "02"});
    rows.addRow({"1110", "02"});
    report.setDataSource(&rows);
    // The order of the addGroup calls sets the nesting: the account, added first, is the outer
    // group. Swapping these two lines would swap the order of the footers.
    ReportGroup* account = report.addGroup(nullptr, "CUENTA");
    ReportGroup* day = report.addGroup(nullptr, "DIA");
    report.addGroupHeader(account, 5)->addDataText(QRectF(0, 0, 20, 4), "CUENTA");
    report.addGroupFooter(account, 5)->addLabel(QRectF(0, 0, 20, 4), "fin cuenta");
    report.addGroupHeader(day, 5)->addDataText(QRectF(0, 0, 20, 4), "DIA");
    report.addGroupFooter(day, 5)->addLabel(QRectF(0, 0, 20, 4), "fin dia");
    // The detail band has no elements, so the expected texts come from group headers and footers
    // alone.
    report.addBand(BandKind::Detail, 5);

    const PageList pages = report.render();
    EXPECT_EQ(texts(pages.page(0)), QStringList({"1105", "01", "fin dia", "02", "fin dia", "fin cuenta", "1110", "02",
                                                 "fin dia", "fin cuenta"}));
}

// The first group must not ask for a new page, or the report would open with a sheet holding only
// the page and column headers and have four pages instead of three. On each page the first
// customer text comes from the group header and the others from the detail rows, so A appears
// three times.
TEST(ReportEngine, GroupHeaderWithForceNewPageStartsEveryGroupButTheFirstOnItsOwnPage)
{
    Listing l(0);
    for (const char* customer : {"A", "A", "B", "C"})
        l.rows.addRow({customer});
    ReportGroup* group = l.report.addGroup(nullptr, "CODIGO");
    ReportBand* header = l.report.addGroupHeader(group, 5);
    header->addDataText(QRectF(0, 0, 20, 4), "CODIGO");
    header->setForceNewPage(true);

    const PageList pages = l.report.render();
    ASSERT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(texts(pages.page(0)), QStringList({"CABECERA", "Pag  1", "COLUMNAS", "A", "A", "A", "PIE"}));
    EXPECT_EQ(texts(pages.page(1)), QStringList({"CABECERA", "Pag  2", "COLUMNAS", "B", "B", "PIE"}));
    EXPECT_EQ(texts(pages.page(2)), QStringList({"CABECERA", "Pag  3", "COLUMNAS", "C", "C", "PIE"}));
}

// The hook receives the text after the mask was applied and may change it in place. It therefore
// judges what would be printed and not the value: 0.0004 becomes "$0,00" under the mask and is
// blanked like a true zero, while 1250 passes as "$1.250,00".
TEST(ReportEngine, PrintHookBlanksTheTextAboutToPrint)
{
    Listing l(0);
    // The values of a row go by position, so the second field is declared before rows with two
    // values are added.
    l.rows.setFields({"CODIGO", "VALOR"});
    l.rows.addRow({"A", 0.0});
    l.rows.addRow({"B", 1250.0});
    l.rows.addRow({"C", 0.0004});
    ReportDataText* value = l.detail->addDataText(QRectF(40, 0, 30, 4), "VALOR");
    value->setDisplayFormat("$###,##0.00");
    value->setPrintHook([](QString& text) {
        if (text == QLatin1String("$0,00") || text == QLatin1String("$0.00"))
            text.clear();
    });
    const PageList pages = l.report.render();
    EXPECT_EQ(texts(pages.page(0)), QStringList({"CABECERA", "Pag  1", "COLUMNAS", "A", "B", "$1.250,00", "C", "PIE"}));
}

// Thirteen rows make three pages, 6, 6 and 1. The total is known only after the last of them, yet
// the footers of pages 1 and 2 have to carry it too, so their text is completed at the end of the
// run.
TEST(ReportEngine, PageCountIsKnownOnEveryPageOnceTheReportIsDone)
{
    Listing l(13);
    ReportSystemData* count = l.footer->addSystemData(QRectF(40, 0, 20, 4), SystemDataKind::PageCount, "de ");
    QStringList seenWhileRendering;
    // This hook only records and leaves the text as it is. It must be called once per page with
    // the final total; a provisional count on an early page would show up in the list.
    count->setPrintHook([&](QString& text) { seenWhileRendering.append(text); });
    QList<int> ready;
    // The callback gets the pages finished so far, and n equals their number at each call. A
    // viewer can thus show page 1 while the rest is still being rendered.
    const PageList pages = l.report.render([&](const PageList& soFar, int n) {
        EXPECT_EQ(soFar.pageCount(), n);
        ready.append(n);
    });
    EXPECT_EQ(ready, QList<int>({1, 2, 3}));
    for (int i = 0; i < pages.pageCount(); ++i)
        EXPECT_TRUE(texts(pages.page(i)).contains("de 3")) << "page " << i + 1;
    EXPECT_EQ(seenWhileRendering, QStringList({"de 3", "de 3", "de 3"}));
}

TEST(ReportEngine, SubDetailRunsOverItsOwnRowsAfterEachMasterRow)
{
    // Lines linked to the current voucher, as a linked dataset answers.
    class LinkedLines : public ReportDataSource
    {
    public:
        // The master is held by reference and read on each first(), so it has to outlive this
        // source. The test declares the vouchers before the lines for that reason.
        explicit LinkedLines(const ReportDataSource& master) : m_master(master) {}
        // Rewinding also selects again: the lines are rebuilt for the voucher the master stands on
        // now. The engine therefore has to call first() after each move of the master. Voucher 1
        // gets two lines, voucher 2 none and voucher 3 one.
        void first() override
        {
            const QString voucher = m_master.value("NUMERO").toString();
            m_rows.clear();
            for (const auto& [number, account, amount] : m_all)
                if (number == voucher)
                    m_rows.append({account, amount});
            m_at = 0;
        }
        void next() override { ++m_at; }
        // For a voucher without lines this is true straight after first(), which is how the engine
        // learns that there is nothing to print under it.
        bool eof() const override { return m_at >= m_rows.size(); }
        // The position is not checked here, so a caller has to see eof() return false before
        // asking for a value. Every field other than CUENTA answers with the amount.
        QVariant value(const QString& field) const override
        {
            return field == QLatin1String("CUENTA") ? m_rows[m_at].first : QVariant(m_rows[m_at].second);
        }
        QStringList fieldNames() const override { return {"CUENTA", "VALOR"}; }

    private:
        const ReportDataSource& m_master;
        QList<std::tuple<QString, QString, double>> m_all{
            {"1", "1105", 100.0}, {"1", "4135", 60.0}, {"3", "2205", 7.0}};
        QList<QPair<QString, double>> m_rows;
        qsizetype m_at = 0;
    };

    Report report;
    MemoryDataSource vouchers({"NUMERO"});
    for (const char* n : {"1", "2", "3"})
        vouchers.addRow({n});
    LinkedLines lines(vouchers);
    report.setDataSource(&vouchers);
    ReportBand* detail = report.addBand(BandKind::Detail, 5);
    detail->addDataText(QRectF(0, 0, 20, 4), "NUMERO");
    // The sub-detail hangs from the detail band and has a data source of its own, so it runs
    // through its lines while the master stays on one voucher.
    ReportBand* sub = report.addSubDetail(detail, &lines, 5);
    sub->addDataText(QRectF(10, 0, 20, 4), "CUENTA");
    // This group has no break field, so it stays open for all the lines of one voucher: "lineas"
    // prints once above 1105 and 4135, and the footer sums 100 + 60 = 160. It starts afresh for
    // voucher 3, whose footer prints 7.
    ReportGroup* all = report.addGroup(sub, QString());
    report.addGroupHeader(all, 5)->addLabel(QRectF(10, 0, 20, 4), "lineas");
    report.addGroupFooter(all, 5)->addSum(QRectF(10, 0, 20, 4), "VALOR");
    report.addBand(BandKind::Summary, 5)->addSum(QRectF(0, 0, 20, 4), "VALOR");

    const PageList pages = report.render();
    // Voucher 2 has no lines: no sub-detail header or footer under it. The
    // summary sums the report's own rows, which have no VALOR.
    EXPECT_EQ(texts(pages.page(0)),
              QStringList({"1", "lineas", "1105", "4135", "160", "2", "3", "lineas", "2205", "7", "0"}));
}

TEST(ReportEngine, BeforePrintCanSkipABandAndItsChildAndSkippedRowsAddNothingToSums)
{
    Listing l(0);
    l.rows.setFields({"CODIGO", "VALOR"});
    l.rows.addRow({"A", 1.0});
    l.rows.addRow({"B", 20.0});
    l.rows.addRow({"C", 300.0});
    // Returning false drops the band for this row. Its child "hijo" goes with it, and the 20 of
    // row B stays out of the summary: 1 + 300 = 301.
    l.detail->setBeforePrint([](ReportBand&, ReportContext& c) { return c.value("CODIGO") != QLatin1String("B"); });
    l.report.addChild(l.detail, 5)->addLabel(QRectF(10, 0, 20, 4), "hijo");
    l.report.addBand(BandKind::Summary, 5)->addSum(QRectF(0, 0, 20, 4), "VALOR");
    const PageList pages = l.report.render();
    EXPECT_EQ(texts(pages.page(0)),
              QStringList({"CABECERA", "Pag  1", "COLUMNAS", "A", "hijo", "C", "hijo", "301", "PIE"}));
}

// Without the reset the sum carries over from row to row: 10, then 10 - 4 = 6. A sum that started
// over after each print would show -4 on the second row.
TEST(ReportEngine, RunningSumThatIsNotResetPrintsTheBalanceAfterEachRow)
{
    Listing l(0);
    l.rows.setFields({"CODIGO", "VALOR"});
    l.rows.addRow({"A", 10.0});
    l.rows.addRow({"B", -4.0});
    l.detail->addSum(QRectF(40, 0, 20, 4), "VALOR")->setResetAfterPrint(false);
    const PageList pages = l.report.render();
    EXPECT_EQ(texts(pages.page(0)), QStringList({"CABECERA", "Pag  1", "COLUMNAS", "A", "10", "B", "6", "PIE"}));
}

// No data source is set, so the pages come only from the header asking for them: 7 to 10 makes
// four.
TEST(ReportEngine, PageHeaderAskingForNewPagesNumbersFolioPagesWithoutData)
{
    // Numbered folio pages: the header prints the number and asks for the
    // next page while numbers remain.
    Report report;
    int current = 0;
    const int first = 7;
    const int last = 10;
    // The counter is set when a run starts, not where it is declared, so another render would
    // begin at 7 again.
    report.setBeforePrint([&](ReportContext&) { current = first; });
    ReportBand* header = report.addBand(BandKind::PageHeader, 10);
    // The expression reads the counter at the moment the band prints. The increment waits for the
    // after-print hook, so the number on a page is the one held before that hook runs.
    header->addExpression(QRectF(0, 0, 40, 5),
                          [&](const ReportContext&) { return QStringLiteral("FOLIO No %1").arg(current); });
    // After folio 7 the counter becomes 8 and a page is asked for; after folio 10 it becomes 11
    // and nothing is asked. This test is what ends the run, since each new page prints the header
    // and calls the hook again.
    header->setAfterPrint([&](ReportBand&, ReportContext& c) {
        if (++current <= last)
            c.newPage();
    });
    report.addBand(BandKind::Detail, 0);

    const PageList pages = report.render();
    ASSERT_EQ(pages.pageCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texts(pages.page(i)), QStringList{QStringLiteral("FOLIO No %1").arg(first + i)});
}

// Disabling must work on single elements, such as the box and the hidden label, and on a whole
// band, such as the footer, whose "PIE" is missing from the expected texts.
TEST(ReportEngine, DisabledElementsAndBandsDoNotPrint)
{
    Listing l(1);
    ReportShape* rule = l.columns->addShape(QRectF(0, 4, 90, 1), ShapeKind::HorizontalLine);
    ReportShape* box = l.columns->addShape(QRectF(0, 0, 90, 5), ShapeKind::Rectangle);
    box->setTag(1);
    box->setEnabled(false);
    // The result is not used; the lookup only has to come back without disturbing the report.
    l.report.findElement("x"); // unknown names find nothing
    ReportLabel* hidden = l.columns->addLabel(QRectF(50, 0, 20, 4), "OCULTO");
    hidden->setEnabled(false);
    l.footer->setEnabled(false);
    l.columns->setFrame(BandFrame{true, false, false, false});

    const PageList pages = l.report.render();
    QList<PagePrimitive::Kind> kinds;
    for (const PagePrimitive& p : pages.page(0).items)
        if (p.kind != PagePrimitive::Kind::Text)
            kinds.append(p.kind);
    // the rule and the band's top frame; the disabled box is gone
    EXPECT_EQ(kinds, QList<PagePrimitive::Kind>({PagePrimitive::Kind::Line, PagePrimitive::Kind::Line}));
    EXPECT_EQ(texts(pages.page(0)), QStringList({"CABECERA", "Pag  1", "COLUMNAS", "R1"}));
    EXPECT_EQ(rule->band(), l.columns);
}

// The label is created empty and filled through the name lookup before rendering, so the caption
// can reach the page only if the search went into the title band.
TEST(ReportEngine, FindElementByNameReachesEveryBand)
{
    Listing l(1);
    ReportLabel* title = l.report.addBand(BandKind::Title, 5)->addLabel(QRectF(0, 0, 40, 4), "");
    title->setName("qrlTitulo");
    // The lookup returns the general element type. The cast holds only because the element given
    // this name two lines above is a label.
    static_cast<ReportLabel*>(l.report.findElement("qrlTitulo"))->setCaption("LISTADO");
    // The rendered list is a temporary that lives until the end of this statement, which is long
    // enough because texts() returns copies of the strings.
    EXPECT_TRUE(texts(l.report.render().page(0)).contains("LISTADO"));
}

}  // namespace report_engine_test
