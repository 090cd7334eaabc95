// The VAT listings as printed: a receipt and a return of March 2024 on the
// purchases listing with its class totals and account summary, and a note
// on a VAT account on the listing of other sources; their text twins as
// the printer gets them, and a second run bringing the open preview forward.
#include "frame/prints/TfrmPreview.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/reports/TrptIvaCompras.h"
#include "purchasing/reports/TrptIvaOtrasFtes.h"
#include "support/GoldenText.h"

#include <gtest/gtest.h>

namespace vat_listing_reports_test {

using namespace zav;

namespace {

const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// Three vouchers share one supplier: receipt E1, return DV and note NC. E1 and DV carry goods
// lines beside their VAT, while NC has only a line on a VAT account, which is what sends it to the
// listing of other sources.
class VatListingReportsTest : public test::GoodsReceiptFixture
{
protected:
    VatListingReportsTest()
    {
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"24080101", "IVA DESCONTABLE", 4, "D", "0"}, {"24080102", "IVA DEVOLUCIONES", 4, "D", "0"}});
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
               {{"DV", "DEVOLUCION PROVEEDOR", 14, "1"}, {"NC", "NOTAS", 2, "1"}});
        // One rate with two accounts: receipts book their VAT on CTAIVA and returns on CTADEV.
        insert("TBLPAIVA2", {"CDGOIVA", "NOMBIVA", "CTAIVA", "CTADEV", "PORCIVA"},
               {{"19", "IVA 19", "24080101", "24080102", 19.0}});
        // An item of class E at rate 0 puts a second class beside LOCAL's G in the totals.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "CMGEMIN", "CDGOPAR"},
               {{"EXENTO", "ARROZ", "D", "E", "01"}});
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVCB SET CMGEMIN = ? WHERE CDGOINV = ?"),
                                        {QStringLiteral("G"), QStringLiteral("LOCAL")});
        // The totals follow the lines below: E1 debits 1000 + 500 + 190 = 1690, and DV credits 200
        // + 38 = 238.
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
               {{"E1", "03", "000001", QDate(2024, 3, 10), 1690.0, 1690.0, 190.0, 1590.0},
                {"DV", "03", "000001", QDate(2024, 3, 15), 238.0, 238.0, 0.0, 38.0}});
        const QString nit = QStringLiteral("800111222");
        // The VAT agrees with the goods at 19 %: 190 on the 1000 of LOCAL, nothing on the 500 of
        // EXENTO, and 38 on the 200 returned.
        insert("TBLKONTR",
               {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "NITBMVK", "VRDBMVK", "VRCRMVK",
                "PIVAMVI", "PDSCMVI", "ORITMVK"},
               {{"E1", "03", "000001", QDate(2024, 3, 10), "143501", "LOCAL", nit, 1000.0, 0.0, 19.0, 10.0, "11"},
                {"E1", "03", "000001", QDate(2024, 3, 10), "143501", "EXENTO", nit, 500.0, 0.0, 0.0, 0.0, "11"},
                {"E1", "03", "000001", QDate(2024, 3, 10), "24080101", "", nit, 190.0, 0.0, 0.0, 0.0, "11"},
                {"DV", "03", "000001", QDate(2024, 3, 15), "143501", "LOCAL", nit, 0.0, 200.0, 19.0, 0.0, "47"},
                {"DV", "03", "000001", QDate(2024, 3, 15), "24080102", "", nit, 0.0, 38.0, 0.0, 0.0, "14"},
                {"NC", "03", "000007", QDate(2024, 3, 20), "24080101", "", nit, 45.5, 0.0, 0.0, 0.0, "01"}});
    }
};

} // namespace

TEST_F(VatListingReportsTest, PurchasesListingPrintsItsRowsTotalsAndSummaryAndComesForwardWhenOpen)
{
    // The list for items without tax class is optional and is left out here.
    TfrmPreview* preview = TrptIvaCompras::RunListing(kFrom, kTo);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->FReportTitle, VatListings::kPurchasesTitle);
    // Null because the first preview is still open; the count of 1 shows that no second one was
    // made.
    EXPECT_EQ(TrptIvaCompras::RunListing(kFrom, kTo), nullptr);
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 1);
    test::expectGoldenFile(QStringLiteral("tests/purchasing/expected/iva_compras.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(VatListingReportsTest, AnItemWithoutTaxClassStopsTheListingAndIsHandedBack)
{
    // One item with an empty class is enough to stop the listing, although no voucher line uses
    // it.
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "CMGEMIN"}, {{"SINCLASE", "CLAVO", "D", ""}});
    QList<VatListings::UnclassifiedItem> items;
    // The caller owns the list and gets the items through the pointer, while the null result tells
    // that nothing was printed.
    EXPECT_EQ(TrptIvaCompras::RunListing(kFrom, kTo, &items), nullptr);
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].code, u"SINCLASE");
    EXPECT_TRUE(dialogs.shown(VatListings::ItemsWithoutTaxClassMessage(1)));
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(VatListingReportsTest, OtherSourcesListingPrintsTheNoteAndItsTotal)
{
    // Only the dates are set; the other fields of the request keep their defaults.
    VatListings::OtherSourcesRequest request;
    request.from = kFrom;
    request.to = kTo;
    // The report is moved into Run, so the test holds no pointer to it afterwards and reads the
    // result from the preview.
    TfrmPreview* preview = GroupedReport::Run(std::make_unique<TrptIvaOtrasFtes>(request), QStringLiteral("x"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->FReportTitle, VatListings::kOtherSourcesTitle);
    test::expectGoldenFile(QStringLiteral("tests/purchasing/expected/iva_otras_fuentes.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

} // namespace vat_listing_reports_test
