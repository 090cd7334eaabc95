// The customer-order layouts on a stored order of 36 units of an item
// packed by 12 and 5 of one without packages: the stationery layout and the
// remission layout with its packages, their text twins' bytes, the
// customer hidden from group "CON", and a second print bringing the open
// preview forward.
#include "sales/prints/TrptPedidoMnv.h"
#include "sales/prints/TrptPedidoRem.h"

#include "sales/SalesFixture.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include "frame/prints/TfrmPreview.h"

namespace order_prints_test {

using namespace zav;

namespace {

// Stores one order, 100002, whose two items differ in how they are packed, and puts the user group
// back afterwards. The header amounts are the sums of its lines, so both tables have to change
// together.
class OrderPrintsTest : public test::SalesFixture
{
protected:
    OrderPrintsTest()
    {
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "DIR3MCL", "PHPBCLI"},
               {{"C001", "FERRETERIA CENTRAL LTDA", "CRA 50 # 10-20", "BARRIO CENTRO", "6045551234"}});
        // The order total is 4,100 - 100 + 760 = 4,760, which the stationery layout prints as
        // "$4.760,00".
        insert("TBLPDCCB", {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC", "CDGORPV", "DIR1DSP", "TIPOLIN", "VLR_BRUTO",
                            "VLR_DSCTO", "VLR_IVA", "PESO", "NOTAS", "FNTEDCT"},
               {{"100002", "C001", QDate(2024, 3, 4), QDate(2024, 3, 8), "01", "CALLE 30 # 65-10", "01", 4100.0,
                 100.0, 760.0, 18.5, "Llamar antes de despachar", "21"}});
        // UXEPMIN is the number of units in a package. The 0 of the second item is the edge case:
        // it cannot be divided by, so each unit counts as a package.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "REFEMIN", "UXEPMIN"},
               {{"TOR-012", "TORNILLO POR DOCENA", "TD-12", 12}, {"TUE-001", "TUERCA SUELTA", "TS-1", 0}});
        // The first line comes to 3,600 - 100 + 665 = 4,165, the line total expected on paper.
        insert("TBLPDCIT", {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "BODSPDC", "CAPDPDC", "VUNIPDC", "VLR_BRUTO",
                            "VLR_DSCTO", "VLR_IVA"},
               {{"100002", "C001", "TOR-012", "0", "01", 36.0, 100.0, 3600.0, 100.0, 665.0},
                {"100002", "C001", "TUE-001", "0", "01", 5.0, 100.0, 500.0, 0.0, 95.0}});
    }
    // gParams is shared by the whole process, so a group left at "CON" would hide the customer in
    // later tests. The destructor runs even when an ASSERT ends the test early.
    ~OrderPrintsTest() override { gParams.UserGroup.clear(); }
};

} // namespace

TEST_F(OrderPrintsTest, TheStationeryLayoutShowsTheOrderAndItsTwinPrintsTheSameValues)
{
    TfrmPreview* preview = TrptPedidoMnv::Print(QStringLiteral("100002"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, TrptPedidoMnv::Title());
    const QStringList shown = pageTexts(preview->pages());
    // Each value must be a complete text piece. Dates are turned to day/month/year, so the order
    // date 2024-03-04 reads "04/03/2024".
    for (const char* expected :
         {"100002", "04/03/2024", "FERRETERIA CENTRAL LTDA", "CRA 50 # 10-20", "6045551234", "CALLE 30 # 65-10",
          "08/03/2024", "TORNILLO POR DOCENA", "36,00", "$100,00", "$4.165,00", "$4.760,00", "X",
          "Llamar antes de despachar"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.join(u'|').toStdString();
    test::expectGoldenFile(QStringLiteral("tests/sales/prints/expected/pedido_zeravid.txt"),
                           test::printedTwinText(preview, QDateTime(QDate(2024, 3, 20), QTime(9, 30))));
    // Asked again: the open preview comes forward, nothing new is made.
    TrptPedidoMnv::Print(QStringLiteral("100002"));
    // The result of the second call is not looked at; one preview under this title is the proof
    // that none was added.
    EXPECT_EQ(previewsTitled(TrptPedidoMnv::Title()).size(), 1);
    preview->close();
}

TEST_F(OrderPrintsTest, TheRemissionLayoutCountsPackagesOnPaperAndTwin)
{
    // An order is printed by its number alone, and the layout finds the customer and the package
    // sizes through the stored rows.
    TfrmPreview* preview = TrptPedidoRem::Print(QStringLiteral("100002"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, TrptPedidoRem::Title());
    const QStringList shown = pageTexts(preview->pages());
    // 36 units by 12 are 3 packages; without units per package, 5 are 5.
    for (const char* expected : {"TD-12", "3,00", "36,00", "TS-1", "5,00", "BARRIO CENTRO", "PESO (KG) 18,50",
                                 "FERRETERIA CENTRAL LTDA"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.join(u'|').toStdString();
    // The package counts have to reach the text twin as well as the paper, and the golden file
    // covers that side.
    test::expectGoldenFile(QStringLiteral("tests/sales/prints/expected/pedido_remision.txt"),
                           test::printedTwinText(preview, QDateTime(QDate(2024, 3, 20), QTime(9, 30))));
    preview->close();
}

TEST_F(OrderPrintsTest, GroupConGetsTheRemissionLayoutWithoutTheCustomer)
{
    // Set before the report is built and loaded, so the group is in force whichever of the two
    // steps reads it.
    gParams.UserGroup = QStringLiteral("CON");
    // The report is used directly, without a preview, so that single fields can be asked for by
    // name.
    TrptPedidoRem report(dm.AdsLocal());
    ASSERT_TRUE(report.LoadOrder(QStringLiteral("100002")));
    // Name, addresses and telephone are hidden, and so is the delivery address, which belongs to
    // the order and not to the customer's record. Paper and twin are asked separately, since a
    // value hidden in one could still show in the other.
    for (const char* hidden : {"NOMBCLI", "DIR1MCL", "DIR3MCL", "PHPBCLI", "DIR1DSP"}) {
        EXPECT_EQ(report.ValueText(QString::fromLatin1(hidden)), QString()) << hidden;
        EXPECT_EQ(report.TwinText(QString::fromLatin1(hidden)), QString()) << hidden;
    }
    EXPECT_EQ(report.ValueText(QStringLiteral("NUMEPDC")), QStringLiteral("100002"));
    gParams.UserGroup = QStringLiteral("ADM");
    // A fresh report under another group shows the same fields, which proves that the blanks above
    // come from the group and not from missing data.
    TrptPedidoRem shownToOthers(dm.AdsLocal());
    ASSERT_TRUE(shownToOthers.LoadOrder(QStringLiteral("100002")));
    EXPECT_EQ(shownToOthers.ValueText(QStringLiteral("NOMBCLI")), QStringLiteral("FERRETERIA CENTRAL LTDA"));
    EXPECT_EQ(shownToOthers.TwinText(QStringLiteral("DIR3MCL")), QStringLiteral("BARRIO CENTRO"));
    // An order that is not stored makes LoadOrder return false, so callers have to check the
    // result before reading values.
    EXPECT_FALSE(shownToOthers.LoadOrder(QStringLiteral("999999")));
}

} // namespace order_prints_test
