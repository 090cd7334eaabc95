// The consigned-stock listings and summaries previewed from a real
// company-year in March: the groups and totals on paper and the text twins
// as the character printer gets them.
#include "inventory/InventoryFixture.h"
#include "inventory/reports/ConsignedStockPrints.h"
#include "support/GoldenText.h"

#include <QDateTime>

namespace consigned_stock_prints_test {

using namespace zav;

// A fixed print time handed to each golden comparison, so the expected files do not depend on when
// the tests run.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// Seeds consigned lines for customers and receipts from a supplier, then runs each report object
// through GroupedReport::Run, which takes ownership of it and hands back a preview. Paper is
// checked by searching the preview's texts. The customer, item, warehouse and consolidated reports
// also have their text twin compared with a golden file, so a change to the seeded rows can alter
// several expected files at once.
class ConsignedStockPrintsTest : public test::InventoryFixture
{
protected:
    // O'BRIEN holds 4 units of A at 2,500 worth 6,000 at cost in warehouse 01
    // and one of B in 02; SALDADO only a settled line; JUAN's line is an
    // ordinary order line. P1 received 5 units of A worth 500.
    ConsignedStockPrintsTest()
    {
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        // The apostrophe in O'BRIEN is deliberate test data: the code has to pass through the
        // reports' queries and still find its name.
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"},
               {{"O'BRIEN", "O'BRIEN LTDA"}, {"SALDADO", "CLIENTE SALDADO"}, {"JUAN", "JUAN PEREZ"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN"}, {{"A", "ARTICULO A", "D"}, {"B", "ARTICULO B", "D"}});
        // The four lines share FNTEDCT and CDGOCTA; JUAN's differs in ULUSPDC, which holds JUAN
        // instead of CONSIGNADO. SALDADO is marked as consigned but has zero units and value.
        // These two rows show what a report leaves out, so keep their differences when adding
        // lines.
        insert("TBLPDCIT",
               {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "FNTEDCT", "CBTEDCT", "FECHDCT", "VUNIPDC", "SANU04",
                "SANV04", "ULUSPDC", "CDGOCTA", "BODSPDC"},
               {{"000001", "O'BRIEN", "A", "0", "CS", "000001", QDate(2024, 3, 10), 2500.0, 4.0, 6000.0, "CONSIGNADO",
                 "143502", "01"},
                {"000002", "O'BRIEN", "B", "0", "CS", "000002", QDate(2024, 3, 11), 200.0, 1.0, 100.0, "CONSIGNADO",
                 "143502", "02"},
                {"000003", "SALDADO", "A", "0", "CS", "000003", QDate(2024, 3, 11), 200.0, 0.0, 0.0, "CONSIGNADO",
                 "143502", "01"},
                {"000004", "JUAN", "A", "0", "CS", "000004", QDate(2024, 3, 15), 2000.0, 7.0, 700.0, "JUAN", "143502",
                 "01"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}});
        // Order 000101 has 5 of 5 units and 500 in value, which makes 100 a unit. Order 000102 has
        // only 3 of 5 and serves as the case the supplier listing must skip.
        insert("TBLOCPIT",
               {"NUMEOCP", "CDGOPRV", "CDGOINV", "FNTEDCT", "CBTEDCT", "FECHDCT", "CAPDOCP", "CADSOCP", "SANU04",
                "SANV04", "SALDOU", "SALDOV", "BODROCP"},
               {{"000101", "P1", "A", "RC", "000101", QDate(2024, 3, 5), 5.0, 5.0, 5.0, 500.0, 5.0, 500.0, "01"},
                {"000102", "P1", "B", "RC", "000102", QDate(2024, 3, 5), 5.0, 3.0, 3.0, 300.0, 3.0, 300.0, "01"}});
    }
    // Covers all the seeded dates, so a line missing from a listing is missing for another reason
    // than its date.
    const QDate from{2024, 3, 1}, to{2024, 3, 31};

    // Joins the texts into one string, so a search also finds part of an item; the bar keeps two
    // neighbouring texts from forming a false match.
    static QString joined(TfrmPreview* preview) { return pageTexts(preview->pages()).join(u'|'); }
};

TEST_F(ConsignedStockPrintsTest, CustomerListingShowsCostAndSaleValueOfWhatIsStillOut)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TrptInvConsigXCliente>(ConsignedStock::Range{}, from, to), "Error");
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Inventario Consignado Por Cliente");
    const QStringList texts = pageTexts(preview->pages());
    const QString all = texts.join(u'|');
    EXPECT_TRUE(texts.contains("MOVIMIENTO Y SALDOS DEL MES DE INVENTARIO CONSIGNADO POR CLIENTE")) << all.toStdString();
    // 6,000 is the stored cost of O'BRIEN's 4 units of A, and 10,000 their sale value, 4 x 2,500.
    EXPECT_TRUE(texts.contains("$6.000,00") && texts.contains("$10.000,00")) << all.toStdString();
    // Searched in the joined text so that both the customer's code and the name CLIENTE SALDADO
    // would be caught.
    EXPECT_FALSE(all.contains("SALDADO")) << "no lines, no header";
    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/consignado_cliente.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

// Uses the same rows and dates as the customer listing. Beyond the title, the grouping is checked
// only through the golden file, so review that file whenever it is regenerated.
TEST_F(ConsignedStockPrintsTest, ItemListingGroupsTheSameLinesByItem)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TrptInvConsigXarticulo>(ConsignedStock::Range{}, from, to), "Error");
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QString::fromUtf8("Inventario Consignado Por Artículo"));
    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/consignado_articulo.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(ConsignedStockPrintsTest, SupplierListingAndSummaryPrintOnPaperOnly)
{
    TfrmPreview* listing =
        GroupedReport::Run(std::make_unique<TrptInvConsigXProveedor>(ConsignedStock::Range{}, QDate(), QDate()),
                           "Error");
    ASSERT_NE(listing, nullptr) << told();
    // A null FTextReport is how a preview shows that it has no text twin, which is why this test
    // compares no golden file.
    EXPECT_EQ(listing->FTextReport, nullptr);
    const QString all = joined(listing);
    // $100,00 is the unit cost derived from the receipt, 500 / 5.
    EXPECT_TRUE(all.contains("PROVEEDOR UNO") && all.contains("$100,00") && all.contains("Total Proveedor:"))
        << all.toStdString();
    EXPECT_FALSE(all.contains("000102")) << "not fully received";

    TfrmPreview* summary =
        GroupedReport::Run(std::make_unique<TrptInvConsigXPrvXBdga>(QString(), ConsignedStock::Range{}), "Error");
    ASSERT_NE(summary, nullptr) << told();
    EXPECT_EQ(summary->FTextReport, nullptr);
    const QString sums = joined(summary);
    EXPECT_TRUE(sums.contains("TOTAL BODEGA") && sums.contains("TOTAL PROVEEDOR") && sums.contains("$500,00"))
        << sums.toStdString();
}

