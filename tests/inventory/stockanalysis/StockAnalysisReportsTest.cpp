// The reorder-point, stock rotation and excess stock reports on a small
// stock: which lines and group headings print on paper, the totals, and the
// text twins as the character printer gets them.
#include "inventory/stockanalysis/TrptAnalisisRot.h"
#include "inventory/stockanalysis/TrptArtPtoReordern.h"
#include "inventory/stockanalysis/TrptStockExced.h"

#include "inventory/InventoryFixture.h"
#include "inventory/rules/ItemListTable.h"
#include "support/GoldenText.h"

namespace stock_analysis_reports_test {

using namespace zav;

const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

// HERRAMIENTAS (under FERRETERIA) holds ALICATE, plenty of it, costed
// globally and with pending orders, BROCA, short, costed per warehouse in
// two, and MARTILLO, 30 in one warehouse that needs none; PINTURAS holds
// VINILO, with nothing at all.
class StockAnalysisReportsTest : public test::InventoryFixture
{
protected:
    StockAnalysisReportsTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        gParams.ForeignFormat = QStringLiteral("US$###,##0.00");
        insert("TBLINVCB",
               {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN", "QMINMIN", "UXEPMIN", "TPCSMIN", "CDGOPAR", "CAOPDMIN",
                "CASPDMIN", "FEAPMIN", "UVHIMIN2", "PROVMIN", "VUUSMIN"},
               {{"G0", "FERRETERIA", "G", "", 0, 0, false, "", 0, 0, QVariant(), 0, "", 0},
                {"G1", "HERRAMIENTAS", "G", "G0", 0, 0, false, "", 0, 0, QVariant(), 0, "", 0},
                {"D1", "ALICATE", "D", "G1", 5, 12, true, "01", 20, 10, QDate(2020, 1, 1), 7, "P1", 1.5},
                {"D2", "BROCA", "D", "G1", 10, 0, false, "01", 0, 0, QDate(2020, 1, 1), 0, "P2", 0},
                {"D4", "MARTILLO", "D", "G1", 0, 0, false, "01", 0, 0, QDate(2020, 1, 1), 0, "", 0},
                {"G2", "PINTURAS", "G", "G0", 0, 0, false, "", 0, 0, QVariant(), 0, "", 0},
                {"D3", "VINILO", "D", "G2", 0, 0, false, "01", 0, 0, QDate(2020, 1, 1), 0, "", 0}});
        insert("TBLPARIN", {"CDGOPAR", "CTAINVF"}, {{"01", "143501"}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS"}, {{"01", "PRINCIPAL"}, {"02", "NORTE"}});
        insert("TBLINVHB",
               {"CDGOINV", "BDGAMIN", "SANU04", "VUCOSTO03", "UNDVEN03", "UNDCMP03", "UNDVEN", "ORDEN03", "PEDIDO03"},
               {{"D1", "01", 100, 3, 0, 0, 0, 0, 0},
                {"D2", "01", -6, 4, 3, 0, 9, 2, 0},
                {"D2", "02", 2, 5, 0, 0, 0, 0, 0},
                {"D4", "02", 30, 5, 0, 0, 0, 0, 0}});
        insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU04", "VUCS03"}, {{"143501", "D1", 100, 2}});
        insert("TBLOCPIT", {"NUMEOCP", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "SANU04", "SANV04"},
               {{"000001", "D1", "1", 20, 0, 20, 40}});
        insert("TBLPDCIT", {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "CADSPDC", "SANU04", "SANV04"},
               {{"000001", "C1", "D1", "0", 10, 0, 10, 30}});
        ItemList::BuildItemListTable(*dm.AdsLocal());
    }

    static QStringList texts(TfrmPreview* preview) { return pageTexts(preview->pages()); }
    static std::string joined(const QStringList& texts) { return texts.join(u'|').toStdString(); }
};

TEST_F(StockAnalysisReportsTest, ReorderPrintsTheItemsToOrderAndTheTwinEveryItem)
{
    TfrmPreview* preview = TrptArtPtoReordern::Print();
    ASSERT_NE(preview, nullptr) << told();
    const QStringList paper = texts(preview);
    // ALICATE, first of its group, needs nothing: neither it nor its group's
    // heading prints, while BROCA, short, does; PINTURAS needs nothing.
    EXPECT_TRUE(paper.contains(QStringLiteral("BROCA"))) << joined(paper);
    for (const char* absent : {"ALICATE", "HERRAMIENTAS", "FERRETERIA", "VINILO", "PINTURAS"})
        EXPECT_FALSE(paper.contains(QString::fromLatin1(absent))) << absent << "\n" << joined(paper);
    // 10 - (-4 + 2): the shortage counts.
    EXPECT_TRUE(paper.contains(QStringLiteral("12,00"))) << joined(paper);

    // A second print only brings the open preview forward.
    const auto previews = TfrmPreview::openPreviews().size();
    EXPECT_EQ(TrptArtPtoReordern::Print(), nullptr);
    EXPECT_EQ(TfrmPreview::openPreviews().size(), previews);

    test::expectGoldenFile(QStringLiteral("tests/inventory/expected/articulos_punto_reorden.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(StockAnalysisReportsTest, RotationPrintsEveryItemWithItsTotals)
{
    // One warehouse: the item lines only, totalled.
    TfrmPreview* one = TrptAnalisisRot::RunReport(QStringLiteral("01"));
    ASSERT_NE(one, nullptr) << told();
    EXPECT_EQ(one->FReportTitle, QString::fromUtf8("Análisis de Rotacíon de Stock Bodega 01"));
    const QStringList onePaper = texts(one);
    for (const char* expected : {"ALICATE", "BROCA", "VINILO", "TOTAL GENERAL:", "$276,00", "-$60,00", "$40,00"})
        EXPECT_TRUE(onePaper.contains(QString::fromLatin1(expected))) << expected << "\n" << joined(onePaper);
    EXPECT_FALSE(onePaper.contains(QStringLiteral("PRINCIPAL"))) << joined(onePaper);
    test::expectGoldenFile(QStringLiteral("tests/inventory/expected/analisis_rotacion_bodega.txt"),
                           test::printedTwinText(one, kPrintedAt));

    // All warehouses: BROCA, costed per warehouse, is followed on paper by
    // its two warehouses, which the paper's total counts (200 - 24 + 10 +
    // MARTILLO's 150).
    TfrmPreview* all = TrptAnalisisRot::RunReport(QString());
    ASSERT_NE(all, nullptr) << told();
    const QStringList allPaper = texts(all);
    for (const char* expected : {"PRINCIPAL", "NORTE", "$336,00", "-$40,00"})
        EXPECT_TRUE(allPaper.contains(QString::fromLatin1(expected))) << expected << "\n" << joined(allPaper);
    EXPECT_LT(allPaper.indexOf(QStringLiteral("BROCA")), allPaper.indexOf(QStringLiteral("PRINCIPAL")));
    EXPECT_LT(allPaper.indexOf(QStringLiteral("NORTE")), allPaper.indexOf(QStringLiteral("VINILO")));
    test::expectGoldenFile(QStringLiteral("tests/inventory/expected/analisis_rotacion.txt"),
                           test::printedTwinText(all, kPrintedAt));
}

TEST_F(StockAnalysisReportsTest, ExcessPrintsOnlyWhatHasUnitsToSellOff)
{
    TfrmPreview* one = TrptStockExced::RunReport(QStringLiteral("01"));
    ASSERT_NE(one, nullptr) << told();
    const QStringList onePaper = texts(one);
    // 95 units of ALICATE to sell off at the account's cost of 2.
    for (const char* expected : {"HERRAMIENTAS", "FERRETERIA", "ALICATE", "95,00", "$190,00"})
        EXPECT_TRUE(onePaper.contains(QString::fromLatin1(expected))) << expected << "\n" << joined(onePaper);
    for (const char* absent : {"PINTURAS", "VINILO", "MARTILLO"})
        EXPECT_FALSE(onePaper.contains(QString::fromLatin1(absent))) << absent << "\n" << joined(onePaper);
    test::expectGoldenFile(QStringLiteral("tests/inventory/expected/stock_excedido_bodega.txt"),
                           test::printedTwinText(one, kPrintedAt));

    TfrmPreview* all = TrptStockExced::RunReport(QString());
    ASSERT_NE(all, nullptr) << told();
    const QStringList allPaper = texts(all);
    // MARTILLO, costed per warehouse, sells off its 30 in NORTE: its line,
    // then its warehouse's.
    for (const char* expected : {"65,00", "MARTILLO", "NORTE", "30,00", "$150,00"})
        EXPECT_TRUE(allPaper.contains(QString::fromLatin1(expected))) << expected << "\n" << joined(allPaper);
    EXPECT_LT(allPaper.indexOf(QStringLiteral("MARTILLO")), allPaper.indexOf(QStringLiteral("NORTE")));
    // BROCA's warehouses have nothing to sell off: it does not print.
    for (const char* absent : {"BROCA", "PRINCIPAL", "PINTURAS", "VINILO"})
        EXPECT_FALSE(allPaper.contains(QString::fromLatin1(absent))) << absent << "\n" << joined(allPaper);
    test::expectGoldenFile(QStringLiteral("tests/inventory/expected/stock_excedido.txt"),
                           test::printedTwinText(all, kPrintedAt));
}

} // namespace stock_analysis_reports_test
