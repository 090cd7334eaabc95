// The consolidated inventory, the stock by warehouse and the count sheet
// previewed from a real company-year in March: what the pages show and the
// text twins as the character printer gets them.
#include "inventory/reports/StockPrints.h"
#include "inventory/InventoryFixture.h"
#include "support/GoldenText.h"

#include <QDateTime>

namespace stock_prints_test {

using namespace zav;

// Passed to the text twins as their printing time, which keeps the golden files independent of the
// clock.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// The reports are run directly, without the reports window, so the fixture fills the work table
// TBLARTRP itself, with the same rows as the catalogue TBLINVCB.
class StockPrintsTest : public test::InventoryFixture
{
protected:
    // LOCAL is costed per warehouse (01: 2 units at 100, 02: 8 at 300),
    // GLOBAL once for the company (10 units worth 1,500 at 150; 3 in 01).
    StockPrintsTest()
    {
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        insert("TBLPARIN", {"CDGOPAR", "CTAINVF"}, {{"01", "143511"}});
        const QStringList work{"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "UDALMIN", "LOCAMIN"};
        const QList<QVariantList> items{{"GRUPO", "GRUPO", "", "G", false, "01", "", ""},
                                        {"LOCAL", "TORNILLO", "R-1", "D", false, "01", "UN", "A1"},
                                        {"GLOBAL", "ARANDELA", "R-2", "D", true, "01", "CJ", "B2"}};
        insert("TBLARTRP", work, items);
        insert("TBLINVCB", work, items);
        // For month 3 the balances stand in the columns ending in 04 and the unit costs in those
        // ending in 03. The row of GLOBAL has units but zero value and cost, so any amount printed
        // for it must come from TBLINVHI.
        insert(
            "TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU04", "SANV04", "VUCOSTO03"},
            {{"LOCAL", "01", 2.0, 200.0, 100.0}, {"LOCAL", "02", 8.0, 2400.0, 300.0}, {"GLOBAL", "01", 3.0, 0.0, 0.0}});
        insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU04", "SANV04", "VUCS03"},
               {{"143511", "GLOBAL", 10.0, 1500.0, 150.0}});
    }

    // An empty warehouse means all of them. A test that needs another month has to fill the
    // balance and cost columns that go with it.
    static InventoryStock::Params params(const QString& warehouse = {})
    {
        InventoryStock::Params p;
        p.month = 3;
        p.warehouse = warehouse;
        p.byDescription = false;
        return p;
    }
};

TEST_F(StockPrintsTest, ConsolidatedInventoryListsCostQuantityAndValueWithItsTwin)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TrptInvenConsolidado>(params(), false), QStringLiteral("Error"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Inventario Consolidado");
    const QStringList texts = pageTexts(preview->pages());
    const QString all = texts.join(u'|');
    // $2.600,00 is LOCAL's 200 + 2,400, and $4.100,00 adds the 1,500 of GLOBAL. The 13,00 units
    // are 2 + 8 + 3: GLOBAL counts with its warehouse units, not with the 10 of the item-account
    // history. The printed separators are the reverse of those written in the formats.
    for (const char* expected : {"Mercancía  En Inventario Físico", "Fecha Corte Marzo 31/2024", "TORNILLO", "$200,00",
                                 "$2.600,00", "$4.100,00", "13,00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
    EXPECT_FALSE(all.contains("GRUPO")) << "a group item holds no stock";

    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/inventario_consolidado.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(StockPrintsTest, ConsolidatedForOneWarehouseNamesItInTheTitle)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TrptInvenConsolidado>(params("01"), false), QStringLiteral("Error"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains("Inventario Consolidado por Bodega 01")) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains("$450,00")) << "3 units at the item-account cost of 150";
}

TEST_F(StockPrintsTest, StockByWarehouseIsPaperOnly)
{
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<TrptExisXBodega>(params(), QString::fromUtf8("Existencias por Bodega (Inventario Físico)")),
        QStringLiteral("Error"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QString::fromUtf8("Existencias por Bodega (Inventario Físico)"));
    // Without a text report there is no twin to print, so this test has no golden file.
    EXPECT_EQ(preview->FTextReport, nullptr);
    const QStringList texts = pageTexts(preview->pages());
    const QString all = texts.join(u'|');
    // GLOBAL is valued by its units in the warehouse, 3 x 150 = 450, so the grand total is 2,600 +
    // 450 = 3,050 and not the 4,100 of the consolidated inventory.
    for (const char* expected : {"TOTAL ARTICULO", "TOTAL GENERAL", "ARANDELA", "$450,00", "$2.600,00", "$3.050,00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << all.toStdString();
}

TEST_F(StockPrintsTest, CountSheetWithAndWithoutTheBookQuantity)
{
    // The two flags at the end turn on the book quantity and the items with zero balance. They are
    // switched together, both on in this run and both off in the next.
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<TrptInvFisicoAlfa>(params("01"), QString::fromUtf8(" (Inventario Físico)"), true, true),
        QStringLiteral("Error"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QString::fromUtf8("Toma de Inventario Físico Bodega 01"));
    QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains("GRUPO")) << "zero balances included: every work-table item";
    EXPECT_TRUE(texts.contains("Cantidad en Libros"));
    EXPECT_TRUE(texts.contains("D I F E R E N C I A"));
    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/toma_inventario.txt"),
                           test::printedTwinText(preview, kPrintedAt));
    // The first sheet is deleted before the second run, and texts is then read again from the new
    // preview.
    delete preview;

    preview = GroupedReport::Run(
        std::make_unique<TrptInvFisicoAlfa>(params("01"), QString::fromUtf8(" (Inventario Físico)"), false, false),
        QStringLiteral("Error"));
    ASSERT_NE(preview, nullptr) << told();
    texts = pageTexts(preview->pages());
    // GRUPO has no balance row, so it drops out once zero balances are left out; TORNILLO stays
    // with its 2 units.
    EXPECT_FALSE(texts.contains("GRUPO"));
    EXPECT_TRUE(texts.contains("TORNILLO"));
    EXPECT_FALSE(texts.contains("Cantidad en Libros"));
    // 2,00 is LOCAL's quantity in warehouse 01. The list is searched for that whole text, so a
    // longer figure that contains it would not count.
    EXPECT_FALSE(texts.contains("2,00")) << "the book quantity stays hidden";
}

TEST_F(StockPrintsTest, AMissingHistoryIsToldByName)
{
    // Only the item-account history is removed. The message has to name that table, although the
    // others can still be read.
    dm.AdsLocal()->store()->execute(QStringLiteral("DROP VIEW TBLINVHI"));
    EXPECT_EQ(GroupedReport::Run(std::make_unique<TrptInvenConsolidado>(params(), false), QStringLiteral("Error")),
              nullptr);
    EXPECT_TRUE(dialogs.texts().join(u'|').startsWith("No se Puede Abrir la Tabla: TBLINVHI\n")) << told();
}

} // namespace stock_prints_test