TEST_F(ConsignedStockPrintsTest, WarehouseSummaryByCustomerAndByItem)
{
    // The last argument picks the grouping: false totals by customer, true by item, as the second
    // half of the test shows.
    TfrmPreview* byCustomer = GroupedReport::Run(
        std::make_unique<TrptInvConsigXCltXBdga>(QString(), ConsignedStock::Range{}, false), "Error");
    ASSERT_NE(byCustomer, nullptr) << told();
    const QString all = joined(byCustomer);
    EXPECT_TRUE(all.contains("TOTAL CLIENTE") && all.contains("TOTAL BODEGA")) << all.toStdString();
    EXPECT_FALSE(all.contains("JUAN")) << "an ordinary order line is no consignment";
    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/consignado_bodega.txt"),
                           test::printedTwinText(byCustomer, kPrintedAt));
    // Closes the first preview before the second report runs. byCustomer dangles from here on, so
    // its golden comparison has to come earlier; the text in all is a copy and stays valid.
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        delete p;

    // Warehouse 02 holds just O'BRIEN's single unit of B, so his name must appear while item A,
    // kept in 01, must not.
    TfrmPreview* byItem = GroupedReport::Run(
        std::make_unique<TrptInvConsigXCltXBdga>(QStringLiteral("02"), ConsignedStock::Range{}, true), "Error");
    ASSERT_NE(byItem, nullptr) << told();
    const QStringList texts = pageTexts(byItem->pages());
    EXPECT_TRUE(texts.contains("ITEM") && texts.contains("TOTAL ARTICULO") && texts.contains("O'BRIEN LTDA"))
        << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains("ARTICULO A")) << "warehouse 02 only";
}

// Here JUAN's ordinary line of 7 units does count, unlike in the warehouse summary, so the two
// reports are not expected to agree on their totals.
TEST_F(ConsignedStockPrintsTest, ConsolidatedSummaryCountsEveryMarkedLine)
{
    TfrmPreview* preview =
        GroupedReport::Run(std::make_unique<TRptInvConsigxClienteConsol>(ConsignedStock::Range{}), "Error");
    ASSERT_NE(preview, nullptr) << told();
    const QString all = joined(preview);
    EXPECT_TRUE(all.contains("INVENTARIO CONSOLIDADO POR CLIENTE") && all.contains("JUAN PEREZ")) << all.toStdString();
    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/consignado_consolidado.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

} // namespace consigned_stock_prints_test
