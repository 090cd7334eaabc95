// The sales statistics as printed on their fixture: the salesman statistic,
// the item statistic with its lines and the salesman–customer–item layout
// with its lines against their reference text, and every other statistic's
// twin with its figures.
#include "frame/prints/TfrmPreview.h"
#include "sales_reports/reports/StatisticsReportsFixture.h"
#include "sales_reports/reports/TFrestavta.h"
#include "sales_reports/reports/TFrestavtacdcli.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include <gtest/gtest.h>

namespace sales_statistics_reports_test {

using namespace zav;
using SalesStatistics::Option;

namespace {

const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));
const QDate kCutOff(2024, 3, 20);

SalesStatistics::Request march(Option option)
{
    SalesStatistics::Request r;
    r.option = option;
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 31);
    return r;
}

} // namespace

class SalesStatisticsReports : public test::StatisticsReportsFixture
{
protected:
    std::string twinOf(std::unique_ptr<GroupedReport> report)
    {
        const QString title = report->title();
        TfrmPreview* preview = GroupedReport::Run(std::move(report), QStringLiteral("x"), false);
        if (!preview)
            return {};
        EXPECT_EQ(preview->FReportTitle, title);
        std::string text = test::printedTwinText(preview, kPrintedAt);
        preview->close();
        return text;
    }
};

TEST_F(SalesStatisticsReports, SalesmanStatisticPrintsPeriodAndDayFiguresWithMargins)
{
    test::expectGoldenFile(QStringLiteral("tests/sales_reports/expected/estadistica_vendedor.txt"),
                           twinOf(std::make_unique<TFrestavta>(march(Option::Salesman), kCutOff, false)));
}

TEST_F(SalesStatisticsReports, SalesmanCustomerItemLayoutPrintsItsLevelsAndLines)
{
    test::expectGoldenFile(QStringLiteral("tests/sales_reports/expected/estadistica_vendedor_cliente_item.txt"),
                           twinOf(std::make_unique<TFrestavtacdcli>(march(Option::SalesmanCustomerItem), true)));
}

// Each item's lines: a return says so with its returned value beside the
// word (DV-01-000001 of A1 on the 20th, DV-01-000002 of C3 on the 22nd), a
// sale leaves both blank; the date, the period figures, the day figures only
// on the cut-off date, and the line's margin.
TEST_F(SalesStatisticsReports, DetailedItemStatisticMarksReturnsWithTheirValue)
{
    test::expectGoldenFile(QStringLiteral("tests/sales_reports/expected/estadistica_articulo_detallado.txt"),
                           twinOf(std::make_unique<TFrestavta>(march(Option::Item), kCutOff, true)));
}

// On paper: an item's whole code heads its lines, the titles and the
// figures print clear of each other, and nothing runs off the page.
TEST_F(SalesStatisticsReports, DetailedItemStatisticPrintsTheWholeItemCodeClearOnThePage)
{
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN"}, {{"TOR-000123", "TORNILLO DE ACERO", "D"}});
    insert("TBLFACIT",
           {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "CDGOINV", "CANSFAC",
            "VTVTFAC", "VTDSFAC", "VTIVFAC", "COSTFAC"},
           {{"F1", "01", "000003", QDate(2024, 3, 20), "C1", "V1", "Z1", "TOR-000123", 3.0, 1234567.0, 0.0, 0.0,
             100000.0}});
    TfrmPreview* preview = GroupedReport::Run(std::make_unique<TFrestavta>(march(Option::Item), kCutOff, true),
                                              QStringLiteral("x"), false);
    ASSERT_NE(preview, nullptr) << told();
    const report::PageList& pages = preview->pages();
    const QStringList shown = pageTexts(pages);
    EXPECT_TRUE(shown.contains(QStringLiteral("TOR-000123"))) << shown.join(u'|').toStdString();
    for (int p = 0; p < pages.pageCount(); ++p) {
        EXPECT_EQ(test::printedOutside(pages.page(p), pages.pageSetup().printableRectMm()), QStringList());
        EXPECT_EQ(test::overprinted(pages.page(p)), QStringList());
    }
    preview->close();
}

TEST_F(SalesStatisticsReports, EveryOtherStatisticPrintsItsTwinWithItsFigures)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<GroupedReport>()> make;
        std::vector<std::string> shows;
    } cases[] = {
        // The customer's day: its sales only (200 net, 100 profit for C1).
        {"clientes",
         [] { return std::make_unique<TFrestavta>(march(Option::Customer), kCutOff, false); },
         {"CLIENTE UNO", "1.000,00", "590,00", "30.100,00"}},
        // With lines: the day is that of the lines of the 20th.
        {"clientes detallado",
         [] { return std::make_unique<TFrestavta>(march(Option::Customer), kCutOff, true); },
         {"D DV01000001", "-100,00", "Total"}},
        {"zonas",
         [] { return std::make_unique<TFrestavta>(march(Option::Zone), kCutOff, false); },
         {"NORTE", "SUR", "30.100,00"}},
        {"vendedor zona",
         [] { return std::make_unique<TFrestavta>(march(Option::SalesmanZone), kCutOff, false); },
         {"VENDEDOR TRES", "Total Vendedor", "-50,00"}},
        // C3's item C3: returns only.
        {"cliente producto",
         [] { return std::make_unique<TFrestavtacdcli>(march(Option::CustomerItem), false); },
         {"Total CLIENTE TRES", "-150,00", "150,00", "TOTAL GENERAL"}},
        {"vendedor producto",
         [] { return std::make_unique<TFrestavtacdcli>(march(Option::SalesmanItem), false); },
         {"VENDEDOR DOS", "30.000,00", "33,33%"}},
        {"vendedor cliente",
         [] { return std::make_unique<TFrestavtacdcli>(march(Option::SalesmanCustomer), false); },
         {"CLIENTE TRES", "140,00%", "41,00%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string twin = twinOf(c.make());
        ASSERT_FALSE(twin.empty()) << told();
        for (const std::string& part : c.shows)
            EXPECT_NE(twin.find(part), std::string::npos) << part << "\n" << twin;
    }
}

} // namespace sales_statistics_reports_test
