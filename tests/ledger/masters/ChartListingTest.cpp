// The chart of accounts listing on paper and on its text twin: eleven
// columns across a landscape page, names as long as the chart allows, and
// headings of two or three words over the flag columns. Nothing prints past
// the page's margins, no text prints over another, and the twin keeps every
// column, each value under its heading.
#include "ledger/masters/TrptCuenta.h"

#include "support/LedgerFixture.h"
#include "support/PrintedPageChecks.h"

#include "frame/prints/TfrmPreview.h"
#include "platform/report/PageList.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"

#include <QRegularExpression>

namespace chart_listing_test {

using namespace zav;

namespace {

// As wide as a name of the chart can be (32 characters), in wide letters.
const QString kLongName = QStringLiteral("MMMMMMMMMM WWWWWWWWWW MMMMMMMMMM");

class ChartListingTest : public test::LedgerFixture
{
protected:
    ChartListingTest()
    {
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        ts.insertRows(
            QStringLiteral("TBLKONCB"),
            {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("NIVECTA"), QStringLiteral("TIPOCTA"),
             QStringLiteral("DEPDCTA"), QStringLiteral("CIERCTA"), QStringLiteral("PAGTCTA"),
             QStringLiteral("TIBACTA")},
            {{"1", "ACTIVO", 1, "G", "", "", false, false},
             {"11100599999999999999", kLongName, 9, "D", "11100599999999999998", "59050599999999999999", true, true}});
    }
    ~ChartListingTest() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }
};

} // namespace

TEST_F(ChartListingTest, ColumnsStayInsideThePageAndNoTextPrintsOverAnother)
{
    TrptCuenta listing(true);
    TfrmPreview* preview = listing.ReportePreview();
    ASSERT_NE(preview, nullptr);
    const report::PageList& pages = preview->pages();
    ASSERT_EQ(pages.pageCount(), 1);
    const report::ReportPage& page = pages.page(0);
    EXPECT_EQ(test::printedOutside(page, pages.pageSetup().printableRectMm()), QStringList());
    EXPECT_EQ(test::overprinted(page), QStringList());
    // Every word of every heading is there whole, and the long name begins
    // its column.
    QStringList texts;
    for (const report::PagePrimitive& item : page.items)
        texts << item.text.split(u' ', Qt::SkipEmptyParts);
    for (const char* word : {"CODIGO", "NOMBRE", "TC", "NV", "DPN", "CIERRE", "PAGOS", "TERCEROS", "SALDOS", "MANEJA",
                             "ANALISIS", "AFECTA", "CENTROS", "COSTO", "BANCOS"})
        EXPECT_TRUE(texts.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(texts.contains(QStringLiteral("MMMMMMMMMM"))) << texts.join(u'|').toStdString();
}

TEST_F(ChartListingTest, TextTwinKeepsEveryColumnWithItsValueUnderItsHeading)
{
    TrptCuenta listing(true);
    const report::TextPages pages = listing.Rpt_Texto().render();
    ASSERT_GE(pages.pageCount(), 1);
    const QStringList lines = pages.page(0);
    const int columns = pages.setup().columns;
    for (const QString& line : lines)
        EXPECT_LE(line.size(), columns) << line.toStdString();
    const QString all = lines.join(u'\n');
    for (const char* word : {"CODIGO", "NOMBRE", "TC", "NV", "DPN", "CIERRE", "PAGOS", "TERCEROS", "SALDOS", "MANEJA",
                             "ANALISIS", "AFECTA", "CENTROS", "COSTO", "BANCOS"})
        EXPECT_TRUE(all.contains(QLatin1String(word))) << word << "\n" << all.toStdString();

    // The long account's row: each value starts where its heading starts.
    QString heading;
    QString row;
    for (const QString& line : lines) {
        if (heading.isEmpty() && line.startsWith(QStringLiteral("CODIGO ")))
            heading = line;
        if (line.startsWith(QStringLiteral("1110059999")))
            row = line;
    }
    ASSERT_FALSE(heading.isEmpty()) << all.toStdString();
    ASSERT_FALSE(row.isEmpty()) << all.toStdString();
    const struct
    {
        const char* heading;
        const char* value;
    } cells[] = {{"NOMBRE", "MMMMMMMMMM"}, {"TC", "D"},    {"NV", "9"}, {"CTA", "1110059999"},
                 {"CUENTA", "5905059999"}, {"PAGOS", "SI"}};
    for (const auto& cell : cells) {
        const qsizetype at = heading.indexOf(QRegularExpression(QStringLiteral("\\b%1\\b").arg(cell.heading)));
        ASSERT_GE(at, 0) << cell.heading;
        EXPECT_EQ(row.mid(at, qstrlen(cell.value)), QLatin1String(cell.value)) << cell.heading << "\n"
                                                                               << all.toStdString();
        EXPECT_EQ(row.at(at - 1), u' ') << cell.heading << "\n" << row.toStdString();
    }
    EXPECT_TRUE(row.endsWith(QStringLiteral("SI"))) << row.toStdString(); // the last flag, "MANEJA BANCOS"
}

}  // namespace chart_listing_test
